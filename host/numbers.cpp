/*
 * Option text passes through one chain: the unit is cut off, the rest becomes UTF-16 for the
 * conversion library, and the value that comes back is checked for being finite and for its sign.
 * Whole numbers take the same chain and add their own checks, so "1k" is accepted as 1000. Text
 * that does not fit raises a UsageError that starts with the option's name, while a missing
 * conversion function is a Failure.
 */
#include "numbers.h"

#include <cmath>
#include <vector>

namespace host {

double converted(const Host &host, std::u16string_view text)
{
    if (host.conversion.StrVixToFloat == nullptr) throw Failure("no conversion library");
    // The library gets a bare pointer and a view need not end in a null, so the text is copied
    // into a string that has one.
    const std::u16string terminated(text);
    return host.conversion.StrVixToFloat(terminated.c_str());
}

std::string without_unit(const std::string &text, std::string_view unit)
{
    if (unit.empty()) return text;
    std::vector<std::string_view> spellings{unit};
    // "ohms" needs an entry of its own, because it does not end in "ohm".
    if (unit == "Ω") spellings.insert(spellings.end(), {"ohm", "Ohm", "ohms"});
    for (const std::string_view spelling : spellings) {
        // A text no longer than the unit is left alone, so a lone "V" reaches the conversion as it
        // was typed.
        if (text.size() <= spelling.size() || !text.ends_with(spelling)) continue;
        std::string number = text.substr(0, text.size() - spelling.size());
        while (!number.empty() && number.back() == ' ') number.pop_back();
        if (!number.empty()) return number;
    }
    return text;
}

double quantity(const Host &host, std::string_view option, const std::string &text, Sign sign,
                std::string_view unit)
{
    const std::string name = "--" + std::string(option) + ": ";
    const double value = converted(host, utf16(without_unit(text, unit)));
    if (!std::isfinite(value))
        throw UsageError(name + "\"" + text +
                         "\" is not a finite number (engineering notation: 1k, 4.7µ, 10m, 2e-3)");
    if (sign == Sign::positive && !(value > 0))
        throw UsageError(name + text + " must be greater than 0");
    if (sign == Sign::not_negative && value < 0)
        throw UsageError(name + text + " must not be negative");
    return value;
}

int64_t whole_number(const Host &host, std::string_view option, const std::string &text,
                     int64_t low, int64_t high)
{
    const double value = quantity(host, option, text, Sign::any);
    const std::string name = "--" + std::string(option) + ": ";
    if (value != std::floor(value)) throw UsageError(name + text + " is not a whole number");
    // The range is checked before the cast, since converting a double that int64_t cannot hold is
    // undefined.
    if (value < static_cast<double>(low) || value > static_cast<double>(high))
        throw UsageError(name + text + " is outside " + std::to_string(low) + " to " +
                         std::to_string(high));
    return static_cast<int64_t>(value);
}

} // namespace host
