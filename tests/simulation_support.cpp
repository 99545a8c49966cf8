#include "simulation_support.h"

#include <chrono>
#include <clocale>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace dovrel::test {

UnitsBeforeGuardPage::UnitsBeforeGuardPage(size_t units)
{
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
#else
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    const size_t bytes = units * sizeof(char16_t);
    const size_t usable = (bytes + page - 1) / page * page;
    block_bytes_ = usable + page;
#ifdef _WIN32
    block_ = VirtualAlloc(nullptr, block_bytes_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD old = 0;
    VirtualProtect(static_cast<char *>(block_) + usable, page, PAGE_NOACCESS, &old);
#else
    block_ = mmap(nullptr, block_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mprotect(static_cast<char *>(block_) + usable, page, PROT_NONE);
#endif
    units_ = reinterpret_cast<char16_t *>(static_cast<char *>(block_) + usable - bytes);
}

UnitsBeforeGuardPage::~UnitsBeforeGuardPage()
{
#ifdef _WIN32
    VirtualFree(block_, 0, MEM_RELEASE);
#else
    munmap(block_, block_bytes_);
#endif
}

std::u16string current_language_unit()
{
    const dovrel_component component =
        make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"50"});
    dovrel_control control{};
    TypeCompoVisual(&component, &control, 0);
    return std::u16string(reinterpret_cast<const char16_t *>(control.ControlUnit));
}

void LockWatch::probe()
{
    done_ = false;
    thread_ = std::thread([this] {
        char16_t buffer[8];
        GetCompo(buffer, 4, 9, 0);
        done_ = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
    table.add(u"unitconv.dll", handle);
    PElectro(nullptr, window.handle(), 9, table.variable());
}

} // namespace dovrel::test
