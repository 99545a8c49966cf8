#include "../process_figures.h"

#include <windows.h>
#include <psapi.h>

namespace validate {

ProcessFigures process_figures()
{
    ProcessFigures figures{0, 0};
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) figures.handles = handles;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters), sizeof counters))
        figures.private_bytes = static_cast<int64_t>(counters.PrivateUsage);
    return figures;
}

} // namespace validate
