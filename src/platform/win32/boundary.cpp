// An export's boundary on Windows: what it notes at entry, and the
// cleanup of a call that a structured exception ends.
#include "platform/boundary.h"

#include "platform/win32/thread_calls.h"

namespace dovrel::platform {

// The thread's outermost export holds the ThreadCalls record inside its own entry and nested
// exports share it, so that entry must stay in place until the call ends.
void enter_boundary(BoundaryEntry &entry) noexcept
{
    entry.enclosing = current_calls();
    if (entry.enclosing == nullptr) {
        entry.own = ThreadCalls{};
        entry.calls = &entry.own;
        set_current_calls(entry.calls);
    } else {
        entry.calls = entry.enclosing;
    }
    // With a count of 3 here, an unwind frees the temporaries numbered 4 and up.
    entry.temporaries = entry.calls->count;
    entry.lock_depth = lock_depth();
}

void leave_boundary(const BoundaryEntry &entry) noexcept
{
    // The enclosing export still uses the record.
    if (entry.enclosing != nullptr) return;
    keep_temporaries(*entry.calls);
    set_current_calls(nullptr);
}

bool inside_another_export() noexcept { return current_calls() != nullptr; }

} // namespace dovrel::platform

extern "C" void dovrel_boundary_unwound(void *context) noexcept
{
    using namespace dovrel::platform;
    auto &entry = *static_cast<BoundaryEntry *>(context);
    free_temporaries_since(*entry.calls, entry.temporaries);
    // Goes back to the depth at entry, not to 0, so an enclosing export keeps its hold.
    lock_release_to(entry.lock_depth);
    if (entry.float_saved) entry.float_environment.restore();
    // Blocks still linked must leave the record before it disappears with the entry.
    if (entry.enclosing == nullptr) keep_temporaries(*entry.calls);
    set_current_calls(entry.enclosing);
}
