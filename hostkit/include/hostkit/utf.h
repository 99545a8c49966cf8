// UTF-8 and UTF-16 conversion for the texts a host hands to the module
// and shows of its answers.
#pragma once

#include <string>
#include <string_view>

namespace hostkit {

// UTF-8 to UTF-16. Characters beyond the first plane become a surrogate
// pair. Bytes that are no well-formed UTF-8 (overlong forms, surrogates,
// points past U+10FFFF, truncated sequences, stray continuation bytes)
// become U+FFFD, one for each maximal subpart: the longest start of a
// well-formed sequence, or a single byte that starts none. So "\xE2\x82x"
// gives U+FFFD then "x", and "\xC0\xAF" gives two U+FFFD.
std::u16string utf16(std::string_view utf8_text);

// UTF-16 to UTF-8. A surrogate that is not part of a pair becomes U+FFFD.
std::string utf8(std::u16string_view text);

} // namespace hostkit
