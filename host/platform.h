// What the host needs of the operating system; win32/ and posix/ hold
// the two sides.
#pragma once

#include <cstdio>
#include <string>

namespace host::platform {

// Makes the console show UTF-8 output (a no-op where it always does).
void prepare_console();

// True when `stream` is an interactive terminal rather than a file or pipe.
bool is_terminal(std::FILE *stream);

// Opens a file by its UTF-8 path; null with errno set on failure.
std::FILE *open_file(const std::string &path, const char *mode);

} // namespace host::platform
