/*
 * Turns a library path into the places to look for it, in order, and picks the first that is a
 * regular file.
 */
#include "module_path.h"

#include <filesystem>
#include <system_error>

#include "hostkit/library.h"
#include "output_folder.h"

namespace host {

std::vector<std::string> library_candidates(const std::string &path)
{
    // A path that names a folder is used as it stands, with no search.
    if (!hostkit::folder_of(path).empty()) return {path};
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    std::vector<std::string> candidates;
    if (!error) candidates.push_back(file_in(here, path));
    candidates.push_back(hostkit::program_folder() + path);
    return candidates;
}

std::string library_to_load(const std::string &path)
{
    const std::vector<std::string> candidates = library_candidates(path);
    for (const std::string &candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path_of(candidate), error)) return candidate;
    }
    // No file was found. The list is never empty: without a readable current folder it still holds
    // the entry beside the program.
    return candidates.front();
}

} // namespace host
