// What a test needs to play the host: host dynamic arrays with their
// header, a window that records the error channel, a module table, and the
// capture of range and overflow failures.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"

namespace dovrel::test {

// A host dynamic array: a 32-bit reference count and a 64-bit count in the
// 12 bytes before element 0, then the elements. `variable()` is the
// address of the host's array variable, which is what the exports take.
template <class T>
class HostArray {
public:
    explicit HostArray(size_t count = 0, const T &fill = T{}) { resize(count, fill); }
    HostArray(const HostArray &) = delete;
    HostArray &operator=(const HostArray &) = delete;

    void resize(size_t count, const T &fill = T{})
    {
        // 16 bytes before element 0 keep it 8-byte aligned; the header uses
        // the last 12 of them.
        storage_.assign(16 + count * sizeof(T) + 16, std::byte{0});
        element0_ = reinterpret_cast<T *>(storage_.data() + 16);
        for (size_t i = 0; i < count; ++i) std::memcpy(&element0_[i], &fill, sizeof(T));
        const int64_t stored_count = static_cast<int64_t>(count);
        const int32_t ref_count = 1;
        std::memcpy(storage_.data() + 16 - DOVREL_ARRAY_COUNT_OFFSET, &stored_count, 8);
        std::memcpy(storage_.data() + 16 - DOVREL_ARRAY_REFCOUNT_OFFSET, &ref_count, 4);
        variable_ = count == 0 ? nullptr : element0_;
        count_ = count;
    }

    T **variable() { return &variable_; }
    T *data() { return element0_; }
    size_t size() const { return count_; }
    T &operator[](size_t i) { return element0_[i]; }
    int64_t stored_count() const { return header<int64_t>(DOVREL_ARRAY_COUNT_OFFSET); }
    int32_t stored_ref_count() const { return header<int32_t>(DOVREL_ARRAY_REFCOUNT_OFFSET); }

    // The raw bytes, header and a guard zone after the elements included.
    const std::vector<std::byte> &bytes() const { return storage_; }

private:
    template <class V>
    V header(size_t before) const
    {
        V v;
        std::memcpy(&v, storage_.data() + 16 - before, sizeof v);
        return v;
    }
    std::vector<std::byte> storage_;
    T *element0_ = nullptr;
    T *variable_ = nullptr;
    size_t count_ = 0;
};

// One message that reached the error-channel window.
struct ChannelMessage {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

// A window that answers the error channel as a host does and records what
// it receives. On Windows a real message-only window on the creating
// thread; elsewhere a dovrel_posix_window.
class ErrorWindow {
public:
    ErrorWindow();
    ~ErrorWindow();
    ErrorWindow(const ErrorWindow &) = delete;
    ErrorWindow &operator=(const ErrorWindow &) = delete;

    dovrel_window handle() const;
    // The texts of the completed reports (read at the WM_USER + 4 message).
    std::vector<std::u16string> texts() const;
    std::vector<ChannelMessage> messages() const;
    void clear();
    // Answer WM_USER + 5 with a null buffer.
    void set_null_reply(bool null_reply);
    // Called while a report's message is handled (e.g. to call back into
    // the module).
    void on_message(std::function<void(uint32_t)> hook);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// A host module table: 64-byte entries with a name and a handle.
class ModuleTable {
public:
    ModuleTable &add(std::u16string_view name, uint64_t handle);
    // An entry whose 17 name units are given in full (no terminating zero).
    ModuleTable &add_units(const char16_t (&units)[17], uint64_t handle);
    dovrel_module_entry **variable();

private:
    std::vector<dovrel_module_entry> entries_;
    HostArray<dovrel_module_entry> array_;
};

// The value-conversion library beside the test program, loaded once.
dovrel_module unitconv_module();

// Its two functions (null where it lacks one, or is missing).
struct UnitconvExports {
    dovrel_str_vix_to_float_fn to_float = nullptr;
    dovrel_str_to_str_vix_fn normalise = nullptr;
};
const UnitconvExports &unitconv_exports();

// Registers the module with `window` and a table holding unitconv (or no
// table when with_unitconv is false; the library handle is then left as an
// earlier registration found it).
void register_host(const ErrorWindow &window, uint16_t language = 9, bool with_unitconv = true);

// Runs `call` and returns the failure code when it ended with a range,
// overflow or other failure, or nothing when it returned normally. On
// Windows the structured exception is caught in a frame of its own, so the
// call must not rely on destructors of its own locals.
std::optional<uint32_t> failure_of(const std::function<void()> &call);

// True when another thread can take the module-wide lock right now (it
// makes a locked call with language 9 and waits up to `wait`, five seconds
// unless said otherwise).
bool lock_is_free(std::chrono::milliseconds wait = std::chrono::seconds(5));

// The offsets at which two records differ, for a readable failure.
template <class Record>
std::vector<size_t> differing_bytes(const Record &a, const Record &b)
{
    std::vector<size_t> offsets;
    const auto *pa = reinterpret_cast<const unsigned char *>(&a);
    const auto *pb = reinterpret_cast<const unsigned char *>(&b);
    for (size_t i = 0; i < sizeof a; ++i)
        if (pa[i] != pb[i]) offsets.push_back(i);
    return offsets;
}

// UTF-16 helpers for assertions.
std::u16string u16(std::string_view utf8);
std::string utf8(std::u16string_view text);

// A component record filled with a byte pattern, with the given variant
// and parameter texts in slots 0, 1, 2, 3 ...
dovrel_component make_component(uint16_t variant, std::vector<std::u16string_view> slots = {},
                                 uint8_t fill = 0);

} // namespace dovrel::test
