// The capacitor family's functions in the family table (family.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "family.h"
#include "step/step_context.h"

namespace dovrel::capacitor {

// The value list: bad values replaced by the defaults, the capacitance
// rounded to the chosen E-series (value_rules.cpp).
void check_values(char16_t *list, int32_t capacity, int32_t variant,
                  const conversion::StrToStrVix &normalise,
                  const conversion::StrVixToFloat &value_of);

// The control of a variable capacitor (control_rules.cpp).
uint8_t describe_control(const dovrel_component *component, dovrel_control *control);

// A polarized capacitor's current and its destructions: step_rules.h.

// Only a polarized capacitor's element reports its capacitance
// (operating_rules.cpp).
void operating_values(const kit::OperatingContext &call);

} // namespace dovrel::capacitor
