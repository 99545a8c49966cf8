/*
 * Runs this same program as a child process and reports how it ended, which keeps a crash or hang
 * in the child out of the caller. On the parent side, run_self starts the child suspended, puts it
 * in a job, hands it a token and a result handle through its standard input, and polls until it
 * exits, hangs in a call or passes the deadline. On the child side, take_result_channel reads that
 * handover and send_result writes to the handle. Reader threads drain the child's pipes meanwhile
 * and end only when every write end is closed, which decides the order in which handles are closed
 * here.
 */
#include "../child_process.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "hostkit/utf.h"

namespace validate {

namespace {

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::string &argument)
{
    const std::u16string text = hostkit::utf16(argument);
    std::wstring out = L"\"";
    size_t backslashes = 0;
    // Backslashes are held back until the next unit is known, because they are special only before
    // a quote. Before an ordinary unit they go out unchanged, as in C:\dir.
    for (const char16_t unit : text) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three: two that read back as one, and one that
        // escapes the quote.
        if (unit == u'"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, L'\\');
        backslashes = 0;
        out += static_cast<wchar_t>(unit);
    }
    // The closing quote follows, so a trailing run is doubled. Otherwise an argument ending in a
    // backslash would escape that quote and swallow the next argument.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Ends the process with the exception code as its exit code, which is how run_self tells a crash
// from an ordinary exit.
LONG WINAPI end_on_crash(EXCEPTION_POINTERS *pointers)
{
    TerminateProcess(GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// What the result channel may carry: a check's record, or the module's
// description for the HTML report.
constexpr size_t record_limit = 4 * 1024 * 1024;

// Reads a pipe to its end on a thread of its own, keeping the first
// `limit` bytes and counting all.
class PipeReader {
public:
    PipeReader(HANDLE pipe, size_t limit) : pipe_(pipe), limit_(limit), thread_([this] { run(); }) {}
    ~PipeReader() { finish(); }
    // Waits for the end of the pipe (every writer gone).
    void finish()
    {
        // The join returns only after the last writer has closed its end, so the parent must have
        // closed its own copy first. A second call does nothing, which lets the destructor follow
        // an explicit finish().
        if (thread_.joinable()) thread_.join();
        if (pipe_ != nullptr) CloseHandle(pipe_);
        pipe_ = nullptr;
    }
    // Written by the reader thread without a lock, so both fields may be read only after finish().
    std::string kept;
    uint64_t total = 0;

private:
    void run()
    {
        char chunk[65536];
        DWORD got = 0;
        while (ReadFile(pipe_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            total += got;
            // Reading goes on past the limit so that the writer never blocks on a full pipe. With
            // a limit of 100 and 90 bytes kept, a chunk of 30 adds 10 to `kept` and 30 to `total`.
            if (kept.size() < limit_) kept.append(chunk, std::min<size_t>(got, limit_ - kept.size()));
        }
    }
    HANDLE pipe_;
    size_t limit_;
    // Declared last because members are initialised in this order: the thread uses all the others
    // as soon as it starts.
    std::thread thread_;
};

// A pipe whose write end (or read end) the child inherits.
struct ChildPipe {
    HANDLE ours = nullptr, theirs = nullptr;
    explicit ChildPipe(bool child_writes)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        // On failure both handles stay null, which run_self checks before it starts anything.
        if (!CreatePipe(&read, &write, &inherit, 0)) return;
        ours = child_writes ? read : write;
        theirs = child_writes ? write : read;
        // Both ends are created inheritable, so ours is taken out again. A child holding a copy of
        // the parent's write end would never see the end of its own input.
        SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    }
    void close_theirs()
    {
        if (theirs != nullptr) CloseHandle(theirs);
        theirs = nullptr;
    }
    ~ChildPipe()
    {
        close_theirs();
        if (ours != nullptr) CloseHandle(ours);
    }
    // Passes ownership to the caller; the destructor then finds null and does not close the handle
    // twice.
    HANDLE take_ours()
    {
        HANDLE handle = ours;
        ours = nullptr;
        return handle;
    }
};

// Zero means that no fault has been noted.
std::atomic<uint32_t> first_fault{0};

// A vectored handler runs before the handlers in the stack frames, so a fault that the module
// catches itself is noted too. The exchange succeeds only while the value is zero, which keeps the
// first code, and the search then goes on as if this handler were absent.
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
        first_fault.compare_exchange_strong(none, static_cast<uint32_t>(code));
        break;
    }
    default: break;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void watch_hardware_faults() { AddVectoredExceptionHandler(1, note_fault); }
uint32_t hardware_fault() { return first_fault.load(); }

ChildEnd run_self(const ChildRun &run)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\"";
    for (const std::string &argument : run.arguments) command += L" " + quoted(argument);

    ChildEnd end;
    ChildPipe token(false), result(true), output(true);
    if (token.ours == nullptr || result.ours == nullptr || output.ours == nullptr) {
        end.how = "could not be started (no pipe)";
        return end;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = token.theirs;
    startup.hStdOutput = output.theirs;
    startup.hStdError = output.theirs;
    // A job object takes every process the child starts with it.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // Closing the last handle of the job kills what is in it, so the child does not outlive a
        // parent that dies early.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    PROCESS_INFORMATION process{};
    // Suspended, so that no code of the child runs before it is in the job; a process started
    // earlier would escape it.
    const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, nullptr, &startup, &process);
    // An inherited handle has the same value in the child, so the number can be sent as text. It
    // must be taken before close_theirs() clears the field.
    const uintptr_t channel = reinterpret_cast<uintptr_t>(result.theirs);
    token.close_theirs();
    result.close_theirs();
    output.close_theirs();
    if (!started) {
        end.how = "could not be started (error " + std::to_string(GetLastError()) + ")";
        if (job != nullptr) CloseHandle(job);
        return end;
    }
    if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
    // The output is drained while the child runs, so that a module that
    // prints without end fills neither the pipe nor a disk.
    PipeReader records(result.take_ours(), record_limit), printed(output.take_ours(), output_kept);
    // For a token "abc" and handle 420 the line is "abc 420" and a newline. It waits in the pipe's
    // buffer until the child is resumed.
    const std::string handover = run.token + " " + std::to_string(channel) + "\n";
    DWORD wrote = 0;
    WriteFile(token.ours, handover.data(), static_cast<DWORD>(handover.size()), &wrote, nullptr);
    CloseHandle(token.take_ours());
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    // The processes of the job still running, the child's own included.
    const auto running = [&]() -> int {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (job == nullptr || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                                         sizeof accounting, nullptr))
            return 0;
        return static_cast<int>(accounting.ActiveProcesses);
    };
    // Call this only after the job has been ended: a process left over from the child may hold an
    // inherited write end, and finish() would wait for it.
    const auto collect = [&] {
        records.finish();
        printed.finish();
        end.record = std::move(records.kept);
        end.output = std::move(printed.kept);
        end.output_bytes = printed.total;
    };
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(run.timeout_seconds));
    CallWatch watch(run.trace, run.call_timeout_seconds, run.call_timeout_after_hang_seconds, run.hung_exports);
    for (;;) {
        // The wait of 20 ms also sets how often the call watch and the deadline are checked.
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
        const bool hung = watch.hung();
        if (hung || std::chrono::steady_clock::now() >= deadline) {
            if (job != nullptr) TerminateJobObject(job, 1);
            // Covers the case where there is no job or the child could not be put in it.
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            CloseHandle(process.hProcess);
            if (job != nullptr) CloseHandle(job);
            collect();
            end.timed_out = true;
            end.call_hung = hung;
            end.call_seconds = watch.applied_seconds();
            end.how = "did not finish in time";
            return end;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // Whatever the module started goes with the child.
    end.stray_processes = running();
    if (job != nullptr) {
        TerminateJobObject(job, 1);
        CloseHandle(job);
    }
    CloseHandle(process.hProcess);
    collect();
    // Exception codes of error severity start at 0xC0000000. An access violation gives 0xC0000005
    // and is reported as a crash, while an exit code of 1 is an ordinary exit.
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

void prepare_child()
{
    // An error box would wait for a click that never comes and turn a crash into a timeout.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(end_on_crash);
}

// Must run before anything else reads the standard input. It returns false when the line has no
// space or the handle number parses as zero.
bool take_result_channel(ResultChannel &channel)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (line.size() < 200 && ReadFile(input, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
    // The standard input reads the null device from now on.
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_INPUT_HANDLE, null);
    // The C runtime keeps its own stream beside the Win32 handle, so both are redirected.
    std::freopen("NUL", "r", stdin);
    if (input != nullptr && input != INVALID_HANDLE_VALUE) CloseHandle(input);
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    channel.token = line.substr(0, space);
    const auto inherited = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(line.c_str() + space + 1, nullptr, 10)));
    // Not inherited by what the module starts.
    SetHandleInformation(inherited, HANDLE_FLAG_INHERIT, 0);
    channel.handle = reinterpret_cast<intptr_t>(inherited);
    return inherited != nullptr;
}

// The parent keeps the first record_limit bytes of all that is sent; the rest is counted but
// dropped.
void send_result(const ResultChannel &channel, const std::string &text)
{
    DWORD wrote = 0;
    WriteFile(reinterpret_cast<HANDLE>(channel.handle), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    FlushFileBuffers(reinterpret_cast<HANDLE>(channel.handle));
}

} // namespace validate
