// An export's boundary on Windows: what it notes at entry, and the
// cleanup of a call that a structured exception ends.
#include "platform/boundary.h"

#include "platform/win32/thread_calls.h"

namespace dovrel::platform {

void enter_boundary(BoundaryEntry &entry) noexcept
{
    ThreadCalls &calls = thread_calls();
    entry.calls = &calls;
    calls.inside = true;
    entry.temporaries = calls.count;
    entry.lock_depth = lock_depth();
}

void leave_boundary(const BoundaryEntry &entry) noexcept
{
    entry.calls->inside = false;
    keep_temporaries_since(*entry.calls, entry.temporaries);
}

} // namespace dovrel::platform

extern "C" void dovrel_boundary_unwound(void *context) noexcept
{
    using namespace dovrel::platform;
    const auto &entry = *static_cast<const BoundaryEntry *>(context);
    free_temporaries_since(*entry.calls, entry.temporaries);
    lock_release_to(entry.lock_depth);
    if (entry.float_saved) entry.float_environment.restore();
    entry.calls->inside = false;
}
