// Writing a value with 15 significant digits and the strict reading of a
// plain decimal number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text/decimal_format.h"

namespace {

using dovrel::text::format_decimal;
using dovrel::text::read_plain_decimal;

// Checks both directions between doubles and decimal text: format_decimal writes a value, and
// read_plain_decimal returns a value or nothing. The two functions take the decimal separator as
// an argument, so the tables can try a point and a comma without changing the locale.
TEST(DecimalFormat, FifteenDigitsPlainOrWithExponent)
{
    // The products with a power of ten may miss the typed value by a last binary digit; 15
    // significant digits hide that. Plain form reaches up to 15 digits before the separator, so
    // 1e14 is written out and 1e15 gets an exponent.
    struct Case {
        double value;
        std::u16string text;
    } cases[] = {
        {1e-5, u"1E-5"},
        {4.7e-6, u"4.7E-6"},
        {47 * std::pow(10.0, -7), u"4.7E-6"},
        {51 * std::pow(10.0, -2), u"0.51"},
        {332 * std::pow(10.0, -8), u"3.32E-6"},
        {1e-12, u"1E-12"},
        {1, u"1"},
        {0.0068, u"0.0068"},
        {0.0001, u"0.0001"}, // 0.1 x 10^-3: still plain
        {0.00009, u"9E-5"},
        {0.1 + 0.2, u"0.3"},
        {2.0 / 3.0, u"0.666666666666667"},
        {123.25, u"123.25"},
        {1e14, u"100000000000000"},
        {1e15, u"1E15"}, // 0.1 x 10^16
        {123456789012345678.0, u"1.23456789012346E17"},
        {0.000099999999999999999, u"0.0001"}, // rounded first
        {0, u"0"},
        {-0.25, u"-0.25"},
    };
    for (const auto &c : cases) EXPECT_EQ(format_decimal(c.value, u'.'), c.text) << c.value;
    EXPECT_EQ(format_decimal(4.7e-6, u','), u"4,7E-6");
    EXPECT_EQ(format_decimal(0.51, u','), u"0,51");
    // A mantissa of one digit has no separator at all.
    EXPECT_EQ(format_decimal(1e-5, u','), u"1E-5");
}

TEST(PlainDecimal, AcceptsOnlyThePlainForm)
{
    struct Case {
        std::u16string text;
        double value;
    } accepted[] = {
        {u"0", 0},       {u"100", 100},   {u"100.5", 100.5}, {u"1e2", 100},   {u"1E+2", 100},
        {u"25e-1", 2.5}, {u"  -7 ", -7},  {u"+3", 3},        {u".5", 0.5},    {u"5.", 5},
        {u"007", 7},
    };
    for (const auto &c : accepted) {
        const auto value = read_plain_decimal(c.text, u'.');
        // Stops before an empty result is read below.
        ASSERT_TRUE(value) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(*value, c.value);
    }
    // Blanks around a number are accepted, but a tab or an inner blank is not. Grouping, units and
    // hexadecimal are refused, and 1e400 yields nothing instead of infinity because it exceeds a
    // double.
    for (std::u16string_view text : {u"", u" ", u".", u"-", u"1e", u"1e+", u"50,5", u"1,000",
                                     u"5k", u"10µ", u"50%", u"0x10", u"1 0", u"\t5", u"1e400",
                                     u"inf", u"nan", u"--5", u"5-"}) {
        EXPECT_FALSE(read_plain_decimal(text, u'.')) << std::string(text.begin(), text.end());
    }
}

TEST(PlainDecimal, SeparatorIsTheGivenOne)
{
    EXPECT_EQ(read_plain_decimal(u"50,5", u','), 50.5);
    // A point is not accepted as a second choice once a comma is given.
    EXPECT_FALSE(read_plain_decimal(u"50.5", u','));
}

} // namespace
