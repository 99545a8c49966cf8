// The lock probe: whether a second thread gets into the module now.
#pragma once

#include <chrono>

#include "dovrel/dovrel.h"

namespace hostkit {

// Makes a locked call (GetCompo with language 9 into a small buffer) from
// a second thread and waits up to `timeout` for it. True when it returned
// in time; a thread that did not is left behind, blocked.
bool lock_is_free(decltype(&::GetCompo) get_compo,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace hostkit
