#include "frame/module_state.h"

namespace dovrel::state {
namespace {

// One cache line for the three items: a locked call that stores the
// language code touches no line that another item lives on alone.
struct alignas(64) ModuleState {
    std::atomic<uint16_t> language{0};
    std::atomic<dovrel_window> host_window{nullptr};
    std::atomic<dovrel_module> conversion_library{nullptr};
};

ModuleState module_state;

} // namespace

uint16_t language() noexcept { return module_state.language.load(std::memory_order_relaxed); }
void set_language(uint16_t code) noexcept
{
    module_state.language.store(code, std::memory_order_relaxed);
}

dovrel_window host_window() noexcept
{
    return module_state.host_window.load(std::memory_order_acquire);
}
void set_host_window(dovrel_window window) noexcept
{
    module_state.host_window.store(window, std::memory_order_release);
}

dovrel_module conversion_library() noexcept
{
    return module_state.conversion_library.load(std::memory_order_acquire);
}
void set_conversion_library(dovrel_module module) noexcept
{
    module_state.conversion_library.store(module, std::memory_order_release);
}

} // namespace dovrel::state
