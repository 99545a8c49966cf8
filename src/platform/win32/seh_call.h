/* Calls into another library inside a structured exception frame. Each
   returns 0 when the call returned, or 1 with the exception's code. */
#ifndef DOVREL_SEH_CALL_H
#define DOVREL_SEH_CALL_H

#include "dovrel/dovrel.h"

#ifdef __cplusplus
extern "C" {
#endif

int dovrel_seh_str_vix_to_float(dovrel_str_vix_to_float_fn function, const uint16_t *text,
                                double *result, unsigned long *code);
int dovrel_seh_str_to_str_vix(dovrel_str_to_str_vix_fn function, uint16_t *text,
                              int32_t max_length, uint8_t *result, unsigned long *code);

#ifdef __cplusplus
}
#endif

#endif
