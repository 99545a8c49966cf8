// Value lists and descriptor texts: items each followed by ";".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

// The items of `list` without their ";"; text after the last ";" is no
// item.
std::vector<std::u16string> list_items(std::u16string_view list);

} // namespace hostkit
