// The host window of the error channel. On Windows a real message-only
// window; elsewhere the module's stand-in with a send callback.
#include <cstdio>

#include "host.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

namespace {

// Serves both platforms: the buffer request gets the address of the channel's own buffer, a text
// message hands over the UTF-16 text that wparam points at, and other messages get 0.
intptr_t answer(ErrorChannel &channel, uint32_t message, uintptr_t wparam)
{
    switch (message) {
    case DOVREL_WM_ERROR_BUFFER:
        return reinterpret_cast<intptr_t>(channel.buffer);
    case DOVREL_WM_ERROR_TEXT:
        channel.received(reinterpret_cast<const char16_t *>(wparam));
        return 0;
    default:
        return 0;
    }
}

#ifdef _WIN32
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Messages sent while CreateWindowExW is still running find no user data yet, so the null test
    // passes them to DefWindowProcW, which also takes messages outside the channel's range.
    auto *channel = reinterpret_cast<ErrorChannel *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (channel != nullptr && message >= DOVREL_WM_ERROR_TEXT && message <= DOVREL_WM_ERROR_DONE)
        return answer(*channel, message, wparam);
    return DefWindowProcW(window, message, wparam, lparam);
}
#else
intptr_t send(void *context, uint32_t message, uintptr_t wparam, intptr_t)
{
    return answer(*static_cast<ErrorChannel *>(context), message, wparam);
}
#endif

} // namespace

#ifdef _WIN32
ErrorChannel::ErrorChannel()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DovrelHostErrorChannel";
    // A class name can be registered once in a process: for a second channel this call fails, and
    // its window is made from the class already there.
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"dovrel-host", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    native_ = window;
}
ErrorChannel::~ErrorChannel() { DestroyWindow(static_cast<HWND>(native_)); }
dovrel_window ErrorChannel::window() const { return native_; }
#else
ErrorChannel::ErrorChannel()
{
    posix_window_.send = send;
    // The window struct is a member and points back at its owner, so the channel must stay at one
    // address while a module holds the window.
    posix_window_.context = this;
    native_ = &posix_window_;
}
ErrorChannel::~ErrorChannel() = default;
dovrel_window ErrorChannel::window() const { return native_; }
#endif

void ErrorChannel::received(const char16_t *text)
{
    reports_.emplace_back(text);
    std::printf("  [error channel] %s\n", utf8(text).c_str());
}

} // namespace host
