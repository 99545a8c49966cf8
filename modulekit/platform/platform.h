// The only interface between the module and the operating system. Each
// function has a win32 and a posix implementation; nothing else in the
// module includes a system header.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/decimal_separator.h"
#include "dovrel/dovrel.h"

namespace dovrel::platform {

// The module-wide lock: a re-entrant critical section, created when the
// library is loaded and deleted when it is unloaded.
void lock_enter() noexcept;
void lock_leave() noexcept;

// A synchronous wide-character window message; returns the reply.
intptr_t send_message(dovrel_window window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam);

// The string resource with this identifier from the module's own
// resources; empty when there is none. The view stays valid while the
// module is loaded.
std::u16string_view load_text(uint32_t id) noexcept;

// A new bitmap object from the module's bitmap resource of this name, or
// null when there is none.
dovrel_bitmap load_bitmap(std::u16string_view name) noexcept;

// Deletes a bitmap object; a null or stale handle is ignored.
void delete_bitmap(dovrel_bitmap bitmap) noexcept;

// The address of an exported function of a loaded library, or null.
void *find_function(dovrel_module module, const char *name) noexcept;

// Calls into the value-conversion library. On Windows a structured
// exception raised inside it comes back as a platform::LibraryFailure
// (platform/boundary.h); elsewhere the library's failure is a C++
// exception already.
double call_str_vix_to_float(dovrel_str_vix_to_float_fn function, const char16_t *text);
uint8_t call_str_to_str_vix(dovrel_str_to_str_vix_fn function, char16_t *text,
                            int32_t max_length);

// Ends the current export abnormally with a range or overflow failure
// code, as the platform delivers such failures to the host. Called by the
// export's boundary once the call's cleanup is done.
[[noreturn]] void raise_failure(uint32_t code);

} // namespace dovrel::platform
