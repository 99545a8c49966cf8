#include "series/e_series.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "base/float_environment.h"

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

namespace {

// The shortest decimal form of a positive finite double, the digits that
// read back as exactly this double: d1.d2...dn x 10^exponent. Worked out
// with integers alone, so the floating-point environment plays no part.
struct DecimalForm {
    std::array<char, 24> digits;
    size_t count = 0;
    int exponent = 0;
};

DecimalForm shortest_decimal(double v) noexcept
{
    char text[48];
    const char *const end =
        std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
    DecimalForm form{};
    const char *p = text;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') form.digits[form.count++] = *p;
    if (p != end) {
        ++p;
        if (p != end && *p == '+') ++p;
        std::from_chars(p, end, form.exponent);
    }
    return form;
}

// The mantissa of `form` with `integer_digits` digits before the point,
// rounded to the nearest integer, an exact half to the even one. The half
// is decided on the decimal digits, so a mantissa typed as an exact half
// is one in every decade.
unsigned rounded_mantissa(const DecimalForm &form, size_t integer_digits) noexcept
{
    unsigned integer = 0;
    for (size_t i = 0; i < integer_digits; ++i)
        integer = integer * 10 + (i < form.count ? unsigned(form.digits[i] - '0') : 0u);
    if (form.count <= integer_digits) return integer;
    const char first = form.digits[integer_digits];
    if (first != '5') return first > '5' ? integer + 1 : integer;
    for (size_t i = integer_digits + 1; i < form.count; ++i)
        if (form.digits[i] != '0') return integer + 1;
    return integer % 2 == 0 ? integer : integer + 1;
}

} // namespace

std::optional<PreferredValue> round_to_series(double v, const Series &series) noexcept
{
    // Finite first: an ordered comparison with a NaN would raise an
    // invalid operation where the caller has it unmasked.
    if (!std::isfinite(v) || !(v > 0)) return std::nullopt;
    // v = m x 10^e with m of the series' digits (10 to 100 or 100 to 1000).
    const DecimalForm form = shortest_decimal(v);
    const int e = form.exponent - (series.mantissa_digits - 1);
    const int m = static_cast<int>(rounded_mantissa(form, size_t(series.mantissa_digits)));

    const size_t last = series.count - 1u;
    uint16_t number = 0;
    for (size_t i = 0;; ++i) {
        const int low = series.value(i);
        if (i == last) {
            // Above the last entry the neighbour is the next decade's first
            // value; halfway goes down here too.
            number = m - low > series.top - m ? series.top : series.value(last);
            break;
        }
        const int high = series.value(i + 1);
        if (low <= m && m <= high) {
            number = m - low > high - m ? series.value(i + 1) : series.value(i);
            break;
        }
    }
    return PreferredValue{number, e};
}

double PreferredValue::value() const noexcept
{
    // Read as the decimal number "<number>e<exponent>": one correct
    // rounding, where multiplying by a computed power of ten can be off in
    // the last digits on some platforms. The reading rounds in the
    // floating-point unit's mode: it runs under the defaults, also where
    // it is called from outside an export.
    const platform::DefaultFloatEnvironment defaults;
    char text[32];
    char *end = std::to_chars(text, text + sizeof text, number).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double result = 0;
    if (std::from_chars(text, end, result).ec != std::errc{}) return 0;
    return result;
}

} // namespace dovrel::catalogue
