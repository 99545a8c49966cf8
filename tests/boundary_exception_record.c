/* Runs a call inside a structured exception frame and copies the record of
   an exception that ends it: code, flags and parameters. Compiled by clang
   for the Windows build. */
#include <string.h>
#include <windows.h>

#include "boundary_exception_record.h"

static int copy_record(const EXCEPTION_POINTERS *pointers, dovrel_test_exception *copy)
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

int dovrel_test_exception_of(void (*call)(void *), void *context, dovrel_test_exception *caught)
{
    __try {
        call(context);
        return 0;
    } __except (copy_record((GetExceptionInformation()), caught)) {
        return 1;
    }
}
