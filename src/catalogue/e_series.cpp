#include "catalogue/e_series.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace dovrel::catalogue {

// IEC 60063. The three-digit part is E192, of which E96 takes every second
// and E48 every fourth value.
const std::array<uint16_t, preferred_number_count> preferred_numbers{
    // entries 1-24: E24
    10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91,
    // entries 25-216: E192
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124,
    126, 127, 129, 130, 132, //
    133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165,
    167, 169, 172, 174, 176, //
    178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221,
    223, 226, 229, 232, 234, //
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294,
    298, 301, 305, 309, 312, //
    316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392,
    397, 402, 407, 412, 417, //
    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523,
    530, 536, 542, 549, 556, //
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690, 698,
    706, 715, 723, 732, 741, //
    750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931,
    942, 953, 965, 976, 988, //
};

namespace {

constexpr std::array<Series, 7> all_series{{
    {u"E3", 3, 1, 8, 100, 2},
    {u"E6", 6, 1, 4, 100, 2},
    {u"E12", 12, 1, 2, 100, 2},
    {u"E24", 24, 1, 1, 100, 2},
    {u"E48", 48, 25, 4, 1000, 3},
    {u"E96", 96, 25, 2, 1000, 3},
    {u"E192", 192, 25, 1, 1000, 3},
}};

} // namespace

const Series *find_series(std::u16string_view name) noexcept
{
    for (const Series &series : all_series)
        if (series.name == name) return &series;
    return nullptr;
}

std::optional<PreferredValue> round_to_series(double v, const Series &series) noexcept
{
    // Finite first: an ordered comparison with a NaN would raise an
    // invalid operation where the caller has it unmasked.
    if (!std::isfinite(v) || !(v > 0)) return std::nullopt;
    // v = m x 10^e with m of the series' digits (10 to 100 or 100 to 1000).
    const double log_v = std::log10(v);
    const double e = std::floor(log_v) - (series.mantissa_digits - 1);
    const double m = round_half_even(std::pow(10.0, log_v - e));

    const size_t last = series.count - 1u;
    uint16_t number = 0;
    for (size_t i = 0;; ++i) {
        const double low = series.value(i);
        if (i == last) {
            // Above the last entry the neighbour is the next decade's first
            // value; halfway goes down here too.
            number = m - low > series.top - m ? series.top : series.value(last);
            break;
        }
        const double high = series.value(i + 1);
        if (low <= m && m <= high) {
            number = m - low > high - m ? series.value(i + 1) : series.value(i);
            break;
        }
    }
    return PreferredValue{number, static_cast<int>(e)};
}

double PreferredValue::value() const noexcept
{
    // Read as the decimal number "<number>e<exponent>": one correct
    // rounding, where multiplying by a computed power of ten can be off in
    // the last digits on some platforms.
    char text[32];
    char *end = std::to_chars(text, text + sizeof text, number).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double result = 0;
    if (std::from_chars(text, end, result).ec != std::errc{}) return 0;
    return result;
}

} // namespace dovrel::catalogue
