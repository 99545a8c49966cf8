/*
 * Loads DLLs and finds paths through the wide Win32 calls, converting with utf16 and utf8 because
 * the kit's own paths are UTF-8. A failed load leaves a null handle and a text in error_, and
 * find() then answers null. The casts between wchar_t and char16_t rely on both being 16 bits wide
 * on Windows.
 */
#include "hostkit/library.h"

#include <windows.h>

#include "hostkit/utf.h"

namespace hostkit {

namespace {

// The system's text for an error number, without its closing full stop
// and line end, and the number itself: "Module not found (error 126)".
std::string system_reason(DWORD code)
{
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in `text`, hence the
    // cast of a pointer to it, and LocalFree must release it. IGNORE_INSERTS leaves placeholders
    // such as %1 alone, as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message;
    if (length != 0) {
        message = utf8(std::u16string_view(reinterpret_cast<const char16_t *>(text), length));
        LocalFree(text);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    const std::string number = "error " + std::to_string(code);
    // When the system has no text for the code, the number stands alone, as in "error 126".
    return message.empty() ? number : message + " (" + number + ")";
}

} // namespace

Library::Library(const std::string &path) : path_(path)
{
    const std::u16string wide = utf16(path);
    handle_ = LoadLibraryW(reinterpret_cast<const wchar_t *>(wide.c_str()));
    // In the form of dlerror's text elsewhere: the path, then the reason.
    if (handle_ == nullptr) error_ = path + ": " + system_reason(GetLastError());
}

// Clearing the handle makes a second unload harmless.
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

std::string program_path()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return utf8(std::u16string(reinterpret_cast<const char16_t *>(path), length));
}

std::string path_of_library_at(const void *address)
{
    HMODULE module = nullptr;
    // FROM_ADDRESS makes the call read its argument as an address inside a module, not as a name.
    // UNCHANGED_REFCOUNT takes no reference, so there is nothing to free afterwards.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t *>(address), &module))
        return "";
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return utf8(std::u16string(reinterpret_cast<const char16_t *>(path), length));
}

std::string library_file(std::string_view stem) { return std::string(stem) + ".dll"; }

} // namespace hostkit
