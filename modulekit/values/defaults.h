// The defaults of a variant's value list, read from the family table's
// descriptors, so that a family's value rules and GetValCompo share one
// source of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "family.h"

namespace dovrel::values {

// In value-list order, for each descriptor that `variant` has (those of
// every variant and its own): the text after the two type letters,
// without the ";" (u"ft1k;" gives u"1k").
std::vector<std::u16string_view> defaults_of(const kit::Family &family, int32_t variant);

} // namespace dovrel::values
