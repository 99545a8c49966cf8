// The folder that a command writes its files into, created before the
// work starts.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// Creates the folder (UTF-8 path) with its parents, or throws a Failure
// with the system's reason.
std::filesystem::path output_folder(const std::string &path);

// The folder that holds the file at `path` (UTF-8), created with its
// parents in the same way; nothing for a file in the working folder.
void parent_folder_of(const std::string &path);

// A UTF-8 path as the file system takes it.
std::filesystem::path path_of(const std::string &path);

// A file in that folder, as a UTF-8 path.
std::string file_in(const std::filesystem::path &folder, const std::string &name);

} // namespace host
