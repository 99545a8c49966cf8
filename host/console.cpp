#include "console.h"

#include <cstdarg>
#include <string>

#include "platform.h"

namespace host {
namespace {

std::string formatted(const char *format, va_list arguments)
{
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.pop_back();
    return text;
}

} // namespace

void write_text(std::FILE *stream, std::string_view text)
{
    // A message on standard error follows what standard output already
    // holds, also when both go to one file.
    // Standard error is written at once: a Windows C library buffers it
    // when it goes to a file.
    if (stream == stderr) std::fflush(stdout);
    platform::write_text(stream, text);
    if (stream == stderr) std::fflush(stderr);
    check_stream(stream);
    if (stream == stderr) check_stream(stdout);
}

void check_stream(std::FILE *stream)
{
    if (std::ferror(stream) != 0 && platform::closed_pipe(stream)) throw ClosedPipe{};
}

void print(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    write_text(stdout, text);
}

void print_to(std::FILE *stream, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    write_text(stream, text);
}

} // namespace host
