/*
 * Makes a call on a thread of its own, so that the owner can wait for its return with a time limit
 * instead of being stuck in it. start() raises `asked`, the thread makes the call and raises
 * `answered`, and returned_within() waits for the second to catch up. The mutex in the shared
 * State guards both counts and `stop`.
 */
#include "hostkit/lock_probe.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace hostkit {

struct LockProbe::State {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned long asked = 0, answered = 0;
    bool stop = false;
};

LockProbe::LockProbe(decltype(&::GetCompo) get_compo)
    : LockProbe([get_compo] {
          dovrel_char buffer[8];
          get_compo(buffer, 4, DOVREL_LANGUAGE_ENGLISH, 0);
      })
{
}

LockProbe::LockProbe(std::function<void()> call) : state_(std::make_shared<State>())
{
    // Detached, holding the state: a call that never returns must not keep
    // the owner from going on.
    std::thread([state = state_, call = std::move(call)] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->changed.wait(lock, [&] { return state->stop || state->asked > state->answered; });
            if (state->stop) return;
            // Released during the call, so that returned_within() can time out and the destructor
            // can finish while the call is still blocked.
            lock.unlock();
            call();
            lock.lock();
            ++state->answered;
            state->changed.notify_all();
        }
    }).detach();
}

// Does not wait for the thread, which sees `stop` once it is idle or its current call returns.
LockProbe::~LockProbe()
{
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    state_->changed.notify_all();
}

// At most one call is outstanding: while an earlier one has not returned, this does nothing and a
// later wait is for that one.
void LockProbe::start()
{
    std::lock_guard lock(state_->mutex);
    if (state_->asked == state_->answered) {
        ++state_->asked;
        state_->changed.notify_all();
    }
}

bool LockProbe::returned_within(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state_->mutex);
    const unsigned long wanted = state_->asked;
    return state_->changed.wait_for(lock, timeout, [&] { return state_->answered >= wanted; });
}

bool LockProbe::free_within(std::chrono::milliseconds timeout)
{
    start();
    return returned_within(timeout);
}

bool lock_is_free(decltype(&::GetCompo) get_compo, std::chrono::milliseconds timeout)
{
    return LockProbe(get_compo).free_within(timeout);
}

} // namespace hostkit
