// The catalogue text and the parameter descriptors: their texts, how they
// are cut to a capacity, and the failures of a capacity below 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalogue_support.h"
#include "dovrel/dovrel.h"
#include "support/guarded_buffer.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

// The text is 52 UTF-16 units long, and CutToTheCapacity depends on that: capacity 52 gives it
// whole, 51 drops the last ";". TextInEnglishAndFrench asserts the length, so an edit here shows
// up there before the cut cases become puzzling.
const std::u16string english_catalogue = u"PCapacitors;IStandard;IPolarity capacitor;IVariable;";
// 50 units, with the micro sign counted as one. It ends in an empty field, so the double ";" is
// intended; the French text has "Sans dimension" in that place.
const std::u16string english_descriptors = u"Capacitor;ft10µ;F;Max. voltage;ft0;V;Serie;stE24;;";
const std::u16string english_position = u"Medium;ft50;%;";
const std::u16string french_descriptors =
    u"Capacité;ft10µ;F;Tension Max.;ft0;V;Série;stE24;Sans dimension;";
const std::u16string french_position = u"Milieu;ft50;%;";

// The export's text in a buffer of capacity + 1 units followed by guard
// units, which must stay untouched.
std::u16string written(const std::function<void(char16_t *, int32_t)> &call, int32_t capacity)
{
    // The cast comes before the additions, so they are done in size_t. The buffer really holds
    // capacity + 1 units, which is why the INT32_MAX case below uses a small guarded buffer
    // instead of this helper.
    std::u16string buffer(static_cast<size_t>(capacity) + 1 + 8, u'#');
    call(buffer.data(), capacity);
    EXPECT_EQ(buffer.substr(static_cast<size_t>(capacity) + 1), std::u16string(8, u'#'))
        << "written past capacity + 1 units";
    // Converting from the pointer ends the text at the first zero the export wrote. Had it written
    // none, the "#" fill would stay in the result and the comparison would fail.
    return buffer.c_str();
}

std::u16string catalogue(int32_t capacity, uint16_t language = DOVREL_LANGUAGE_ENGLISH)
{
    return written([&](char16_t *b, int32_t c) { GetCompo(b, c, language, 0); }, capacity);
}

std::u16string descriptors(int32_t variant, int32_t capacity = 100, uint16_t language = DOVREL_LANGUAGE_ENGLISH)
{
    return written([&](char16_t *b, int32_t c) { GetValCompo(b, c, variant, language); },
                   capacity);
}

TEST(Catalogue, TextInEnglishAndFrench)
{
    EXPECT_EQ(catalogue(100), english_catalogue);
    EXPECT_EQ(english_catalogue.size(), 52u);
    EXPECT_EQ(catalogue(100, 12), u"PCapacités;ISimple;IPolarisé;IVariable;");
}

TEST(Catalogue, CutToTheCapacity)
{
    // The first piece is cut to capacity - 1 units, and the text after it then fills what is left.
    // At 12, the 12-unit "PCapacitors;" loses its ";" and the freed unit takes the "I" of the next
    // piece, so a short result is not simply a prefix of the whole text.
    struct Case {
        int32_t capacity;
        std::u16string text;
    } cases[] = {
        {5, u"PCapI"}, // four characters of the first piece, one of the second
        {1, u"I"},     // the first piece is cut to nothing
        {12, u"PCapacitorsI"},
        {51, english_catalogue.substr(0, 51)}, // the last ";" is lost
        {52, english_catalogue},
    };
    for (const auto &c : cases) EXPECT_EQ(catalogue(c.capacity), c.text) << c.capacity;

    // The largest capacity: both texts whole and nothing more.
    for (int32_t variant : {0, 2}) {
        // 128 units hold the longest text, 50 + 14 units and the closing zero, with room left over
        // to show a stray write.
        Guarded<char16_t> buffer(128, u'#');
        if (variant == 0) GetCompo(buffer.data(), INT32_MAX, DOVREL_LANGUAGE_ENGLISH, 0);
        else GetValCompo(buffer.data(), INT32_MAX, variant, DOVREL_LANGUAGE_ENGLISH);
        EXPECT_EQ(buffer.text(), variant == 0 ? english_catalogue
                                              : english_descriptors + english_position);
        // The + 1 skips the closing zero, which the export does write.
        EXPECT_TRUE(buffer.untouched_from(buffer.text().size() + 1));
    }
}

TEST(Descriptors, OnlyVariantTwoHasThePosition)
{
    struct Case {
        int32_t variant;
        std::u16string text;
    } cases[] = {
        {0, english_descriptors},
        {1, english_descriptors},
        {2, english_descriptors + english_position},
        {3, english_descriptors},
        {-1, english_descriptors},
    };
    for (const auto &c : cases) EXPECT_EQ(descriptors(c.variant), c.text) << c.variant;
    // CutToTheCapacity counts on this length: 60 there falls 10 units into the position text.
    EXPECT_EQ(english_descriptors.size(), 50u);
}

TEST(Descriptors, TextInFrench)
{
    EXPECT_EQ(descriptors(0, 100, DOVREL_LANGUAGE_FRENCH), french_descriptors);
    EXPECT_EQ(descriptors(2, 100, 12), french_descriptors + french_position);
}

TEST(Descriptors, CutToTheCapacity)
{
    // Same rule as for the catalogue: the 10-unit "Capacitor;" is cut to 9 and the "f" of the next
    // piece takes the last unit.
    EXPECT_EQ(descriptors(0, 10), u"Capacitorf");
    EXPECT_EQ(descriptors(0, 1), u"f");
    // Once the capacity is well past the first piece, the cut is a plain prefix: 60 of 64 units,
    // ending in "Medium;ft5".
    EXPECT_EQ(descriptors(2, 60), (english_descriptors + english_position).substr(0, 60));
}

TEST(Catalogue, UnknownLanguageGivesEnglish)
{
    for (uint16_t code : {0, 8, 58}) {
        EXPECT_EQ(catalogue(100, code), english_catalogue) << code;
        EXPECT_EQ(descriptors(2, 100, code), english_descriptors + english_position) << code;
    }
}

TEST(Catalogue, LanguageIsStoredForLaterCalls)
{
    ErrorWindow window;
    register_host(window, DOVREL_LANGUAGE_ENGLISH);
    // Called only for its side effect of storing language 17; the returned text is dropped.
    catalogue(100, 17);
    EXPECT_EQ(unit_text_of_current_language(), u"Fの");
    // GetValCompo has to store its language just as GetCompo does, so the unit changes back.
    descriptors(0, 100, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(unit_text_of_current_language(), u"F");
    // An unknown code reads as English afterwards.
    catalogue(100, 8);
    EXPECT_EQ(unit_text_of_current_language(), u"F");
}

TEST(Catalogue, CapacityBelowOneFailsAfterTheLanguageIsStored)
{
    ErrorWindow window;
    register_host(window, DOVREL_LANGUAGE_ENGLISH);
    struct Case {
        int32_t capacity;
        // INT32_MIN is the one capacity here for which capacity - 1 does not fit in 32 bits, and
        // it is expected to fail as an overflow, not as a range failure.
        uint32_t failure;
    } cases[] = {{0, DOVREL_FAILURE_RANGE}, {-1, DOVREL_FAILURE_RANGE},
                 {INT32_MIN, DOVREL_FAILURE_OVERFLOW}};
    for (const auto &c : cases) {
        char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
        EXPECT_EQ(failure_of([&] { GetCompo(buffer, c.capacity, 17, 0); }), c.failure);
        EXPECT_EQ(buffer[0], u'#');
        // Must come before lock_is_free(), which stores English and would hide whether the failed
        // call had stored 17.
        EXPECT_EQ(unit_text_of_current_language(), u"Fの");
        EXPECT_TRUE(lock_is_free()); // (stores English)

        // The language is English again at this point, so the unit text read below proves that
        // GetValCompo stored 17 itself before failing.
        EXPECT_EQ(failure_of([&] { GetValCompo(buffer, c.capacity, 2, 17); }), c.failure);
        EXPECT_EQ(buffer[0], u'#');
        EXPECT_EQ(unit_text_of_current_language(), u"Fの");
        EXPECT_TRUE(lock_is_free());

        // Failing before any write, the buffer may even be null.
        EXPECT_EQ(failure_of([&] { GetCompo(nullptr, c.capacity, DOVREL_LANGUAGE_ENGLISH, 0); }), c.failure);
        EXPECT_EQ(failure_of([&] { GetValCompo(nullptr, c.capacity, 0, DOVREL_LANGUAGE_ENGLISH); }), c.failure);
    }
}

TEST(Catalogue, ConstantAnswers)
{
    EXPECT_EQ(GetTypOp(), 2);
    EXPECT_EQ(RInCompo(0, 0, 0, 0), 1);
    // All bits set in the first argument and nonzero values in the rest: the answer is the same as
    // for zeros.
    EXPECT_EQ(RInCompo(~uint64_t{0}, 1, 2, 3), 1);
}

} // namespace
