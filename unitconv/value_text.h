// Value texts: a number with an optional exponent and an optional SI
// prefix, e.g. "4.7µ", "-2.2m", "1.5E18". Reading is correctly rounded;
// writing gives the shortest engineering form that reads back to the same
// double.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace unitconv {

// The value of `text`, read with `separator` as the only decimal
// separator; nothing when the text is not a value or overflows. A value
// too small for a double reads as a zero of its sign.
std::optional<double> read_value(std::u16string_view text, char16_t separator) noexcept;

// A written value: at most 24 units ("-123.45678901234567E-306"), not
// zero-terminated.
struct ValueText {
    char16_t units[32];
    size_t length;

    std::u16string_view view() const noexcept { return {units, length}; }
};

// The normalised text of a finite `value`: shortest digits, a decimal
// point placed so that the power of ten is a multiple of three, written
// as a prefix from f to T or, outside that range, as an "E" exponent.
// Zeros of either sign are written "0".
ValueText write_value(double value, char16_t separator) noexcept;

} // namespace unitconv
