#include "platform.h"

#include <unistd.h>

#include <climits>

namespace host::platform {

const char *const module_file = "Dovrel.so";
const char *const unitconv_file = "unitconv.so";

void prepare_console() {}

bool is_terminal(std::FILE *stream) { return isatty(fileno(stream)) == 1; }

std::FILE *open_file(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

std::string program_folder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "./";
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.find_last_of('/') + 1);
}

} // namespace host::platform
