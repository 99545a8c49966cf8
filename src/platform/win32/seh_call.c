/* Compiled by clang, which implements __try/__except for this target. The
   exception code is read in the filter: inside the handler block the
   mingw-w64 headers turn GetExceptionCode into a CRT call that yields 0. */
#include <windows.h>

#include "platform/win32/seh_call.h"

int dovrel_seh_str_vix_to_float(dovrel_str_vix_to_float_fn function, const uint16_t *text,
                                double *result, unsigned long *code)
{
    __try {
        *result = function((const dovrel_char *)text);
        return 0;
    } __except (*code = GetExceptionCode(), EXCEPTION_EXECUTE_HANDLER) {
        return 1;
    }
}

int dovrel_seh_str_to_str_vix(dovrel_str_to_str_vix_fn function, uint16_t *text,
                              int32_t max_length, uint8_t *result, unsigned long *code)
{
    __try {
        *result = function((dovrel_char *)text, max_length);
        return 0;
    } __except (*code = GetExceptionCode(), EXCEPTION_EXECUTE_HANDLER) {
        return 1;
    }
}
