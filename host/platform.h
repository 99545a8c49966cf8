// What the host needs of the operating system; win32/ and posix/ hold
// the two sides.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host::platform {

// True when `stream` is an interactive terminal rather than a file or pipe.
bool is_terminal(std::FILE *stream);

// Writes UTF-8 text to `stream`: on a Windows console as UTF-16 through
// the console itself, elsewhere the bytes as they are.
void write_text(std::FILE *stream, std::string_view text);

// Opens a file by its UTF-8 path; null with errno set on failure.
std::FILE *open_file(const std::string &path, const char *mode);

// From now on Ctrl-C (SIGINT; on Windows also the console's Ctrl-C and
// Ctrl-Break events) only sets a flag that interrupted() reads, so that a
// run can stop at a whole row.
void catch_interrupt();
bool interrupted();

} // namespace host::platform
