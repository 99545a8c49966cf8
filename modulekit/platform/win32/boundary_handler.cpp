// The language-specific handler of the module's frames. GCC gives every
// frame that has C++ cleanups or handlers (each export's, through its
// boundary) the handler __gxx_personality_seh0 in its unwind information;
// the module is linked with that name wrapped (-Wl,--wrap, see
// src/CMakeLists.txt), so the system calls this function instead, which
// hands every C++ exception to GCC's handler as before. A structured
// exception from elsewhere (an access violation, a floating-point trap,
// the host's RaiseException, a longjmp) is one that GCC's frames let pass
// without their destructors; for it this handler does what the
// destructors of the frame's calls would have done (platform/boundary.h):
//   - while the system looks for a handler, the exception's context (which
//     the host's handler resumes with once the stack is unwound, or a
//     continuing host goes on with) gets the caller's floating-point
//     settings in place of the module's defaults;
//   - while the host's handler unwinds the stack, and only then, each call
//     whose frame goes gives back the lock to its depth at entry and frees
//     its temporaries, newest call first.
// Nothing of this runs on the normal path of a call.
#include <windows.h>

#include <cstdint>

#include "platform/boundary.h"
#include "platform/win32/thread_calls.h"

extern "C" EXCEPTION_DISPOSITION __real___gxx_personality_seh0(EXCEPTION_RECORD *record,
                                                               void *frame, CONTEXT *context,
                                                               DISPATCHER_CONTEXT *dispatch);

namespace dovrel::platform {
namespace {

// GCC's own exceptions: a C++ throw, its unwinding to a landing pad, a
// forced unwind ('GCC ', 'GCC!', 'GCC"').
bool thrown_by_gcc(DWORD code) { return (code & 0xFCFFFFFFu) == 0x20474343u; }

// The stack pointer of the frame's caller: every record of a call above it
// belongs to a frame that the unwinding has not reached. While a handler
// is looked for, the system hands the handler the caller's context; while
// it unwinds, the frame's own, which is unwound here by one frame.
// The copy is unwound in the thread's scratch context, not on the stack:
// after a stack overflow the handler has little of it (the frame is some
// 100 bytes where a context on the stack takes 1.3 KB).
uintptr_t caller_stack(const DISPATCHER_CONTEXT &dispatch)
{
    const CONTEXT &context = *dispatch.ContextRecord;
    if (context.Rip != dispatch.ControlPc) return context.Rsp;
    CONTEXT &caller = *dovrel_unwind_scratch();
    caller = context;
    void *handler_data = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, dispatch.ImageBase, dispatch.ControlPc,
                     dispatch.FunctionEntry, &caller, &handler_data, &establisher, nullptr);
    return caller.Rsp;
}

bool inside(const BoundaryEntry *entry, uintptr_t caller_stack)
{
    return reinterpret_cast<uintptr_t>(entry) < caller_stack;
}

// The caller's floating-point settings, into the registers (the unwinding
// takes them as they are when it starts) and into the exception's context
// (which keeps those of the moment it was raised).
void give_back_float_settings(const FloatEnvironment &caller, CONTEXT &context)
{
    const uint32_t mxcsr = caller.mxcsr();
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
    context.MxCsr = mxcsr;
    context.FltSave.MxCsr = mxcsr;
    if (!caller.x87_switched()) return;
    uint16_t environment[14];
    __asm__ volatile("fnstenv %0" : "=m"(environment));
    environment[0] = caller.x87_control();
    environment[2] = static_cast<uint16_t>((environment[2] & ~x87_flags) |
                                           (caller.x87_status() & x87_flags));
    __asm__ volatile("fldenv %0" : : "m"(environment));
    context.FltSave.ControlWord = caller.x87_control();
    context.FltSave.StatusWord = static_cast<WORD>((context.FltSave.StatusWord & ~x87_flags) |
                                                   (caller.x87_status() & x87_flags));
}

// While a handler is looked for: the settings of each call that the
// exception has left so far, newest first, so that the oldest one's
// caller's settings are those the host's handler gets.
void look_for_handler(ThreadCalls &calls, uintptr_t caller_stack, CONTEXT &context)
{
    for (const BoundaryEntry *entry = calls.innermost; entry != nullptr && inside(entry, caller_stack);
         entry = entry->outer)
        if (entry->settings_saved()) give_back_float_settings(entry->float_environment, context);
}

// While the stack unwinds: the cleanup of every call in the frame that
// goes, newest first.
void unwind(ThreadCalls &calls, uintptr_t caller_stack)
{
    while (BoundaryEntry *entry = calls.innermost) {
        if (!inside(entry, caller_stack)) break;
        calls.innermost = entry->outer;
        if (entry->callout()) continue;
        free_temporaries_since(calls, entry->temporaries);
        lock_release_to(entry->lock_depth_at_entry());
        if (entry->settings_saved()) entry->float_environment.restore();
    }
}

} // namespace
} // namespace dovrel::platform

extern "C" EXCEPTION_DISPOSITION __wrap___gxx_personality_seh0(EXCEPTION_RECORD *record,
                                                               void *frame, CONTEXT *context,
                                                               DISPATCHER_CONTEXT *dispatch)
{
    using namespace dovrel::platform;
    if (!thrown_by_gcc(record->ExceptionCode)) {
        ThreadCalls &calls = thread_calls();
        if (calls.innermost != nullptr) {
            const uintptr_t stack = caller_stack(*dispatch);
            if (record->ExceptionFlags & EXCEPTION_UNWIND) unwind(calls, stack);
            else look_for_handler(calls, stack, *context);
        }
    }
    return __real___gxx_personality_seh0(record, frame, context, dispatch);
}
