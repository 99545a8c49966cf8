// The exports under way on the calling thread (platform/boundary.h), kept
// in its thread-local storage (platform/win32/seh_frames.c).
#pragma once

#include <windows.h>

#include "platform/boundary.h"
#include "platform/win32/seh_frames.h"

namespace dovrel::platform {

static_assert(sizeof(ThreadCalls) <= DOVREL_THREAD_CALLS_BYTES);

// Whether a block allocated now belongs to an export's call: one is under
// way on this thread, and the host's callback is not.
inline bool inside_call(const ThreadCalls &calls) noexcept
{
    return calls.innermost != nullptr && !calls.innermost->callout();
}

// Frees the temporaries numbered above `count`, newest first.
void free_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept;

// Leaves the lock until the calling thread's depth is `depth`.
void lock_release_to(long depth) noexcept;

} // namespace dovrel::platform
