// The boundary of every export: runs its body (platform/boundary.h says
// how, per platform) and turns a failed check or an exhausted heap into
// the platform's failure once the body's destructors (the lock, the
// temporaries) have run. Any other exception goes on to the host as it
// came, after the same cleanup.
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

// The body works under the default floating-point environment unless
// `settings` says otherwise (CalCompo's arithmetic follows the caller's).
template <class Body>
auto guarded(FloatSettings settings, Body &&body) -> decltype(body())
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
    auto attempt = [&] {
        try {
            if constexpr (std::is_void_v<Result>)
                std::forward<Body>(body)();
            else
                result = std::forward<Body>(body)();
        } catch (const CheckFailure &failure) {
            code = failure.code();
        } catch (const std::bad_alloc &) {
            code = DOVREL_FAILURE_NO_MEMORY;
#ifdef _WIN32
        } catch (const platform::LibraryFailure &failure) {
            library_failed = true;
            library_failure = failure;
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

template <class Body>
auto guarded(Body &&body) -> decltype(body())
{
    return guarded(FloatSettings::defaults, std::forward<Body>(body));
}

} // namespace dovrel
