// UTF-8 and UTF-16 conversion for the texts a host hands to the module
// and shows of its answers.
#pragma once

#include <string>
#include <string_view>

namespace hostkit {

// UTF-8 to UTF-16. Characters beyond the first plane become a surrogate
// pair; a byte that does not start a complete, valid sequence becomes the
// unit of its own value, so that any bytes give a text.
std::u16string utf16(std::string_view utf8_text);

// UTF-16 to UTF-8. A lone surrogate is written as the three bytes of its
// value.
std::string utf8(std::u16string_view text);

} // namespace hostkit
