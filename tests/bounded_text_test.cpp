// The bounded copy-and-append of texts into a caller's buffer, and the
// bounded append to a text already there.
#include <gtest/gtest.h>

#include <string>

#include "platform/check_failure.h"
#include "text/bounded_text.h"

namespace {

using dovrel::text::append_within;
using dovrel::text::BoundedText;

// Behind the capacity + 1 units that may be written lie seven "#": capacity 3 makes 11 units, of
// which 4 to 10 must stay "#".
std::u16string build(int32_t capacity, std::initializer_list<std::u16string_view> pieces)
{
    std::u16string buffer(static_cast<size_t>(capacity) + 8, u'#');
    BoundedText text(buffer.data(), capacity);
    for (auto piece : pieces) text.append(piece);
    EXPECT_EQ(buffer[text.length()], u'\0');
    // Nothing is written past capacity + 1 units.
    EXPECT_EQ(buffer.substr(static_cast<size_t>(capacity) + 1), std::u16string(7, u'#'));
    return buffer.substr(0, text.length());
}

// However long it is, the first piece gets at most capacity - 1 units: at 5 it is cut to "PCap"
// and "I" follows, at 1 nothing of it is left. Its 12 units fit whole from capacity 13 on.
TEST(BoundedText, FirstPieceLeavesOneUnitForTheRest)
{
    struct Case {
        int32_t capacity;
        std::u16string expected;
    } cases[] = {
        {100, u"PCapacitors;IStandard;"},
        {5, u"PCapI"},
        {1, u"I"},
        {12, u"PCapacitorsI"},
        {13, u"PCapacitors;I"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(build(c.capacity, {u"PCapacitors;", u"IStandard;"}), c.expected) << c.capacity;
}

TEST(BoundedText, LaterPiecesAreDroppedOnceFull)
{
    // "ab" just fits the first piece's limit of 2, "c" takes the last unit and "ef" adds nothing.
    EXPECT_EQ(build(3, {u"ab", u"cd", u"ef"}), u"abc");
    // An empty first piece still counts as the first, so "xyz" may fill all 3 units.
    EXPECT_EQ(build(3, {u"", u"", u"xyz"}), u"xyz");
}

TEST(BoundedText, PieceOfSeveralPartsIsCutAsOne)
{
    std::u16string buffer(8, u'#');
    BoundedText text(buffer.data(), 5);
    // The parts share the first piece's limit of 4: "abcdef" becomes "abcd", and the fifth unit
    // goes to "x".
    text.append_piece({u"ab", u"cd", u"ef"}).append(u"xy");
    EXPECT_EQ(buffer.substr(0, 6), std::u16string(u"abcdx\0", 6));
    EXPECT_EQ(buffer.substr(6), u"##");
}

TEST(BoundedText, CapacityBelowOneFails)
{
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    auto code_of = [&](int32_t capacity) -> uint32_t {
        try {
            BoundedText text(buffer, capacity);
        } catch (const dovrel::CheckFailure &failure) {
            return failure.code();
        }
        return 0;
    };
    EXPECT_EQ(code_of(0), DOVREL_FAILURE_RANGE);
    EXPECT_EQ(code_of(-1), DOVREL_FAILURE_RANGE);
    // INT32_MIN - 1 has no int32_t value, hence another code than for 0 and -1.
    EXPECT_EQ(code_of(INT32_MIN), DOVREL_FAILURE_OVERFLOW);
    EXPECT_EQ(buffer[0], u'#');
}

TEST(AppendWithin, AddsBehindTheTextWithinTheCapacity)
{
    struct Case {
        std::u16string before; // "#" marks units without a zero
        size_t capacity;
        std::u16string after;
    } cases[] = {
        {std::u16string(u"ab\0####", 7), 5, std::u16string(u"abxyz\0##", 7)},
        {std::u16string(u"ab\0####", 7), 3, std::u16string(u"abx\0###", 7)},
        {std::u16string(u"abc\0###", 7), 3, std::u16string(u"abc\0###", 7)},
        // No zero within the capacity: full, and nothing beyond it is read.
        {std::u16string(u"abcd###", 7), 3, std::u16string(u"abcd###", 7)},
        {std::u16string(u"\0######", 7), 0, std::u16string(u"\0######", 7)},
    };
    for (const auto &c : cases) {
        std::u16string buffer = c.before;
        // The capacity leaves out the zero: at 3, "ab" takes only "x" and the zero lands at index
        // 3.
        append_within(buffer.data(), c.capacity, u"xyzw");
        EXPECT_EQ(buffer, c.after) << c.capacity;
    }
}

} // namespace
