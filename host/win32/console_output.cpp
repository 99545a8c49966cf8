#include "win32/console_output.h"

#include <windows.h>

namespace host::platform {

ConsoleOutput output_kind(void *handle)
{
    // Only a console answers GetConsoleMode; a redirected stream (a file,
    // a pipe, NUL) does not.
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0)
        return ConsoleOutput::utf16;
    return ConsoleOutput::utf8_bytes;
}

} // namespace host::platform
