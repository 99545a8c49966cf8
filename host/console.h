// The host's text output. Every line the program shows goes through here,
// so that a Windows console receives it as UTF-16 (WriteConsoleW) while a
// file or pipe receives the UTF-8 bytes, on stdout and stderr alike.
#pragma once

#include <cstdio>
#include <string_view>

namespace host {

// printf-style text to standard output / to `stream`.
[[gnu::format(gnu_printf, 1, 2)]] void print(const char *format, ...);
[[gnu::format(gnu_printf, 2, 3)]] void print_to(std::FILE *stream, const char *format, ...);

// UTF-8 text to `stream` as it is.
void write_text(std::FILE *stream, std::string_view text);

// Thrown when a write meets a pipe whose reader has gone (dovrel-host ...
// | head): the program then ends at once, quietly, with this status.
struct ClosedPipe {};
constexpr int closed_pipe_status = 0;

// Throws ClosedPipe when `stream` failed on a closed pipe.
void check_stream(std::FILE *stream);

} // namespace host
