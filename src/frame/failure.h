// Range and overflow failures inside the module. They are C++ exceptions
// so that RAII releases the lock and the temporaries on the way out; the
// guard at each export's boundary (frame/export_guard.h) turns them into
// the platform's failure.
#pragma once

#include <cstdint>

#include "dovrel/dovrel.h"

namespace dovrel {

class Failure {
public:
    explicit Failure(uint32_t code) noexcept : code_(code) {}
    uint32_t code() const noexcept { return code_; }

private:
    uint32_t code_;
};

[[noreturn]] inline void fail_range() { throw Failure(DOVREL_FAILURE_RANGE); }
[[noreturn]] inline void fail_overflow() { throw Failure(DOVREL_FAILURE_OVERFLOW); }

// A failure raised inside another library, carried with its own code.
[[noreturn]] inline void fail_foreign(uint32_t code) { throw Failure(code); }

} // namespace dovrel
