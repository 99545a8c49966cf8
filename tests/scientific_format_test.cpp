// The "0.00e-0" notation of a destruction message.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "text/scientific_format.h"

namespace {

using dovrel::text::format_scientific;

struct FormatCase {
    double value;
    const char16_t *text;
};

TEST(ScientificFormat, ThreeSignificantDigitsAndABareExponent)
{
    // Rounding can carry into the exponent: 9.996 rounds to 10.00 and so becomes 1.00e1. 4.9e-324
    // reads as 4.94e-324 because the nearest double, the smallest above zero, has those digits.
    const FormatCase cases[] = {
        {63.5, u"6.35e1"},      {250.0, u"2.50e2"},       {1234.0, u"1.23e3"},
        {0.005, u"5.00e-3"},    {0.0, u"0.00e0"},         {2.0, u"2.00e0"},
        {9.996, u"1.00e1"},     {999.5001, u"1.00e3"},    {0.0999999, u"1.00e-1"},
        {1.235001, u"1.24e0"},  {1.2349999, u"1.23e0"},   {1e100, u"1.00e100"},
        {1.7976931348623157e308, u"1.80e308"},            {4.9e-324, u"4.94e-324"},
        {1e-10, u"1.00e-10"},   {-63.5, u"-6.35e1"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(format_scientific(c.value, u'.'), c.text) << c.value;
}

TEST(ScientificFormat, SeparatorIsTheOneGiven)
{
    EXPECT_EQ(format_scientific(63.5, u','), u"6,35e1");
    // The literal is split because a hex escape takes every hex digit that follows: joined, \x066B
    // would swallow the 00e as well.
    EXPECT_EQ(format_scientific(0.005, u'\x066B'), u"5\x066B" u"00e-3");
}

} // namespace
