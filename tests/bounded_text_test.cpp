// The bounded copy-and-append of texts into a caller's buffer.
#include <gtest/gtest.h>

#include <string>

#include "platform/check_failure.h"
#include "text/bounded_text.h"

namespace {

using dovrel::text::BoundedText;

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
    EXPECT_EQ(build(3, {u"ab", u"cd", u"ef"}), u"abc");
    EXPECT_EQ(build(3, {u"", u"", u"xyz"}), u"xyz");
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
    EXPECT_EQ(code_of(INT32_MIN), DOVREL_FAILURE_OVERFLOW);
    EXPECT_EQ(buffer[0], u'#');
}

} // namespace
