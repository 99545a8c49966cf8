/*
 * Serves the host with POSIX calls; after catch_interrupt() the SIGINT handler sets one flag, not
 * cleared here, which interrupted() reads.
 */
#include "platform.h"

#include <csignal>

#include <unistd.h>

namespace host::platform {

namespace {
// A type that a signal handler may write while the program reads it.
volatile std::sig_atomic_t interrupt_seen = 0;
}

bool is_terminal(std::FILE *stream) { return isatty(fileno(stream)) == 1; }

void write_text(std::FILE *stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::FILE *open_file(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

void catch_interrupt()
{
    struct sigaction action {};
    action.sa_handler = [](int) { interrupt_seen = 1; };
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool interrupted() { return interrupt_seen != 0; }

} // namespace host::platform
