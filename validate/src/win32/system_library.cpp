#include "../imported_libraries.h"

#include <windows.h>

#include "hostkit/utf.h"

namespace validate {

bool is_system_library(const std::string &name)
{
    // The API sets resolve inside the system; any other DLL must lie in the
    // system folder.
    std::string lower;
    for (const char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower.rfind("api-ms-win-", 0) == 0 || lower.rfind("ext-ms-", 0) == 0) return true;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || name.find_first_of("/\\:") != std::string::npos) return false;
    const std::u16string path =
        std::u16string(reinterpret_cast<const char16_t *>(folder), length) + u"\\" + hostkit::utf16(name);
    return GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

} // namespace validate
