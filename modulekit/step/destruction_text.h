// The message of a destroyed part and its displayed name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dovrel/dovrel.h"

namespace dovrel::simulation {

// The component's name as its destruction message shows it: the name
// prefix up to its first zero unit (at most ten units), then the
// component number in decimal.
std::u16string component_name(const dovrel_component *component);

// The whole message for a destroyed component: lead-in, name, the phrase
// at text offset `phrase` in the current language, the magnitude in the
// locale's notation, and ";". The lead-in is the text at `lead_in`.
std::u16string destruction_text(const dovrel_component *component, uint16_t lead_in,
                                uint16_t phrase, double magnitude);

} // namespace dovrel::simulation
