// Loading a library by path and finding its exports by name, the way a
// host loads a component module and the value-conversion library.
#pragma once

#include <string>
#include <string_view>

#include "dovrel/dovrel.h"

namespace hostkit {

class Library {
public:
    Library() = default;
    // Loads the library at `path` (UTF-8); `error()` tells why when it
    // could not, in the system's words: the path, then the reason.
    explicit Library(const std::string &path);
    ~Library();
    Library(Library &&other) noexcept;
    Library &operator=(Library &&other) noexcept;
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool loaded() const { return handle_ != nullptr; }
    dovrel_module handle() const { return handle_; }
    const std::string &error() const { return error_; }
    const std::string &path() const { return path_; }
    void *find(const char *name) const;
    template <class F>
    F function(const char *name) const
    {
        return reinterpret_cast<F>(find(name));
    }
    void unload();

private:
    dovrel_module handle_ = nullptr;
    std::string path_;
    std::string error_;
};

// The export `name` of `library`, typed as the header declares it.
#define HOSTKIT_EXPORT(library, name) (library).function<decltype(&::name)>(#name)

// The path of the running program, and its folder with the trailing
// separator.
std::string program_path();
std::string program_folder();

// The path of the loaded library (or program) that holds `address`.
std::string path_of_library_at(const void *address);

// `stem` with this platform's library suffix: "unitconv" gives
// "unitconv.dll" on Windows and "unitconv.so" elsewhere.
std::string library_file(std::string_view stem);

// The folder part of `path` with its trailing separator ("" when none),
// and the file name after it.
std::string folder_of(std::string_view path);
std::string file_name_of(std::string_view path);

} // namespace hostkit
