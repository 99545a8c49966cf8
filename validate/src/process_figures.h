// Figures of this process that a module must not make grow: open handles
// and private memory.
#pragma once

#include <cstdint>

namespace validate {

struct ProcessFigures {
    // Windows: GetProcessHandleCount (under Wine, which gives 0, the valid
    // handle values); Linux: open file descriptors.
    int64_t handles;
    // Windows: PrivateUsage (under Wine PagefileUsage); Linux: RssAnon of
    // /proc/self/status.
    int64_t private_bytes;
};

ProcessFigures process_figures();

// The threads of this process.
int64_t thread_count();

// True in a sanitizer build, whose allocator keeps freed memory on purpose.
constexpr bool memory_figures_meaningful()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

} // namespace validate
