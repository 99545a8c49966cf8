// The lock probe: whether a second thread gets into the module now.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "dovrel/dovrel.h"

namespace hostkit {

// Makes a locked call (GetCompo in English into a small buffer) from
// a second thread and waits up to `timeout` for it. True when it returned
// in time; a thread that did not is left behind, blocked.
bool lock_is_free(decltype(&::GetCompo) get_compo,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The same probe from one thread that lives as long as the object, so
// that each probe measures the lock and not the start of a thread (which
// under a loaded Wine can take seconds). The call is the locked GetCompo
// call above, or any call of the owner's: whether that call gets through
// while another thread holds the lock says whether it takes the lock.
class LockProbe {
public:
    explicit LockProbe(decltype(&::GetCompo) get_compo);
    explicit LockProbe(std::function<void()> call);
    ~LockProbe();
    LockProbe(const LockProbe &) = delete;
    LockProbe &operator=(const LockProbe &) = delete;

    // Starts the call on the probe's thread, unless the last one has not
    // returned yet, and waits up to `timeout` for it.
    bool free_within(std::chrono::milliseconds timeout);

    // The same in two steps, so that several probes run at once: starts
    // the call (unless the last one has not returned yet); then whether it
    // has returned, waiting up to `timeout`.
    void start();
    bool returned_within(std::chrono::milliseconds timeout);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace hostkit
