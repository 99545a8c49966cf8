// Writing into a caller's buffer of UTF-16 units. BoundedText writes a
// result made of pieces: the first piece is cut to capacity - 1
// characters, every later piece is appended within capacity characters,
// and a terminating zero always follows (the caller provides capacity + 1
// units, or capacity units when it only ever writes one piece).
// append_within adds to a text already in the buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/check_failure.h"

namespace dovrel::text {

class BoundedText {
public:
    // A capacity below 1 is a range failure; the most negative one, whose
    // capacity - 1 does not exist, an overflow failure. Nothing is written.
    BoundedText(char16_t *buffer, int32_t capacity) : buffer_(buffer)
    {
        if (capacity == INT32_MIN) fail_overflow();
        if (capacity < 1) fail_range();
        capacity_ = static_cast<size_t>(capacity);
    }

    BoundedText &append(std::u16string_view piece) { return append_piece({piece}); }

    // One piece made of several parts, cut as one.
    BoundedText &append_piece(std::initializer_list<std::u16string_view> parts)
    {
        const size_t limit = first_ ? capacity_ - 1 : capacity_;
        first_ = false;
        for (const std::u16string_view part : parts) {
            const size_t room = limit > length_ ? limit - length_ : 0;
            const size_t taken = std::min(room, part.size());
            part.copy(buffer_ + length_, taken);
            length_ += taken;
        }
        buffer_[length_] = u'\0';
        return *this;
    }

    size_t length() const noexcept { return length_; }

private:
    char16_t *buffer_;
    size_t capacity_ = 0;
    size_t length_ = 0;
    bool first_ = true;
};

// Appends `text` to the zero-terminated text in `buffer`, whose text may
// reach `capacity` characters (the buffer holds one unit more). The
// existing text is measured within the capacity only: without a zero among
// the first `capacity` units it counts as full and nothing is read or
// written beyond them.
inline void append_within(char16_t *buffer, size_t capacity, std::u16string_view text) noexcept
{
    size_t length = 0;
    while (length < capacity && buffer[length] != u'\0') ++length;
    if (length >= capacity) return;
    const size_t taken = std::min(capacity - length, text.size());
    text.copy(buffer + length, taken);
    buffer[length + taken] = u'\0';
}

} // namespace dovrel::text
