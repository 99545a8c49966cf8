// InitParCompo: the element of each variant field by field, values from
// the host, the error texts, the counter and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "simulation_support.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

// Expected texts are compared whole, so the spacing and the decimal error number count as much as
// the wording.
const char16_t *const no_function_text = u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 9";
const char16_t *const empty_values_text = u"0101;Dovrel.dll; TVal, error = 10";

constexpr uint32_t component_tag = 0x11223344u;
// A non-zero fill tells a byte the call left alone from one it cleared to 0.
constexpr uint8_t element_fill = 0xAB;

dovrel_element sentinel_element()
{
    dovrel_element element;
    // Filling by byte rather than by field lets the later comparisons cover the whole record,
    // whichever field a byte belongs to.
    std::memset(&element, element_fill, sizeof element);
    return element;
}

// The bytes of an element that belong to the host.
std::vector<size_t> host_bytes()
{
    // These 34 offsets (10 listed singly, then 48 to 71) depend on the layout of dovrel_element.
    // If a field moves, the list must move with it.
    std::vector<size_t> offsets;
    for (size_t i : {20, 21, 22, 23, 31, 32, 33, 34, 35, 43}) offsets.push_back(i);
    for (size_t i = 48; i < 72; ++i) offsets.push_back(i);
    return offsets;
}

uint64_t bits(double value)
{
    // Comparing bit patterns is stricter than ==: -0.0 equals 0.0 as a double, but its top bit is
    // set, so only this check notices it.
    uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

class Construction : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration lives in the module and outlasts a test, so it is renewed here; one case
        // replaces it with a library that lacks the functions. The window is cleared afterwards so
        // that only texts from the call under test are counted.
        register_host(window);
        window.clear();
        // The capacitor is component 1, its element element 1; the
        // neighbours must stay as they are.
        place(make_component(DOVREL_VARIANT_POLARIZED, {u"10µ", u"25", u"E24", u"50"}, 0x5A));
    }

    void place(dovrel_component component, uint16_t index = 1)
    {
        // A known tag is needed because a polarized element takes its tag from the component,
        // while the other kinds get DOVREL_ELEMENT_TAG.
        component.CompoTag = component_tag;
        components[index] = component;
    }

    uint8_t build(const double *values = nullptr, uint8_t supplied = 0, uint16_t language = DOVREL_LANGUAGE_ENGLISH,
                  uint16_t component_index = 1)
    {
        return InitParCompo(0x1234, component_index, &element_index, components.variable(),
                            elements.variable(), 0x5678, &counter, 0x9ABC, language, values,
                            supplied);
    }

    // Element 1 after a call that wrote nothing at all.
    void expect_untouched()
    {
        // Valid only while no earlier call in the test has counted or written, since it expects
        // the starting counter of 41 and element index 1. Element 0 is compared too, to catch a
        // write to the wrong element.
        EXPECT_EQ(differing_bytes(elements[0], sentinel_element()), std::vector<size_t>{});
        EXPECT_EQ(differing_bytes(elements[1], sentinel_element()), std::vector<size_t>{});
        EXPECT_EQ(counter, 41);
        EXPECT_EQ(element_index, 1);
    }

    // Element 1 holds only its ten cleared values over the sentinel.
    void expect_only_values_cleared()
    {
        // The counter is left to the caller, because the cases that end in this state leave it at
        // different values.
        dovrel_element expected = sentinel_element();
        for (double &value : expected.ElemValues) value = 0.0;
        EXPECT_EQ(differing_bytes(elements[1], expected), std::vector<size_t>{});
    }

    ErrorWindow window;
    // Three components and two elements make 3 and 2 the first indices out of range.
    HostArray<dovrel_component> components{3, make_component(DOVREL_VARIANT_STANDARD, {}, 0x33)};
    HostArray<dovrel_element> elements{2, sentinel_element()};
    uint16_t element_index = 1;
    // The module raises the counter before using it as the element's number, so the first element
    // built from 41 is number 42.
    uint16_t counter = 41;
};

// What differs between variants: the kind, whose tag is used, and what slot 2 holds. The remaining
// fields are expected to be the same for all three.
struct VariantCase {
    uint16_t variant;
    uint16_t kind;
    bool own_tag;
    double position;
};

TEST_F(Construction, EachVariantGivesItsElementFieldByField)
{
    // All three components carry the text "50" in the last slot, but only variant 2 turns it into
    // a value: 50.0 in slot 2, where the others keep 0.
    for (const VariantCase c : {VariantCase{0, 10, false, 0.0}, VariantCase{1, 1, true, 0.0},
                                VariantCase{2, 24, false, 50.0}}) {
        SCOPED_TRACE(c.variant);
        place(make_component(c.variant, {u"10µ", u"25", u"E24", u"50"}, 0x5A));
        // Without this reset a field missed in this pass could still hold the right value from the
        // pass before.
        elements[1] = sentinel_element();
        counter = 41;

        ASSERT_EQ(build(), 1);
        const dovrel_element &e = elements[1];
        const uint32_t tag = c.own_tag ? component_tag : DOVREL_ELEMENT_TAG;
        EXPECT_EQ(e.ElemTag, tag);
        EXPECT_EQ(e.ElemKind, c.kind);
        EXPECT_EQ(e.ElemCompoIndex, 1);
        EXPECT_EQ(e.ElemAux, 0u);
        EXPECT_EQ(e.ElemNumber, 42);
        EXPECT_EQ(e.ElemEntryCount, 2);
        EXPECT_EQ(e.EntryATag, tag);
        EXPECT_EQ(e.EntryANumber, 42);
        EXPECT_EQ(e.EntryAFlag, 1);
        EXPECT_EQ(e.EntryBTag, tag);
        EXPECT_EQ(e.EntryBNumber, 42);
        EXPECT_EQ(e.EntryBFlag, 0);
        EXPECT_EQ(e.ElemAuxA, 0);
        EXPECT_EQ(e.ElemAuxB, 1);
        EXPECT_EQ(e.ElemValues[0], 1e-5);
        EXPECT_EQ(e.ElemValues[1], 25.0);
        EXPECT_EQ(bits(e.ElemValues[2]), bits(c.position));
        for (size_t slot = 3; slot < DOVREL_ELEM_VALUES; ++slot)
            EXPECT_EQ(bits(e.ElemValues[slot]), 0u) << slot;

        const dovrel_element sentinel = sentinel_element();
        // The call must leave these bytes as the host had them, so the fill has to survive.
        for (size_t offset : host_bytes())
            EXPECT_EQ(reinterpret_cast<const uint8_t *>(&e)[offset], element_fill) << offset;
        EXPECT_EQ(differing_bytes(elements[0], sentinel), std::vector<size_t>{});
        EXPECT_EQ(counter, 42);
        EXPECT_EQ(element_index, 1);
    }
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(Construction, UnknownVariantOnlyClearsTheValuesAndCounts)
{
    place(make_component(3, {u"10µ", u"25", u"E24", u"50"}, 0x5A));
    // An unknown variant is no error: the call returns 1 and uses up a number, although no field
    // besides the values is written.
    EXPECT_EQ(build(), 1);
    expect_only_values_cleared();
    EXPECT_EQ(counter, 42);
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(Construction, TextsThatAreNoNumberGiveZero)
{
    // NaN from the conversion must not reach the element.
    place(make_component(DOVREL_VARIANT_VARIABLE, {u"abc", u"1..2", u"E24", u"x"}, 0x5A));
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(elements[1].ElemKind, DOVREL_KIND_VARIABLE);
    // A zero pattern rules out NaN and -0.0 alike. "1..2" gives 0 as a whole, not the 1 it starts
    // with.
    for (size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(bits(elements[1].ElemValues[slot]), 0u) << slot;
}

TEST_F(Construction, FullSlotConvertsOnlyItsOwnSixteenUnits)
{
    // Slot 0 has no terminating zero: read on into slot 1 it would be
    // "10000000000000005".
    place(make_component(DOVREL_VARIANT_POLARIZED, {u"1000000000000000", u"5", u"E24"}, 0x5A));
    ASSERT_EQ(build(), 1);
    // The sixteen units are a 1 and fifteen zeros, hence 1e15; with the 5 from the next slot the
    // value would be about ten times larger.
    EXPECT_EQ(elements[1].ElemValues[0], 1e15);
    EXPECT_EQ(elements[1].ElemValues[1], 5.0);
}

TEST_F(Construction, SuppliedValuesDecideAndStayUnchanged)
{
    HostArray<double> supplied(3);
    // Entry 0 is the variant as a double; entries 1 and 2 go to value slots 0 and 1.
    supplied[0] = 1.0;
    supplied[1] = 4.7e-6;
    supplied[2] = 25.0;
    const std::vector<std::byte> before = supplied.bytes();

    // A standard capacitor with unconvertible texts: entry 0 decides.
    place(make_component(DOVREL_VARIANT_STANDARD, {u"abc", u"abc", u"abc"}, 0x5A));
    ASSERT_EQ(build(supplied.data(), 1), 1);
    EXPECT_EQ(elements[1].ElemKind, DOVREL_KIND_POLARIZED);
    EXPECT_EQ(elements[1].ElemTag, component_tag);
    EXPECT_EQ(elements[1].ElemValues[0], 4.7e-6);
    EXPECT_EQ(elements[1].ElemValues[1], 25.0);
    EXPECT_EQ(supplied.bytes(), before); // header (count, reference count) included

    // Any non-zero flag means supplied; a zero flag ignores the array.
    ASSERT_EQ(build(supplied.data(), 0x80), 1);
    EXPECT_EQ(elements[1].ElemKind, DOVREL_KIND_POLARIZED);
    place(make_component(DOVREL_VARIANT_STANDARD, {u"10µ", u"0", u"E24"}, 0x5A));
    ASSERT_EQ(build(supplied.data(), 0), 1);
    EXPECT_EQ(elements[1].ElemKind, DOVREL_KIND_STANDARD);
    // 1e-5 comes from the text "10µ"; 4.7e-6 here would mean the array was still used.
    EXPECT_EQ(elements[1].ElemValues[0], 1e-5);
    EXPECT_EQ(supplied.bytes(), before);
    // Three completed calls take the counter from 41 to 44.
    EXPECT_EQ(counter, 44);
}

TEST_F(Construction, SuppliedEntryZeroMatchingNoVariantOnlyClearsTheValues)
{
    // 1.5 must not be cut down to variant 1: entry 0 has to equal a variant exactly.
    for (double variant : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1.5, 3.0, -1.0}) {
        SCOPED_TRACE(variant);
        elements[1] = sentinel_element();
        // One entry is enough, since an unmatched variant needs no further entry and so causes no
        // range failure.
        HostArray<double> supplied(1, variant);
        EXPECT_EQ(build(supplied.data(), 1), 1);
        expect_only_values_cleared();
    }
    EXPECT_EQ(counter, 46);
}

TEST_F(Construction, ShortSuppliedArrayFailsWhereTheMissingEntryIsNeeded)
{
    // A variable capacitor needs entry 4: everything before it is written.
    HostArray<double> supplied(3);
    supplied[0] = 2.0;
    supplied[1] = 1e-6;
    supplied[2] = 10.0;
    EXPECT_EQ(failure_of([&] { build(supplied.data(), 1); }), DOVREL_FAILURE_RANGE);
    EXPECT_EQ(elements[1].ElemKind, DOVREL_KIND_VARIABLE);
    EXPECT_EQ(elements[1].EntryBFlag, 0);
    EXPECT_EQ(elements[1].ElemValues[0], 1e-6);
    EXPECT_EQ(elements[1].ElemValues[1], 10.0);
    EXPECT_EQ(bits(elements[1].ElemValues[2]), 0u);
    // The failure undoes nothing: the number stays used and the fields already written stay
    // written.
    EXPECT_EQ(counter, 42);
    EXPECT_TRUE(lock_is_free());

    // A standard capacitor without its capacitance: the element is there,
    // its values not.
    elements[1] = sentinel_element();
    HostArray<double> variant_only(1, 0.0);
    EXPECT_EQ(failure_of([&] { build(variant_only.data(), 1); }), DOVREL_FAILURE_RANGE);
    EXPECT_EQ(elements[1].ElemKind, DOVREL_KIND_STANDARD);
    EXPECT_EQ(elements[1].ElemValues[0], 0.0);
    EXPECT_EQ(counter, 43);
}

TEST_F(Construction, SuppliedValuesAreStoredAsTheyComeEvenWhenNotFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    HostArray<double> supplied(5);
    supplied[0] = 2.0;
    supplied[1] = inf;
    supplied[2] = -inf;
    // For a variable capacitor, entries 1, 2 and 4 fill slots 0, 1 and 2, and entry 3 is passed
    // over.
    supplied[3] = 7.0; // slot 2 is not the position
    supplied[4] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(build(supplied.data(), 1), 1);
    EXPECT_EQ(elements[1].ElemValues[0], inf);
    EXPECT_EQ(elements[1].ElemValues[1], -inf);
    EXPECT_TRUE(std::isnan(elements[1].ElemValues[2]));
}

TEST_F(Construction, EmptySuppliedArrayIsTextTenWithNothingWritten)
{
    // A null array counts as empty. It is refused only because the flag is set; with flag 0 the
    // same null is normal.
    EXPECT_EQ(build(nullptr, 1), 0);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{empty_values_text});
    expect_untouched();
}

TEST_F(Construction, MissingFunctionIsTextNineEvenWithSuppliedValues)
{
    register_library_without_functions(window);
    window.clear();
    HostArray<double> supplied(3, 1.0);
    // The function is required even here, where the supplied values leave no text to convert.
    EXPECT_EQ(build(supplied.data(), 1), 0);
    EXPECT_EQ(build(nullptr, 1), 0); // text 10 is never reached
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>(3, no_function_text));
    expect_untouched();
}

TEST_F(Construction, ErrorTextsAreSentUnderTheLock)
{
    LockWatch watch;
    window.on_message([&](uint32_t message) {
        if (message == DOVREL_WM_ERROR_TEXT) watch.probe();
    });
    EXPECT_EQ(build(nullptr, 1), 0);
    // The handler refers to the local `watch`, which is destroyed before the fixture's window, so
    // it is removed first.
    window.on_message(nullptr);
    EXPECT_TRUE(watch.held());
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{empty_values_text});
}

TEST_F(Construction, LanguageIsStoredOnlyOnceBothChecksPassed)
{
    ASSERT_EQ(build(nullptr, 0, DOVREL_LANGUAGE_ENGLISH), 1);
    EXPECT_EQ(current_language_unit(), u"F");
    EXPECT_EQ(build(nullptr, 1, 17), 0); // text 10
    EXPECT_EQ(current_language_unit(), u"F");
    ASSERT_EQ(build(nullptr, 0, 17), 1);
    EXPECT_EQ(current_language_unit(), u16("Fの"));
}

TEST_F(Construction, ElementIndexAtTheCountFailsWithNothingWritten)
{
    for (uint16_t index : {uint16_t{2}, uint16_t{65535}}) {
        element_index = index;
        EXPECT_EQ(failure_of([&] { build(); }), DOVREL_FAILURE_RANGE) << index;
        EXPECT_EQ(element_index, index);
        // Put back before the check, because expect_untouched requires index 1.
        element_index = 1;
        expect_untouched();
    }
    EXPECT_TRUE(lock_is_free());
    // The next call proceeds normally.
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(counter, 42);
}

TEST_F(Construction, ComponentIndexIsCheckedWhereTheRecordIsRead)
{
    // Converting the texts reads the component: nothing written yet.
    for (uint16_t index : {uint16_t{3}, uint16_t{65535}}) {
        EXPECT_EQ(failure_of([&] { build(nullptr, 0, DOVREL_LANGUAGE_ENGLISH, index); }), DOVREL_FAILURE_RANGE);
        expect_untouched();
    }
    dovrel_component *no_components = nullptr;
    EXPECT_EQ(failure_of([&] {
                  InitParCompo(0, 0, &element_index, &no_components, elements.variable(), 0,
                               &counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
              }),
              DOVREL_FAILURE_RANGE);
    expect_untouched();

    // With supplied values only a polarized capacitor's tag reads it: the
    // values are cleared and the counter counted by then.
    HostArray<double> standard(3, 0.0);
    EXPECT_EQ(build(standard.data(), 1, DOVREL_LANGUAGE_ENGLISH, 3), 1);
    EXPECT_EQ(elements[1].ElemCompoIndex, 3);
    elements[1] = sentinel_element();
    HostArray<double> polarized(3, 1.0);
    EXPECT_EQ(failure_of([&] { build(polarized.data(), 1, DOVREL_LANGUAGE_ENGLISH, 3); }), DOVREL_FAILURE_RANGE);
    expect_only_values_cleared();
    EXPECT_EQ(counter, 43);
    EXPECT_TRUE(lock_is_free());
}

TEST_F(Construction, CounterAtItsTopFailsAndStaysThere)
{
    counter = 65535;
    EXPECT_EQ(failure_of([&] { build(); }), DOVREL_FAILURE_OVERFLOW);
    EXPECT_EQ(counter, 65535);
    // The values are cleared before the counter is raised, so the overflow leaves them at 0 with
    // the other fields unwritten.
    expect_only_values_cleared();
    EXPECT_TRUE(lock_is_free());

    counter = 65534;
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(counter, 65535);
    EXPECT_EQ(elements[1].ElemNumber, 65535);
}

} // namespace
