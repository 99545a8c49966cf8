/*
 * unitconv: the value-conversion library of the host, which the module
 * looks up in the host's module table and calls for engineering-notation
 * texts such as "10µ" (the micro sign U+00B5 or "u").
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_UNITCONV_H
#define DOVREL_UNITCONV_H

#include <stdint.h>

/* The calling convention, the export attribute and dovrel_char. */
#include "dovrel/abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The value of an engineering-notation text, or NaN when the text is not
   one (a null text included). */
DOVREL_API double DOVREL_CALL StrVixToFloat(const dovrel_char *text);

/* Normalises an engineering-notation text in place: 0 when the text was
   accepted and now holds its normalised form in at most max_length units
   followed by a terminating zero; non-zero when it was refused, and the
   text is then unchanged. */
DOVREL_API uint8_t DOVREL_CALL StrToStrVix(dovrel_char *text, int32_t max_length);

/* The two exports as a host or the module finds them at run time. */
typedef double(DOVREL_CALL *dovrel_str_vix_to_float_fn)(const dovrel_char *text);
typedef uint8_t(DOVREL_CALL *dovrel_str_to_str_vix_fn)(dovrel_char *text, int32_t max_length);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* DOVREL_UNITCONV_H */
