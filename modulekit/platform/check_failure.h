// Failed range and overflow checks inside the module. They are C++
// exceptions so that RAII releases the lock and the temporaries on the way
// out; the guard at each export's boundary (frame/export_guard.h) turns
// them into the platform's failure. The lowest layer holds the type, since
// every layer checks.
#pragma once

#include <cstdint>

#include "dovrel/dovrel.h"

namespace dovrel {

class CheckFailure {
public:
    explicit CheckFailure(uint32_t code) noexcept : code_(code) {}
    uint32_t code() const noexcept { return code_; }

private:
    uint32_t code_;
};

[[noreturn]] inline void fail_range() { throw CheckFailure(DOVREL_FAILURE_RANGE); }
[[noreturn]] inline void fail_overflow() { throw CheckFailure(DOVREL_FAILURE_OVERFLOW); }

} // namespace dovrel
