// The boundary of every export: runs its body (platform/boundary.h says
// how, per platform) and turns a failed check or an exhausted heap into
// the platform's failure once the body's destructors (the lock, the
// temporaries) have run. Any other exception goes on to the host as it
// came, after the same cleanup, a std::bad_alloc that the host's callback
// threw included. On Windows the body stays in the export's own frame: no
// closure, no frame of the boundary's own.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/boundary.h"
#include "platform/check_failure.h"
#include "platform/platform.h"

namespace dovrel {

using platform::FloatSettings;

#ifdef DOVREL_WITHOUT_BOUNDARY

// The benchmarks' comparison module (DOVREL_EXPORT_BOUNDARY=OFF): the body
// alone, as if there were no boundary. A failure then leaves as the C++
// exception it is; never shipped.
template <class Body>
auto guarded(FloatSettings, Body &&body) -> decltype(body())
{
    return std::forward<Body>(body)();
}

#else

// The body works under the default floating-point environment unless
// `settings` says otherwise (CalCompo's arithmetic follows the caller's).
template <class Body>
[[gnu::always_inline]] inline auto guarded(FloatSettings settings, Body &&body) -> decltype(body())
{
    using Result = decltype(body());
    uint32_t code = 0;
#ifdef _WIN32
    // Filled only when the library failed: left uninitialised, it costs
    // nothing on the normal path.
    bool library_failed = false;
    platform::LibraryFailure library_failure;
#endif
    [[maybe_unused]] std::conditional_t<std::is_void_v<Result>, char, Result> result{};
    auto attempt = [&]() __attribute__((always_inline)) {
        try {
            if constexpr (std::is_void_v<Result>)
                std::forward<Body>(body)();
            else
                result = std::forward<Body>(body)();
        } catch (const CheckFailure &failure) {
            code = failure.code();
        } catch (const std::bad_alloc &) {
            // The module's own allocation failed, unless the host's
            // callback threw it: that one is the host's, and goes on.
            if (platform::take_host_exception()) throw;
            code = DOVREL_FAILURE_NO_MEMORY;
#ifdef _WIN32
        } catch (const platform::LibraryFailure &failure) {
            library_failed = true;
            library_failure = failure;
#else
        } catch (const dovrel::failure &failure) {
            // A failure of a call made from the host's callback, which the
            // host's failure handler could not take there: this call ends
            // with it too, once its own lock is released.
            code = failure.code();
#endif
        }
    };
    platform::run_at_boundary(settings, attempt);
#ifdef _WIN32
    if (library_failed) library_failure.raise_again();
#endif
    // Outside every catch block and with every destructor of the body run:
    // a posix host's failure handler may leave from here with longjmp.
    if (code != 0) platform::raise_failure(code);
    if constexpr (!std::is_void_v<Result>) return result;
}

#endif

template <class Body>
[[gnu::always_inline]] inline auto guarded(Body &&body) -> decltype(body())
{
    return guarded(FloatSettings::defaults, std::forward<Body>(body));
}

} // namespace dovrel
