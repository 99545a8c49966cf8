// The library entry point: the module-wide lock is created at process
// attach and deleted at process detach; thread notifications do nothing.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/thread_calls.h"

namespace dovrel::platform {
namespace {

HINSTANCE instance = nullptr;
CRITICAL_SECTION module_lock;

// Calls under the lock are short (a solver step is a few hundred
// nanoseconds), so a waiting thread spins a while before it sleeps: with
// 8 threads stepping at once this nearly doubles the throughput.
constexpr DWORD lock_spin_count = 4000;

} // namespace

HINSTANCE module_instance() noexcept { return instance; }

void lock_enter() noexcept { EnterCriticalSection(&module_lock); }
void lock_leave() noexcept { LeaveCriticalSection(&module_lock); }

// The critical section knows its owner and its recursion count; an owner
// that is not this thread reads as a depth of 0.
long lock_depth() noexcept
{
    const volatile CRITICAL_SECTION &lock = module_lock;
    const HANDLE owner = lock.OwningThread;
    // Free, the common case at an export's entry: no need to ask who we are.
    if (owner == nullptr) return 0;
    if (owner != reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GetCurrentThreadId()))) return 0;
    return lock.RecursionCount;
}

void lock_release_to(long depth) noexcept
{
    for (long held = lock_depth(); held > depth; --held) LeaveCriticalSection(&module_lock);
}

} // namespace dovrel::platform

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    using namespace dovrel::platform;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        dovrel::platform::instance = instance;
        InitializeCriticalSectionAndSpinCount(&dovrel::platform::module_lock, lock_spin_count);
        break;
    case DLL_PROCESS_DETACH:
        DeleteCriticalSection(&dovrel::platform::module_lock);
        break;
    default: // DLL_THREAD_ATTACH, DLL_THREAD_DETACH
        break;
    }
    return TRUE;
}
