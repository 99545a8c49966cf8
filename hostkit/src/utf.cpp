// UTF-8 and UTF-16 by the well-formed byte sequences of the Unicode
// standard (its table of well-formed UTF-8). Anything else becomes U+FFFD,
// one for each maximal subpart: the longest start of a well-formed
// sequence, or a single byte that starts none. The byte that breaks a
// sequence is not swallowed; it is read again as the start of the next.
#include "hostkit/utf.h"

#include <cstdint>

namespace hostkit {

namespace {

constexpr char16_t replacement = u'\xFFFD';

struct Lead {
    size_t length;       // 0 for a byte that starts no sequence
    unsigned char low;   // the second byte's range: it excludes overlong
    unsigned char high;  // forms, surrogates and points past U+10FFFF
};

Lead lead_of(unsigned char byte)
{
    if (byte < 0x80) return {1, 0, 0};
    if (byte < 0xC2) return {0, 0, 0}; // a continuation byte, or overlong C0/C1
    if (byte < 0xE0) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte < 0xF0) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte < 0xF4) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// The payload bits of a lead byte of a sequence of `length` bytes.
constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};

void append_point(std::u16string &text, char32_t point)
{
    if (point >= 0x10000) {
        point -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (point >> 10));
        text += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    } else {
        text += static_cast<char16_t>(point);
    }
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

} // namespace

std::u16string utf16(std::string_view utf8_text)
{
    std::u16string text;
    text.reserve(utf8_text.size());
    const auto *data = reinterpret_cast<const unsigned char *>(utf8_text.data());
    const size_t size = utf8_text.size();
    for (size_t pos = 0; pos < size;) {
        const Lead lead = lead_of(data[pos]);
        if (lead.length == 0) {
            text += replacement;
            ++pos;
            continue;
        }
        char32_t point = data[pos] & lead_bits[lead.length];
        size_t taken = 1;
        for (; taken < lead.length && pos + taken < size; ++taken) {
            const unsigned char byte = data[pos + taken];
            const bool fits = taken == 1 ? byte >= lead.low && byte <= lead.high
                                         : (byte & 0xC0) == 0x80;
            if (!fits) break;
            point = point << 6 | (byte & 0x3F);
        }
        pos += taken;
        if (taken == lead.length) append_point(text, point);
        else text += replacement;
    }
    return text;
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (is_high_surrogate(c) || is_low_surrogate(c))
            c = replacement;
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
