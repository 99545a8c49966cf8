// A real message-only window, on the creating thread or on a thread of its
// own that pumps its messages.
#include "hostkit/error_window.h"

#include <windows.h>

#include <future>
#include <thread>

#include "../error_window_state.h"

namespace hostkit {

namespace {

// The three error messages are the consecutive numbers 1028 to 1030, so one range check sends them
// all to the state, and the state's reply becomes the sender's SendMessage result.
LRESULT CALLBACK channel_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *state = reinterpret_cast<ErrorWindow::State *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state != nullptr && message >= DOVREL_WM_ERROR_TEXT && message <= DOVREL_WM_ERROR_DONE)
        return state->handle(message, wparam, lparam);
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

const wchar_t *channel_class()
{
    // The static's initialiser runs once even when several threads create windows together, so the
    // class is registered a single time.
    static const wchar_t *name = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = channel_procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HostkitErrorChannel";
        RegisterClassW(&wc);
        return L"HostkitErrorChannel";
    }();
    return name;
}

HWND create_channel_window(ErrorWindow::State *state)
{
    HWND window = CreateWindowExW(0, channel_class(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // The state is attached only after creation, so messages sent during CreateWindowExW find a
    // null pointer and take the default path.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return window;
}

} // namespace

struct ErrorWindow::Native {
    HWND window = nullptr;
    std::thread pump; // joinable when the window lives on it
};

// With Pump::caller the window belongs to the constructing thread, which must retrieve messages
// before sends from other threads are answered. Otherwise a new thread creates the window, because
// a window's messages go to the thread that created it.
ErrorWindow::ErrorWindow(Pump pump) : state_(std::make_unique<State>()), native_(std::make_unique<Native>())
{
    if (pump == Pump::caller) {
        native_->window = create_channel_window(state_.get());
        return;
    }
    std::promise<HWND> created;
    std::future<HWND> window = created.get_future();
    native_->pump = std::thread([state = state_.get(), &created] {
        created.set_value(create_channel_window(state));
        MSG msg;
        // The window's destruction ends the loop: WM_CLOSE destroys it,
        // and a null window then makes GetMessageW fail.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
            // DestroyWindow posts no WM_QUIT, so the loop is left here, once the dispatched
            // WM_CLOSE has destroyed the window.
            if (msg.message == WM_CLOSE) break;
        }
    });
    // Waits for the pump thread to hand over its window, so handle() has its value when the
    // constructor returns.
    native_->window = window.get();
}

ErrorWindow::~ErrorWindow()
{
    if (native_->pump.joinable()) {
        // Only the thread that created a window can destroy it, so the pump is asked to do so.
        // Joining it keeps the state alive until no message can reach it.
        PostMessageW(native_->window, WM_CLOSE, 0, 0);
        native_->pump.join();
    } else {
        DestroyWindow(native_->window);
    }
}

dovrel_window ErrorWindow::handle() const { return native_->window; }

} // namespace hostkit
