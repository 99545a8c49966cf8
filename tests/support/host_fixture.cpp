#include "support/host_fixture.h"

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
extern "C" int dovrel_test_seh_run(void (*call)(void *), void *context, unsigned long *code);
#else
#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#endif

namespace dovrel::test {

// ---------------------------------------------------------------- window

struct ErrorWindow::State {
    mutable std::mutex mutex;
    std::vector<std::u16string> texts;
    std::vector<ChannelMessage> messages;
    bool null_reply = false;
    std::function<void(uint32_t)> hook;
    char16_t buffer[64] = {};
#ifdef _WIN32
    HWND window = nullptr;
#else
    dovrel_posix_window window{};
#endif

    intptr_t handle_message(uint32_t message, uintptr_t wparam, intptr_t lparam)
    {
        std::function<void(uint32_t)> call_hook;
        intptr_t reply = 0;
        {
            std::lock_guard guard(mutex);
            messages.push_back({message, wparam, lparam});
            if (message == DOVREL_WM_ERROR_BUFFER) {
                std::fill(std::begin(buffer), std::end(buffer), u'\xFFFF');
                reply = null_reply ? 0 : reinterpret_cast<intptr_t>(buffer);
            } else if (message == DOVREL_WM_ERROR_TEXT) {
                const auto *text = reinterpret_cast<const char16_t *>(wparam);
                texts.emplace_back(text);
            }
            call_hook = hook;
        }
        if (call_hook) call_hook(message);
        return reply;
    }
};

#ifdef _WIN32
namespace {
LRESULT CALLBACK recording_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *state = reinterpret_cast<ErrorWindow::State *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state != nullptr &&
        (message == DOVREL_WM_ERROR_BUFFER || message == DOVREL_WM_ERROR_TEXT ||
         message == DOVREL_WM_ERROR_DONE))
        return state->handle_message(message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

const wchar_t *window_class()
{
    static const wchar_t *name = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = recording_window_procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DovrelTestErrorWindow";
        RegisterClassW(&wc);
        return L"DovrelTestErrorWindow";
    }();
    return name;
}
} // namespace

ErrorWindow::ErrorWindow() : state_(std::make_unique<State>())
{
    state_->window = CreateWindowExW(0, window_class(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
}
ErrorWindow::~ErrorWindow() { DestroyWindow(state_->window); }
dovrel_window ErrorWindow::handle() const { return state_->window; }
#else
namespace {
intptr_t send_to_recorder(void *context, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    return static_cast<ErrorWindow::State *>(context)->handle_message(message, wparam, lparam);
}
} // namespace

ErrorWindow::ErrorWindow() : state_(std::make_unique<State>())
{
    state_->window.send = send_to_recorder;
    state_->window.context = state_.get();
}
ErrorWindow::~ErrorWindow() = default;
dovrel_window ErrorWindow::handle() const { return &state_->window; }
#endif

std::vector<std::u16string> ErrorWindow::texts() const
{
    std::lock_guard guard(state_->mutex);
    return state_->texts;
}
std::vector<ChannelMessage> ErrorWindow::messages() const
{
    std::lock_guard guard(state_->mutex);
    return state_->messages;
}
void ErrorWindow::clear()
{
    std::lock_guard guard(state_->mutex);
    state_->texts.clear();
    state_->messages.clear();
}
void ErrorWindow::set_null_reply(bool null_reply)
{
    std::lock_guard guard(state_->mutex);
    state_->null_reply = null_reply;
}
void ErrorWindow::on_message(std::function<void(uint32_t)> hook)
{
    std::lock_guard guard(state_->mutex);
    state_->hook = std::move(hook);
}

// ---------------------------------------------------------- module table

ModuleTable &ModuleTable::add(std::u16string_view name, uint64_t handle)
{
    dovrel_module_entry entry{};
    std::memset(&entry, 0xA5, sizeof entry);
    std::memset(entry.EntryName, 0, sizeof entry.EntryName);
    for (size_t i = 0; i < name.size() && i < 17; ++i) entry.EntryName[i] = name[i];
    entry.EntryHandle = handle;
    entries_.push_back(entry);
    return *this;
}

ModuleTable &ModuleTable::add_units(const char16_t (&units)[17], uint64_t handle)
{
    add(u"", handle);
    for (size_t i = 0; i < 17; ++i) entries_.back().EntryName[i] = units[i];
    return *this;
}

dovrel_module_entry **ModuleTable::variable()
{
    array_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) array_[i] = entries_[i];
    return array_.variable();
}

// -------------------------------------------------------------- unitconv

namespace {
#ifdef _WIN32
std::wstring beside_program(const wchar_t *file)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + file;
}
#else
std::string beside_program(const char *file)
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder(path, length > 0 ? static_cast<size_t>(length) : 0);
    folder.erase(folder.find_last_of('/') + 1);
    return folder + file;
}
#endif
} // namespace

dovrel_module unitconv_module()
{
#ifdef _WIN32
    static dovrel_module module = LoadLibraryW(beside_program(L"unitconv.dll").c_str());
#else
    static dovrel_module module = dlopen(beside_program("unitconv.so").c_str(), RTLD_NOW);
#endif
    return module;
}

const UnitconvExports &unitconv_exports()
{
    static const UnitconvExports found = [] {
        UnitconvExports e;
        dovrel_module module = unitconv_module();
        if (module == nullptr) return e;
#ifdef _WIN32
        const auto find = [&](const char *name) {
            return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module), name));
        };
#else
        const auto find = [&](const char *name) { return dlsym(module, name); };
#endif
        e.to_float = reinterpret_cast<dovrel_str_vix_to_float_fn>(find("StrVixToFloat"));
        e.normalise = reinterpret_cast<dovrel_str_to_str_vix_fn>(find("StrToStrVix"));
        return e;
    }();
    return found;
}

void register_host(const ErrorWindow &window, uint16_t language, bool with_unitconv)
{
    ModuleTable table;
    if (with_unitconv) {
        table.add(u"kernel32.dll", 0x1000).add(u"unitconv.dll",
                                               reinterpret_cast<uint64_t>(unitconv_module()));
    }
    PElectro(nullptr, window.handle(), language, table.variable());
}

// --------------------------------------------------------------- failures

std::optional<uint32_t> failure_of(const std::function<void()> &call)
{
#ifdef _WIN32
    unsigned long code = 0;
    auto trampoline = [](void *context) { (*static_cast<const std::function<void()> *>(context))(); };
    if (dovrel_test_seh_run(trampoline, const_cast<std::function<void()> *>(&call), &code) != 0)
        return static_cast<uint32_t>(code);
    return std::nullopt;
#else
    try {
        call();
    } catch (const dovrel::failure &failure) {
        return failure.code();
    }
    return std::nullopt;
#endif
}

bool lock_is_free(std::chrono::milliseconds wait)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done] {
        char16_t buffer[8];
        GetCompo(buffer, 4, 9, 0);
        done->set_value();
    }).detach();
    return finished.wait_for(wait) == std::future_status::ready;
}

// ------------------------------------------------------------------ text

std::u16string u16(std::string_view utf8_text)
{
    std::u16string out;
    for (size_t i = 0; i < utf8_text.size();) {
        const auto c = static_cast<unsigned char>(utf8_text[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
        else { cp = c & 0x07; n = 4; }
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8_text[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) { out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
        else { out += static_cast<char>(0xF0 | (cp >> 18)); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    }
    return out;
}

dovrel_component make_component(uint16_t variant, std::vector<std::u16string_view> slots, uint8_t fill)
{
    dovrel_component record;
    std::memset(&record, fill, sizeof record);
    record.CompoVariant = variant;
    for (size_t k = 0; k < slots.size() && k < DOVREL_PARAM_SLOTS; ++k) {
        std::memset(record.ParamTexts[k], 0, sizeof record.ParamTexts[k]);
        for (size_t i = 0; i < slots[k].size() && i < DOVREL_PARAM_SLOT_UNITS; ++i)
            record.ParamTexts[k][i] = slots[k][i];
    }
    return record;
}

} // namespace dovrel::test
