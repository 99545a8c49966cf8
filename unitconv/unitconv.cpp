// The exports of the value-conversion library. The decimal separator is
// read from the locale at each call, so that a change takes effect at once.
// Both work under the default floating-point environment, whatever the
// caller has set (a rounding mode of its own, unmasked exceptions), and
// give the caller's back exactly as it was on every way out: the same
// texts and values under any settings, and never an exception of theirs.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "base/decimal_separator.h"
#include "base/float_environment.h"
#include "dovrel/dovrel.h"
#include "value_text.h"

extern "C" DOVREL_API double DOVREL_CALL StrVixToFloat(const dovrel_char *text)
{
    const dovrel::platform::DefaultFloatEnvironment defaults;
    const double not_a_value = std::numeric_limits<double>::quiet_NaN();
    if (text == nullptr) return not_a_value;
    const auto value =
        unitconv::read_value(std::u16string_view(text), dovrel::platform::decimal_separator());
    return value ? *value : not_a_value;
}

extern "C" DOVREL_API uint8_t DOVREL_CALL StrToStrVix(dovrel_char *text, int32_t max_length)
{
    const dovrel::platform::DefaultFloatEnvironment defaults;
    if (text == nullptr) return 1;
    const char16_t separator = dovrel::platform::decimal_separator();
    const auto value = unitconv::read_value(std::u16string_view(text), separator);
    if (!value) return 1;
    const unitconv::ValueText written = unitconv::write_value(*value, separator);
    // The text must hold the normalised form and its terminating zero.
    if (max_length < 0 || written.length > static_cast<size_t>(max_length)) return 1;
    std::copy(written.units, written.units + written.length, text);
    text[written.length] = u'\0';
    return 0;
}
