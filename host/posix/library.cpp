/*
 * Opens a shared library on construction and closes it on destruction; a failed open leaves its
 * reason in error_ and makes find() return null.
 */
#include <dlfcn.h>

#include "host.h"

namespace host {

Library::Library(const std::string &path) : path_(path)
{
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char *reason = dlerror();
        error_ = reason != nullptr ? reason : "unknown reason";
    }
}

Library::~Library()
{
    if (handle_ != nullptr) dlclose(handle_);
}

void *Library::find(const char *name) const
{
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

} // namespace host
