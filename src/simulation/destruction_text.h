// The pieces of a destruction message: a capacitor's displayed name and a
// voltage in the "0.00e-0" notation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrel::simulation {

// `value` with one digit, the separator, two digits (rounded to three
// significant digits), "e", a "-" only for a negative exponent and the
// exponent without leading zeros: 63.5 gives "6.35e1", 0.005 "5.00e-3",
// 0 "0.00e0". A negative value keeps its sign; an infinity is written
// "INF" and a NaN "NAN".
std::u16string format_scientific(double value, char16_t separator);

// The component's name as its destruction message shows it: the name
// prefix up to its first zero unit (at most ten units), then the
// component number in decimal.
std::u16string component_name(const void *component);

// The whole message for a destroyed component: lead-in, name, the phrase
// at text offset `phrase` in the current language, the magnitude in the
// locale's notation, and ";".
std::u16string destruction_text(const void *component, uint16_t phrase, double magnitude);

// Appends `text` to the zero-terminated text in `buffer`, whose text may
// reach `capacity` characters (the buffer holds one unit more). The
// existing text is measured within the capacity only: without a zero among
// the first `capacity` units it counts as full and nothing is read or
// written beyond them.
void append_within(char16_t *buffer, size_t capacity, std::u16string_view text) noexcept;

} // namespace dovrel::simulation
