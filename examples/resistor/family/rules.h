// The resistor family's functions in the family table (family.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "family.h"
#include "step/step_arrays.h"

namespace resistor {

// The value list: bad values replaced by the variant's defaults, the
// resistance rounded to the chosen E-series (value_rules.cpp).
void check_values(char16_t *list, int32_t capacity, int32_t variant,
                  const dovrel::conversion::StrToStrVix &normalise,
                  const dovrel::conversion::StrVixToFloat &value_of);

// I = V / R, and the destruction when V^2 / R passes the power rating
// (step_rules.cpp).
dovrel::kit::StepCurrent step_current(const dovrel_element *element,
                                      const dovrel::kit::StepArrays &arrays, double step_length);
size_t destructions(const dovrel_element *element, const dovrel::kit::StepArrays &arrays,
                    dovrel::kit::Destruction (&found)[dovrel::kit::max_destructions]);

// The resistance and the power rating (operating_rules.cpp).
void operating_values(const dovrel_element *element, dovrel_op_values *record);

} // namespace resistor
