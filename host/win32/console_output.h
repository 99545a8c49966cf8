// How a Windows stream receives text: a console takes UTF-16 through
// WriteConsoleW (its code page then plays no part); a file or pipe takes
// the UTF-8 bytes, as a program reading them expects.
#pragma once

namespace host::platform {

enum class ConsoleOutput { utf16, utf8_bytes };

// The way for the stream behind `handle` (a Windows HANDLE).
ConsoleOutput output_kind(void *handle);

} // namespace host::platform
