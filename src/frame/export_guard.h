// The boundary of every export: runs its body and turns an internal
// failure into the platform's failure once the body's destructors (the
// lock, the temporaries) have run.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "platform/check_failure.h"
#include "platform/platform.h"

namespace dovrel {

template <class Body>
auto guarded(Body &&body) -> decltype(body())
{
    uint32_t code = 0;
    try {
        return std::forward<Body>(body)();
    } catch (const CheckFailure &failure) {
        code = failure.code();
    } catch (const std::bad_alloc &) {
        code = DOVREL_FAILURE_NO_MEMORY;
    } catch (...) {
        // Not one of ours: a failure raised inside the conversion library
        // goes on to the host as it came, after the cleanup; where it
        // may not, it ends the call as a range failure.
        if constexpr (platform::foreign_exceptions_pass) throw;
        code = DOVREL_FAILURE_RANGE;
    }
    platform::raise_failure(code);
}

} // namespace dovrel
