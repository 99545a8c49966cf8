#include "output_folder.h"

#include <system_error>

#include "host.h"

namespace host {

namespace {

std::filesystem::path from_utf8(const std::string &path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

} // namespace

std::filesystem::path output_folder(const std::string &path)
{
    const std::filesystem::path folder = from_utf8(path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw Failure("cannot create the folder " + path + ": " + error.message());
    return folder;
}

std::string file_in(const std::filesystem::path &folder, const std::string &name)
{
    const std::u8string path = (folder / from_utf8(name)).u8string();
    return std::string(path.begin(), path.end());
}

} // namespace host
