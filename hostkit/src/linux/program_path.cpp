// The running program's path, which POSIX has no call for: Linux gives it
// as the link /proc/self/exe.
#include "hostkit/library.h"

#include <unistd.h>

#include <climits>

namespace hostkit {

std::string program_path()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

} // namespace hostkit
