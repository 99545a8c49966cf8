// Numbers as circuit netlists write them: "4.7k", "10uF", "1MEG", "2.5e-3",
// "100µ". The scale letters are f p n u (or µ) m k meg g t and mil; "M"
// is milli and "MEG" mega, in either case; letters after the scale (a
// unit, as "10uF" or "1kohm") are ignored.
#pragma once

#include <optional>
#include <string_view>

namespace circuit {

// The value of `text`, or nothing when it does not start with a number or
// has anything but letters after it.
std::optional<double> parse_number(std::string_view text);

} // namespace circuit
