// Holds the module-wide lock for the lifetime of the object. An export that
// takes the lock makes this its first local so that it is left last, on
// every path out, failures included.
#pragma once

#include "platform/platform.h"

namespace dovrel {

class ModuleLock {
public:
    ModuleLock() noexcept { platform::lock_enter(); }
    ~ModuleLock() { platform::lock_leave(); }
    ModuleLock(const ModuleLock &) = delete;
    ModuleLock &operator=(const ModuleLock &) = delete;
};

} // namespace dovrel
