#include "../process_figures.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

namespace validate {

namespace {

// Wine answers GetProcessHandleCount with 0; there the handles are counted
// by asking for the information of every handle value up to 64 Ki.
int64_t counted_handles()
{
    int64_t count = 0;
    for (uintptr_t value = 4; value < 65536; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

} // namespace

ProcessFigures process_figures()
{
    ProcessFigures figures{0, 0};
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) figures.handles = handles;
    if (figures.handles == 0) figures.handles = counted_handles();
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters), sizeof counters))
        // Wine leaves PrivateUsage 0 and keeps the same figure, the
        // committed private memory, in PagefileUsage.
        figures.private_bytes = static_cast<int64_t>(
            counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
    return figures;
}

int64_t thread_count()
{
    int64_t count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

} // namespace validate
