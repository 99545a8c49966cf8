// Writes a result made of pieces into a caller's buffer of UTF-16 units:
// the first piece is cut to capacity - 1 characters, every later piece is
// appended within capacity characters, and a terminating zero always
// follows (the caller provides capacity + 1 units, or capacity units when
// it only ever writes one piece).
#pragma once

#include <algorithm>
#include <cstdint>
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

    BoundedText &append(std::u16string_view piece)
    {
        const size_t limit = first_ ? capacity_ - 1 : capacity_;
        first_ = false;
        const size_t room = limit > length_ ? limit - length_ : 0;
        const size_t taken = std::min(room, piece.size());
        piece.copy(buffer_ + length_, taken);
        length_ += taken;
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

} // namespace dovrel::text
