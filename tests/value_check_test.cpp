// CtlValCompo: the checks and replacements of a value list, the rounding
// to an E-series, the write-back within the capacity, and the library's
// functions missing or failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_support.h"
#include "dovrel/dovrel.h"
#include "support/guarded_buffer.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

// The worked examples: a capacitance, the series, and the text of the
// rounded value that goes to StrToStrVix.
struct Rounding {
    std::u16string capacitance;
    std::u16string series;
    std::u16string text;
};
const Rounding worked_examples[] = {
    {u"1e-5", u"E24", u"1E-5"},
    {u"1e-5", u"E192", u"1E-5"},
    {u"4.7e-6", u"E24", u"4.7E-6"},
    {u"1.4e-5", u"E24", u"1.3E-5"},  // 14 halfway between 13 and 15
    {u"1.1e-5", u"E12", u"1E-5"},    // 11 halfway between 10 and 12
    {u"9.1e-6", u"E12", u"8.2E-6"},  // 91 halfway between 82 and the top
    {u"9.5e-6", u"E12", u"1E-5"},    // above that: the next decade
    {u"1.7e-5", u"E3", u"2.2E-5"},
    {u"7.5e-6", u"E3", u"1E-5"},
    {u"0.5", u"E24", u"0.51"},
    {u"0.999", u"E24", u"1"},
    {u"0.0068", u"E12", u"0.0068"},
    {u"3.3e-6", u"E48", u"3.32E-6"},
    {u"9.2e-6", u"E96", u"9.09E-6"}, // 920 halfway between 909 and 931
    {u"9.2e-6", u"E192", u"9.2E-6"}, // IEC 60063 lists 920
    {u"1e-12", u"E24", u"1E-12"},
};

std::u16string list_of(const Rounding &row) { return row.capacitance + u";0;" + row.series + u";"; }

class ValueCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_host(window);
        window.clear();
    }
    void TearDown() override { EXPECT_TRUE(window.texts().empty()); }
    ErrorWindow window;
};

TEST_F(ValueCheck, WorkedExamplesAreRoundedAndNormalised)
{
    for (const Rounding &row : worked_examples) {
        const auto expected = normalised(row.text);
        ASSERT_TRUE(expected) << utf8(row.text);
        EXPECT_EQ(check_list(list_of(row), 0), *expected + u";0;" + row.series + u";")
            << utf8(list_of(row));
    }
}

TEST_F(ValueCheck, TypedHalfRoundsToEvenInEveryDecade)
{
    // The same typed mantissa goes the same way whatever its decade.
    const Rounding ties[] = {
        {u"10.5µ", u"E24", u"1E-5"},    {u"10.5m", u"E24", u"0.01"},
        {u"10.5p", u"E24", u"1E-11"},   {u"105n", u"E24", u"1E-7"},
        {u"12.5n", u"E24", u"1.2E-8"},  {u"125µ", u"E24", u"0.00012"},
        {u"16.5µ", u"E12", u"1.5E-5"},  {u"165µ", u"E12", u"0.00015"},
        {u"34.5p", u"E3", u"2.2E-11"},  {u"345µ", u"E3", u"0.00022"},
        {u"1.005µ", u"E192", u"1E-6"},  {u"1.015m", u"E192", u"0.00102"},
    };
    for (const Rounding &row : ties) {
        const auto expected = normalised(row.text);
        ASSERT_TRUE(expected) << utf8(row.text);
        EXPECT_EQ(check_list(list_of(row), 0), *expected + u";0;" + row.series + u";")
            << utf8(list_of(row));
    }
}

TEST_F(ValueCheck, BadValuesAreReplacedByTheDefaults)
{
    struct Case {
        std::u16string list;
        std::u16string expected;
    } cases[] = {
        // A refused, zero or negative capacitance becomes 10µ, rounded.
        {u"abc;0;E24;", u"10µ;0;E24;"},
        {u"0;0;E24;", u"10µ;0;E24;"},
        {u"-1µ;0;E24;", u"10µ;0;E24;"},
        {u";0;;", u"10µ;0;;"},
        // No number, infinite, beyond a double's range, or a zero of
        // either sign.
        {u"nan;nan;E24;", u"10µ;0;E24;"},
        {u"NaN;-NaN;;", u"10µ;0;;"},
        {u"inf;-inf;;", u"10µ;0;;"},
        {u"1E400;1E400;E24;", u"10µ;0;E24;"},
        {u"-0;-0;E24;", u"10µ;0;E24;"},
        {u"1E-400;0;E24;", u"10µ;0;E24;"},
        // A refused or negative maximum voltage becomes 0; others are
        // normalised.
        {u"10µ;-5;E24;", u"10µ;0;E24;"},
        {u"10µ;x;E24;", u"10µ;0;E24;"},
        {u"10µ;1000;E24;", u"10µ;1k;E24;"},
        // An unknown series name becomes E24 and the value is rounded with
        // it (with E12, 11µ would give 10µ).
        {u"11µ;0;e12;", u"11µ;0;E24;"},
        {u"11µ;0; E12;", u"11µ;0;E24;"},
        {u"11µ;0;E12 ;", u"11µ;0;E24;"},
        {u"11µ;0;E 12;", u"11µ;0;E24;"},
        {u"11µ;0;E12;", u"10µ;0;E12;"},
        // An empty series means no rounding.
        {u"1.23e-5;0;;", u"12.3µ;0;;"},
        // One farad or more empties the series and is not rounded.
        {u"1;0;E24;", u"1;0;;"},
        {u"2.7;0;E3;", u"2.7;0;;"},
        {u"1.5k;0;E192;", u"1.5k;0;;"},
    };
    for (const auto &c : cases) EXPECT_EQ(check_list(c.list, 0), c.expected) << utf8(c.list);
}

TEST_F(ValueCheck, PositionOfAVariableCapacitor)
{
    struct Case {
        std::u16string typed;
        std::u16string kept;
    } cases[] = {
        {u"0", u"50"},      {u"100", u"100"}, {u"100.5", u"50"},   {u"", u"50"},
        {u"1e2", u"1e2"},   {u"0.5", u"0.5"}, {u" +25 ", u" +25 "}, {u"-5", u"50"},
        {u"5k", u"50"},     {u"50%", u"50"},  {u"1e", u"50"},       {u"1e-400", u"50"},
        {u"nan", u"50"},    {u"inf", u"50"},  {u"1e999", u"50"},    {u"-0", u"50"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(check_list(u"10µ;0;E24;" + c.typed + u";", 2), u"10µ;0;E24;" + c.kept + u";")
            << utf8(c.typed);
    }
    if (locale_separator() == u'.') {
        EXPECT_EQ(check_list(u"10µ;0;E24;50,5;", 2), u"10µ;0;E24;50;");
    }
}

TEST_F(ValueCheck, ItemsBeyondTheVariantsComeBackAsTheyWere)
{
    EXPECT_EQ(check_list(u"10µ;0;E24;junk;", 0), u"10µ;0;E24;junk;");
    EXPECT_EQ(check_list(u"10µ;0;E24;0;", 1), u"10µ;0;E24;0;");
    EXPECT_EQ(check_list(u"10µ;0;E24;50;x;;", 2), u"10µ;0;E24;50;x;;");
    // Only variant 2 checks a position.
    for (int32_t variant : {INT32_MIN, -1, 3, INT32_MAX})
        EXPECT_EQ(check_list(u"10µ;0;E24;x;", variant), u"10µ;0;E24;x;") << variant;
    // Text after the last ";" is not an item.
    EXPECT_EQ(check_list(u"10µ;0;E24;50", 0), u"10µ;0;E24;");
}

TEST_F(ValueCheck, ListWithTooFewItemsIsLeftAsItWas)
{
    struct Case {
        std::u16string list;
        int32_t variant;
        int32_t capacity;
    } cases[] = {
        {u"", 0, 200},           {u"abc;", 0, 200},         {u"abc;x;", 1, 200},
        {u"abc;x;E7;", 2, 200},  {u"abc;x;E7;50", 2, 200},  // unterminated
        {u"abc;x;E7;", 0, 7},    // only "abc;x;E" is read
        {u"abc;x;E7;", 0, 0},    {u"abc;x;E7;", 0, -1},     {u"abc;x;E7;", 0, INT32_MIN},
        {u"10µ;0;E24;50;60", 2, 10}, // the fourth item lies past the capacity
    };
    for (const auto &c : cases) {
        EXPECT_EQ(check_list(c.list, c.variant, c.capacity), c.list) << utf8(c.list);
        EXPECT_TRUE(lock_is_free());
    }
    // Nothing is read, so not even a null list is touched.
    CtlValCompo(nullptr, 0, 2, DOVREL_LANGUAGE_ENGLISH);
    CtlValCompo(nullptr, INT32_MIN, 0, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_TRUE(lock_is_free());
}

TEST_F(ValueCheck, CorrectedListIsCutToTheCapacity)
{
    // 10µ;0;E24; has 10 characters: the first item with its ";" gets at
    // most capacity - 1 of them, the whole at most capacity.
    EXPECT_EQ(check_list(u"x;0;E24;", 0, 8), u"10µ;0;E2");
    EXPECT_EQ(check_list(u";;;", 0, 3), u"100");
    EXPECT_EQ(check_list(u"x;0;;", 0, 5), u"10µ;0");
    EXPECT_EQ(check_list(u"abc;0;E24;", 0, 10), u"10µ;0;E24;");
    // The list ends where the capacity does.
    EXPECT_EQ(check_list(u"10µ;0;E24;50;60", 0, 11), u"10µ;0;E24;");

    // The largest capacity: the list is read up to its terminator.
    Guarded<char16_t> buffer(64, u'#');
    buffer.put(u"4.7u;0;E6;");
    CtlValCompo(buffer.data(), INT32_MAX, 0, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(buffer.text(), u"4.7µ;0;E6;");
    EXPECT_TRUE(buffer.untouched_from(buffer.text().size() + 1));
}

TEST_F(ValueCheck, ItemMustFitTheScratchBuffer)
{
    // 4999 characters are the most that reach the library; one more and
    // the item is refused like a malformed one.
    const std::u16string fits = std::u16string(4997, u' ') + u"1µ";
    const std::u16string too_long = u' ' + fits;
    EXPECT_EQ(check_list(fits + u";0;;", 0, 6000), u"1µ;0;;");
    EXPECT_EQ(check_list(too_long + u";0;;", 0, 6000), u"10µ;0;;");
    EXPECT_EQ(check_list(u"1µ;" + too_long + u";;", 0, 6000), u"1µ;0;;");
}

TEST_F(ValueCheck, LanguageIsStoredOnceTheFunctionsAreFound)
{
    char16_t list[32] = u"10µ;0;E24;";
    CtlValCompo(list, 31, 0, 17);
    EXPECT_EQ(unit_text_of_current_language(), u"Fの");
}

// ----------------------------------------------------------- the probe

class ValueCheckWithProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(probe.loaded());
        probe.register_with(window);
    }
    void TearDown() override { register_host(window); }
    static Probe probe;
    ErrorWindow window;
};
Probe ValueCheckWithProbe::probe("conversion_probe");

TEST_F(ValueCheckWithProbe, RoundedValueIsHandedOverAsText)
{
    for (const Rounding &row : worked_examples) {
        probe.register_with(window);
        check_list(list_of(row), 0);
        const std::vector<std::u16string> handed = probe.handed_texts();
        // Items 0 and 1 on entry, then the rounded value.
        ASSERT_EQ(handed.size(), 3u) << utf8(list_of(row));
        EXPECT_EQ(handed[0], row.capacitance);
        EXPECT_EQ(handed[1], u"0");
        EXPECT_EQ(handed[2], row.text) << utf8(list_of(row));
    }
    EXPECT_EQ(probe.handed_max_lengths(), std::vector<int32_t>(3, 5000));
}

TEST_F(ValueCheckWithProbe, RoundingRunsAlsoOnAPreferredValue)
{
    check_list(u"4.7µ;0;E6;", 0);
    EXPECT_EQ(probe.handed_texts(), (std::vector<std::u16string>{u"4.7µ", u"0", u"4.7E-6"}));
    probe.register_with(window);
    check_list(u"4.7µ;0;;", 0);
    EXPECT_EQ(probe.handed_texts().size(), 2u); // no series, no rounding
}

TEST_F(ValueCheckWithProbe, FailureWhileTheSeriesIsCheckedGivesTheDefaults)
{
    // The third value conversion is the one of the series check.
    probe.fail_at_value_call(3);
    EXPECT_EQ(check_list(u"4.7µ;1k;E12;", 0), u"10µ;1k;E24;");
    EXPECT_EQ(probe.handed_texts().back(), u"1E-5");
    probe.fail_at_value_call(3);
    EXPECT_EQ(check_list(u"2;1k;;", 0), u"10µ;1k;E24;");
}

TEST_F(ValueCheckWithProbe, FailureInsideTheLibraryElsewhereEndsTheCall)
{
    probe.fail_at_value_call(1); // the capacitance on entry
    std::u16string list = u"4.7µ;1k;E12;";
    const auto failure = failure_of([&] { CtlValCompo(list.data(), 12, 0, DOVREL_LANGUAGE_ENGLISH); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, 0xE0C0FFEEu); // the library's own code
    EXPECT_EQ(list, u"4.7µ;1k;E12;");
    EXPECT_TRUE(lock_is_free());
}

TEST_F(ValueCheckWithProbe, LibraryTextOfTheFullLengthIsTakenWhole)
{
    // The library may rewrite up to 5000 characters, then its zero: here
    // 5000 zeros, which the maximum voltage accepts.
    probe.fill_to_max(true);
    const std::u16string result = check_list(u"1µ;0;;", 0, 20000);
    EXPECT_EQ(result, u"10µ;" + std::u16string(5000, u'0') + u";;");
}

TEST(ValueCheckWithoutFunctions, ReportsTheMissingFunctionAndChangesNothing)
{
    ErrorWindow window;
    Probe without_normalise("probe_without_normalise");
    Probe without_value("probe_without_value");
    ASSERT_TRUE(without_normalise.loaded() && without_value.loaded());
    const std::u16string list = u"abc;x;E7;";

    without_normalise.register_with(window);
    char16_t catalogue[100];
    GetCompo(catalogue, 99, 17, 0); // the current language is now 17
    window.clear();
    EXPECT_EQ(check_list(list, 0, 200, DOVREL_LANGUAGE_ENGLISH), list);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{u"0101;Dovrel.dll; StrToStrVix=NIL, error = 3"});
    EXPECT_EQ(unit_text_of_current_language(), u"Fの"); // not stored
    EXPECT_TRUE(lock_is_free());

    without_value.register_with(window);
    window.clear();
    EXPECT_EQ(check_list(list, 2, 200, DOVREL_LANGUAGE_ENGLISH), list);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 4"});
    EXPECT_TRUE(lock_is_free());

    register_host(window);
}

// -------------------------------------------------------------- locale

TEST(LocaleSeparator, CommaLocaleFormatsAndReadsWithAComma)
{
    CommaLocale locale;
    if (!locale.comma()) GTEST_SKIP() << "no locale with a \",\" separator";
    ErrorWindow window;
    Probe probe("conversion_probe");
    ASSERT_TRUE(probe.loaded());
    probe.register_with(window);

    // 4,6µ rounds to 47 with E12; the library gets that value with ",".
    EXPECT_EQ(check_list(u"4,6µ;0;E12;", 0), u"4,7µ;0;E12;");
    EXPECT_EQ(probe.handed_texts().back(), u"4,7E-6");
    EXPECT_EQ(check_list(u"4,7e-6;0;E24;", 0), u"4,7µ;0;E24;");
    EXPECT_EQ(probe.handed_texts().back(), u"4,7E-6");
    EXPECT_EQ(check_list(u"0,5;0;E24;", 0), *normalised(u"0,51") + u";0;E24;");

    EXPECT_EQ(check_list(u"10µ;0;E24;50,5;", 2), u"10µ;0;E24;50,5;");
    EXPECT_EQ(check_list(u"10µ;0;E24;50.5;", 2), u"10µ;0;E24;50;");
    register_host(window);
}

} // namespace
