// The module's shared state besides the lock. Each item is read and
// written as one atomic value, since TypeCompoVisual and NumChgCompo read
// them without the lock. The accessors are inline: CalCompo stores the
// language code on every solver step.
#pragma once

#include <atomic>
#include <cstdint>

#include "dovrel/dovrel.h"

namespace dovrel::state {

// One cache line for the three items: a locked call that stores the
// language code touches no line that another item lives on alone.
struct alignas(64) ModuleState {
    std::atomic<uint16_t> language{0};
    std::atomic<dovrel_window> host_window{nullptr};
    std::atomic<dovrel_module> conversion_library{nullptr};
};

extern ModuleState module_state;

inline uint16_t language() noexcept
{
    return module_state.language.load(std::memory_order_relaxed);
}
inline void set_language(uint16_t code) noexcept
{
    module_state.language.store(code, std::memory_order_relaxed);
}

inline dovrel_window host_window() noexcept
{
    return module_state.host_window.load(std::memory_order_acquire);
}
inline void set_host_window(dovrel_window window) noexcept
{
    module_state.host_window.store(window, std::memory_order_release);
}

inline dovrel_module conversion_library() noexcept
{
    return module_state.conversion_library.load(std::memory_order_acquire);
}
inline void set_conversion_library(dovrel_module module) noexcept
{
    module_state.conversion_library.store(module, std::memory_order_release);
}

} // namespace dovrel::state
