/*
 * Loads shared objects through the dlopen family; a failed load leaves a null handle and the
 * reason in error_.
 */
#include "hostkit/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace hostkit {

Library::Library(const std::string &path) : path_(path)
{
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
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

std::string path_of_library_at(const void *address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

std::string library_file(std::string_view stem) { return std::string(stem) + ".so"; }

} // namespace hostkit
