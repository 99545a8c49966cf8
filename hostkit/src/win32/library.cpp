#include "hostkit/library.h"

#include <windows.h>

#include "hostkit/utf.h"

namespace hostkit {

Library::Library(const std::string &path) : path_(path)
{
    const std::u16string wide = utf16(path);
    handle_ = LoadLibraryW(reinterpret_cast<const wchar_t *>(wide.c_str()));
    if (handle_ == nullptr)
        error_ = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
}

void Library::unload()
{
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

void *Library::find(const char *name) const
{
    return handle_ == nullptr
               ? nullptr
               : reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string program_folder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return folder_of(utf8(std::u16string(reinterpret_cast<const char16_t *>(path), length)));
}

std::string library_file(std::string_view stem) { return std::string(stem) + ".dll"; }

} // namespace hostkit
