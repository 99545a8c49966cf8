/*
 * Each constructor resolves one export into a function pointer, and the call operator hands that
 * pointer to a platform wrapper, so callers test the object before they call it.
 */
#include "conversion/conversion.h"

#include "frame/module_state.h"
#include "platform/platform.h"

namespace dovrel::conversion {

StrVixToFloat::StrVixToFloat() noexcept
    : function_(reinterpret_cast<dovrel_str_vix_to_float_fn>(
          platform::find_function(state::conversion_library(), "StrVixToFloat")))
{
}

double StrVixToFloat::operator()(const char16_t *text) const
{
    return platform::call_str_vix_to_float(function_, text);
}

StrToStrVix::StrToStrVix() noexcept
    : function_(reinterpret_cast<dovrel_str_to_str_vix_fn>(
          platform::find_function(state::conversion_library(), "StrToStrVix")))
{
}

bool StrToStrVix::operator()(char16_t *text, int32_t max_length) const
{
    // The export reports acceptance as 0, so the result is inverted here.
    return platform::call_str_to_str_vix(function_, text, max_length) == 0;
}

} // namespace dovrel::conversion
