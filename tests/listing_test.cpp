// PrintCompo: the listing lines, the identity line, the end flag and the
// failures of a bad line number or capacity.
#include <gtest/gtest.h>

#include <string>

#include "catalogue_support.h"
#include "dovrel/dovrel.h"
#include "support/guarded_buffer.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

// The defaults are sentinels: the tests expect -1.0 or 0.0 for the doubles and 0 or 1 for the
// flag, so a 7 that survives shows PrintCompo never wrote that field.
struct Line {
    std::u16string text;
    double first = 7.0; // untouched values
    double second = 7.0;
    uint8_t end_flag = 7;
};

// PrintCompo into a buffer of `capacity` units and guard units behind it.
Line print(int32_t line, uint16_t language = DOVREL_LANGUAGE_ENGLISH, int32_t capacity = 200)
{
    Line out;
    // PrintCompo is told `capacity` only, not the eight extra units. Capacities that are meant to
    // fail don't go through here: a negative one would wrap in the size_t cast, so those tests
    // call PrintCompo directly.
    std::u16string buffer(static_cast<size_t>(capacity) + 8, u'#');
    EXPECT_EQ(PrintCompo(0, buffer.data(), capacity, line, language, 0, &out.first, &out.second,
                         &out.end_flag),
              0);
    EXPECT_EQ(buffer.substr(static_cast<size_t>(capacity)), std::u16string(8, u'#'))
        << "written past capacity units";
    // An empty line still writes its terminator over the first '#', so it comes back as "" and
    // stays distinct from a call that wrote nothing.
    out.text = buffer[0] == u'#' ? u"(untouched)" : buffer.c_str();
    return out;
}

// Builds the expected line from what Identity returns instead of a fixed string. Each text is a
// length byte followed by that many characters, so 255 characters need 256 bytes. The line takes
// them in the order 4, 1, 2, 3, 0, joined by single spaces.
std::u16string identity_line()
{
    uint8_t t[5][256];
    Identity(t[0], 255, t[1], 255, t[2], 255, t[3], 255, t[4], 255);
    const auto text = [&](int i) { return std::u16string(t[i] + 1, t[i] + 1 + t[i][0]); };
    return text(4) + u" " + text(1) + u" " + text(2) + u" " + text(3) + u" " + text(0);
}

TEST(Listing, LinesInEnglish)
{
    struct Case {
        int32_t line;
        std::u16string text;
        double first;
    } cases[] = {
        {0, u"Components Dovrel: Capacitors:", -1.0},
        {1, u"Standard", 0.0},
        {2, u"Polarity capacitor", 0.0},
        {3, u"Variable", 0.0},
        {4, identity_line(), 0.0},
    };
    for (const auto &c : cases) {
        const Line got = print(c.line);
        EXPECT_EQ(got.text, c.text) << c.line;
        EXPECT_EQ(got.first, c.first) << c.line;
        // The second number is -1.0 on every line, while the first is -1.0 on the heading alone
        // and 0.0 on the others.
        EXPECT_EQ(got.second, -1.0) << c.line;
        EXPECT_EQ(got.end_flag, 0) << c.line;
    }
    // Module name, initials (3), version, web address (17), description.
    const std::u16string identity = identity_line();
    // The offsets follow from the lengths: "Dovrel " fills 0 to 6, the initials 7 to 9, " V16.0 "
    // 10 to 16 and the web address 17 to 33, so the description's leading space is at 34.
    EXPECT_EQ(identity.substr(0, 7), u"Dovrel ");
    EXPECT_EQ(identity.substr(10, 7), u" V16.0 ");
    EXPECT_EQ(identity.substr(34), u" Composant Capacite");
}

TEST(Listing, PastTheIdentityLineOnlyTheEndFlagIsSet)
{
    for (int32_t line : {5, 1000, INT32_MAX}) {
        const Line got = print(line);
        EXPECT_EQ(got.text, u"(untouched)") << line;
        EXPECT_EQ(got.first, 7.0) << line;
        EXPECT_EQ(got.second, 7.0) << line;
        EXPECT_EQ(got.end_flag, 1) << line;
    }
    // The capacity is not tested then.
    for (int32_t capacity : {0, INT32_MIN}) {
        Line got;
        EXPECT_EQ(failure_of([&] {
                      // The null buffer shows as well that no text is written for such a line, not
                      // even a terminator.
                      PrintCompo(0, nullptr, capacity, 5, DOVREL_LANGUAGE_ENGLISH, 0, &got.first, &got.second,
                                 &got.end_flag);
                  }),
                  std::nullopt);
        EXPECT_EQ(got.end_flag, 1);
    }
}

TEST(Listing, LinesInTheCallsLanguage)
{
    EXPECT_EQ(print(0, 12).text, u"Components Dovrel: Capacités:");
    EXPECT_EQ(print(1, 12).text, u"Simple");
    EXPECT_EQ(print(0, 8).text, u"Components Dovrel: Capacitors:");
    EXPECT_EQ(print(3, 8).text, u"Variable");

    // The catalogue text's call stores the language.
    ErrorWindow window;
    register_host(window, DOVREL_LANGUAGE_ENGLISH);
    print(5, 17);
    EXPECT_EQ(unit_text_of_current_language(), u"Fの");
}

TEST(Listing, LineIsCutToCapacityLessOne)
{
    // The capacity includes the terminator: 10 leaves nine units, which cuts "Components" to
    // "Component", and 1 leaves room for the terminator alone.
    EXPECT_EQ(print(0, DOVREL_LANGUAGE_ENGLISH, 10).text, u"Component");
    EXPECT_EQ(print(2, DOVREL_LANGUAGE_ENGLISH, 1).text, u"");
    EXPECT_EQ(print(4, DOVREL_LANGUAGE_ENGLISH, 7).text, u"Dovrel");

    // The largest capacity: the line is written whole and nothing more.
    Guarded<char16_t> buffer(64, u'#');
    Line got;
    PrintCompo(0, buffer.data(), INT32_MAX, 0, DOVREL_LANGUAGE_ENGLISH, 0, &got.first, &got.second, &got.end_flag);
    EXPECT_EQ(buffer.text(), u"Components Dovrel: Capacitors:");
    // The text has 30 units and its terminator is at index 30, so everything from 31 must still be
    // '#'. Padding up to the capacity would show here.
    EXPECT_TRUE(buffer.untouched_from(buffer.text().size() + 1));
}

TEST(Listing, BadLineOrCapacityFails)
{
    // A capacity of 0 or -1 is a range failure, but INT32_MIN is an overflow: one less than it
    // doesn't fit in 32 bits, whereas -1 less one is just -2.
    struct Case {
        int32_t line;
        int32_t capacity;
        uint32_t failure;
    } cases[] = {
        {-1, 100, DOVREL_FAILURE_RANGE},    {INT32_MIN, 100, DOVREL_FAILURE_RANGE},
        {0, 0, DOVREL_FAILURE_RANGE},       {3, -1, DOVREL_FAILURE_RANGE},
        {4, 0, DOVREL_FAILURE_RANGE},       {1, INT32_MIN, DOVREL_FAILURE_OVERFLOW},
        {4, INT32_MIN, DOVREL_FAILURE_OVERFLOW},
    };
    for (const auto &c : cases) {
        char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
        double first = 7.0, second = 7.0;
        uint8_t end_flag = 7;
        EXPECT_EQ(failure_of([&] {
                      PrintCompo(0, buffer, c.capacity, c.line, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end_flag);
                  }),
                  c.failure)
            << c.line << " " << c.capacity;
        // A failing call must leave every output as the caller had it, and must have released the
        // lock by the time the failure arrives.
        EXPECT_EQ(buffer[0], u'#');
        EXPECT_EQ(first, 7.0);
        EXPECT_EQ(second, 7.0);
        EXPECT_EQ(end_flag, 7);
        EXPECT_TRUE(lock_is_free());
    }
}

} // namespace
