/* The structured exception frames of the module, compiled by clang, which
   implements __try for this target (GCC does not). */
#include <string.h>
#include <windows.h>

#include "platform/win32/seh_frames.h"

/* An export's boundary. The termination handler runs on the way out of the
   body: after a normal return it has nothing to do; when an exception ends
   the body it runs while the host's handler unwinds the stack (never
   before the host has chosen to handle the exception) and does the
   cleanup that the GCC-built frames it skips cannot do. */
void dovrel_boundary_frame(void (*body)(void *), void *context, void (*unwound)(void *),
                           void *entry)
{
    volatile int finished = 0;
    __try {
        body(context);
        finished = 1;
    } __finally {
        if (!finished) unwound(entry);
    }
}

/* The filter copies the exception's record; the call's frames are then
   left, and the caller goes on as after any failure of its own. */
static int copy_record(const EXCEPTION_POINTERS *pointers, dovrel_foreign_exception *copy)
{
    const EXCEPTION_RECORD *record = pointers->ExceptionRecord;
    DWORD count = record->NumberParameters;
    if (count > EXCEPTION_MAXIMUM_PARAMETERS) count = EXCEPTION_MAXIMUM_PARAMETERS;
    copy->code = record->ExceptionCode;
    copy->flags = record->ExceptionFlags;
    copy->count = count;
    memcpy(copy->parameters, record->ExceptionInformation, count * sizeof(ULONG_PTR));
    return EXCEPTION_EXECUTE_HANDLER;
}

int dovrel_seh_str_vix_to_float(dovrel_str_vix_to_float_fn function, const uint16_t *text,
                                double *result, dovrel_foreign_exception *exception)
{
    __try {
        *result = function((const dovrel_char *)text);
        return 0;
    } __except (copy_record((GetExceptionInformation()), exception)) {
        return 1;
    }
}

int dovrel_seh_str_to_str_vix(dovrel_str_to_str_vix_fn function, uint16_t *text,
                              int32_t max_length, uint8_t *result,
                              dovrel_foreign_exception *exception)
{
    __try {
        *result = function((dovrel_char *)text, max_length);
        return 0;
    } __except (copy_record((GetExceptionInformation()), exception)) {
        return 1;
    }
}
