#include "number.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace circuit {
namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_with_folded(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

// The scale that the letters after the digits give, and how many bytes
// it takes.
struct Scale {
    double factor;
    size_t length;
};

Scale scale_of(std::string_view rest)
{
    // The longer names first: "meg" before "m", "mil" before "m".
    if (starts_with_folded(rest, "meg")) return {1e6, 3};
    if (starts_with_folded(rest, "mil")) return {25.4e-6, 3};
    if (rest.substr(0, 2) == "\xC2\xB5" || rest.substr(0, 2) == "\xCE\xBC") return {1e-6, 2};
    if (rest.empty()) return {1, 0};
    switch (lower(rest[0])) {
    case 'f': return {1e-15, 1};
    case 'p': return {1e-12, 1};
    case 'n': return {1e-9, 1};
    case 'u': return {1e-6, 1};
    case 'm': return {1e-3, 1};
    case 'k': return {1e3, 1};
    case 'g': return {1e9, 1};
    case 't': return {1e12, 1};
    default: return {1, 0};
    }
}

} // namespace

std::optional<double> parse_number(std::string_view text)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t digits_from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at < text.size() && text[at] == '.') ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == digits_from || (at == digits_from + 1 && text[digits_from] == '.'))
        return std::nullopt;
    // An exponent only when digits follow: "1e3" is 1000, "1meg" is not
    // an exponent.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            at = exponent;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        }
    }
    // from_chars takes no sign of its own and no locale: a point is the
    // decimal separator whatever the process's settings.
    const size_t unsigned_from = text[0] == '+' || text[0] == '-' ? 1 : 0;
    double mantissa = 0;
    const auto [end, error] =
        std::from_chars(text.data() + unsigned_from, text.data() + at, mantissa);
    if (error != std::errc() || end != text.data() + at) return std::nullopt;
    if (text[0] == '-') mantissa = -mantissa;
    const std::string_view rest = text.substr(at);
    const Scale scale = scale_of(rest);
    for (size_t i = scale.length; i < rest.size(); ++i)
        if (!is_letter(rest[i]) && static_cast<unsigned char>(rest[i]) < 0x80) return std::nullopt;
    const double value = mantissa * scale.factor;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace circuit
