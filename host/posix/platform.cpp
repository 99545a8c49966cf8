#include "platform.h"

#include <unistd.h>

#include <climits>

namespace host::platform {

void prepare_console() {}

bool is_terminal(std::FILE *stream) { return isatty(fileno(stream)) == 1; }

std::FILE *open_file(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

std::string load_failure_reason(const std::string &loader_error)
{
    // dlerror's text is the system's already.
    return loader_error;
}

} // namespace host::platform
