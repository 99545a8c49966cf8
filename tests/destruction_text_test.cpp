// The capacitor's name as a destruction message shows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dovrel/dovrel.h"
#include "step/destruction_text.h"

namespace {

using dovrel::simulation::component_name;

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
