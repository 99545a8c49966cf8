// The host kit's UTF-8 and UTF-16 conversion: every code point both ways,
// the byte forms of the boundaries of each sequence length, and malformed
// input of every kind, which becomes U+FFFD (one per maximal subpart) and
// never another character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/utf.h"

namespace {

using hostkit::utf16;
using hostkit::utf8;

// The UTF-16 form of one code point, by the definition of surrogates.
std::u16string units_of(char32_t point)
{
    // A point in the surrogate range would come back as a single lone surrogate, so callers leave
    // U+D800 to U+DFFF out.
    if (point < 0x10000) return std::u16string(1, static_cast<char16_t>(point));
    // The offset has 20 bits: the upper ten go to the high surrogate, the lower ten to the low
    // one. U+1F600 gives 0xF600, whose halves 0x3D and 0x200 make D83D DE00.
    const char32_t offset = point - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)),
            static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

// The limits are the largest values that 7, 11 and 16 payload bits hold, plus one. The length is
// worked out apart from the converter, so it can be checked against it.
size_t utf8_length(char32_t point)
{
    return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
}

std::string hex(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        // Where char is signed, a byte from 0x80 up would be negative and index before the digit
        // table.
        const auto b = static_cast<unsigned char>(c);
        // The braces build a string of two characters, and a space precedes every pair but the
        // first: the bytes of U+0080 come out as "C2 80".
        text += (text.empty() ? "" : " ") + std::string{digits[b >> 4], digits[b & 15]};
    }
    return text;
}

TEST(Utf, EveryCodePointRoundTripsBothWays)
{
    int failures = 0;
    // Ten failures end the loop, so that a broken conversion does not report over a million
    // points.
    for (char32_t point = 0; point <= 0x10FFFF && failures < 10; ++point) {
        // Surrogates are no characters and have no UTF-8 form; alone in UTF-16 they become U+FFFD
        // and would not round-trip.
        if (point >= 0xD800 && point < 0xE000) continue;
        const std::u16string units = units_of(point);
        const std::string bytes = utf8(units);
        // The length is checked as well because a round trip alone would also succeed with an
        // overlong form that both directions agreed on.
        const bool right = bytes.size() == utf8_length(point) && utf16(bytes) == units;
        if (!right) {
            ++failures;
            ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(point) << " gives "
                          << hex(bytes);
        }
    }
}

TEST(Utf, BoundariesOfEachSequenceLengthAndTheReportedScripts)
{
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    // The last row builds its zero with the counting constructor, since a string made from a plain
    // literal would end at the zero and test an empty text.
    const Case cases[] = {
        {u"\x7F", "\x7F"},
        {u"\x80", "\xC2\x80"},
        {u"\x7FF", "\xDF\xBF"},
        {u"\x800", "\xE0\xA0\x80"},
        {u"\xD7FF", "\xED\x9F\xBF"},
        {u"\xE000", "\xEE\x80\x80"},
        {u"\xFFFD", "\xEF\xBF\xBD"},
        {u"\xFFFF", "\xEF\xBF\xBF"},
        {u"\U00010000", "\xF0\x90\x80\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {u"µΩ", "\xC2\xB5\xCE\xA9"},
        {u"привет", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {u"שלום", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {u"電容", "\xE9\x9B\xBB\xE5\xAE\xB9"},
        {u"график.svg", "\xD0\xB3\xD1\x80\xD0\xB0\xD1\x84\xD0\xB8\xD0\xBA.svg"},
        {std::u16string(1, u'\0') + u"a", std::string(1, '\0') + "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(utf8(c.text), c.bytes);
        EXPECT_EQ(utf16(c.bytes), c.text);
    }
}

// Malformed input on one side, and what the other side must be.
struct Malformed {
    const char *what;
    // Input in the UTF-8 test, where the text is the expected result; in the surrogate test the
    // roles are swapped.
    std::string bytes;
    std::u16string text;
};

TEST(Utf, MalformedUtf8BecomesOneReplacementPerMaximalSubpart)
{
    // A subpart lasts as long as the bytes could still begin a valid sequence. E2 82 could, so
    // both give one U+FFFD; E0 80 could not, as E0 needs A0 to BF next, so each byte gives its
    // own. The byte that breaks a sequence is read afresh: after F0 9F, the lead E2 still starts a
    // whole euro sign.
    const Malformed cases[] = {
        {"overlong two bytes", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong two bytes, highest", "\xC1\xBF", u"\xFFFD\xFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"overlong three bytes, highest", "\xE0\x9F\xBF", u"\xFFFD\xFFFD\xFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"overlong four bytes, highest", "\xF0\x8F\xBF\xBF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"high surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"low surrogate", "\xED\xBF\xBF", u"\xFFFD\xFFFD\xFFFD"},
        {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80",
         u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"lead past F4", "\xF5\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"bytes FE and FF", "a\xFE\xFFz", u"a\xFFFD\xFFFDz"},
        {"two of three bytes, then text", "\xE2\x82x", u"\xFFFDx"},
        {"one of two bytes at the end", "ab\xC2", u"ab\xFFFD"},
        {"three of four bytes at the end", "\xF0\x9F\x98", u"\xFFFD"},
        {"two of four bytes, then a lead", "\xF0\x9F\xE2\x82\xAC", u"\xFFFD€"},
        {"broken at the third byte", "\xE2\x28\xA1", u"\xFFFD(\xFFFD"},
        {"stray continuation byte", "a\x80z", u"a\xFFFDz"},
        {"stray continuation bytes", "\x80\xBF\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"continuation after a whole sequence", "\xD0\xBF\x80", u"п\xFFFD"},
        {"lead followed by a lead", "\xD0\xD0\xBF", u"\xFFFDп"},
    };
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf16(c.bytes), c.text);
    }
}

TEST(Utf, LoneUtf16SurrogatesBecomeReplacements)
{
    // Some literals are split before "b", which would otherwise be taken as a further digit of the
    // hex escape. In the last row the first high surrogate is replaced and the second still pairs
    // with the low one, giving U+1F600.
    const Malformed cases[] = {
        {"high alone", "\xEF\xBF\xBD", u"\xD800"},
        {"low alone", "\xEF\xBF\xBD", u"\xDFFF"},
        {"high at the end", "a\xEF\xBF\xBD", u"a\xD83D"},
        {"high before a letter", "\xEF\xBF\xBD" "b", u"\xDBFF" u"b"},
        {"low before high", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"},
        {"two highs, then a low", "\xEF\xBF\xBD\xF0\x9F\x98\x80", u"\xD83D\xD83D\xDE00"},
    };
    // Checked in one direction only: U+FFFD does not convert back to the surrogate it replaced.
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8(c.text), c.bytes);
    }
}

} // namespace
