// The preferred numbers of the E-series E3 to E192 and the rounding of a
// value to the nearest preferred value of one series.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dovrel::catalogue {

// Entries 1-24 (indices 0-23) are the two-digit part, the E24 values;
// entries 25-216 (indices 24-215) the three-digit part, the E192 values.
inline constexpr size_t preferred_number_count = 216;
extern const std::array<uint16_t, preferred_number_count> preferred_numbers;

// One accepted series name and the part of the table it uses: `count`
// entries from entry `first` on, `step` entries apart. `mantissa_digits`
// is 2 or 3, and `top` the first value of the next decade.
struct Series {
    std::u16string_view name;
    uint16_t count;
    uint16_t first; // entry number, counted from 1
    uint16_t step;
    uint16_t top;
    int mantissa_digits;

    uint16_t value(size_t i) const noexcept { return preferred_numbers[first - 1 + i * step]; }
};

// The series with exactly this name ("E3" ... "E192", case and blanks
// count), or null.
const Series *find_series(std::u16string_view name) noexcept;

// A value rounded to a series: `number` x 10^`exponent`.
struct PreferredValue {
    uint16_t number;
    int exponent;

    // The double nearest to number x 10^exponent (a subnormal or 0 far
    // below 1e-300).
    double value() const noexcept;
};

// The preferred value nearest to any positive finite v: the mantissa of
// v with the series' digits, rounded half to even on v's shortest decimal
// form, is placed between two neighbouring entries and goes to the nearer one,
// an exact half to the lower; above the last entry it goes to the decade
// top. Nothing for a v that is not a positive finite number.
std::optional<PreferredValue> round_to_series(double v, const Series &series) noexcept;

} // namespace dovrel::catalogue
