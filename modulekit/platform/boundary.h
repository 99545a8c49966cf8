// The platform's half of an export's boundary (frame/export_guard.h holds
// the other): runs the export's body so that whatever leaves it abnormally
// leaves the module as the call found it: the module-wide lock at the
// depth it had at the call's entry, the call's temporaries freed, the
// caller's floating-point settings back, and the exception itself
// unchanged.
//
// Natively every such exception is a C++ exception, and the destructors
// of the body's frames do all of it. On Windows a structured exception (an
// access violation, a floating-point trap, one raised by the host's window
// procedure) passes through the module's GCC-built frames without running
// their destructors, so the boundary keeps what it needs to do their work:
// the lock's depth at entry and the temporaries allocated since
// (platform/win32/temporaries.cpp). A clang-built frame
// (platform/win32/seh_frames.c) gives the caller's floating-point settings
// to the host's handler and runs the cleanup while that handler unwinds
// the stack, and only then; the exception reaches the host as it was
// raised. A host that continues execution instead finds the call as it
// left it, except that it goes on under the caller's floating-point
// settings. One raised inside the conversion library is carried through
// the module as a C++ exception instead (LibraryFailure below).
#pragma once

#include <cstdint>

#include "base/float_environment.h"
#ifdef _WIN32
#include "platform/win32/seh_frames.h"
#endif

namespace dovrel::platform {

// The floating-point environment that an export's body works under.
enum class FloatSettings {
    defaults, // the platform's defaults, the caller's given back afterwards
    callers,  // the caller's, as the host left it
};

#ifdef _WIN32

// A heap block that the module hands out while one of its exports runs
// on this thread, linked to the newer and the older ones still alive.
struct alignas(16) TemporaryBlock {
    TemporaryBlock *newer; // null when the block is linked to no call
    TemporaryBlock *older;
    uint64_t number;       // 1, 2, ... in the order of allocation
};

// The exports under way on one thread and their temporaries. All zero is
// a thread on which none is.
struct ThreadCalls {
    TemporaryBlock newest;  // `older` is the newest block
    uint64_t count;         // blocks linked so far
    bool inside;            // an export runs, and not the host's callback in it
};

// What the boundary remembers of the call's entry.
struct BoundaryEntry {
    ThreadCalls *calls;
    uint64_t temporaries; // the blocks linked before the call
    long lock_depth;      // this thread's depth of the module-wide lock
    bool float_saved;
    FloatEnvironment float_environment;
};

void enter_boundary(BoundaryEntry &entry) noexcept;
void leave_boundary(const BoundaryEntry &entry) noexcept;
// The cleanup of a call that an exception ends: called by the boundary's
// frame while the stack unwinds.
extern "C" void dovrel_boundary_unwound(void *entry) noexcept;

// A structured exception raised inside the conversion library. The calls
// into the library turn it into this C++ exception, so that the module's
// frames clean up on its way out and a block that must survive any failure
// of the library (CtlValCompo's series check) can catch it; the boundary
// raises it again, unchanged.
struct LibraryFailure {
    dovrel_foreign_exception exception;
    [[noreturn]] void raise_again() const;
};

template <class Body>
void run_at_boundary(FloatSettings settings, Body &body)
{
    BoundaryEntry entry;
    enter_boundary(entry);
    entry.float_saved = settings == FloatSettings::defaults;
    dovrel_float_settings caller{};
    if (entry.float_saved) {
        const FloatEnvironment &saved = entry.float_environment = FloatEnvironment::current();
        caller = {saved.mxcsr(), saved.x87_control(), saved.x87_status(), saved.x87_switched()};
        saved.switch_to_defaults();
    }
    dovrel_boundary_frame([](void *context) { (*static_cast<Body *>(context))(); }, &body,
                          dovrel_boundary_unwound, &entry, entry.float_saved ? &caller : nullptr);
    if (entry.float_saved) entry.float_environment.restore();
    leave_boundary(entry);
}

#else

template <class Body>
void run_at_boundary(FloatSettings settings, Body &body)
{
    if (settings == FloatSettings::defaults) {
        const DefaultFloatEnvironment defaults;
        body();
    } else {
        body();
    }
}

#endif

} // namespace dovrel::platform
