/*
 * Loads a dynamic library for the lifetime of one object and looks up its exports by name. A
 * failed load does not throw: the constructor keeps the system's reason as text, and later lookups
 * give null.
 */
#include <windows.h>

#include "host.h"

namespace host {

namespace {

// The system's text for an error code, without its line break.
std::string system_message(DWORD code)
{
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast; LocalFree must release it. On failure the length is 0 and the number is reported
    // instead.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message =
        length == 0 ? "error " + std::to_string(code)
                    : utf8(std::u16string_view(reinterpret_cast<const char16_t *>(text), length));
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

} // namespace

Library::Library(const std::string &path) : path_(path)
{
    const std::u16string wide = utf16(path);
    handle_ = LoadLibraryW(reinterpret_cast<const wchar_t *>(wide.c_str()));
    // The error code is read straight after the load, before another system call can replace it.
    if (handle_ == nullptr) error_ = system_message(GetLastError());
}

Library::~Library()
{
    // Pointers obtained from find must not be used after this.
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

void *Library::find(const char *name) const
{
    return handle_ == nullptr
               ? nullptr
               : reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace host
