// Outside Windows the host window is a dovrel_posix_window whose function
// the module calls synchronously on the reporting thread, as SendMessageW
// behaves for the caller.
#include "hostkit/error_window.h"

#include "../error_window_state.h"

namespace hostkit {

struct ErrorWindow::Native {
    dovrel_posix_window window{};
};

namespace {
intptr_t send_to_window(void *context, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    return static_cast<ErrorWindow::State *>(context)->handle(message, wparam, lparam);
}
} // namespace

ErrorWindow::ErrorWindow(Pump) : state_(std::make_unique<State>()), native_(std::make_unique<Native>())
{
    native_->window.send = send_to_window;
    native_->window.context = state_.get();
}

ErrorWindow::~ErrorWindow() = default;

dovrel_window ErrorWindow::handle() const { return &native_->window; }

} // namespace hostkit
