#include "platform.h"

#include <cstdlib>

#include <io.h>
#include <windows.h>

#include "host.h"

namespace host::platform {

namespace {
UINT console_code_page = 0;
}

void prepare_console()
{
    // Our texts are UTF-8 bytes; a console shows them as such only with
    // its output code page set so, which is given back at exit. A file or
    // pipe receives the bytes as they are.
    console_code_page = GetConsoleOutputCP();
    if (console_code_page == 0 || console_code_page == CP_UTF8) return;
    SetConsoleOutputCP(CP_UTF8);
    std::atexit([] { SetConsoleOutputCP(console_code_page); });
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

} // namespace host::platform
