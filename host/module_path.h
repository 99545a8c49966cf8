// Where the host looks for a library that the command line names: a path
// with a folder is taken as it is; a bare file name is looked for in the
// current folder first, then beside the program, where a user expects it
// (the system's own search would take neither, or an installed copy).
#pragma once

#include <string>
#include <vector>

namespace host {

// The places to try for `path`, in order.
std::vector<std::string> library_candidates(const std::string &path);

// The first candidate that exists, or the first of all when none does
// (the loader then says why).
std::string library_to_load(const std::string &path);

} // namespace host
