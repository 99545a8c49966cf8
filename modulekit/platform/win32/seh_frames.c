/* The structured exception frames of the module, compiled by clang, which
   implements __try for this target (GCC does not). */
#include <string.h>
#include <windows.h>

#include "platform/win32/seh_frames.h"

/* The calls under way on this thread (platform/win32/thread_calls.h), in
   the thread-local storage of the image: zero for a new thread, gone with
   the thread, and an access is a few instructions, where TlsGetValue is a
   call. */
static _Thread_local _Alignas(16) unsigned char thread_calls[DOVREL_THREAD_CALLS_BYTES];

void *dovrel_thread_calls(void) { return thread_calls; }

/* An export's boundary. The inner filter runs first, while the system
   looks for a handler: the exception's context is what the host's handler
   resumes with once the stack is unwound, so it gets the caller's
   floating-point settings in place of the module's defaults. The
   termination handler runs on the way out of the body: after a normal
   return it has nothing to do; when an exception ends the body it runs
   while the host's handler unwinds the stack (never before the host has
   chosen to handle the exception) and does the cleanup that the GCC-built
   frames it skips cannot do. */
static int give_back_float_settings(EXCEPTION_POINTERS *pointers,
                                    const dovrel_float_settings *caller)
{
    if (caller != NULL) {
        /* The unwinding takes the floating-point registers as they are
           when it starts; the exception's context keeps those of the
           moment it was raised. */
        CONTEXT *context = pointers->ContextRecord;
        unsigned int mxcsr = caller->mxcsr;
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
        context->MxCsr = caller->mxcsr;
        context->FltSave.MxCsr = caller->mxcsr;
        if (caller->x87_switched) {
            unsigned short environment[14];
            __asm__ volatile("fnstenv %0" : "=m"(environment));
            environment[0] = caller->x87_control;
            environment[2] =
                (unsigned short)((environment[2] & ~0x3Fu) | (caller->x87_status & 0x3Fu));
            __asm__ volatile("fldenv %0" : : "m"(environment));
            context->FltSave.ControlWord = caller->x87_control;
            context->FltSave.StatusWord = (WORD)((context->FltSave.StatusWord & ~0x3Fu) |
                                                 (caller->x87_status & 0x3Fu));
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void dovrel_boundary_frame(void (*body)(void *), void *context, void (*unwound)(void *),
                           void *entry, const dovrel_float_settings *caller)
{
    volatile int finished = 0;
    __try {
        __try {
            body(context);
            finished = 1;
        } __except (give_back_float_settings((GetExceptionInformation()), caller)) {
        }
    } __finally {
        if (!finished) unwound(entry);
    }
}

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
