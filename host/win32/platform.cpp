#include "platform.h"

#include <algorithm>
#include <atomic>
#include <csignal>

#include <io.h>
#include <windows.h>

#include "host.h"
#include "win32/console_output.h"

namespace host::platform {

namespace {

// Atomic because Windows runs console handlers on a separate thread. Nothing here resets it.
std::atomic<bool> interrupt_seen{false};

HANDLE handle_of(std::FILE *stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}


} // namespace

bool is_terminal(std::FILE *stream)
{
    return output_kind(handle_of(stream)) == ConsoleOutput::utf16;
}

void write_text(std::FILE *stream, std::string_view text)
{
    const HANDLE handle = handle_of(stream);
    if (output_kind(handle) == ConsoleOutput::utf16) {
        // What the C library holds goes first, so the order stays.
        std::fflush(stream);
        const std::u16string wide = utf16(text);
        const auto *units = reinterpret_cast<const wchar_t *>(wide.data());
        size_t done = 0;
        // Writes at most 8192 units per call and advances by what was accepted: 20000 units go out
        // as 8192, 8192 and 3616 if each call takes its whole chunk. A failed or empty write drops
        // the rest instead of looping forever.
        while (done < wide.size()) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
            if (!WriteConsoleW(handle, units + done, chunk, &written, nullptr) || written == 0)
                break;
            done += written;
        }
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::FILE *open_file(const std::string &path, const char *mode)
{
    const std::u16string wide_path = utf16(path);
    const std::u16string wide_mode = utf16(mode);
    return _wfopen(reinterpret_cast<const wchar_t *>(wide_path.c_str()),
                   reinterpret_cast<const wchar_t *>(wide_mode.c_str()));
}

void catch_interrupt()
{
    std::signal(SIGINT, [](int) { interrupt_seen = true; });
    // A console's Ctrl-C and Ctrl-Break: handled here, so the process is
    // not ended before the run has written what it has.
    SetConsoleCtrlHandler(
        [](DWORD event) -> BOOL {
            // FALSE passes other events, such as closing the console, on to the next handler.
            if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
            interrupt_seen = true;
            return TRUE;
        },
        TRUE);
}

bool interrupted() { return interrupt_seen; }

namespace {
std::optional<FileId> id_of(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileId{information.dwVolumeSerialNumber,
                  (static_cast<uint64_t>(information.nFileIndexHigh) << 32) |
                      information.nFileIndexLow};
}
} // namespace

std::optional<FileId> file_id(const std::string &path)
{
    const std::u16string wide = utf16(path);
    // No access asked, only the file's information; folders need the
    // backup flag to be opened at all.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(wide.c_str()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileId> id = id_of(handle);
    CloseHandle(handle);
    return id;
}

std::optional<FileId> standard_output_id() { return id_of(GetStdHandle(STD_OUTPUT_HANDLE)); }

bool same_file_name(std::string_view a, std::string_view b)
{
    const std::u16string wide_a = utf16(a), wide_b = utf16(b);
    return CompareStringOrdinal(reinterpret_cast<const wchar_t *>(wide_a.data()),
                                static_cast<int>(wide_a.size()),
                                reinterpret_cast<const wchar_t *>(wide_b.data()),
                                static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

// Windows sends no signal: a write to a pipe without a reader fails.
void keep_running_on_closed_pipes() {}

bool closed_pipe(std::FILE *)
{
    // The C run-time gives EINVAL or EPIPE; the system's own code tells.
    const DWORD error = GetLastError();
    return errno == EPIPE || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

} // namespace host::platform
