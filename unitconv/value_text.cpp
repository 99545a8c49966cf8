#include "value_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace unitconv {

namespace {

constexpr char16_t micro_sign = u'\u00B5';
constexpr char16_t greek_mu = u'\u03BC';

// Significant digits kept as they are. A double is decided by at most 768
// of them; beyond that only whether a non-zero digit follows matters.
constexpr size_t kept_digits = 800;

// Exponent magnitudes beyond this all give zero or an overflow, so the
// exponent's digits stop counting here instead of overflowing.
constexpr int64_t exponent_limit = 1'000'000'000;

bool is_blank(char16_t unit) noexcept { return unit == u' ' || unit == u'\t'; }

bool is_digit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

// The power of ten of a prefix unit, or 0 for a unit that is none (no
// prefix stands for 10^0).
int prefix_power(char16_t unit) noexcept
{
    switch (unit) {
    case u'f': return -15;
    case u'p': return -12;
    case u'n': return -9;
    case u'u':
    case micro_sign:
    case greek_mu: return -6;
    case u'm': return -3;
    case u'k': return 3;
    case u'M': return 6;
    case u'G': return 9;
    case u'T': return 12;
    default: return 0;
    }
}

// The unit written for a power of ten that is a multiple of three within
// -15..12, other than 0.
char16_t prefix_unit(int power) noexcept
{
    switch (power) {
    case -15: return u'f';
    case -12: return u'p';
    case -9: return u'n';
    case -6: return micro_sign;
    case -3: return u'm';
    case 3: return u'k';
    case 6: return u'M';
    case 9: return u'G';
    default: return u'T';
    }
}

// A zero of the sign of the text.
double zero(bool negative) noexcept { return negative ? -0.0 : 0.0; }

} // namespace

std::optional<double> read_value(std::u16string_view text, char16_t separator) noexcept
{
    size_t i = 0;
    const size_t n = text.size();
    const auto at = [&](size_t k) noexcept { return k < n ? text[k] : u'\0'; };

    while (i < n && is_blank(text[i])) ++i;
    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = text[i] == u'-';
        ++i;
    }

    // The mantissa is gathered as 0.<digits> x 10^point: leading zeros are
    // dropped, each significant digit before the separator raises the
    // point and each zero between the separator and the first significant
    // digit lowers it.
    char digits[kept_digits + 1];
    size_t count = 0;
    bool dropped_non_zero = false;
    bool any_digit = false;
    int64_t point = 0;
    const auto take = [&](char16_t unit) noexcept {
        if (count < kept_digits)
            digits[count++] = static_cast<char>(unit);
        else if (unit != u'0')
            dropped_non_zero = true;
    };
    for (; is_digit(at(i)); ++i) {
        any_digit = true;
        if (count == 0 && text[i] == u'0') continue;
        take(text[i]);
        ++point;
    }
    if (at(i) == separator) {
        for (++i; is_digit(at(i)); ++i) {
            any_digit = true;
            if (count == 0 && text[i] == u'0')
                --point;
            else
                take(text[i]);
        }
    }
    if (!any_digit) return std::nullopt;

    int64_t exponent = 0;
    if (at(i) == u'E' || at(i) == u'e') {
        ++i;
        bool exponent_negative = false;
        if (at(i) == u'+' || at(i) == u'-') {
            exponent_negative = text[i] == u'-';
            ++i;
        }
        if (!is_digit(at(i))) return std::nullopt;
        for (; is_digit(at(i)); ++i)
            if (exponent < exponent_limit) exponent = exponent * 10 + (text[i] - u'0');
        if (exponent_negative) exponent = -exponent;
    }

    if (const int power = prefix_power(at(i)); power != 0) {
        exponent += power;
        ++i;
    }
    while (i < n && is_blank(text[i])) ++i;
    if (i != n) return std::nullopt;

    if (count == 0) return zero(negative);
    // The value lies in [10^(scale - 1), 10^scale).
    const int64_t scale = point + exponent;
    if (scale > 310) return std::nullopt;
    if (scale < -400) return zero(negative);

    // A plain decimal text for the correctly rounded conversion. A dropped
    // non-zero digit is stood for by a final 1, which lies in the same
    // rounding interval as the full digits.
    char plain[2 + kept_digits + 1 + 1 + 8];
    char *end = plain;
    *end++ = '0';
    *end++ = '.';
    for (size_t k = 0; k < count; ++k) *end++ = digits[k];
    if (dropped_non_zero) *end++ = '1';
    *end++ = 'e';
    end = std::to_chars(end, plain + sizeof plain, scale).ptr;

    double value = 0;
    const auto [used, error] = std::from_chars(plain, end, value);
    if (error == std::errc::result_out_of_range) {
        // Reported both for an overflow and for a value that rounds to zero.
        if (scale > 0) return std::nullopt;
        return zero(negative);
    }
    if (error != std::errc{} || used != end || std::isinf(value)) return std::nullopt;
    return negative ? -value : value;
}

ValueText write_value(double value, char16_t separator) noexcept
{
    ValueText out{};
    size_t &n = out.length;
    if (value == 0) {
        out.units[n++] = u'0';
        return out;
    }

    // Shortest round-trip digits as "d.ddde+XX".
    char scientific[32];
    const char *const end =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                      std::chars_format::scientific)
            .ptr;
    char digits[20];
    int count = 0;
    const char *p = scientific;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    if (p != end) {
        ++p;
        if (*p == '+') ++p;
        std::from_chars(p, end, exponent);
    }

    // The largest multiple of three not above the exponent, and the 1 to 3
    // digits that then come before the separator.
    const int power = (exponent >= 0 ? exponent / 3 : -((2 - exponent) / 3)) * 3;
    const int whole = exponent - power + 1;

    if (value < 0) out.units[n++] = u'-';
    for (int k = 0; k < whole; ++k) out.units[n++] = k < count ? digits[k] : u'0';
    if (count > whole) {
        out.units[n++] = separator;
        for (int k = whole; k < count; ++k) out.units[n++] = digits[k];
    }
    if (power != 0) {
        if (power >= -15 && power <= 12) {
            out.units[n++] = prefix_unit(power);
        } else {
            out.units[n++] = u'E';
            char written[8];
            const char *const written_end =
                std::to_chars(written, written + sizeof written, power).ptr;
            for (const char *w = written; w != written_end; ++w) out.units[n++] = *w;
        }
    }
    return out;
}

} // namespace unitconv
