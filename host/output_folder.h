// The folder that a command writes its files into, created before the
// work starts.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// Creates the folder (UTF-8 path) with its parents, or throws a Failure
// with the system's reason.
std::filesystem::path output_folder(const std::string &path);

// A file in that folder, as a UTF-8 path.
std::string file_in(const std::filesystem::path &folder, const std::string &name);

} // namespace host
