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
// their destructors. So each call notes, in a record in its own frame
// linked to the thread's calls under way, what it needs to undo such an
// exception: the lock's depth at entry, the temporaries allocated since
// (platform/win32/temporaries.cpp) and the caller's floating-point
// settings. Nothing else happens on the normal path: the module's frames
// carry the language-specific handler of their own unwind information
// (platform/win32/boundary_handler.cpp), which runs only while such an
// exception is dispatched. It gives the caller's floating-point settings
// to the host's handler while that handler is looked for, and does the
// cleanup of each call whose frame the host's handler unwinds, and only
// then; the exception reaches the host as it was raised. A host that
// continues execution instead finds the call as it left it, except that it
// goes on under the caller's floating-point settings. One raised inside
// the conversion library is carried through the module as a C++ exception
// instead (LibraryFailure below).
#pragma once

#include <cstdint>
#include <new>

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

struct BoundaryEntry;

// The exports under way on one thread and their temporaries. All zero is
// a thread on which none is.
struct ThreadCalls {
    TemporaryBlock newest;    // `older` is the newest block
    uint64_t count;           // blocks linked so far
    BoundaryEntry *innermost; // the newest call, or the host's callback, under way
    bool host_exception;      // a C++ exception is leaving the host's callback
};

// The calling thread's calls, in the image's thread-local storage
// (platform/win32/seh_frames.c), read as the system lays it out: the
// thread's block for this image at index _tls_index of the table at
// gs:0x58, the storage at its offset in the image's .tls section. Four
// instructions where TlsGetValue is a call, and GCC's thread_local one too.
inline ThreadCalls &thread_calls() noexcept
{
    ThreadCalls *calls;
    __asm__("movq %%gs:0x58, %0\n\t"
            "movl _tls_index(%%rip), %%eax\n\t"
            "movq (%0,%%rax,8), %0\n\t"
            "leaq dovrel_thread_calls_storage@SECREL32(%0), %0"
            : "=r"(calls)
            :
            : "rax");
    return *calls;
}

// The calling thread's depth of the module-wide lock: 0 when it does not
// hold it.
long lock_depth() noexcept;

// What a record stands for, and whether it holds the caller's
// floating-point settings.
enum class EntryKind : uint8_t {
    call,                // an export's call under the caller's settings
    call_settings_saved, // an export's call under the defaults; the caller's are saved
    callout,             // a call to the host's window procedure
};

// What the boundary notes of a call at its entry, in the call's frame, and
// of a call to the host's window procedure (a callout): the calls under
// way on the thread, newest first. An export that the host's callback
// calls is a call of its own, outside the one that sent the message. Only
// what the handler needs is stored: the lock's depth only for a call made
// while another is under way (it is 0 otherwise), the caller's settings
// only where they are saved. Taking the record off again is the scope's
// (EntryLink), which keeps the thread's calls in a register.
struct BoundaryEntry {
    BoundaryEntry *outer;
    uint64_t temporaries; // the blocks linked before the call
    long nested_lock_depth; // the thread's depth of the lock at entry, when `outer` is set
    EntryKind kind;
    union {
        FloatEnvironment float_environment; // when kind is call_settings_saved
    };

    [[gnu::always_inline]] BoundaryEntry(ThreadCalls &thread, EntryKind entry_kind) noexcept
        : temporaries(thread.count), kind(entry_kind)
    {
        // A record below this one on the stack belongs to a frame that is
        // gone: nothing outer can be there. Most calls are the host's,
        // with nothing under way on the thread.
        BoundaryEntry *const newest = thread.innermost;
        outer = nullptr;
        if (__builtin_expect(reinterpret_cast<uintptr_t>(newest) > reinterpret_cast<uintptr_t>(this), 0)) {
            outer = newest;
            // Only a call made while another is under way on this thread
            // can find the lock held by it.
            nested_lock_depth = platform::lock_depth();
        }
        thread.host_exception = false;
        thread.innermost = this;
    }
    BoundaryEntry(const BoundaryEntry &) = delete;
    BoundaryEntry &operator=(const BoundaryEntry &) = delete;

    long lock_depth_at_entry() const noexcept { return outer != nullptr ? nested_lock_depth : 0; }
    bool settings_saved() const noexcept { return kind == EntryKind::call_settings_saved; }
    bool callout() const noexcept { return kind == EntryKind::callout; }

    // Whether this is an export's call that the host made, rather than one
    // made from another export of the module.
    bool outermost() const noexcept { return outer == nullptr || outer->callout(); }
};

// Takes a record off the thread's calls when its scope ends, normally or
// by a C++ exception (a structured exception leaves that to the handler).
class EntryLink {
public:
    [[gnu::always_inline]] EntryLink(ThreadCalls &calls, const BoundaryEntry &entry) noexcept
        : calls_(calls), outer_(entry.outer)
    {
    }
    [[gnu::always_inline]] ~EntryLink() { calls_.innermost = outer_; }
    EntryLink(const EntryLink &) = delete;
    EntryLink &operator=(const EntryLink &) = delete;

private:
    ThreadCalls &calls_;
    BoundaryEntry *const outer_;
};

// Unlinks the blocks numbered above `count` that outlive their call (none,
// unless the module keeps an allocation made during a call); they are
// freed as usual later.
void keep_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept;

// A structured exception raised inside the conversion library. The calls
// into the library turn it into this C++ exception, so that the module's
// frames clean up on its way out and a block that must survive any failure
// of the library (CtlValCompo's series check) can catch it; the boundary
// raises it again, unchanged.
struct LibraryFailure {
    dovrel_foreign_exception exception;
    [[noreturn]] void raise_again() const;
};

// The body runs in the export's own frame: the record is all that the
// boundary adds to it.
template <class Body>
[[gnu::always_inline]] inline void run_at_boundary(FloatSettings settings, Body &body)
{
    // Locals where the record's fields would do, so that the compiler
    // knows them after the body: the record itself is the handler's.
    ThreadCalls &calls = thread_calls();
    const uint64_t temporaries = calls.count;
    const bool defaults = settings == FloatSettings::defaults;
    BoundaryEntry entry(calls, defaults ? EntryKind::call_settings_saved : EntryKind::call);
    const EntryLink link(calls, entry);
    if (defaults) {
        new (&entry.float_environment) FloatEnvironment(FloatEnvironment::current());
        entry.float_environment.switch_to_defaults();
    }
    body();
    if (defaults) entry.float_environment.restore();
    if (calls.count != temporaries && entry.outermost()) keep_temporaries_since(calls, temporaries);
}

#else

// What the boundary knows of the calls on this thread.
struct ThreadCalls {
    bool host_exception;         // a C++ exception is leaving the host's callback
    const void *host_callback;   // the newest call to the host's callback, or null
};
// Constant-initialised, so that a use is a plain access, without a call to
// the thread-local initialisation check.
extern constinit thread_local ThreadCalls thread_calls [[gnu::tls_model("initial-exec")]];

template <class Body>
void run_at_boundary(FloatSettings settings, Body &body)
{
    thread_calls.host_exception = false;
    if (settings == FloatSettings::defaults) {
        const DefaultFloatEnvironment defaults;
        body();
    } else {
        body();
    }
}

#endif

// Whether the exception being handled came out of the host's callback
// (its window procedure): the host's own, to pass on as it is, whatever
// its type. Answered once; each export's entry forgets it.
bool take_host_exception() noexcept;

} // namespace dovrel::platform
