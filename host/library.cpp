/*
 * Keeps a shared library open for the lifetime of a Library object and looks up its exports by
 * name. A failed load leaves a null handle, for which find() returns null and the destructor does
 * nothing.
 */
#include "host.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

#ifdef _WIN32
Library::Library(const std::string &path)
{
    const std::u16string wide = utf16(path);
    handle_ = LoadLibraryW(reinterpret_cast<const wchar_t *>(wide.c_str()));
}
Library::~Library()
{
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}
void *Library::find(const char *name) const
{
    return handle_ == nullptr
               ? nullptr
               : reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
#else
// RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
Library::Library(const std::string &path) { handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
Library::~Library()
{
    if (handle_ != nullptr) dlclose(handle_);
}
void *Library::find(const char *name) const
{
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}
#endif

} // namespace host
