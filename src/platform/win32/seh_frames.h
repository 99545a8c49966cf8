/* The module's structured exception frames (seh_frames.c). */
#ifndef DOVREL_SEH_FRAMES_H
#define DOVREL_SEH_FRAMES_H

#include "dovrel/dovrel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A structured exception as it was raised: code, flags and parameters. */
typedef struct dovrel_foreign_exception {
    uint32_t code;
    uint32_t flags;
    uint32_t count;
    uintptr_t parameters[15];
} dovrel_foreign_exception;

/* The floating-point control words that a caller had at an export's
   entry. */
typedef struct dovrel_float_settings {
    uint32_t mxcsr;
    uint16_t x87_control;
    uint16_t x87_status;
} dovrel_float_settings;

/* Zero-filled storage of this thread for the calls under way on it. */
#define DOVREL_THREAD_CALLS_BYTES 64
void *dovrel_thread_calls(void);

/* Runs body(context); when an exception ends it, puts `caller`'s settings
   (unless null) into the exception's context, which the host's handler
   resumes with, and calls unwound(entry) while the stack unwinds. */
void dovrel_boundary_frame(void (*body)(void *), void *context, void (*unwound)(void *),
                           void *entry, const dovrel_float_settings *caller);

/* Calls into the conversion library. Each returns 0 when the call
   returned, or 1 with the exception that ended it. */
int dovrel_seh_str_vix_to_float(dovrel_str_vix_to_float_fn function, const uint16_t *text,
                                double *result, dovrel_foreign_exception *exception);
int dovrel_seh_str_to_str_vix(dovrel_str_to_str_vix_fn function, uint16_t *text,
                              int32_t max_length, uint8_t *result,
                              dovrel_foreign_exception *exception);

#ifdef __cplusplus
}
#endif

#endif
