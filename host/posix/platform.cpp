/*
 * Answers the host's questions to the system with direct POSIX and C library calls. Two things act
 * on the whole process: the SIGINT handler, whose flag interrupted() reads, and the ignored
 * SIGPIPE, which turns a write to an abandoned pipe into an EPIPE error that closed_pipe() looks
 * for.
 */
#include "platform.h"

#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace host::platform {

namespace {
// A signal handler may write this type portably. Nothing sets it back to 0, so an interrupt stays
// seen until the program ends.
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

namespace {
FileId id_of(const struct stat &status)
{
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}
} // namespace

std::optional<FileId> file_id(const std::string &path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return id_of(status);
}

std::optional<FileId> standard_output_id()
{
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0) return std::nullopt;
    return id_of(status);
}

bool same_file_name(std::string_view a, std::string_view b) { return a == b; }

void keep_running_on_closed_pipes() { std::signal(SIGPIPE, SIG_IGN); }

// Reads errno as it stands, so it must be called before anything else can change it.
bool closed_pipe(std::FILE *) { return errno == EPIPE; }

} // namespace host::platform
