#include "numbers.h"

#include <cmath>

namespace host {

double converted(const Host &host, std::u16string_view text)
{
    if (host.conversion.StrVixToFloat == nullptr) throw Failure("no conversion library");
    const std::u16string terminated(text);
    return host.conversion.StrVixToFloat(terminated.c_str());
}

double quantity(const Host &host, std::string_view option, const std::string &text, Sign sign)
{
    const std::string name = "--" + std::string(option) + ": ";
    const double value = converted(host, utf16(text));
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
    if (value < static_cast<double>(low) || value > static_cast<double>(high))
        throw UsageError(name + text + " is outside " + std::to_string(low) + " to " +
                         std::to_string(high));
    return static_cast<int64_t>(value);
}

} // namespace host
