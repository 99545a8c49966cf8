/*
 * Holds the parts of Library that need no system call of their own, and the path helpers. A handle
 * has one owner: moving leaves null in the source, whose destructor then has nothing to unload.
 */
#include "hostkit/library.h"

#include <utility>

namespace hostkit {

Library::Library(Library &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      error_(std::move(other.error_))
{
}

Library &Library::operator=(Library &&other) noexcept
{
    if (this != &other) {
        // The library held so far must go before its handle is overwritten, or it would stay
        // loaded.
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

Library::~Library() { unload(); }

std::string program_folder() { return folder_of(program_path()); }

// Keeps the separator, so a file name can be appended directly: "/a/b.so" gives "/a/", and a bare
// "b.so" gives "".
std::string folder_of(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string()
                                               : std::string(path.substr(0, separator + 1));
}

std::string file_name_of(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

} // namespace hostkit
