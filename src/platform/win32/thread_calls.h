// The exports under way on the calling thread (platform/boundary.h), kept
// in a thread-local slot of the operating system's: null while none is.
#pragma once

#include <windows.h>

#include "platform/boundary.h"

namespace dovrel::platform {

// Allocated at process attach and freed at detach (dll_main.cpp). Not a
// guarded local static: under mingw-w64's posix thread model the first
// guard of each loaded copy of the run-time takes two handles that an
// unload never gives back.
inline DWORD thread_calls_tls = TLS_OUT_OF_INDEXES;

inline DWORD thread_calls_slot() noexcept { return thread_calls_tls; }

inline ThreadCalls *current_calls() noexcept
{
    return static_cast<ThreadCalls *>(TlsGetValue(thread_calls_slot()));
}

inline void set_current_calls(ThreadCalls *calls) noexcept
{
    TlsSetValue(thread_calls_slot(), calls);
}

// Frees the temporaries of `calls` numbered above `count`, newest first.
void free_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept;

// Unlinks the blocks that outlive the calls (none, unless the module
// keeps an allocation made during a call); they are freed as usual later.
void keep_temporaries(ThreadCalls &calls) noexcept;

// The calling thread's depth of the module-wide lock: 0 when it does not
// hold it.
long lock_depth() noexcept;
// Leaves the lock until the calling thread's depth is `depth`.
void lock_release_to(long depth) noexcept;

} // namespace dovrel::platform
