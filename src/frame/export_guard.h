// The boundary of every export: runs its body and turns an internal
// failure into the platform's failure once the body's destructors (the
// lock, the temporaries) have run.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "frame/failure.h"
#include "platform/platform.h"

namespace dovrel {

template <class Body>
auto guarded(Body &&body) -> decltype(body())
{
    uint32_t code = 0;
    try {
        return std::forward<Body>(body)();
    } catch (const Failure &failure) {
        code = failure.code();
    } catch (const std::bad_alloc &) {
        code = DOVREL_FAILURE_NO_MEMORY;
    } catch (...) {
        // Nothing else is thrown inside the module; a stray exception still
        // must not cross the boundary as a C++ exception.
        code = DOVREL_FAILURE_RANGE;
    }
    platform::raise_failure(code);
}

} // namespace dovrel
