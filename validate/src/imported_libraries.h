// The libraries a module file imports, read from the file itself: the
// import directory of a Windows DLL, the DT_NEEDED entries of an ELF
// shared object.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace validate {

std::optional<std::vector<std::string>> imported_libraries(const std::string &path,
                                                           std::string &error);

// Whether this platform counts `name` as a system library: on Windows one
// that the system folder holds, elsewhere the C and C++ run-time.
bool is_system_library(const std::string &name);

} // namespace validate
