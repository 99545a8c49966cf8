/*
 * Runs this same executable again as a child process and reports how it ended. run_self() starts
 * the child suspended, puts it in a job, lets it go and polls until it exits, a call hangs or the
 * deadline passes. On the child's side, prepare_child() installs a filter that writes a crash
 * result and exits with the exception code, which run_self() recognises by its range. Separately,
 * watch_hardware_faults() notes the first hardware fault in its process, even one that is handled
 * afterwards.
 */
#include "../child_process.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "hostkit/utf.h"

namespace validate {

namespace {

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::string &argument)
{
    const std::u16string text = hostkit::utf16(argument);
    std::wstring out = L"\"";
    // Backslashes are held back until the next character is known, since they need doubling only
    // before a quote.
    size_t backslashes = 0;
    for (const char16_t unit : text) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3: two that read back as one, and one
        // that escapes the quote.
        if (unit == u'"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, L'\\');
        backslashes = 0;
        out += static_cast<wchar_t>(unit);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Kept in a global because the system calls the filter with the exception pointers alone.
std::string crash_result_path;

LONG WINAPI write_crash(EXCEPTION_POINTERS *pointers)
{
    const unsigned long code = pointers->ExceptionRecord->ExceptionCode;
    if (FILE *file = std::fopen(crash_result_path.c_str(), "w")) {
        std::fprintf(file, "crashed\ncrashed (exception 0x%08lX)\n", code);
        std::fclose(file);
    }
    // Ending with the exception code lets the parent see the crash in the exit status even if the
    // result file could not be opened.
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

// 0 means that no fault from the list in note_fault() has been seen.
std::atomic<uint32_t> first_fault{0};

LONG WINAPI note_fault(EXCEPTION_POINTERS *pointers)
{
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT: {
        uint32_t none = 0;
        // The exchange succeeds only while the value is still 0, so later faults, on whichever
        // thread, don't replace the first.
        first_fault.compare_exchange_strong(none, static_cast<uint32_t>(code));
        break;
    }
    default: break;
    }
    // The handler only observes: the search goes on to the handlers that would have run without
    // it.
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// The 1 puts note_fault at the front of the vectored handlers, which run before frame-based ones,
// so a fault that the code catches itself is noted too.
void watch_hardware_faults() { AddVectoredExceptionHandler(1, note_fault); }
uint32_t hardware_fault() { return first_fault.load(); }

ChildEnd run_self(const ChildRun &run)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\"";
    for (const std::string &argument : run.arguments) command += L" " + quoted(argument);

    ChildEnd end;
    // The child's output goes to its file; only that handle is inherited.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // With no output path the child writes to the null device.
    const std::u16string output = hostkit::utf16(run.output_path.empty() ? "NUL" : run.output_path);
    HANDLE output_file = CreateFileW(reinterpret_cast<const wchar_t *>(output.c_str()), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output_file;
    startup.hStdError = output_file;
    // A job object takes every process the child starts with it.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // Closing the last handle to the job ends whatever still runs in it, so the child's
        // processes don't outlive this one.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    PROCESS_INFORMATION process{};
    // Suspended, the child can't run code or start processes before it is in the job.
    // CreateProcessW may write to the command line, hence the mutable data().
    const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, nullptr, &startup, &process);
    if (output_file != INVALID_HANDLE_VALUE) CloseHandle(output_file);
    if (!started) {
        end.how = "could not be started (error " + std::to_string(GetLastError()) + ")";
        if (job != nullptr) CloseHandle(job);
        return end;
    }
    if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    const auto kill_all = [&] {
        if (job != nullptr) TerminateJobObject(job, 1);
        // The child is also ended directly, which covers the case without a job; the wait then
        // makes sure it is gone before the caller goes on.
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    };
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(run.timeout_seconds));
    CallWatch watch(run.trace, run.call_timeout_seconds, run.call_timeout_after_hang_seconds, run.hung_exports);
    for (;;) {
        // The wait doubles as the polling interval: an exit is noticed at once, a hang or the
        // deadline within about 20 ms.
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
        const bool hung = watch.hung();
        if (hung || std::chrono::steady_clock::now() >= deadline) {
            kill_all();
            CloseHandle(process.hProcess);
            if (job != nullptr) CloseHandle(job);
            end.timed_out = true;
            // A hung call takes precedence: if the deadline passes in the same round, the end
            // still counts as a hang.
            end.call_hung = hung;
            end.call_seconds = watch.applied_seconds();
            end.how = "did not finish in time";
            return end;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // Whatever the module started goes with the child.
    if (job != nullptr) {
        TerminateJobObject(job, 1);
        CloseHandle(job);
    }
    CloseHandle(process.hProcess);
    // Codes from 0xC0000000 up are the system's error statuses, so an access violation,
    // 0xC0000005, reads as a crash, while 0 or 1 is an ordinary exit.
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
    // Without these flags an error dialog could hold the crashed child open until the timeout.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(write_crash);
}

} // namespace validate
