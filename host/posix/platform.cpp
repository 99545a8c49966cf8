#include "platform.h"

#include <unistd.h>

namespace host::platform {

void prepare_console() {}

bool is_terminal(std::FILE *stream) { return isatty(fileno(stream)) == 1; }

std::FILE *open_file(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

} // namespace host::platform
