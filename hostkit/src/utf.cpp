#include "hostkit/utf.h"

#include <cstdint>

namespace hostkit {

std::u16string utf16(std::string_view utf8_text)
{
    std::u16string text;
    const auto *data = reinterpret_cast<const unsigned char *>(utf8_text.data());
    const size_t size = utf8_text.size();
    for (size_t pos = 0; pos < size;) {
        const unsigned char lead = data[pos];
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30                                     ? 4
                                                                                      : 0;
        bool valid = length != 0 && pos + length <= size;
        char32_t point = length == 1 ? lead : lead & (0x3F >> length);
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (data[pos + k] & 0xC0) == 0x80;
            point = point << 6 | (data[pos + k] & 0x3F);
        }
        if (!valid) {
            text += static_cast<char16_t>(lead);
            ++pos;
            continue;
        }
        pos += length;
        if (point >= 0x10000) {
            point -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (point >> 10));
            text += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else {
            text += static_cast<char16_t>(point);
        }
    }
    return text;
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace hostkit
