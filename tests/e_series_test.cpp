// The preferred-number table and the rounding to a series, without the
// exports.
#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "series/e_series.h"
#include "series/rounding.h"

namespace {

using namespace dovrel::catalogue;

// Checks the table of preferred numbers first and then the rounding built on it. values_of copies
// out the entries that find_series selects for a name, or nothing for an unknown name. Rounding
// goes in two steps: the value's mantissa is rounded half to even, then moved to the nearest entry
// of the series. Expected results come from fixed cases and from integer arithmetic in
// nearest_entry. Several tests change the floating-point rounding mode, which is state of the
// whole thread, and must set it back before anything else computes.
std::vector<uint16_t> values_of(std::u16string_view name)
{
    const Series *series = find_series(name);
    std::vector<uint16_t> values;
    if (series != nullptr)
        for (size_t i = 0; i < series->count; ++i) values.push_back(series->value(i));
    return values;
}

TEST(PreferredNumbers, ThreeDigitPartIsTheE192Series)
{
    // 100 x 10^(k/192) rounded, except where IEC 60063 lists 920.
    for (int k = 0; k < 192; ++k) {
        const auto computed = static_cast<uint16_t>(std::lround(100 * std::pow(10.0, k / 192.0)));
        // The formula gives about 919.5, just below the half, for k = 185 and so rounds to 919;
        // the table must hold 920.
        const uint16_t expected = k == 185 ? 920 : computed;
        // The first 24 places hold the two-digit numbers, so the three-digit part starts at index
        // 24. The message counts entries from 1, hence 25 + k.
        EXPECT_EQ(preferred_numbers[24 + static_cast<size_t>(k)], expected) << "entry " << 25 + k;
    }
    EXPECT_EQ(preferred_numbers[209], 920); // entry 210
}

TEST(PreferredNumbers, SeriesTakeTheirEntries)
{
    EXPECT_EQ(values_of(u"E3"), (std::vector<uint16_t>{10, 22, 47}));
    EXPECT_EQ(values_of(u"E6"), (std::vector<uint16_t>{10, 15, 22, 33, 47, 68}));
    EXPECT_EQ(values_of(u"E12"),
              (std::vector<uint16_t>{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}));
    EXPECT_EQ(values_of(u"E24").size(), 24u);
    EXPECT_EQ(values_of(u"E24").back(), 91);
    const std::vector<uint16_t> e48 = values_of(u"E48"), e96 = values_of(u"E96"),
                                e192 = values_of(u"E192");
    ASSERT_EQ(e48.size(), 48u);
    ASSERT_EQ(e96.size(), 96u);
    ASSERT_EQ(e192.size(), 192u);
    EXPECT_EQ(e48.back(), 953);
    EXPECT_EQ(e96.back(), 976);
    EXPECT_EQ(e192.back(), 988);
    // Entry 210 belongs to E192 alone.
    EXPECT_EQ(e96[92], 909);
    // E96 takes every second three-digit entry, so its places 92 and 93 are k = 184 and k = 186.
    // The exceptional 920 at k = 185 lies between them and is skipped.
    EXPECT_EQ(e96[93], 931);
}

TEST(PreferredNumbers, OnlyTheExactNamesAreSeries)
{
    for (std::u16string_view name : {u"E3", u"E6", u"E12", u"E24", u"E48", u"E96", u"E192"})
        EXPECT_NE(find_series(name), nullptr);
    // The last name is given with its length, so the zero counts as a fourth unit and must not be
    // taken for the end of "E24".
    const std::u16string_view refused[] = {u"e12", u" E12", u"E12 ", u"E",    u"",
                                           u"E1",  u"E0192", u"E384", {u"E24\0", 4}};
    for (std::u16string_view name : refused)
        EXPECT_EQ(find_series(name), nullptr);
}

TEST(Rounding, HalfToEven)
{
    struct Case {
        // The values beside 12.5 are its neighbouring doubles: the smallest step off the half must
        // already decide the direction.
        double x, rounded;
    } cases[] = {{12.5, 12}, {13.5, 14}, {12.499999999999998, 12}, {12.500000000000002, 13},
                 {99.6, 100}, {10, 10}, {0.5, 0}};
    for (const auto &c : cases) EXPECT_EQ(round_half_even(c.x), c.rounded) << c.x;
}

TEST(Rounding, NearestEntryHalfwayGoesDown)
{
    // For 9.1e-6 in E12 the mantissa is 91, which is 9 away from both 82 and 100, so 82 wins. At
    // 95 the top of the decade is nearer, and the result stays 100 with exponent -7 instead of
    // becoming 10 with -6. In E96, 920 lies 11 from both 909 and 931 and goes to 909.
    struct Case {
        double v;
        std::u16string_view series;
        uint16_t number;
        int exponent;
    } cases[] = {
        {1e-5, u"E24", 10, -6},   {1e-5, u"E192", 100, -7}, {4.7e-6, u"E24", 47, -7},
        {1.4e-5, u"E24", 13, -6}, {1.1e-5, u"E12", 10, -6}, {9.1e-6, u"E12", 82, -7},
        {9.5e-6, u"E12", 100, -7}, {1.7e-5, u"E3", 22, -6}, {7.5e-6, u"E3", 100, -7},
        {0.5, u"E24", 51, -2},    {0.999, u"E24", 100, -2}, {0.0068, u"E12", 68, -4},
        {3.3e-6, u"E48", 332, -8}, {9.2e-6, u"E96", 909, -8}, {9.2e-6, u"E192", 920, -8},
        {1e-12, u"E24", 10, -13},
        // Above the last entry of a three-digit series: halfway to the top
        // stays, beyond it rolls over.
        {0.994, u"E192", 988, -3}, {0.995, u"E192", 1000, -3},
        {1.6e-5, u"E3", 10, -6},  {7.3e-6, u"E3", 47, -7},  {7.4e-6, u"E3", 100, -7},
    };
    for (const auto &c : cases) {
        const auto rounded = round_to_series(c.v, *find_series(c.series));
        // An empty result must stop the test here, since the next lines read through it.
        ASSERT_TRUE(rounded) << c.v;
        EXPECT_EQ(rounded->number, c.number) << c.v << " " << c.series.size();
        EXPECT_EQ(rounded->exponent, c.exponent) << c.v;
    }
}

// A value typed as mantissa x 10^exponent, read as exactly as a double can.
double typed(long mantissa, int exponent)
{
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    double v = 0;
    // Converting the decimal text in one go avoids the second rounding error that multiplying by a
    // power of ten would add, which could push a typed half off the half.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

const int rounding_modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

TEST(Rounding, TypedHalfIsAHalfInEveryDecadeAndRoundingMode)
{
    // A mantissa typed in tenths rounds half to even, in every decade; the
    // result then goes to the nearest entry, halfway down.
    struct Case {
        // In E3, 345 means 34.5, which rounds to the even 34; that is 12 from 22 and 13 from 47,
        // so 22 is expected. Rounding the half up to 35 would give 47. Likewise 16.5 becomes 16
        // and goes to 15 in E12, where 17 would go to 18.
        long tenths;
        std::u16string_view series;
        uint16_t number;
    } cases[] = {
        {105, u"E24", 10}, {125, u"E24", 12}, {135, u"E24", 13}, {165, u"E12", 15},
        {345, u"E3", 22},  {1005, u"E192", 100}, {1015, u"E192", 102}, {995, u"E24", 100},
    };
    for (const auto &c : cases)
        for (int decade = -16; decade <= -2; ++decade) {
            const double v = typed(c.tenths, decade - 1);
            // The larger mantissas reach 1 in the last decade, such as 1005e-3, and are left out.
            if (!(v < 1)) continue;
            for (int mode : rounding_modes) {
                // The mode is changed for the one call under test and restored before the checks,
                // so neither the test framework nor typed runs under an unusual mode.
                std::fesetround(mode);
                const auto rounded = round_to_series(v, *find_series(c.series));
                std::fesetround(FE_TONEAREST);
                ASSERT_TRUE(rounded);
                EXPECT_EQ(rounded->number, c.number) << c.tenths << "e" << decade - 1;
                EXPECT_EQ(rounded->exponent, decade) << c.tenths << "e" << decade - 1;
            }
        }
}

// The nearest of the series' entries and the decade top to an integer
// mantissa, the lower one when two are equally near.
uint16_t nearest_entry(const Series &series, long m)
{
    uint16_t best = series.value(0);
    // The loop runs one step past the last entry to include the top of the decade. Candidates
    // rise, and the strict comparison keeps the earlier one on a tie: for 91 in E12, 82 stays
    // ahead of 100.
    for (size_t i = 1; i <= series.count; ++i) {
        const uint16_t candidate = i < series.count ? series.value(i) : series.top;
        if (std::labs(candidate - m) < std::labs(best - m)) best = candidate;
    }
    return best;
}

TEST(Rounding, SweepOfTypedMantissasAgainstDecimalArithmetic)
{
    // Every mantissa with one decimal in every decade from 1p to 0.1 F,
    // for every series, under every rounding mode.
    for (std::u16string_view name : {u"E3", u"E6", u"E12", u"E24", u"E48", u"E96", u"E192"}) {
        const Series &series = *find_series(name);
        // The smallest mantissa of the series, 10 or 100. In tenths the sweep covers 100 to 999 or
        // 1000 to 9999, one full decade.
        const long unit = series.mantissa_digits == 2 ? 10 : 100;
        for (int decade = -12; decade <= -1; ++decade) {
            // m x 10^e with e = decade - mantissa digits + 1; the text is
            // in tenths of m.
            const int e = decade - series.mantissa_digits + 1;
            // For decade -12 and two digits, e is -13, so the first text is 100e-14, which is
            // 1e-12.
            for (long tenths = unit * 10; tenths < unit * 100; ++tenths) {
                const long whole = tenths / 10, tenth = tenths % 10;
                // Half to even in whole numbers, independent of any rounding mode: 125 splits into
                // 12 and 5 and stays 12, while 135 splits into 13 and 5 and becomes 14.
                const long m = tenth > 5 || (tenth == 5 && whole % 2 == 1) ? whole + 1 : whole;
                const uint16_t expected = nearest_entry(series, m);
                const double v = typed(tenths, e - 1);
                for (int mode : rounding_modes) {
                    std::fesetround(mode);
                    const auto rounded = round_to_series(v, series);
                    std::fesetround(FE_TONEAREST);
                    ASSERT_TRUE(rounded);
                    // Well over a million roundings pass through here, so the sweep stops at the
                    // first mismatch instead of listing them all.
                    ASSERT_EQ(rounded->number, expected) << tenths << "e" << e - 1;
                    ASSERT_EQ(rounded->exponent, e) << tenths << "e" << e - 1;
                }
            }
        }
    }
}

TEST(Rounding, PreferredValueIsTheNearestDouble)
{
    struct Case {
        PreferredValue rounded;
        double value;
    } cases[] = {{{82, -7}, 8.2e-6}, {{909, -8}, 9.09e-6}, {{920, -8}, 9.2e-6},
                 {{51, -2}, 0.51},   {{100, -2}, 1.0},     {{10, -13}, 1e-12},
                 {{47, -307}, 4.7e-306}};
    for (int mode : rounding_modes) {
        std::fesetround(mode);
        for (const auto &c : cases) {
            // The value is computed under the mode being tested, but compared after the switch
            // back to nearest; the mode is then set again for the next case.
            const double value = c.rounded.value();
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(value, c.value) << c.rounded.number << "e" << c.rounded.exponent << " mode "
                                      << mode;
            std::fesetround(mode);
        }
        std::fesetround(FE_TONEAREST);
    }
    // 10 x 10^-320 is below the smallest normal double, about 2.2e-308, so the result may be
    // subnormal or zero but not normal.
    EXPECT_FALSE(std::isnormal(PreferredValue{10, -320}.value()));
}

TEST(Rounding, OnlyPositiveFiniteValues)
{
    // Zero, negative values, NaN and infinity have no mantissa to place in a series, so the result
    // is empty and callers must test it before use.
    const Series &e24 = *find_series(u"E24");
    EXPECT_FALSE(round_to_series(0, e24));
    EXPECT_FALSE(round_to_series(-1e-5, e24));
    EXPECT_FALSE(round_to_series(std::nan(""), e24));
    EXPECT_FALSE(round_to_series(INFINITY, e24));
}

} // namespace
