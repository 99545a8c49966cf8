/*
 * Loads libraries with dlopen and locates the running program's folder. A failed load leaves a
 * null handle and a reason in error_, and find then returns null.
 */
#include "hostkit/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace hostkit {

Library::Library(const std::string &path) : path_(path)
{
    // RTLD_NOW makes unresolved functions fail here and not at their first call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char *reason = dlerror();
        error_ = reason != nullptr ? reason : "cannot load " + path;
    }
}

void Library::unload()
{
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

void *Library::find(const char *name) const
{
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

std::string program_folder()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so its length bounds the text; on failure the folder is
    // "".
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return folder_of(std::string_view(path, length > 0 ? static_cast<size_t>(length) : 0));
}

std::string library_file(std::string_view stem) { return std::string(stem) + ".so"; }

} // namespace hostkit
