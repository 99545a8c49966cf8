/*
 * Starts a locked module call on a second thread to see whether it finishes during an error
 * report, and registers an already loaded module under the conversion library's entry name.
 */
#include "simulation_support.h"

#include <chrono>
#include <clocale>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace dovrel::test {

void LockWatch::probe()
{
    done_ = false;
    thread_ = std::thread([this] {
        char16_t buffer[8];
        GetCompo(buffer, 4, DOVREL_LANGUAGE_ENGLISH, 0);
        done_ = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Sampled before any join: if this thread holds the lock, joining here would wait for a call
    // that cannot finish.
    held_ = !done_;
}

bool LockWatch::held()
{
    if (thread_.joinable()) thread_.join();
    return held_;
}

void register_library_without_functions(const ErrorWindow &window)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<uint64_t>(GetModuleHandleW(L"kernel32.dll"));
#else
    const auto handle = reinterpret_cast<uint64_t>(dlopen(nullptr, RTLD_NOW));
#endif
    ModuleTable table;
    table.add(conversion_entry_name(), handle);
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
}

} // namespace dovrel::test
