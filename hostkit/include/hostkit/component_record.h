// Component records as a host fills them before handing them to the
// module: a byte pattern, the variant and the parameter texts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"

namespace hostkit {

// A record filled with `fill`, of `variant`, whose parameter slots 0, 1,
// ... hold `slots` (each zero-padded, cut at DOVREL_PARAM_SLOT_UNITS); the
// slots after them keep the fill, so that a call reading past the given
// texts shows.
dovrel_component make_component(uint16_t variant, const std::vector<std::u16string_view> &slots = {},
                                uint8_t fill = 0);

// The same with the items of a value list ("10µ;50;E24;"), and every slot
// after them zero, as a host stores a checked list.
dovrel_component component_of(uint16_t variant, std::u16string_view list, uint8_t fill = 0);

} // namespace hostkit
