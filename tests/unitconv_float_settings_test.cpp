// The value-conversion library under any floating-point settings of its
// caller: every rounding mode, and a VCL host's unmasked exceptions. Both
// functions give the same values (to the bit) and the same texts as under
// the defaults, raise no exception, and leave the caller's settings and
// flags exactly as they were.
#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "hostkit/float_settings.h"
#include "support/random_double.h"

namespace {

using namespace dovrel::test;


// Everything of the floating-point state that a caller can observe: the
// control words and the sticky flags of both units.
struct FloatState {
    uint32_t mxcsr;
    uint16_t x87_control;
    uint16_t x87_status_flags;

    static FloatState read()
    {
        FloatState state{};
        uint16_t status = 0;
        __asm__ volatile("stmxcsr %0" : "=m"(state.mxcsr));
        __asm__ volatile("fnstcw %0" : "=m"(state.x87_control));
        __asm__ volatile("fnstsw %0" : "=am"(status));
        state.x87_status_flags = status & 0x3F;
        return state;
    }
    bool operator==(const FloatState &) const = default;
};

// One caller's settings, set for the lifetime of the object.
struct Settings {
    const char *name;
    int rounding; // FE_TONEAREST etc., or -1 for the VCL settings
};

const Settings all_settings[] = {
    {"to nearest", FE_TONEAREST},   {"downward", FE_DOWNWARD},
    {"upward", FE_UPWARD},          {"toward zero", FE_TOWARDZERO},
    {"VCL exception masks", -1},
};

// What the library makes of one text: its value's bits and its normalised
// text (or "refused").
struct Result {
    uint64_t value_bits;
    std::u16string normalised;
    bool operator==(const Result &) const = default;
};

class UnitconvFloatSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(exports_.StrVixToFloat, nullptr);
        ASSERT_NE(exports_.StrToStrVix, nullptr);
    }

    // Both functions on `text` under `settings`, checking that each call
    // leaves the caller's state exactly as it found it.
    Result convert(const std::u16string &text, const Settings *settings)
    {
        // No flag set before, the denormal one included, which fenv.h
        // does not name.
        hostkit::set_float_settings(hostkit::FloatSettings::now()); // no flag set
        const FloatState outside = FloatState::read();
        std::u16string buffer = text;
        buffer.resize(text.size() + 64, u'\0');
        double value = 0;
        uint8_t refused = 0;
        {
            std::optional<hostkit::FloatSettingsScope> vcl;
            if (settings != nullptr && settings->rounding < 0) vcl.emplace();
            if (settings != nullptr && settings->rounding >= 0) std::fesetround(settings->rounding);
            const FloatState before = FloatState::read();
            value = exports_.StrVixToFloat(text.c_str());
            const FloatState between = FloatState::read();
            refused = exports_.StrToStrVix(buffer.data(), 40);
            const FloatState after = FloatState::read();
            EXPECT_TRUE(between == before) << "StrVixToFloat changed the caller's state";
            EXPECT_TRUE(after == before) << "StrToStrVix changed the caller's state";
            std::fesetround(FE_TONEAREST);
        }
        EXPECT_TRUE(FloatState::read() == outside);
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return {bits, refused != 0 ? u"refused" : std::u16string(buffer.c_str())};
    }

    const hostkit::ConversionExports &exports_ = unitconv_exports();
};

// The worked examples of the library's tests, the texts that the module
// hands it, and some that it refuses.
const char16_t *const worked_examples[] = {
    u"1E-5", u"10µ", u"0.00001", u"4.7E-6", u"4.7µ", u"1500", u"0", u"-0", u"1e-400", u"-2.2m",
    u"1e6", u"0.1", u"10u", u"1000p", u"0.33e-9", u"1e-15", u"999e12", u"1e15", u"1e-16",
    u"1.5e18", u"123456789", u"0.30000000000000004", u"-1e-300", u"5e-324", u"2.2250738585072014e-308",
    u"1.7976931348623157e308", u"1.7976931348623159e308", u"1.5000000000000000001k", u"3.3n",
    u"8.2E-6", u"0.51", u"50", u"2.5", u"abc", u"1e999", u"", u"1.2.3",
};

TEST_F(UnitconvFloatSettings, WorkedExamplesAreTheSameUnderEverySetting)
{
    for (const char16_t *example : worked_examples) {
        const std::u16string text = example;
        const Result expected = convert(text, nullptr);
        for (const Settings &settings : all_settings) {
            EXPECT_TRUE(convert(text, &settings) == expected)
                << utf8(text) << " under " << settings.name;
        }
    }
    // The case that used to depend on the rounding mode.
    const Settings downward{"downward", FE_DOWNWARD};
    EXPECT_EQ(utf8(convert(u"1E-5", &downward).normalised), "10µ");
}

TEST_F(UnitconvFloatSettings, RandomDoublesRoundTripUnderEverySetting)
{
    std::mt19937_64 random(20261224);
    for (int round = 0; round < 2000; ++round) {
        const auto [value, text] = random_finite_double(random);
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (const Settings &settings : all_settings) {
            const Result result = convert(text, &settings);
            ASSERT_EQ(result.value_bits, bits) << utf8(text) << " under " << settings.name;
            ASSERT_NE(result.normalised, u"refused");
            const Result back = convert(result.normalised, &settings);
            ASSERT_EQ(back.value_bits, bits) << utf8(result.normalised) << " under " << settings.name;
        }
    }
}

} // namespace
