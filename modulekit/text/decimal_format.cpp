/*
 * Converts between doubles and decimal text with a caller-supplied separator, using to_chars and
 * from_chars so that the C locale has no influence. Writing takes the digits and power of ten from
 * a scientific form and lays them out again. Reading checks the whole text by hand and rewrites it
 * before converting.
 */
#include "text/decimal_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace dovrel::text {

namespace {

constexpr int significant_digits = 15;

bool is_digit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

} // namespace

std::u16string format_decimal(double value, char16_t separator)
{
    // Also catches negative zero, which therefore gets no sign.
    if (value == 0) return u"0";
    std::u16string out;
    if (value < 0) out += u'-';

    // "d.dddddddddddddde-XX": the digits rounded to 15, and the power of
    // ten of the first one. to_chars ignores the C locale.
    char scientific[40];
    // One digit before the point and 14 after it make 15. A carry from rounding is already in the
    // exponent. For example, 0.0068 gives digits "68", once the zeros are dropped, and power -3.
    const char *const end = std::to_chars(scientific, scientific + sizeof scientific,
                                          std::fabs(value), std::chars_format::scientific,
                                          significant_digits - 1)
                                .ptr;
    std::string digits;
    const char *p = scientific;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int power = std::atoi(std::string(p + 1, end).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // X of the 0.d1d2... form is power + 1.
    if (power + 1 > 15 || power + 1 < -3) {
        // Reached for a power above 14 or below -4: 0.000068 has power -5 and becomes "6.8E-5",
        // while 0.00068 with power -4 stays plain.
        out += static_cast<char16_t>(digits[0]);
        if (digits.size() > 1) {
            out += separator;
            for (size_t i = 1; i < digits.size(); ++i) out += static_cast<char16_t>(digits[i]);
        }
        out += u'E';
        if (power < 0) out += u'-';
        for (const char c : std::to_string(std::abs(power))) out += static_cast<char16_t>(c);
        return out;
    }
    if (power < 0) {
        out += u'0';
        out += separator;
        // Zeros between the separator and the first digit: power -3 needs two, giving "0.0068".
        out.append(static_cast<size_t>(-power - 1), u'0');
        for (const char c : digits) out += static_cast<char16_t>(c);
        return out;
    }
    const size_t whole = static_cast<size_t>(power) + 1;
    // Positions beyond the stored digits are filled with zeros dropped earlier: 4700 has digits
    // "47" and whole = 4.
    for (size_t i = 0; i < whole; ++i)
        out += i < digits.size() ? static_cast<char16_t>(digits[i]) : u'0';
    if (digits.size() > whole) {
        out += separator;
        for (size_t i = whole; i < digits.size(); ++i) out += static_cast<char16_t>(digits[i]);
    }
    return out;
}

std::optional<double> read_plain_decimal(std::u16string_view text, char16_t separator)
{
    // The accepted text is rewritten in the C notation for from_chars,
    // which reads it exactly and knows no locale.
    std::string plain;
    size_t i = 0;
    const size_t n = text.size();
    // Yields zero past the end, so the scans below stop without their own length checks.
    const auto at = [&](size_t k) { return k < n ? text[k] : u'\0'; };
    while (at(i) == u' ') ++i;
    if (at(i) == u'+' || at(i) == u'-') {
        // A plus is skipped but not copied, because from_chars accepts only a minus in front.
        if (text[i] == u'-') plain += '-';
        ++i;
    }
    bool any_digit = false;
    for (; is_digit(at(i)); ++i) {
        plain += static_cast<char>(text[i]);
        any_digit = true;
    }
    // The i < n test keeps a zero separator from matching the end of the text.
    if (at(i) == separator && i < n) {
        plain += '.';
        for (++i; is_digit(at(i)); ++i) {
            plain += static_cast<char>(text[i]);
            any_digit = true;
        }
    }
    if (!any_digit) return std::nullopt;
    if (at(i) == u'E' || at(i) == u'e') {
        plain += 'e';
        ++i;
        if (at(i) == u'+' || at(i) == u'-') {
            if (text[i] == u'-') plain += '-';
            ++i;
        }
        if (!is_digit(at(i))) return std::nullopt;
        for (; is_digit(at(i)); ++i) plain += static_cast<char>(text[i]);
    }
    while (at(i) == u' ') ++i;
    if (i != n) return std::nullopt;

    double value = 0;
    const auto [used, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // An out-of-range number is reported through error, and a partly consumed text through used.
    if (error != std::errc{} || used != plain.data() + plain.size()) return std::nullopt;
    return value;
}

} // namespace dovrel::text
