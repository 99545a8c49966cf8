// Numeric options in engineering notation ("1k", "4.7µ", "10m"), read by
// the value-conversion library as the module's users type values, with or
// without the option's unit ("4.7uF", "50V", "1kΩ"). A text that is not a
// finite number, or whose sign makes no sense for the option, is a
// UsageError naming the option.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host.h"

namespace host {

enum class Sign { any, positive, not_negative };

double quantity(const Host &host, std::string_view option, const std::string &text, Sign sign,
                std::string_view unit = {});

// `text` without a trailing `unit` (and a blank before it): "4.7uF" in F is
// "4.7u", "1 kohm" in Ω is "1 k". Kept as it is when nothing would remain.
std::string without_unit(const std::string &text, std::string_view unit);

// A whole number from `low` to `high`, also in engineering notation.
int64_t whole_number(const Host &host, std::string_view option, const std::string &text,
                     int64_t low, int64_t high);

// The value that the conversion library gives `text`: NaN when it is not
// a number.
double converted(const Host &host, std::u16string_view text);

} // namespace host
