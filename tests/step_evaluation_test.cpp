// CalCompo: the modes, the step current, the destruction checks and their
// texts, the bounded append to the message buffer, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "simulation_support.h"
#include "support/host_fixture.h"
#include "support/step_call.h"
#include "support/host_float_settings.h"

namespace {

using namespace dovrel::test;

// Texts the error window receives for a mode outside 1 to 6 and for an element that is not
// polarized. The kind is judged first: a wrong kind with mode 0 or 7 gives only the second text.
const char16_t *const bad_mode_text = u"0101;Dovrel.dll; RNumCompo, error = 7";
const char16_t *const bad_kind_text = u"0101;Dovrel.dll; RNumCompo, error = 8";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The number is the voltage's magnitude, so -63.5 also appears as 6.35e1. Here a space precedes
// it, whereas the polarity text has none; comparisons are exact, so both spacings matter.
std::u16string over_voltage(std::u16string_view number)
{
    return u"Capacitor Cap3 was destroyed (V) " + localised(number) + u";";
}
std::u16string polarity(std::u16string_view number)
{
    return u"Capacitor Cap3 was destroyed (polarity)" + localised(number) + u";";
}

// Compares doubles by representation: a NaN can then equal the same NaN, 0.0 differs from -0.0,
// and a result that is off by one rounding step is noticed.
uint64_t bits(double value)
{
    uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// None of the cases computes -7.0, so a value still equal to it was not written. The status
// pattern below serves the same purpose.
constexpr double untouched = -7.0; // what the host's arrays and step result hold
constexpr uint16_t untouched_status = 0x5555;
// One unit more than the capacity SetUp passes: the capacity counts characters without the
// terminating zero, so 255 characters and their zero fit.
constexpr size_t message_units = 256;

// The capacitor is element 1 (kind 1, component 2 "Cap" number 3); its
// value index is 1. Entries 0 of the value arrays are a neighbour's.
class Step : public ::testing::Test {
public: // the table of failure cases arranges the members itself
    // Has to restore every member, not just fill in what is missing, because the failure table
    // calls it again after cases that shrank arrays or changed indices.
    void SetUp() override
    {
        register_host(window);
        window.clear();
        components.resize(3, make_component(DOVREL_VARIANT_STANDARD, {}, 0x22));
        elements.resize(2);
        for (auto *array : {&currents, &saved}) array->resize(2, untouched);
        // Entry 0 holds 99 and 98 where entry 1 gets 5 and 4, so a voltage taken from the wrong
        // index shows up as 99 in the saved voltage.
        voltages.resize(2, 99.0);
        previous.resize(2, 98.0);
        settings.resize(20, 0.0);
        element_index = 1;
        value_index = 1;
        step_length = 1e-3;
        step_result = untouched;
        status = untouched_status;
        capacity = message_units - 1;

        dovrel_component component = make_component(DOVREL_VARIANT_POLARIZED, {}, 0x44);
        std::memset(component.NamePrefix, 0, sizeof component.NamePrefix);
        component.NamePrefix[0] = u'C';
        component.NamePrefix[1] = u'a';
        component.NamePrefix[2] = u'p';
        component.CompoNumber = 3;
        components[2] = component;

        dovrel_element element;
        // Fields that are not assigned below keep a non-zero pattern, so a step that depended on
        // one of them would not find a convenient zero there.
        std::memset(&element, 0xCD, sizeof element);
        element.ElemKind = DOVREL_KIND_POLARIZED;
        element.ElemCompoIndex = 2;
        element.ElemValues[0] = 1e-5;
        element.ElemValues[1] = 50.0;
        elements[1] = element;

        voltages[1] = 5.0;
        previous[1] = 4.0;
        // The text is empty, but every unit behind its zero is marked. An append that writes
        // further than its own terminator overwrites a mark, which the capacity test looks for.
        std::fill(std::begin(messages), std::end(messages), u'\xFFFF');
        messages[0] = u'\0';
    }

    // The call on the fixture's arrays, with a pattern in every position
    // that the module does not read.
    StepCall step_call(uint16_t mode, uint16_t language = DOVREL_LANGUAGE_ENGLISH)
    {
        // Built anew for each call, so a test changes the fixture's members or resizes its arrays
        // first and then calls. A test that needs values the fixture does not hold, such as a null
        // message buffer, alters the returned object before running it.
        return {.mode = mode,
                .components = components.variable(),
                .elements = elements.variable(),
                .language = language,
                .element_index = element_index,
                .currents = currents.variable(),
                .saved_voltages = saved.variable(),
                .step_result = &step_result,
                .voltages = voltages.variable(),
                .value_index = value_index,
                .previous_voltages = previous.variable(),
                .step_length = step_length,
                .messages = messages,
                .message_capacity = capacity,
                .status = &status,
                .settings = settings.variable(),
                .unread = 0x5555555555555555u};
    }
    uint8_t call(uint16_t mode, uint16_t language = DOVREL_LANGUAGE_ENGLISH) { return step_call(mode, language)(); }

    dovrel_element &element() { return elements[1]; }
    std::u16string message_text() const { return std::u16string(messages); }

    // Checks entry 1 bit for bit and also that the neighbour's entry 0 kept its initial value, so
    // a write at the wrong index fails even when the right one was made too.
    void expect_arrays(double current, double saved_voltage)
    {
        EXPECT_EQ(bits(currents[1]), bits(current));
        EXPECT_EQ(bits(saved[1]), bits(saved_voltage));
        EXPECT_EQ(currents[0], untouched);
        EXPECT_EQ(saved[0], untouched);
    }
    // Holds only if the test has not made a successful call since SetUp, because it expects the
    // initial values and not those from before the last call.
    void expect_nothing_written()
    {
        EXPECT_EQ(step_result, untouched);
        EXPECT_EQ(status, untouched_status);
        expect_arrays(untouched, untouched);
        EXPECT_EQ(message_text(), u"");
    }

    ErrorWindow window;
    // All set by SetUp, which a table of cases may run again.
    HostArray<dovrel_component> components;
    HostArray<dovrel_element> elements;
    HostArray<double> currents, saved, voltages, previous, settings;
    int32_t element_index = 0;
    int32_t value_index = 0;
    double step_length = 0;
    double step_result = 0;
    uint16_t status = 0;
    char16_t messages[message_units];
    int32_t capacity = 0;
};

TEST_F(Step, TransientModesWriteCurrentAndSavedVoltage)
{
    // Mode 2 keeps the current as the step result; mode 1 ends with V.
    ASSERT_EQ(call(DOVREL_MODE_TRANSIENT), 0);
    // (1e-5 * (5 - 4)) / 1e-3 = 0.01. The comparison tolerates rounding, but the next line
    // requires the current in the array to have exactly the bits of the step result.
    EXPECT_DOUBLE_EQ(step_result, 0.01);
    expect_arrays(step_result, 5.0);
    EXPECT_EQ(status, untouched_status);

    step_result = untouched;
    // Both arrays are reset because mode 1 is expected to store the same current and voltage
    // again; without this, the values left by mode 2 would pass.
    currents[1] = saved[1] = untouched;
    ASSERT_EQ(call(DOVREL_MODE_VOLTAGE), 0);
    EXPECT_EQ(step_result, 5.0);
    EXPECT_DOUBLE_EQ(currents[1], 0.01);
    EXPECT_EQ(saved[1], 5.0);
    EXPECT_EQ(status, untouched_status);
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(Step, CurrentIsCapacitanceTimesDifferenceThenDividedByTheStep)
{
    // Inputs for which the other orders of the operations round differently.
    volatile double c = 3.3e-6, v = 0.7, vp = 4.9, h = 3e-7;
    // About -46.2 for these inputs. The three assertions after it prove that the inputs tell the
    // orders apart: if new values made two orders round alike, the test would stop instead of
    // passing without showing anything.
    const double expected = (c * (v - vp)) / h;
    ASSERT_NE(bits(expected), bits(c * ((v - vp) / h)));
    ASSERT_NE(bits(expected), bits((c * v - c * vp) / h));
    ASSERT_NE(bits(expected), bits(c / h * (v - vp)));

    element().ElemValues[0] = c;
    voltages[1] = v;
    previous[1] = vp;
    step_length = h;
    // These three modes share the current's calculation and differ in what else they write. The
    // array is reset each time so that one mode's result cannot stand in for the next one's.
    for (uint16_t mode : {DOVREL_MODE_VOLTAGE, DOVREL_MODE_TRANSIENT, DOVREL_MODE_CHECKING}) {
        currents[1] = untouched;
        ASSERT_EQ(call(mode), 0);
        EXPECT_EQ(bits(currents[1]), bits(expected)) << mode;
    }
}

TEST_F(Step, HighResistanceSettingIgnoresCapacitanceAndPreviousVoltage)
{
    // With this setting the current is V / 1e15, here 12 / 1e15 = 1.2e-14. The NaN capacitance,
    // NaN previous voltage and zero step length would turn the result into a NaN if any of them
    // entered the calculation.
    settings[19] = 2.0;
    element().ElemValues[0] = nan;
    voltages[1] = 12.0;
    previous[1] = nan;
    step_length = 0.0;
    ASSERT_EQ(call(DOVREL_MODE_TRANSIENT), 0);
    EXPECT_EQ(step_result, 1.2e-14);
    expect_arrays(1.2e-14, 12.0);

    // Mode 5: the same current, status 4, and no destruction check even for
    // a voltage that would fail both.
    voltages[1] = -120.0;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(step_result, -1.2e-13);
    EXPECT_EQ(currents[1], -1.2e-13);
    // Still the 12.0 from the mode 2 call above: mode 5 stores the current but leaves the saved
    // voltage alone.
    EXPECT_EQ(saved[1], 12.0);
    EXPECT_EQ(status, DOVREL_STATUS_HIGH_RESISTANCE);
    EXPECT_EQ(message_text(), u"");

    // Only 2.0 exactly selects it.
    for (double setting : {0.0, nan, 2.0000000000000004, 1.9999999999999998}) {
        settings[19] = setting;
        element().ElemValues[0] = 1e-5;
        voltages[1] = 5.0;
        previous[1] = 4.0;
        step_length = 1e-3;
        ASSERT_EQ(call(DOVREL_MODE_TRANSIENT), 0);
        EXPECT_DOUBLE_EQ(step_result, 0.01) << setting;
    }
}

TEST_F(Step, ModesThreeFourAndSixTouchOnlyTheirOneField)
{
    // None of them reads anything but the element: missing arrays, a null
    // message buffer and extreme indices and capacities do not matter.
    components.resize(0);
    // With the arrays empty, reading or writing an entry would end in a range failure, so a return
    // of 0 shows that the mode did not get that far. The element array stays, since its kind is
    // checked in every mode.
    for (auto *array : {&currents, &saved, &voltages, &previous, &settings}) array->resize(0);
    const auto reading_nothing = [&](uint16_t mode) {
        StepCall step = step_call(mode);
        step.value_index = INT32_MIN;
        step.step_length = nan;
        step.messages = nullptr;
        step.message_capacity = INT32_MIN;
        return step();
    };
    for (uint16_t mode : {DOVREL_MODE_ZERO_3, DOVREL_MODE_ZERO_4}) {
        step_result = untouched;
        ASSERT_EQ(reading_nothing(mode), 0);
        // All bits zero means positive zero; comparing with == would accept -0.0 as well.
        EXPECT_EQ(bits(step_result), 0u) << mode;
        EXPECT_EQ(status, untouched_status);
    }
    step_result = untouched;
    // The mirror image of modes 3 and 4: the status is written and the step result keeps its
    // value.
    ASSERT_EQ(reading_nothing(DOVREL_MODE_STATUS_ONLY), 0);
    EXPECT_EQ(status, DOVREL_STATUS_HIGH_RESISTANCE);
    EXPECT_EQ(step_result, untouched);
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(Step, NonFiniteOperandsFollowTheArithmeticWithoutAFailure)
{
    // The step follows the caller's settings: under a VCL host's these
    // operands raise (shown by the boundary tests).
    if (vcl_float_settings_run()) GTEST_SKIP() << "non-finite operands trap under these settings";
    // Traced through the formula: a step length of 0 gives 1e-5 / 0 = infinity, an infinite
    // capacitance stays infinite, a NaN operand gives NaN, and -inf / 1e15 stays -inf.
    struct Case {
        const char *name;
        double v, vp, c, h, setting;
    } cases[] = {
        {"step length 0", 1, 0, 1e-5, 0, 0},
        {"step length NaN", 1, 0, 1e-5, nan, 0},
        {"capacitance infinite", 1, 0, inf, 1e-3, 0},
        {"previous voltage NaN", 1, nan, 1e-5, 1e-3, 0},
        {"high resistance with an infinite V", -inf, 0, 1e-5, 1e-3, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        voltages[1] = c.v;
        previous[1] = c.vp;
        element().ElemValues[0] = c.c;
        step_length = c.h;
        settings[19] = c.setting;
        EXPECT_EQ(failure_of([&] { call(DOVREL_MODE_TRANSIENT); }), std::nullopt);
        // Repeats the module's operations in the same order, so that even a NaN result can be
        // compared by its bits.
        const double expected = c.setting == 2.0 ? c.v / 1e15 : (c.c * (c.v - c.vp)) / c.h;
        EXPECT_EQ(bits(currents[1]), bits(expected));
    }
}

// One voltage against one limit, with the texts in the order they are appended: over-voltage
// before polarity. An empty list means that neither check fails.
struct DestructionCase {
    double voltage;
    double limit;
    std::vector<std::u16string> texts;
};

TEST_F(Step, CheckingModeAppendsTheDestructionTexts)
{
    // The over-voltage text needs a magnitude strictly above the limit, so 50 against 50 passes,
    // and a limit of 0 turns that check off even for 1e300, while -1 does not. The polarity text
    // needs a voltage below zero, which -0.0 is not, and ignores the limit. A NaN fails neither
    // check. Numbers are cut to three significant digits: 1234 becomes 1.23e3.
    const DestructionCase cases[] = {
        {63.5, 50.0, {over_voltage(u"6.35e1")}},
        {-2.0, 50.0, {polarity(u"2.00e0")}},
        {-63.5, 50.0, {over_voltage(u"6.35e1"), polarity(u"6.35e1")}},
        {-0.0, 50.0, {}},
        {50.0, 50.0, {}},
        {-50.0, 50.0, {polarity(u"5.00e1")}},
        {1e300, 0.0, {}},
        {-0.004, 0.0, {polarity(u"4.00e-3")}},
        {63.5, nan, {}},
        {nan, 50.0, {}},
        {inf, 50.0, {over_voltage(u"INF")}},
        {-inf, 50.0, {over_voltage(u"INF"), polarity(u"INF")}},
        {1234.0, -1.0, {over_voltage(u"1.23e3")}},
    };
    for (const DestructionCase &c : cases) {
        SCOPED_TRACE(c.voltage);
        // The step follows the caller's settings: under a VCL host's, a
        // comparison with a NaN raises.
        if ((std::isnan(c.voltage) || std::isnan(c.limit)) && vcl_float_settings_run()) continue;
        // Texts are appended to what the buffer holds, so each case has to start from an empty
        // one, and from a status that is not yet the expected one.
        messages[0] = u'\0';
        status = untouched_status;
        element().ElemValues[1] = c.limit;
        voltages[1] = c.voltage;
        previous[1] = 0.0;
        ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
        std::u16string joined;
        for (const auto &text : c.texts) joined += text;
        EXPECT_EQ(utf8(message_text()), utf8(joined));
        EXPECT_EQ(status, DOVREL_STATUS_CHECKED);
        // The previous voltage is 0, so the difference is the voltage itself: 63.5 gives (1e-5 *
        // 63.5) / 1e-3, about 0.635. The current is stored whether or not a check fails.
        EXPECT_EQ(bits(currents[1]), bits((1e-5 * c.voltage) / 1e-3));
        EXPECT_EQ(saved[1], untouched);
    }
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(Step, TextsAccumulateBehindWhatTheBufferHolds)
{
    const std::u16string earlier = u"Capacitor Cap9 was destroyed (V) 1.00e2;";
    // copy() writes no terminating zero, and the module finds the end of the earlier text by that
    // zero, hence the next line.
    earlier.copy(messages, earlier.size());
    messages[earlier.size()] = u'\0';
    voltages[1] = 63.5;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    voltages[1] = -2.0;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(message_text(), earlier + over_voltage(u"6.35e1") + polarity(u"2.00e0"));
}

TEST_F(Step, TextFollowsTheLanguageAndTheNameItsComponent)
{
    // The number in the text comes from the component's CompoNumber, giving Cap12. The 12 passed
    // to the call is the language and has nothing to do with it.
    components[2].CompoNumber = 12;
    voltages[1] = 63.5;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING, 12), 0);
    EXPECT_EQ(utf8(message_text()), utf8(u16("La capacité Cap12 a été détruite (V) ") +
                                         localised(u"6.35e1") + u";"));
}

TEST_F(Step, NumberUsesTheLocaleDecimalSeparator)
{
    // Has to exist before the call, since the separator is expected to follow the locale in force
    // when the text is built: 2.5 is then written as 2,50e0.
    CommaLocale french;
    if (!french.comma()) GTEST_SKIP() << "no French numeric locale here";
    voltages[1] = -2.5;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(message_text(), polarity(u"2,50e0"));
}

TEST_F(Step, AppendStaysWithinTheCapacity)
{
    voltages[1] = 63.5; // "Capacitor Cap3 was destroyed (V) 6.35e1;", 40 characters
    const std::u16string text = over_voltage(u"6.35e1");

    // Room for part of the text: it is cut, and a zero follows.
    capacity = 13;
    std::u16string(u"abc").copy(messages, 3);
    messages[3] = u'\0';
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(message_text(), u"abc" + text.substr(0, 10));
    EXPECT_EQ(messages[14], u'\xFFFF');

    // A text that already has capacity characters is left alone.
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(message_text(), u"abc" + text.substr(0, 10));

    // Capacity 0: never room, never a failure.
    messages[0] = u'\0';
    capacity = 0;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(message_text(), u"");
    // A text that finds no room does not change the outcome: the check still counts as done.
    EXPECT_EQ(status, DOVREL_STATUS_CHECKED);

    // The largest capacity: both texts whole, and nothing behind their zero.
    capacity = INT32_MAX;
    voltages[1] = -63.5;
    ASSERT_EQ(call(DOVREL_MODE_CHECKING), 0);
    const std::u16string both = text + polarity(u"6.35e1");
    EXPECT_EQ(message_text(), both);
    EXPECT_EQ(messages[both.size() + 1], u'\xFFFF');
}

TEST_F(Step, BufferWithoutZeroWithinTheCapacityIsFullAndNotReadBeyond)
{
    // Exactly `capacity` units before an inaccessible page, none of them
    // zero: measuring the text past them would crash.
    constexpr int32_t units = 24;
    // The page begins right after unit 24, where a terminating zero would go if the module tried
    // to add one. A full buffer therefore has to be left without any write.
    UnitsBeforeGuardPage buffer(units);
    for (int32_t i = 0; i < units; ++i) buffer.data()[i] = u'x';
    voltages[1] = -63.5;
    StepCall step = step_call(DOVREL_MODE_CHECKING);
    step.messages = buffer.data();
    step.message_capacity = units;
    ASSERT_EQ(step(), 0);
    // Built with an explicit length because the buffer has no zero to stop at.
    EXPECT_EQ(std::u16string(buffer.data(), units), std::u16string(units, u'x'));
    EXPECT_EQ(status, DOVREL_STATUS_CHECKED);
}

TEST_F(Step, ModeOutsideOneToSixIsTextSevenWithNothingWritten)
{
    // The values just outside the valid range, and the largest a uint16_t holds. Each call returns
    // 1 and sends one text to the window, which is why three are expected after the loop.
    for (uint16_t mode : {0, 7, 65535}) {
        EXPECT_EQ(call(mode), 1) << mode;
        expect_nothing_written();
    }
    EXPECT_EQ(window.texts(), std::vector<std::u16string>(3, bad_mode_text));
}

TEST_F(Step, ElementOfAnotherKindIsTextEightInAnyMode)
{
    // In mode 5 this voltage would produce both destruction texts, so the empty message buffer
    // shows that the kind is checked before any of the step's work.
    voltages[1] = -63.5;
    for (uint16_t kind : {DOVREL_KIND_STANDARD, DOVREL_KIND_VARIABLE, 0}) {
        element().ElemKind = kind;
        for (uint16_t mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
            window.clear();
            EXPECT_EQ(call(mode), 1) << kind << " " << mode;
            EXPECT_EQ(window.texts(), std::vector<std::u16string>{bad_kind_text});
            expect_nothing_written();
        }
    }
}

// A failing call and what it wrote before the failure.
struct FailureCase {
    const char *name;
    uint16_t mode;
    // Runs after SetUp and before the call, and changes just what makes this case fail.
    std::function<void(Step &)> arrange;
    // The three flags follow the order of the writes: step result, current, saved voltage. A
    // failure leaves the earlier ones in place, as nothing is rolled back.
    bool step_written;
    bool current_written;
    bool saved_written;
};

TEST_F(Step, FailuresEndTheCallAfterWhatWasWrittenBefore)
{
    auto short_array = [](HostArray<double> Step::*array) {
        // Leaves one entry, so index 0 still exists and index 1 is the first one out of range. The
        // member pointer is captured by value because the returned function outlives this call.
        return [array](Step &s) { (s.*array).resize(1, untouched); };
    };
    // Inputs are read before the first write, so a bad element, setting or voltage index leaves
    // everything untouched. A short output array fails only when its turn comes: with one current
    // entry the step result is already written.
    const FailureCase cases[] = {
        {"element index at the count", DOVREL_MODE_TRANSIENT,
         [](Step &s) { s.element_index = 2; },
         false, false, false},
        {"negative element index", DOVREL_MODE_STATUS_ONLY,
         [](Step &s) { s.element_index = -1; },
         false, false, false},
        {"most negative element index", DOVREL_MODE_CHECKING,
         [](Step &s) { s.element_index = INT32_MIN; }, false, false, false},
        {"most positive element index", DOVREL_MODE_VOLTAGE,
         [](Step &s) { s.element_index = INT32_MAX; }, false, false, false},
        {"negative value index", DOVREL_MODE_TRANSIENT,
         [](Step &s) { s.value_index = -1; },
         false, false, false},
        {"most positive value index", DOVREL_MODE_CHECKING,
         [](Step &s) { s.value_index = INT32_MAX; }, false, false, false},
        {"no element array", DOVREL_MODE_ZERO_3,
         [](Step &s) { s.elements.resize(0); },
         false, false, false},
        {"settings of 19 entries", DOVREL_MODE_TRANSIENT,
         [](Step &s) { s.settings.resize(19); },
         false, false, false},
        {"short voltage array", DOVREL_MODE_TRANSIENT,
         short_array(&Step::voltages),
         false, false, false},
        {"short previous voltages", DOVREL_MODE_CHECKING,
         short_array(&Step::previous),
         false, false, false},
        {"short current array", DOVREL_MODE_TRANSIENT,
         short_array(&Step::currents),
         true, false, false},
        {"short saved voltages", DOVREL_MODE_VOLTAGE, short_array(&Step::saved), true, true, false},
        {"component index past the end",
         DOVREL_MODE_CHECKING,
         [](Step &s) {
             // 63.5 exceeds the limit of 50, so a text naming the component is due, and index 3 is
             // one past the last of the three components. The failure comes after the current is
             // stored.
             s.voltages[1] = 63.5;
             s.element().ElemCompoIndex = 3;
         },
         true, true, false},
        {"most negative component index",
         DOVREL_MODE_CHECKING,
         [](Step &s) {
             s.voltages[1] = 63.5;
             s.element().ElemCompoIndex = INT32_MIN;
         },
         true, true, false},
        {"negative message capacity",
         DOVREL_MODE_CHECKING,
         [](Step &s) {
             // Below zero but within the limit, so exactly one text, the polarity one, has to be
             // appended and the capacity comes into use.
             s.voltages[1] = -1.0;
             s.capacity = -1;
         },
         true, true, false},
        {"most negative message capacity",
         DOVREL_MODE_CHECKING,
         [](Step &s) {
             s.voltages[1] = -1.0;
             s.capacity = INT32_MIN;
         },
         true, true, false},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case changed, including the shrunken arrays, so the cases do
        // not depend on their order.
        SetUp();
        c.arrange(*this);
        // Taken after arrange, which may have left a single entry. The fallback value is never
        // compared, because the check below applies only when entry 1 exists.
        const double current_before = currents.size() > 1 ? currents[1] : untouched;
        // Language 17 instead of the fixture's default, so that the stored language can be
        // recognised after the failure.
        EXPECT_EQ(failure_of([&] { call(c.mode, 17); }), DOVREL_FAILURE_RANGE);
        EXPECT_EQ(step_result != untouched, c.step_written);
        if (currents.size() > 1) {
            EXPECT_EQ(currents[1] != current_before, c.current_written);
        }
        if (saved.size() > 1) {
            EXPECT_EQ(saved[1] != untouched, c.saved_written);
        }
        // The status is written last in mode 5: a failure while appending a text leaves it unset,
        // although the current is already stored.
        EXPECT_EQ(status, untouched_status);
        EXPECT_EQ(message_text(), u"");
        EXPECT_TRUE(window.texts().empty());
        // The language was stored before the failure.
        EXPECT_EQ(current_language_unit(), u16("Fの"));
        // A failure has to release the lock on its way out, or calls from other threads would stay
        // blocked.
        EXPECT_TRUE(lock_is_free());
    }

    // A negative capacity without a text to append is no failure.
    SetUp();
    capacity = -1;
    EXPECT_EQ(call(DOVREL_MODE_CHECKING), 0);
    EXPECT_EQ(status, DOVREL_STATUS_CHECKED);
}

} // namespace
