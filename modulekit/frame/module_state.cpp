#include "frame/module_state.h"

namespace dovrel::state {

// Zero or null at load: no language yet, no host window, no library.
ModuleState module_state;

} // namespace dovrel::state
