// Window messages, library lookups and failures on Windows.
#include <windows.h>

#include "platform/boundary.h"
#include "platform/platform.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/seh_frames.h"
#include "platform/win32/thread_calls.h"

namespace dovrel::platform {

intptr_t send_message(dovrel_window window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // The host's window procedure is the host's: an export that it calls
    // is a call of its own, and what it allocates is not the module's.
    // When it raises, the boundary's handler takes this record off with
    // the call around it.
    struct Callout {
        ThreadCalls &calls = thread_calls();
        BoundaryEntry entry{calls, EntryKind::callout};
        bool returned = false;
        // A C++ exception that leaves the window procedure is the host's.
        ~Callout()
        {
            if (!returned) calls.host_exception = true;
            calls.innermost = entry.outer;
        }
    } callout;
    const intptr_t reply = SendMessageW(static_cast<HWND>(window), message, wparam, lparam);
    callout.returned = true;
    return reply;
}

void *find_function(dovrel_module module, const char *name) noexcept
{
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void raise_failure(uint32_t code)
{
    // The mark and the module's handle: a host's exception with the same
    // code has neither (dovrel/errors.h).
    const ULONG_PTR information[DOVREL_FAILURE_PARAMETERS] = {
        DOVREL_FAILURE_MARK, reinterpret_cast<ULONG_PTR>(module_instance())};
    RaiseException(code, EXCEPTION_NONCONTINUABLE, DOVREL_FAILURE_PARAMETERS, information);
    __builtin_unreachable();
}

void LibraryFailure::raise_again() const
{
    RaiseException(exception.code, exception.flags & EXCEPTION_NONCONTINUABLE, exception.count,
                   exception.parameters);
    __builtin_unreachable();
}

namespace {

// Runs `call` inside a structured exception frame; an exception that ends
// it goes on as a LibraryFailure.
template <class Call>
void call_library(Call &&call)
{
    LibraryFailure failure;
    if (dovrel_seh_call([](void *context) { (*static_cast<Call *>(context))(); }, &call,
                        &failure.exception) != 0)
        throw failure;
}

} // namespace

double call_str_vix_to_float(dovrel_str_vix_to_float_fn function, const char16_t *text)
{
    double result = 0;
    call_library([&] { result = function(text); });
    return result;
}

uint8_t call_str_to_str_vix(dovrel_str_to_str_vix_fn function, char16_t *text, int32_t max_length)
{
    uint8_t result = 0;
    call_library([&] { result = function(text, max_length); });
    return result;
}

} // namespace dovrel::platform
