// The netlist's numbers and expressions on their own: the scale letters
// as such netlists write them (M is milli, MEG mega, a unit after the
// scale ignored), and the expressions' precedence, functions and the
// place of a fault.
#include <gtest/gtest.h>

#include <cmath>

#include "netlist/expression.h"
#include "netlist/number.h"

namespace {

using circuit::evaluate;
using circuit::ExpressionError;
using circuit::parse_number;

TEST(NetlistNumber, ScaleLettersAndUnits)
{
    // Longer scales win over the single letter they start with: "1MEG" is 1e6 and "1mil" is
    // 25.4e-6, while "1Ms" is milli followed by a unit. A scale also multiplies an exponent, so
    // "1e3k" is 1000 * 1000.
    const struct {
        const char *text;
        double value;
    } cases[] = {{"1k", 1e3},     {"4.7K", 4.7e3},  {"1M", 1e-3},   {"1m", 1e-3},
                 {"1MEG", 1e6},   {"2.2meg", 2.2e6}, {"10uF", 10e-6}, {"100µ", 100e-6},
                 {"3n", 3e-9},    {"5p", 5e-12},    {"7f", 7e-15},  {"2G", 2e9},
                 {"1T", 1e12},    {"1mil", 25.4e-6}, {"2.5e-3", 2.5e-3}, {"1e3k", 1e6},
                 {"-5", -5},      {".5", 0.5},      {"10V", 10},    {"1kohm", 1e3},
                 {"1Meg", 1e6},   {"1MEGohm", 1e6}, {"1Ms", 1e-3}};
    for (const auto &c : cases) {
        const auto value = parse_number(c.text);
        // ASSERT, not EXPECT, because the next line dereferences the result, which must not be
        // empty.
        ASSERT_TRUE(value) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
}

TEST(NetlistNumber, NotNumbers)
{
    // Letters may follow the digits but no digit may follow the letters ("1k2"), no space may
    // stand before the unit, and an exponent sign needs digits after it.
    for (const char *text : {"", "k", "abc", ".", "-", "1.2.3", "1x2", "1k2", "1e+", "5 V"})
        EXPECT_FALSE(parse_number(text)) << text;
}

TEST(NetlistExpression, PrecedenceFunctionsAndParameters)
{
    // The keys are lower case, yet "R*C" below must find them, so a name's case does not matter in
    // an expression.
    const circuit::Parameters parameters{{"r", 1e3}, {"c", 1e-6}};
    // Powers group from the right, 2^(3^2) = 2^9 = 512, and bind tighter than a leading minus,
    // -(2^2) = -4. Division groups from the left: 10/4 = 2.5, then 2.5/5 = 0.5.
    const struct {
        const char *text;
        double value;
    } cases[] = {{"1+2*3", 7},          {"(1+2)*3", 9},        {"2^3^2", 512},
                 {"2**3", 8},           {"-2^2", -4},          {"10/4/5", 0.5},
                 {"R*C", 1e-3},         {"r*2k", 2e6},         {"1/(2*pi*sqrt(1m*1u))", 5032.92121},
                 {"max(1, 2)+min(3,4)", 5}, {"pow(2,10)", 1024}, {"abs(-3)+log10(100)", 5},
                 {"1e-3*2", 2e-3},      {"exp(ln(5))", 5},     {"2^-1", 0.5}};
    for (const auto &c : cases) EXPECT_NEAR(evaluate(c.text, parameters), c.value, 1e-6 * std::fabs(c.value)) << c.text;
}

TEST(NetlistExpression, FaultsNameTheirPlace)
{
    // Offsets count from 0. A missing ")" is placed one past the last character (4 in "2*(1"), a
    // wrong argument count at the function's name, and a result that is not finite at the start of
    // the expression.
    const circuit::Parameters parameters{{"r", 1e3}};
    const struct {
        const char *text;
        size_t offset;
        const char *says;
    } cases[] = {{"2*rx", 2, "unknown parameter \"rx\"; the parameters are r"},
                 {"2*(1", 4, "expected \")\", found the end"},
                 {"1+", 2, "expected a number, a parameter or \"(\""},
                 {"1 2", 2, "expected an operator or the end of the expression"},
                 {"foo(1)", 0, "unknown function \"foo\""},
                 {"pow(1)", 0, "pow() takes 2 arguments"},
                 {"1/0", 0, "not a finite number"}};
    for (const auto &c : cases) {
        try {
            evaluate(c.text, parameters);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.text << " evaluated";
        } catch (const ExpressionError &e) {
            EXPECT_EQ(e.offset, c.offset) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

} // namespace
