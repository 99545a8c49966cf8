// What the fuzz targets need to play the host: reading the fuzzer's bytes,
// the host kit's arrays, error-channel window and guarded caller buffers,
// the real value-conversion library, and a check that stops the run with a
// message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
#include "hostkit/guarded_buffer.h"
#include "hostkit/host_array.h"
#include "hostkit/library.h"
#include "hostkit/module_table.h"
#include "hostkit/session.h"
#include "hostkit/utf.h"
#include "hostkit/value_list.h"

#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace fuzz {

using hostkit::Guarded;
using hostkit::HostArray;
using hostkit::module_entry;
using Window = hostkit::ErrorWindow;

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

    // The rest as a text (hostkit::utf16: UTF-8 sequences become their
    // units, each invalid subpart U+FFFD).
    std::u16string rest_as_text()
    {
        const std::string_view rest(reinterpret_cast<const char *>(data_) + pos_, size_ - pos_);
        pos_ = size_;
        return hostkit::utf16(rest);
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// The session: the module and the value-conversion library beside the
// program, opened once; the targets register with windows of their own.
inline hostkit::Session &session()
{
    // Never closed: a run may end while a call is still inside the module.
    static hostkit::Session *opened = [] {
        try {
            return new hostkit::Session(hostkit::SessionOptions::unregistered());
        } catch (const hostkit::SessionError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }();
    return *opened;
}
inline void *unitconv() { return session().conversion_library().handle(); }

// Its two functions.
inline const hostkit::ConversionExports &conversion() { return session().conversion(); }

// Registers `window` with a table that holds the real unitconv.
inline void register_with_unitconv(Window &window, uint16_t language = DOVREL_LANGUAGE_ENGLISH)
{
    session().register_host(language, window.handle());
}

inline constexpr char16_t sentinel = u'\xFFFE';

} // namespace fuzz
