/*
 * Converts between UTF-8 strings and file system paths by way of char8_t strings, which the
 * standard library reads as UTF-8 instead of the platform's narrow encoding, and creates missing
 * folders.
 */
#include "output_folder.h"

#include <system_error>

#include "host.h"

namespace host {

std::filesystem::path path_of(const std::string &path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

void parent_folder_of(const std::string &path)
{
    const std::filesystem::path parent = path_of(path).parent_path();
    if (parent.empty()) return;
    const std::u8string text = parent.u8string();
    output_folder(std::string(text.begin(), text.end()));
}

std::filesystem::path output_folder(const std::string &path)
{
    const std::filesystem::path folder = path_of(path);
    std::error_code error;
    // A folder that already exists sets no error, so several files can ask for the same one.
    std::filesystem::create_directories(folder, error);
    if (error) throw Failure("cannot create the folder " + path + ": " + error.message());
    return folder;
}

std::string file_in(const std::filesystem::path &folder, const std::string &name)
{
    const std::u8string path = (folder / path_of(name)).u8string();
    return std::string(path.begin(), path.end());
}

} // namespace host
