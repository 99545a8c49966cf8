// Window messages, library lookups and failures on Windows.
#include <windows.h>

#include "platform/check_failure.h"
#include "platform/platform.h"
#include "platform/win32/seh_call.h"

namespace dovrel::platform {

intptr_t send_message(dovrel_window window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    return SendMessageW(static_cast<HWND>(window), message, wparam, lparam);
}

void *find_function(dovrel_module module, const char *name) noexcept
{
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void raise_failure(uint32_t code)
{
    RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    __builtin_unreachable();
}

// GCC-built frames run no destructor for a structured exception, so every
// call into the conversion library goes through a small SEH frame that
// turns such an exception into our own failure.
double call_str_vix_to_float(dovrel_str_vix_to_float_fn function, const char16_t *text)
{
    double result = 0;
    unsigned long code = 0;
    if (dovrel_seh_str_vix_to_float(function, reinterpret_cast<const uint16_t *>(text), &result,
                                    &code) != 0)
        throw CheckFailure(static_cast<uint32_t>(code));
    return result;
}

uint8_t call_str_to_str_vix(dovrel_str_to_str_vix_fn function, char16_t *text, int32_t max_length)
{
    uint8_t result = 0;
    unsigned long code = 0;
    if (dovrel_seh_str_to_str_vix(function, reinterpret_cast<uint16_t *>(text), max_length, &result,
                                  &code) != 0)
        throw CheckFailure(static_cast<uint32_t>(code));
    return result;
}

} // namespace dovrel::platform
