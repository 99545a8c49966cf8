// The module's identity: five constant ASCII texts.
#pragma once

#include <array>
#include <string_view>

namespace dovrel::identity {

// `inline` gives every source file that includes this header the same object instead of a copy of
// its own.
inline constexpr std::string_view description = "Composant Capacite";
inline constexpr std::string_view author_initials = "DVL";
inline constexpr std::string_view version = "V16.0";
inline constexpr std::string_view web_address = "www.dovrel.test/c"; // 17 characters
inline constexpr std::string_view module_name = "Dovrel";

// An edit that changes either length stops the build.
static_assert(author_initials.size() == 3 && web_address.size() == 17);

} // namespace dovrel::identity
