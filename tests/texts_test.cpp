// The texts in the user's language, seen through the catalogue export.
#include <gtest/gtest.h>

#include <string>

#include "dovrel/dovrel.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

std::u16string catalogue(uint16_t language)
{
    char16_t buffer[200];
    // The array starts uninitialised, so building the returned string relies on this call writing
    // a terminating zero; 199 leaves one unit spare.
    GetCompo(buffer, 199, language, 0);
    return buffer;
}

TEST(Texts, CatalogueInEachLanguage)
{
    EXPECT_EQ(catalogue(DOVREL_LANGUAGE_ENGLISH), u"PCapacitors;IStandard;IPolarity capacitor;IVariable;");
    EXPECT_EQ(catalogue(12), u"PCapacités;ISimple;IPolarisé;IVariable;");
    EXPECT_EQ(catalogue(17), u"P容量;Iシンプル;I偏波;I変数;");
    EXPECT_EQ(catalogue(1), u"Pالقدرات;Iبسيطة;Iالمستقطبة;Iمتغير;");
    // The third entry is expected in Latin letters, unlike its neighbours.
    EXPECT_EQ(catalogue(57), u"Pक्षमता;Iसरल;IPolarized;Iचर;");
}

TEST(Texts, UnknownLanguageFallsBackToEnglishForGood)
{
    // 0 and 65535 are the ends of the 16-bit range; 58 is one past the 57 used above.
    for (uint16_t code : {0, 8, 58, 65535}) {
        EXPECT_EQ(catalogue(code), catalogue(DOVREL_LANGUAGE_ENGLISH)) << code;
    }
}

} // namespace
