#include "platform.h"

#include <io.h>
#include <windows.h>

#include "host.h"

namespace host::platform {

const char *const module_file = "Dovrel.dll";
const char *const unitconv_file = "unitconv.dll";

void prepare_console()
{
    // Our texts are UTF-8 bytes; a console shows them as such only with
    // its output code page set so. A file or pipe receives the bytes as
    // they are.
    SetConsoleOutputCP(CP_UTF8);
}

bool is_terminal(std::FILE *stream)
{
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

std::FILE *open_file(const std::string &path, const char *mode)
{
    const std::u16string wide_path = utf16(path);
    const std::u16string wide_mode = utf16(mode);
    return _wfopen(reinterpret_cast<const wchar_t *>(wide_path.c_str()),
                   reinterpret_cast<const wchar_t *>(wide_mode.c_str()));
}

std::string program_folder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return ".\\";
    const std::string program =
        utf8(std::u16string_view(reinterpret_cast<const char16_t *>(path), length));
    return program.substr(0, program.find_last_of("\\/") + 1);
}

} // namespace host::platform
