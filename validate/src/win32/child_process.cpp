#include "../child_process.h"

#include <windows.h>

#include <cstdio>

#include "hostkit/utf.h"

namespace validate {

namespace {

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::string &argument)
{
    const std::u16string text = hostkit::utf16(argument);
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const char16_t unit : text) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        if (unit == u'"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, L'\\');
        backslashes = 0;
        out += static_cast<wchar_t>(unit);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string crash_result_path;

LONG WINAPI write_crash(EXCEPTION_POINTERS *pointers)
{
    const unsigned long code = pointers->ExceptionRecord->ExceptionCode;
    if (FILE *file = std::fopen(crash_result_path.c_str(), "w")) {
        std::fprintf(file, "failed\ncrashed (exception 0x%08lX)\n", code);
        std::fclose(file);
    }
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

ChildEnd run_self(const std::vector<std::string> &arguments, double timeout_seconds)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\"";
    for (const std::string &argument : arguments) command += L" " + quoted(argument);

    ChildEnd end;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        end.how = "could not be started (error " + std::to_string(GetLastError()) + ")";
        return end;
    }
    CloseHandle(process.hThread);
    const DWORD wait = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_seconds * 1000));
    if (wait != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        end.timed_out = true;
        end.how = "did not finish in time";
        return end;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (code >= 0xC0000000u) {
        char text[64];
        std::snprintf(text, sizeof text, "crashed (exception 0x%08lX)", static_cast<unsigned long>(code));
        end.how = text;
    } else {
        end.exited = true;
        end.exit_code = static_cast<int>(code);
    }
    return end;
}

void prepare_child(const std::string &result_path)
{
    crash_result_path = result_path;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(write_crash);
}

} // namespace validate
