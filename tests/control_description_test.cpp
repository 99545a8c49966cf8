// TypeCompoVisual: the control description of a variable capacitor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "support/host_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <dlfcn.h>
#endif

namespace {

using namespace dovrel::test;

const char16_t *const no_library_text = u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 2";

// Asks the library itself for the expected value, so the tests compare ControlMax with the very
// double that the library returns for the text, whatever it makes of texts like "abc".
double library_value(const std::u16string &text)
{
#ifdef _WIN32
    // Through void (*)(void), the generic function pointer type.
    auto *found = reinterpret_cast<dovrel_str_vix_to_float_fn>(reinterpret_cast<void (*)()>(
        GetProcAddress(static_cast<HMODULE>(unitconv_module()), "StrVixToFloat")));
#else
    auto *found = reinterpret_cast<dovrel_str_vix_to_float_fn>(
        dlsym(unitconv_module(), "StrVixToFloat"));
#endif
    return found(text.c_str());
}

// A decimal number with the separator that the library expects.
std::u16string decimal(std::u16string text)
{
#ifdef _WIN32
    // Keeps "." if the locale call below fails and leaves the array alone.
    wchar_t separator[8] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    const char16_t point = static_cast<char16_t>(separator[0]);
#else
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a wrong
    // UTF-16 unit.
    const char16_t point = static_cast<unsigned char>(std::localeconv()->decimal_point[0]);
#endif
    for (char16_t &unit : text)
        if (unit == u'.') unit = point;
    return text;
}

// Every byte starts as 0xC3, padding included, so a byte comparison reveals any write outside the
// expected fields.
dovrel_control untouched_control()
{
    dovrel_control control;
    std::memset(&control, 0xC3, sizeof control);
    return control;
}

// The record as TypeCompoVisual fills it, every other byte untouched.
dovrel_control described(double max, int32_t position, std::u16string_view unit = u"F")
{
    dovrel_control control = untouched_control();
    control.ControlMin = 1e-12;
    control.ControlMax = max;
    control.ControlColour = 0x00FFFFFF;
    control.ControlPosition = position;
    control.ControlAux = 0;
    control.ControlCode = 3;
    control.ControlFlagA = 1;
    // The units behind the closing zero keep the fill pattern, so the export may not clear the
    // rest of the array. The unit text must leave room for that zero.
    for (size_t i = 0; i < unit.size(); ++i) control.ControlUnit[i] = unit[i];
    control.ControlUnit[unit.size()] = 0;
    control.ControlFlagB = 0;
    return control;
}

// The registered library and the current language outlive a single call, so each test starts from
// a fresh English registration and puts it back at the end.
class ControlDescription : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_host(window, DOVREL_LANGUAGE_ENGLISH);
        // Drops whatever the registration itself reported, so that the tests see only the messages
        // of their own calls.
        window.clear();
    }
    // Needed after forget_library() and after the language cases, which would otherwise leave
    // their registration to the tests that follow.
    void TearDown() override { register_host(window, DOVREL_LANGUAGE_ENGLISH); }

    // Registers a module without the conversion functions as the library:
    // the only way to lose a library once found.
    void forget_library()
    {
#ifdef _WIN32
        dovrel_module other = GetModuleHandleW(L"kernel32.dll");
#else
        // A null name gives the handle of the main program: a valid module, but not the conversion
        // library.
        dovrel_module other = dlopen(nullptr, RTLD_NOW);
#endif
        ModuleTable table;
        table.add(conversion_entry_name(), reinterpret_cast<uint64_t>(other));
        PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
        window.clear();
    }

    ErrorWindow window;
    dovrel_control control = untouched_control();
};

TEST_F(ControlDescription, FillsTheFieldsOfAVariableCapacitor)
{
    const std::u16string capacitances[] = {u"10µ", u"abc", decimal(u"4.7E-6")};
    for (const std::u16string &capacitance : capacitances) {
        SCOPED_TRACE(utf8(capacitance));
        dovrel_component component =
            make_component(DOVREL_VARIANT_VARIABLE, {capacitance, u"0", u"E24", u"50"}, 0x5A);
        // The copy shows that the component is only read: it must be the same byte for byte after
        // the call.
        const dovrel_component before = component;
        control = untouched_control();
        // The third argument is an arbitrary value here and 0 in the other tests; the result is 3
        // either way.
        EXPECT_EQ(TypeCompoVisual(&component, &control, 0xFEED), 3);
        // ControlMax is the library's value as it comes, a NaN included.
        EXPECT_EQ(differing_bytes(control, described(library_value(capacitance), 50)),
                  std::vector<size_t>{});
        EXPECT_EQ(std::memcmp(&component, &before, sizeof component), 0);
    }
    // The control still holds the record of the loop's last pass, 4.7E-6.
    EXPECT_DOUBLE_EQ(control.ControlMax, 4.7e-6);
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(ControlDescription, PositionRoundsHalfToEvenAndTheUnroundedValueDecides)
{
    // The result depends on the position before rounding: "0.4" and "2E-12" are stored as 0 yet
    // give 3, while "1E-13", "0" and the negative ones give 0. Halves go to the even neighbour,
    // 2.5 to 2 and 3.5 to 4. At the lower limit, -2147483648.5 rounds to the even -2147483648,
    // which still fits in 32 bits.
    struct Case {
        const char16_t *text;
        int32_t position;
        uint8_t result;
    } cases[] = {
        {u"50", 50, 3},        {u"0", 0, 0},           {u"0.4", 0, 3},
        {u"2.5", 2, 3},        {u"3.5", 4, 3},         {u"50.5", 50, 3},
        {u"51.5", 52, 3},      {u"0.5", 0, 3},         {u"-1.5", -2, 0},
        {u"-2.5", -2, 0},      {u"2E-12", 0, 3},       {u"1E-13", 0, 0},
        {u"2147483647", INT32_MAX, 3},                 {u"-2147483648.5", INT32_MIN, 0},
        {u"2147483646.5", INT32_MAX - 1, 3},           {u"-2147483648.4", INT32_MIN, 0},
    };
    for (const Case &c : cases) {
        const std::u16string position = decimal(c.text);
        SCOPED_TRACE(utf8(position));
        const dovrel_component component =
            make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", position});
        control = untouched_control();
        EXPECT_EQ(TypeCompoVisual(&component, &control, 0), c.result);
        // The whole record is filled in for the cases with result 0 as well.
        EXPECT_EQ(differing_bytes(control, described(library_value(u"10µ"), c.position)),
                  std::vector<size_t>{});
    }
}

TEST_F(ControlDescription, PositionOutsideThirtyTwoBitsIsARangeFailure)
{
    // The range is judged after rounding: 2147483647.5 goes to the even 2147483648 and
    // -2147483648.6 to -2147483649, each one past its limit. Texts that are not numbers fail in
    // the same way.
    for (const char16_t *text : {u"abc", u"nan", u"1E10", u"-1E10", u"-3E9", u"2147483647.5",
                                 u"-2147483648.6", u"-2147483649"}) {
        const std::u16string position = decimal(text);
        SCOPED_TRACE(utf8(position));
        const dovrel_component component =
            make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", position});
        control = untouched_control();
        EXPECT_EQ(failure_of([&] { TypeCompoVisual(&component, &control, 0); }),
                  DOVREL_FAILURE_RANGE);
        // Only the fields before the position are written.
        dovrel_control expected = untouched_control();
        // Colour and maximum are written before the position is converted, so they remain after
        // the failure. Moving a write across the conversion in TypeCompoVisual changes this
        // expectation.
        expected.ControlColour = 0x00FFFFFF;
        expected.ControlMax = library_value(u"10µ");
        EXPECT_EQ(differing_bytes(control, expected), std::vector<size_t>{});
    }
}

TEST_F(ControlDescription, SlotTextEndsAtSixteenUnitsWithoutAZero)
{
    // Each slot is full; the next slot's text follows at once in memory.
    const dovrel_component component =
        make_component(DOVREL_VARIANT_VARIABLE,
                       {u"0000000000000010", u"7", u"E24", u"0000000000000050", u"9"});
    EXPECT_EQ(TypeCompoVisual(&component, &control, 0), 3);
    // Reading on into the next slot would add its "7" and give 107; likewise the position below
    // would become 509.
    EXPECT_EQ(control.ControlMax, 10.0);
    EXPECT_EQ(control.ControlPosition, 50);
}

TEST_F(ControlDescription, OtherVariantsDescribeNothingEvenWithoutTheLibrary)
{
    forget_library();
    // The record is not reset between the passes, as no variant may write to it.
    for (uint16_t variant : {0, 1, 3, 65535}) {
        const dovrel_component component = make_component(variant, {u"10µ", u"0", u"E24", u"50"});
        EXPECT_EQ(TypeCompoVisual(&component, &control, 0), 0) << variant;
        EXPECT_EQ(differing_bytes(control, untouched_control()), std::vector<size_t>{});
    }
    // No message although the library is gone: the variant has to be checked before the library is
    // looked for.
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(ControlDescription, MissingLibraryIsReportedWithoutTheLockAndNothingWritten)
{
    forget_library();
    bool lock_free_while_reporting = false;
    window.on_message([&](uint32_t message) {
        // Runs while TypeCompoVisual is still reporting, so a lock held during the message would
        // leave the flag false. A window procedure that calls back into the module depends on
        // this.
        if (message == DOVREL_WM_ERROR_TEXT) lock_free_while_reporting = lock_is_free();
    });
    const dovrel_component component =
        make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"50"});
    EXPECT_EQ(TypeCompoVisual(&component, &control, 0), 0);
    // The handler refers to a local variable of this test, and TearDown registers with the same
    // window again, so it has to be removed first.
    window.on_message(nullptr);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{no_library_text});
    EXPECT_TRUE(lock_free_while_reporting);
    EXPECT_EQ(differing_bytes(control, untouched_control()), std::vector<size_t>{});
}

TEST_F(ControlDescription, UnitFollowsTheCurrentLanguage)
{
    // One component serves all cases; only the registered language changes between the calls.
    const dovrel_component component =
        make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"50"});
    struct Case {
        uint16_t language;
        std::u16string unit;
    } cases[] = {{17, u"Fの"}, {4, u"F類"}, {1, u"واو"}, {99, u"F"}};
    for (const Case &c : cases) {
        // The registration sets the current language, so it has to come before the call that reads
        // it.
        register_host(window, c.language);
        control = untouched_control();
        TypeCompoVisual(&component, &control, 0);
        EXPECT_EQ(differing_bytes(control, described(library_value(u"10µ"), 50, c.unit)),
                  std::vector<size_t>{})
            << c.language;
    }
}

} // namespace
