// The system libraries of a Linux system (the GNU C library's names).
#include "../imported_libraries.h"

namespace validate {

bool is_system_library(const std::string &name)
{
    // The C library, the maths library, the C++ run-time and its support
    // library, and the dynamic loader.
    for (const char *system : {"libc.so.", "libm.so.", "libstdc++.so.", "libgcc_s.so.",
                               "libpthread.so.", "libdl.so.", "librt.so.", "ld-linux"})
        if (name.rfind(system, 0) == 0) return true;
    return false;
}

} // namespace validate
