// The value-conversion library through its two exports, loaded from the
// file beside the test program as a host loads it.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#endif

#include "support/host_fixture.h"
#include "support/random_double.h"

namespace {

using dovrel::test::u16;
using dovrel::test::utf8;

#ifdef _WIN32
constexpr int random_rounds = 20000; // Wine is slower
#else
constexpr int random_rounds = 100000;
#endif

const hostkit::ConversionExports &exports() { return dovrel::test::unitconv_exports(); }

// Bit patterns tell 0.0 from -0.0, which == calls equal, and show an error of a single last place.
uint64_t bits(double value)
{
    uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// A string_view need not end in a zero, so the text is copied into a string that does before its
// pointer goes to the library.
double to_float(std::u16string_view text)
{
    const std::u16string terminated(text);
    return exports().StrVixToFloat(terminated.c_str());
}

// The text after StrToStrVix, or nothing when it refused (the text must
// then be unchanged).
std::optional<std::u16string> normalise(std::u16string_view text, int32_t max_length = 40)
{
    std::u16string buffer(text);
    // The conversion works in place and its result can be longer than the input: "0.1" is 3 units,
    // "100m" is 4. The buffer thus has at least 64 units and a terminator, enough for the default
    // limit of 40.
    buffer.resize(std::max<size_t>(buffer.size(), 64) + 1, u'\0');
    if (exports().StrToStrVix(buffer.data(), max_length) != 0) {
        EXPECT_EQ(utf8(buffer.c_str()), utf8(text)) << "refused text was changed";
        return std::nullopt;
    }
    return std::u16string(buffer.c_str());
}

// The decimal separator that the library sees, for the life of the
// object. Natively it is the C library's LC_NUMERIC; on Windows the user's
// regional setting, which is put back afterwards.
class Separator {
public:
    // Afterwards active() tells whether the wanted separator is in force; if it is not, the
    // previous setting still stands and the test has to fail or skip.
    explicit Separator(char16_t wanted)
    {
#ifdef _WIN32
        wchar_t current[8] = {};
        // On failure both flags stay false, so the destructor writes nothing back.
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, current, 8) <= 0) return;
        saved_ = current;
        // The setting can be longer than one character, so the second unit must be the terminator.
        // When the separator is already right, changed_ stays false and the user's setting is
        // never written.
        if (current[0] == static_cast<wchar_t>(wanted) && current[1] == L'\0') {
            active_ = true;
            return;
        }
        const wchar_t text[2] = {static_cast<wchar_t>(wanted), L'\0'};
        changed_ = active_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text) != 0;
#else
        // A null name only queries. The result is copied because a later setlocale call may
        // overwrite the string that it points to.
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        static const char *const point_locales[] = {"C"};
        // Which locales are installed, and how their encoding is spelled, differs between systems,
        // so several names are tried in turn.
        static const char *const comma_locales[] = {"fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8",
                                                    "de_DE.utf8"};
        const auto try_names = [&](auto &names) {
            // A name counts only if the locale exists and its decimal point really is the wanted
            // one. A locale that was set but has another point is left in place here; the next
            // name or the restore after the loop replaces it.
            for (const char *name : names) {
                if (std::setlocale(LC_NUMERIC, name) != nullptr &&
                    std::localeconv()->decimal_point == std::string(1, static_cast<char>(wanted)))
                    return true;
            }
            return false;
        };
        // Any separator other than the point goes to the comma names, where the check against
        // `wanted` turns down one that is not a comma.
        active_ = wanted == u'.' ? try_names(point_locales) : try_names(comma_locales);
        if (!active_) std::setlocale(LC_NUMERIC, saved_.c_str());
#endif
    }
    // Restores what the constructor found, so objects can nest: a comma object inside a test puts
    // back the point of the fixture.
    ~Separator()
    {
#ifdef _WIN32
        if (changed_) SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
#else
        std::setlocale(LC_NUMERIC, saved_.c_str());
#endif
    }
    // A copy would restore the setting a second time, possibly while another object still relies
    // on its own.
    Separator(const Separator &) = delete;
    Separator &operator=(const Separator &) = delete;

    bool active() const { return active_; }

private:
    bool active_ = false;
#ifdef _WIN32
    std::wstring saved_;
    bool changed_ = false;
#else
    std::string saved_;
#endif
};

class Unitconv : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can call both exports
    // without checking them and can count on the point.
    void SetUp() override
    {
        ASSERT_NE(exports().StrVixToFloat, nullptr);
        ASSERT_NE(exports().StrToStrVix, nullptr);
        ASSERT_TRUE(point_.active()) << "cannot select '.' as the decimal separator";
    }

    // Built before SetUp and destroyed after the test, so the point holds for the whole body
    // whatever the environment's locale is.
    Separator point_{u'.'};
};

struct Accepted {
    std::u16string_view text;
    double value;
};

// The comparison is by bits, so the sign of a zero counts. 2.4703282292062328e-324 lies just above
// half of the smallest subnormal and therefore rounds up to it, not down to zero.
TEST_F(Unitconv, AcceptedTextsGiveTheCorrectlyRoundedValue)
{
    const double max = std::numeric_limits<double>::max();
    const double min_subnormal = std::numeric_limits<double>::denorm_min();
    const Accepted cases[] = {
        {u"0", 0.0},
        {u"-0", -0.0},
        {u"+0.000e7k", 0.0},
        {u"1", 1.0},
        {u"-1", -1.0},
        {u"+3.3n", 3.3e-9},
        {u"  4.7\u00B5  ", 4.7e-6},
        {u"\t-2.2m\t", -2.2e-3},
        {u".5", 0.5},
        {u"5.", 5.0},
        {u"000123.4500", 123.45},
        // Products of the digits and a power of ten would miss these.
        {u"6.8p", 6.8e-12},
        {u"8.2n", 8.2e-9},
        {u"4.7n", 4.7e-9},
        {u"3.3u", 3.3e-6},
        {u"3.3\u03BC", 3.3e-6},
        {u"2f", 2e-15},
        {u"1.5k", 1500.0},
        {u"100M", 1e8},
        {u"1G", 1e9},
        {u"2.5T", 2.5e12},
        {u"1e6", 1e6},
        {u"1E+6", 1e6},
        {u"25e-1", 2.5},
        {u"1e-3k", 1.0},
        {u"1e-20f", 1e-35},
        {u"0.000000000000000000000001e24", 1.0},
        {u"123456789012345678901234567890", 123456789012345678901234567890.0},
        // 2^53 + 1 lies halfway between two doubles: ties go to even.
        {u"9007199254740993", 9007199254740992.0},
        {u"9007199254740993.0000000000001", 9007199254740994.0},
        {u"179.76931348623157E306", max},
        {u"-1.7976931348623157e308", -max},
        {u"5E-324", min_subnormal},
        {u"2.4703282292062328e-324", min_subnormal},
        {u"2.2250738585072011e-308", 2.2250738585072011e-308},
        // Too small for a double: a zero of its sign.
        {u"1e-400", 0.0},
        {u"-1e-99999999999999999999", -0.0},
        {u"0e99999999999999999999", 0.0},
    };
    for (const auto &c : cases) {
        const double value = to_float(c.text);
        EXPECT_EQ(bits(value), bits(c.value))
            << utf8(c.text) << " gave " << value << ", expected " << c.value;
    }
}

TEST_F(Unitconv, LongDigitStringsStayCorrectlyRounded)
{
    // A thousand zeros go far beyond the digits that a double can hold, yet the exponent can
    // cancel them: "0.", 1000 zeros and "47e1001" is 47e-1002 times 1e1001, which is 4.7.
    const std::u16string zeros(1000, u'0');
    const struct {
        std::u16string text;
        double value;
    } cases[] = {
        // A non-zero digit far beyond the halfway point still rounds up.
        {u"9007199254740993." + zeros + u"1", 9007199254740994.0},
        {u"9007199254740993." + zeros, 9007199254740992.0},
        {u"0." + zeros + u"47e1001", 4.7},
        {u"1" + zeros + u"e-1000", 1.0},
        {u"-" + zeros + u"1" + zeros + u"e-1003k", -1.0},
    };
    for (const auto &c : cases) {
        const double value = to_float(c.text);
        EXPECT_EQ(bits(value), bits(c.value)) << utf8(c.text.substr(0, 40)) << "... gave " << value;
    }
    // Here the digits alone overflow, without an exponent or a prefix.
    EXPECT_TRUE(std::isnan(to_float(u"1" + zeros))) << "1e1000 overflows";
}

// Both exports must refuse the same texts: one gives NaN, the other a non-zero result with its
// buffer unchanged, which normalise() checks. "50,5" is among them because the fixture selects the
// point. A huge negative exponent is accepted as zero elsewhere, but a huge positive one is
// refused.
TEST_F(Unitconv, RefusedTexts)
{
    const std::u16string_view cases[] = {
        u"", u" ", u"\t", u"+", u"-", u".", u"-.", u".e5", u"e5", u"E", u"1e", u"1e+", u"1e-k",
        u"1.2.3", u"1,000", u"1 000", u"50,5", u"nan", u"NaN", u"inf", u"-inf", u"Infinity",
        u"0x10", u"1kk", u"1mk", u"1\u00B5m", u"1 k", u"1K", u"1x", u"k", u"\u00B5", u"-m",
        u"1e5.5", u"1T1", u"--1", u"+-1", u"1-", u"1e--5", u"1e+-5", u"\uFF11",
        u"1\u00A0", u"1e309", u"180E306", u"1e400k", u"-1e99999999999999999999",
        u"1.7976931348623159e308",
    };
    for (const auto text : cases) {
        EXPECT_TRUE(std::isnan(to_float(text))) << utf8(text);
        EXPECT_FALSE(normalise(text)) << utf8(text);
    }
}

struct Normalised {
    std::u16string_view text;
    std::u16string_view expected;
};

// The exponent is a multiple of three with one to three digits before the separator. Prefixes
// reach from f to T; outside them an E exponent is written, so 999e12 gives "999T" but 1e15 gives
// "1E15", and 1e-16 gives "100E-18".
TEST_F(Unitconv, NormalisesToShortestEngineeringNotation)
{
    const Normalised cases[] = {
        {u"0.00001", u"10\u00B5"},
        {u"4.7E-6", u"4.7\u00B5"},
        {u"1500", u"1.5k"},
        {u"0", u"0"},
        {u"-0", u"0"},
        {u"-0.0e-5m", u"0"},
        {u"1e-400", u"0"},
        {u"-2.2m", u"-2.2m"},
        {u"1e6", u"1M"},
        {u"100", u"100"},
        {u" +47 ", u"47"},
        {u"0.1", u"100m"},
        {u"10u", u"10\u00B5"},
        {u"10\u03BC", u"10\u00B5"},
        {u"1000p", u"1n"},
        {u"0.33e-9", u"330p"},
        {u"1e-15", u"1f"},
        {u"999e12", u"999T"},
        {u"1e15", u"1E15"},
        {u"1e-16", u"100E-18"},
        {u"1e-18", u"1E-18"},
        {u"1.5e18", u"1.5E18"},
        {u"123456789", u"123.456789M"},
        {u"0.30000000000000004", u"300.00000000000004m"},
        {u"-1e-300", u"-1E-300"},
        {u"5e-324", u"5E-324"},
        {u"1.7976931348623157e308", u"179.76931348623157E306"},
        {u"1.5000000000000000001k", u"1.5k"},
    };
    for (const auto &c : cases) {
        const auto once = normalise(c.text);
        ASSERT_TRUE(once) << utf8(c.text);
        EXPECT_EQ(utf8(*once), utf8(c.expected)) << utf8(c.text);
        // Normalising the result again must change nothing.
        EXPECT_EQ(normalise(*once), once) << "not a fixed point: " << utf8(*once);
    }
}

TEST_F(Unitconv, NormalisedTextFitsMaxLengthOrIsLeftAlone)
{
    // max_length counts the units without the terminator: "1.5k" fits in 4 and is refused in 3.
    // The last two cases need the same 24 units, so a limit of 23 refuses.
    struct Case {
        std::u16string_view text;
        int32_t max_length;
        std::u16string_view expected; // empty: refused
    };
    const Case cases[] = {
        {u"1500", 4, u"1.5k"},
        {u"1500", 3, u""},
        {u"  1500.000  ", 12, u"1.5k"},
        {u"0.00001", 3, u"10\u00B5"},
        {u"0.00001", 2, u""},
        {u"0", 1, u"0"},
        {u"0", 0, u""},
        {u"1", -1, u""},
        {u"-123.45678901234567E-300", 24, u"-123.45678901234567E-300"},
        {u"-1.2345678901234567e-298", 23, u""},
    };
    // Fills the buffer behind the terminator, so that a write there shows up. normalise() fills
    // with zeros and could not reveal a stray zero.
    constexpr char16_t guard = u'\uBEEF';
    for (const auto &c : cases) {
        std::u16string buffer(c.text);
        buffer.push_back(u'\0');
        buffer.resize(64, guard);
        const std::u16string before = buffer;
        const uint8_t result = exports().StrToStrVix(buffer.data(), c.max_length);
        if (c.expected.empty()) {
            EXPECT_NE(result, 0) << utf8(c.text) << " in " << c.max_length;
            // A refusal must leave the whole buffer alone, the terminator and the guard units
            // included.
            EXPECT_EQ(buffer, before) << utf8(c.text) << " in " << c.max_length;
            continue;
        }
        ASSERT_EQ(result, 0) << utf8(c.text) << " in " << c.max_length;
        EXPECT_EQ(utf8(buffer.c_str()), utf8(c.expected));
        // Nothing is written past the last of the max_length + 1 units.
        const size_t allowed = static_cast<size_t>(c.max_length) + 1;
        // The rest is compared with the earlier contents, not just with the guard: for "0.00001"
        // in 3, units 0 to 3 may change, and the old "001" from unit 4 on must still be there.
        EXPECT_EQ(buffer.substr(allowed), before.substr(allowed)) << utf8(c.text);
    }
}

TEST_F(Unitconv, CommaLocaleAcceptsAndWritesOnlyTheComma)
{
    {
        // Lives only to the end of this block; its destructor then brings back the fixture's point
        // for the checks below.
        Separator comma(u',');
        if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
        EXPECT_EQ(to_float(u"4,7\u00B5"), 4.7e-6);
        EXPECT_EQ(to_float(u",5"), 0.5);
        EXPECT_TRUE(std::isnan(to_float(u"4.7\u00B5")));
        EXPECT_TRUE(std::isnan(to_float(u"4.7")));
        EXPECT_FALSE(normalise(u"4.7"));
        EXPECT_EQ(normalise(u"4,7E-6"), u"4,7\u00B5");
        EXPECT_EQ(normalise(u"1500"), u"1,5k");
        EXPECT_EQ(normalise(u"-1,5e18"), u"-1,5E18");
    }
    // The separator is read at each call: the point is back at once.
    EXPECT_EQ(to_float(u"4.7\u00B5"), 4.7e-6);
    EXPECT_TRUE(std::isnan(to_float(u"4,7\u00B5")));
    EXPECT_EQ(normalise(u"1500"), u"1.5k");
}

// Checks that `text` reads as `value` and normalises to a fixed point that
// reads back as the same bits (a negative zero as a positive one).
void expect_round_trip(std::u16string_view text, double value)
{
    const double read = to_float(text);
    // A fatal assertion leaves only this function, so callers in a loop must test
    // HasFatalFailure() to stop.
    ASSERT_EQ(bits(read), bits(value)) << utf8(text) << " gave " << read;
    const auto once = normalise(text);
    ASSERT_TRUE(once) << utf8(text);
    const double back = to_float(*once);
    // A negative zero also equals 0, and it normalises to "0" without a sign, so the value read
    // back is expected to be +0.0.
    ASSERT_EQ(bits(back), bits(value == 0 ? 0.0 : value))
        << utf8(text) << " -> " << utf8(*once) << " -> " << back;
    ASSERT_EQ(normalise(*once), once) << utf8(text) << " -> " << utf8(*once);
}

// Copies char by char, which is right for ASCII only; prefixes such as the micro sign are appended
// separately as UTF-16.
std::u16string widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST_F(Unitconv, ShortestTextsOfRandomDoublesRoundTrip)
{
    // The fixed seed gives the same doubles in each run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    for (int round = 0; round < random_rounds; ++round) {
        const auto [value, text] = dovrel::test::random_finite_double(random);
        expect_round_trip(text, value);
        if (HasFatalFailure()) return;
    }
}

TEST_F(Unitconv, RandomTextsReadAsTheirPlainDecimal)
{
    // Engineering-style texts of random digits, separator place, exponent
    // and prefix, against the same number written as a plain decimal.
    static const struct {
        // The text of a prefix and its power of ten. The three spellings of micro share the power
        // -6.
        std::u16string_view unit;
        int power;
    } prefixes[] = {{u"", 0},       {u"f", -15}, {u"p", -12}, {u"n", -9},  {u"u", -6},
                    {u"\u00B5", -6}, {u"\u03BC", -6}, {u"m", -3}, {u"k", 3}, {u"M", 6},
                    {u"G", 9},       {u"T", 12}};
    std::mt19937_64 random(77);
    // Gives 0 to n - 1; n must be above zero.
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
    for (int round = 0; round < random_rounds / 4; ++round) {
        std::string digits;
        // Up to 25 digits, more than the 17 that identify a double, so that rounding of the
        // surplus digits is tested too.
        const int count = 1 + below(25);
        for (int k = 0; k < count; ++k) digits.push_back(static_cast<char>('0' + below(10)));
        // The number of digits before the separator: 0 gives a text like ".5", and `count` leaves
        // none behind it.
        const int point = below(count + 1);
        // Half of the texts have no exponent; the others take one from -350 to 349, which goes
        // past the range of a double at both ends.
        const int exponent = below(2) == 0 ? 0 : below(700) - 350;
        const auto &prefix = prefixes[below(static_cast<int>(std::size(prefixes)))];
        const bool negative = below(2) == 0;

        // The digits are taken as a whole number and the exponent makes up for the separator. With
        // digits "1234", point 1, exponent 5 and prefix k, the text is "1.234e5k" and this is
        // "1234e5", as 5 + 3 - (4 - 1) = 5.
        std::string plain = (negative ? "-" : "") + digits + "e" +
                            std::to_string(exponent + prefix.power - (count - point));
        double expected = 0;
        const auto parsed = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        // from_chars reports too large and too small with the same error. The sign of the total
        // exponent tells them apart, since 25 digits alone are far from either limit.
        const bool overflow =
            parsed.ec == std::errc::result_out_of_range && exponent + prefix.power > 0;
        // from_chars leaves `expected` unset in this case, so the zero with the right sign is
        // filled in by hand.
        if (parsed.ec == std::errc::result_out_of_range && !overflow)
            expected = negative ? -0.0 : 0.0;

        std::string written = (negative ? "-" : "") + digits.substr(0, point);
        // With no digits behind the separator it is written half of the time, giving both "12" and
        // "12.".
        if (point < count || below(2) == 0) written += "." + digits.substr(point);
        if (exponent != 0) written += (below(2) == 0 ? "e" : "E") + std::to_string(exponent);
        const std::u16string text = widen(written) + std::u16string(prefix.unit);
        // An overflow must be refused, so there is no value to take through the round trip.
        if (overflow) {
            EXPECT_TRUE(std::isnan(to_float(text))) << utf8(text);
            continue;
        }
        expect_round_trip(text, expected);
        if (HasFatalFailure()) return;
    }
}

} // namespace
