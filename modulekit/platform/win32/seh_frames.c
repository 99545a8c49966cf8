/* The structured exception frames of the module, compiled by clang, which
   implements __try for this target (GCC does not). */
#include <string.h>
#include <windows.h>

#include "platform/win32/seh_frames.h"

/* The calls under way on this thread (platform/boundary.h), in the
   thread-local storage of the image: zero for a new thread, gone with the
   thread. The module's GCC-built code reads it with the instructions that
   clang emits for _Thread_local (thread_calls() there). */
_Thread_local _Alignas(16) unsigned char dovrel_thread_calls_storage[DOVREL_THREAD_CALLS_BYTES];

/* The unwinding context that the boundary's handler works on, off the
   stack: the handler runs while an exception is dispatched, and after a
   stack overflow that is on the little stack that is left. */
static _Thread_local CONTEXT unwind_scratch;

CONTEXT *dovrel_unwind_scratch(void) { return &unwind_scratch; }

/* The filter copies the exception's record; the call's frames are then
   left, and the caller goes on as after a failure of its own. */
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

int dovrel_seh_call(void (*call)(void *), void *context, dovrel_foreign_exception *exception)
{
    __try {
        call(context);
        return 0;
    } __except (copy_record((GetExceptionInformation()), exception)) {
        return 1;
    }
}
