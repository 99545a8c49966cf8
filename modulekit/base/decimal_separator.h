// The decimal separator of the user's locale, shared by the module and
// the value-conversion library.
#pragma once

namespace dovrel::platform {

// The decimal separator of the process's (on Windows: the user's) locale,
// read at each call so that a change takes effect.
char16_t decimal_separator() noexcept;

} // namespace dovrel::platform
