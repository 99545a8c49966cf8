// The exports under way on the calling thread (platform/boundary.h), kept
// in its thread-local storage (platform/win32/seh_frames.c).
#pragma once

#include <windows.h>

#include "platform/boundary.h"
#include "platform/win32/seh_frames.h"

namespace dovrel::platform {

static_assert(sizeof(ThreadCalls) <= DOVREL_THREAD_CALLS_BYTES);

inline ThreadCalls &thread_calls() noexcept
{
    return *static_cast<ThreadCalls *>(dovrel_thread_calls());
}

// Frees the temporaries numbered above `count`, newest first.
void free_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept;

// Unlinks the blocks numbered above `count` that outlive their call (none,
// unless the module keeps an allocation made during a call); they are
// freed as usual later.
void keep_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept;

// The calling thread's depth of the module-wide lock: 0 when it does not
// hold it.
long lock_depth() noexcept;
// Leaves the lock until the calling thread's depth is `depth`.
void lock_release_to(long depth) noexcept;

} // namespace dovrel::platform
