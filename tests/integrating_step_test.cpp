// An element with memory (tests/inductor_family, Induct): whichever calls
// a host makes per step (2 then 5, 5 alone, 2 alone, 1 alone) its current
// ramps exactly V t / L, its operating values report the last current,
// and a checking call finds it destroyed above its rated current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "family_modules.h"
#include "hostkit/exports.h"
#include "support/host_fixture.h"
#include "support/step_call.h"

namespace {

using namespace dovrel::test;

// Numbers whose sums are exact in binary: each step adds V h / L =
// 6 / 1024 A, so n steps give V (n h) / L with no rounding at all.
constexpr double volts = 3.0;
constexpr double henries = 0.5;
constexpr double step_length = 1.0 / 1024;

// One ferrite-core inductor built by InitParCompo, and the host's arrays
// of one circuit, all zero but the voltage.
class InductorHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModuleTable table;
        table.add(u"unitconv.dll", reinterpret_cast<uint64_t>(unitconv_module()));
        x.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    }

    void build(std::u16string_view rated_current)
    {
        components.data()[0] = make_component(1, {u"0.5", rated_current});
        EXPECT_EQ(x.MakeCompo(0, 0, components.variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH), 1);
        components.data()[0].CompoNumber = 4;
        uint16_t element_index = 0, counter = 0;
        ASSERT_EQ(x.InitParCompo(0, 0, &element_index, components.variable(),
                                 elements.variable(), 0, &counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0),
                  1);
        ASSERT_EQ(elements.data()[0].ElemKind, 50);
        ASSERT_EQ(elements.data()[0].ElemValues[0], henries);
    }

    uint8_t call(uint16_t mode, double *result)
    {
        return StepCall{.mode = mode,
                        .components = components.variable(),
                        .elements = elements.variable(),
                        .currents = currents.variable(),
                        .saved_voltages = saved.variable(),
                        .step_result = result,
                        .voltages = voltages.variable(),
                        .previous_voltages = previous.variable(),
                        .step_length = step_length,
                        .messages = messages.data(),
                        .message_capacity = static_cast<int32_t>(messages.size() - 1),
                        .status = &status,
                        .settings = settings.variable(),
                        .module = x.CalCompo}();
    }

    dovrel_op_values operating_values()
    {
        dovrel_op_values record{};
        EXPECT_EQ(x.CalOpera(0, elements.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &record), 0);
        return record;
    }

    const hostkit::ModuleExports &x = family_module("Induct");
    ErrorWindow window;
    HostArray<dovrel_component> components{1, make_component(1)};
    HostArray<dovrel_element> elements{1};
    HostArray<double> currents{1, 0.0}, saved{1, 0.0}, voltages{1, volts}, previous{1, 0.0},
        settings{DOVREL_SETTINGS_RESISTANCE_ENTRY + 1, 0.0};
    std::u16string messages = std::u16string(200, u'\0');
    uint16_t status = 0;
};

TEST_F(InductorHost, CurrentRampsVtOverLForEveryCallPattern)
{
    const struct Pattern {
        const char *name;
        std::vector<uint16_t> modes;
    } patterns[] = {
        {"2 then 5", {DOVREL_MODE_TRANSIENT, DOVREL_MODE_CHECKING}},
        {"5 alone", {DOVREL_MODE_CHECKING}},
        {"2 alone", {DOVREL_MODE_TRANSIENT}},
        {"1 alone", {DOVREL_MODE_VOLTAGE}},
        {"1 then 5", {DOVREL_MODE_VOLTAGE, DOVREL_MODE_CHECKING}},
    };
    for (const Pattern &pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        build(u"1000");
        currents[0] = 0.0;
        saved[0] = 0.0;
        EXPECT_EQ(operating_values().OpValues[2], 0.0); // not stepped since it was built
        for (int step = 1; step <= 64; ++step) {
            const double expected = volts * (step * step_length) / henries;
            for (const uint16_t mode : pattern.modes) {
                double result = -1;
                ASSERT_EQ(call(mode, &result), 0);
                EXPECT_EQ(result, mode == DOVREL_MODE_VOLTAGE ? volts : expected)
                    << "step " << step << ", mode " << mode;
            }
            ASSERT_EQ(currents[0], expected) << "step " << step;
            previous[0] = voltages[0];
        }
        const dovrel_op_values record = operating_values();
        EXPECT_EQ(record.OpValues[1], henries);
        EXPECT_EQ(record.OpValues[2], volts * (64 * step_length) / henries);
    }
    EXPECT_TRUE(window.texts().empty());
    EXPECT_EQ(messages.c_str(), std::u16string());
}

// Rated at 0.05 A, the ninth step's 9 x 6 / 1024 = 0.0527 A destroys it:
// the message comes once, from that step's checking call, with the
// step's current.
TEST_F(InductorHost, CheckingCallFindsItDestroyedAboveItsRatedCurrent)
{
    build(u"0.05");
    for (int step = 1; step <= 9; ++step) {
        double result = 0;
        ASSERT_EQ(call(DOVREL_MODE_TRANSIENT, &result), 0);
        ASSERT_EQ(call(DOVREL_MODE_CHECKING, &result), 0);
        EXPECT_EQ(status, DOVREL_STATUS_CHECKED);
        EXPECT_EQ(messages.c_str(),
                  std::u16string(step < 9 ? u"" : u"Inductor L4 was destroyed (A) 5.27e-2;"))
            << "step " << step;
    }
}

} // namespace
