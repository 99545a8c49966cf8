// The module's shared state besides the lock. Each item is read and
// written as one atomic value, since TypeCompoVisual and NumChgCompo read
// them without the lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "dovrel/dovrel.h"

namespace dovrel::state {

uint16_t language() noexcept;
void set_language(uint16_t code) noexcept;

dovrel_window host_window() noexcept;
void set_host_window(dovrel_window window) noexcept;

dovrel_module conversion_library() noexcept;
void set_conversion_library(dovrel_module module) noexcept;

} // namespace dovrel::state
