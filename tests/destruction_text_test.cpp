// The pieces of a destruction message: the "0.00e-0" notation and the
// capacitor's name.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "dovrel/dovrel.h"
#include "simulation/destruction_text.h"

namespace {

using dovrel::simulation::component_name;
using dovrel::simulation::format_scientific;

struct FormatCase {
    double value;
    const char16_t *text;
};

TEST(ScientificFormat, ThreeSignificantDigitsAndABareExponent)
{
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
    EXPECT_EQ(format_scientific(0.005, u'\x066B'), u"5\x066B" u"00e-3");
}

dovrel_component named(std::u16string_view prefix, uint16_t number)
{
    dovrel_component component;
    std::memset(&component, 0x41, sizeof component); // 'A' units everywhere else
    for (size_t i = 0; i < DOVREL_NAME_PREFIX_UNITS; ++i)
        component.NamePrefix[i] = i < prefix.size() ? prefix[i] : 0;
    component.CompoNumber = number;
    return component;
}

std::u16string name_of(std::u16string_view prefix, uint16_t number)
{
    const dovrel_component component = named(prefix, number);
    return component_name(&component);
}

TEST(ComponentName, PrefixUpToItsFirstZeroThenTheNumber)
{
    EXPECT_EQ(name_of(u"Cap", 3), u"Cap3");
    EXPECT_EQ(name_of(u"Cap", 12), u"Cap12");
    EXPECT_EQ(name_of(u"Cap", 0), u"Cap0");
    EXPECT_EQ(name_of(u"", 65535), u"65535");
    // A prefix of ten units is taken whole and no further.
    EXPECT_EQ(name_of(u"ABCDEFGHIJ", 7), u"ABCDEFGHIJ7");
    // Units after the first zero do not count.
    dovrel_component gap = named(u"Cap", 5);
    gap.NamePrefix[5] = u'X';
    EXPECT_EQ(component_name(&gap), u"Cap5");
}

} // namespace
