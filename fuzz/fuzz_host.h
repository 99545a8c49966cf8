// What the fuzz targets need to play the host: reading the fuzzer's bytes,
// a host dynamic array, an error-channel window that counts reports, the
// real value-conversion library, guarded caller buffers and a check that
// stops the run with a message.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "support/guarded_buffer.h"

#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace fuzz {

// The fuzzer's bytes, taken from the front; past the end every read gives
// zeros.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    bool empty() const { return pos_ >= size_; }

    // The rest as a text: UTF-8 sequences become their units (characters
    // beyond the first plane become a surrogate pair), any other byte the
    // unit of its value.
    std::u16string rest_as_text()
    {
        std::u16string text;
        while (pos_ < size_) {
            const uint8_t lead = data_[pos_];
            const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                                                  : (lead >> 3) == 30                  ? 4
                                                                                       : 0;
            bool valid = length != 0 && pos_ + length <= size_;
            char32_t point = length == 1 ? lead : lead & (0x3F >> length);
            for (size_t k = 1; valid && k < length; ++k) {
                const uint8_t next = data_[pos_ + k];
                valid = (next & 0xC0) == 0x80;
                point = point << 6 | (next & 0x3F);
            }
            if (!valid) {
                text += static_cast<char16_t>(lead);
                ++pos_;
                continue;
            }
            pos_ += length;
            if (point >= 0x10000) {
                point -= 0x10000;
                text += static_cast<char16_t>(0xD800 + (point >> 10));
                text += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
            } else {
                text += static_cast<char16_t>(point);
            }
        }
        return text;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// A host dynamic array: reference count and count before element 0.
template <class T>
class HostArray {
public:
    explicit HostArray(const std::vector<T> &elements)
        : storage_(16 + elements.size() * sizeof(T), 0)
    {
        const int64_t count = static_cast<int64_t>(elements.size());
        const int32_t references = 1;
        std::memcpy(storage_.data() + 16 - DOVREL_ARRAY_COUNT_OFFSET, &count, sizeof count);
        std::memcpy(storage_.data() + 16 - DOVREL_ARRAY_REFCOUNT_OFFSET, &references,
                    sizeof references);
        if (!elements.empty()) {
            std::memcpy(storage_.data() + 16, elements.data(), elements.size() * sizeof(T));
            variable_ = reinterpret_cast<T *>(storage_.data() + 16);
        }
    }
    T **variable() { return &variable_; }

private:
    std::vector<unsigned char> storage_;
    T *variable_ = nullptr;
};

// An error-channel window that answers as a host does and keeps the texts
// of the reports it received.
class Window {
public:
    Window()
    {
        window_.send = &Window::receive;
        window_.context = this;
    }
    dovrel_window handle() { return &window_; }
    std::vector<std::u16string> &texts() { return texts_; }

private:
    static intptr_t receive(void *context, uint32_t message, uintptr_t wparam, intptr_t)
    {
        auto *self = static_cast<Window *>(context);
        if (message == DOVREL_WM_ERROR_BUFFER) return reinterpret_cast<intptr_t>(self->buffer_);
        if (message == DOVREL_WM_ERROR_TEXT)
            self->texts_.emplace_back(reinterpret_cast<const char16_t *>(wparam));
        return 0;
    }
    dovrel_posix_window window_{};
    char16_t buffer_[64] = {};
    std::vector<std::u16string> texts_;
};

// The value-conversion library beside the program, loaded once.
inline void *unitconv()
{
    static void *module = [] {
        char path[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        std::string folder(path, length > 0 ? static_cast<size_t>(length) : 0);
        folder.erase(folder.find_last_of('/') + 1);
        void *loaded = dlopen((folder + "unitconv.so").c_str(), RTLD_NOW);
        if (loaded == nullptr) {
            std::fprintf(stderr, "unitconv.so not found beside the program\n");
            std::abort();
        }
        return loaded;
    }();
    return module;
}

inline dovrel_module_entry module_entry(std::u16string_view name, const void *handle)
{
    dovrel_module_entry entry;
    std::memset(&entry, 0xA5, sizeof entry);
    std::memset(entry.EntryName, 0, sizeof entry.EntryName);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 17), entry.EntryName);
    entry.EntryHandle = reinterpret_cast<uint64_t>(handle);
    return entry;
}

// Registers `window` with a table that holds the real unitconv.
inline void register_with_unitconv(Window &window, uint16_t language = 9)
{
    HostArray<dovrel_module_entry> table({module_entry(u"unitconv.dll", unitconv())});
    PElectro(nullptr, window.handle(), language, table.variable());
}

using dovrel::test::Guarded;

inline constexpr char16_t sentinel = u'\xFFFE';

} // namespace fuzz
