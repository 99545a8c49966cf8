// The host's plot on its own: quantities with SI prefixes, the bounded
// trace that keeps every peak, and the axes, marks and title of the SVG.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "si_text.h"
#include "svg_plot.h"

namespace host {
namespace {

TEST(SiText, WritesNumberSpacePrefixAndUnit)
{
    const struct {
        double value;
        const char *unit;
        const char *text;
    } cases[] = {
        {1e-5, "F", "10 µF"},       {1000, "Ω", "1 kΩ"},         {63.5, "V", "63.5 V"},
        {0.0072849, "s", "7.285 ms"}, {0.99996e-3, "s", "1 ms"}, {0, "V", "0 V"},
        {-0.005, "A", "-5 mA"},     {4.7e-6, "F", "4.7 µF"},     {1e-30, "s", "1e-30 s"},
    };
    for (const auto &c : cases) EXPECT_EQ(si_text(c.value, c.unit), c.text) << c.value;
}

Sample sample(int64_t step, double voltage, double current)
{
    return {step, static_cast<double>(step) * 1e-6, voltage, current};
}

TEST(PlotTrace, KeepsBoundedSlotsWithEveryPeak)
{
    PlotTrace trace;
    const int64_t steps = 1'000'003;
    for (int64_t n = 1; n <= steps; ++n) {
        const double voltage = n == 777'777 ? 99.0 : n == 123'457 ? -42.0 : 1.0;
        trace.add(sample(n, voltage, n == 500'001 ? 7.0 : 0.5));
    }
    const auto &slots = trace.slots();
    EXPECT_LE(slots.size(), 2 * plot_columns);
    EXPECT_GE(slots.size(), plot_columns);
    EXPECT_DOUBLE_EQ(slots.front().first_time, 1e-6);
    EXPECT_DOUBLE_EQ(slots.back().last_time, steps * 1e-6);

    double highest = 0, lowest = 0, current_peak = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        highest = std::max(highest, slots[i].voltage.high);
        lowest = std::min(lowest, slots[i].voltage.low);
        current_peak = std::max(current_peak, slots[i].current.high);
        if (i > 0) {
            EXPECT_LT(slots[i - 1].last_time, slots[i].first_time);
        }
    }
    EXPECT_EQ(highest, 99.0);
    EXPECT_EQ(lowest, -42.0);
    EXPECT_EQ(current_peak, 7.0);
}

// The labels of the text elements in `svg` that end with `unit`.
std::vector<std::string> labels(const std::string &svg, const std::string &unit)
{
    std::vector<std::string> found;
    const std::regex label(">(-?[0-9.]+ " + unit + ")</text>");
    const std::sregex_iterator end;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != end; ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(SvgPlot, AxesMarksAndTitleAsAnEngineerReadsThem)
{
    // Charging 10 µF through 1 kΩ from 63.5 V until 50 V at 15.5 ms.
    PlotTrace trace;
    const double rc = 0.01, h = 1e-5;
    for (int64_t n = 1; n <= 1550; ++n) {
        const double t = n * h;
        trace.add({n, t, 63.5 * (1 - std::exp(-t / rc)), 0.0635 * std::exp(-t / rc)});
    }
    const std::string svg = svg_plot(trace, {1e-5, 1000, 63.5, 50, PlotMarks::Destruction{0.0155, 50.01, "over-voltage"}});

    EXPECT_NE(svg.find(">10 µF, 1 kΩ, 63.5 V source, 50 V limit</text>"), std::string::npos);
    // 1-2-5 steps, at least four of them, the top of each scale labelled.
    const std::vector<std::string> times = labels(svg, "ms");
    ASSERT_GE(times.size(), 2 * 5u); // the same axis under both panels
    EXPECT_EQ(times.front(), "0 ms");
    EXPECT_EQ(times[1], "2 ms");
    EXPECT_EQ(times[times.size() / 2 - 1], "16 ms");
    const std::vector<std::string> volts = labels(svg, "V");
    ASSERT_GE(volts.size(), 5u);
    EXPECT_EQ(volts.front(), "0 V");
    EXPECT_EQ(volts[1], "10 V");
    EXPECT_EQ(volts.back(), "70 V");
    const std::vector<std::string> amperes = labels(svg, "mA");
    ASSERT_GE(amperes.size(), 5u);
    EXPECT_EQ(amperes.back(), "70 mA");

    // The source as the dashed asymptote, the limit, the destruction.
    EXPECT_TRUE(std::regex_search(svg, std::regex("stroke-dasharray='8,5'/>\n<text[^>]*>source "
                                                  "63\\.5 V</text>")));
    EXPECT_TRUE(std::regex_search(svg, std::regex("stroke-dasharray='4,3'/>\n<text[^>]*>limit "
                                                  "50 V</text>")));
    EXPECT_NE(svg.find(">destroyed at 15.5 ms</text>"), std::string::npos);
}

TEST(SvgPlot, WithoutLimitAndWithRoomAboveTheSource)
{
    PlotTrace trace;
    trace.add(sample(1, 0.1, 0.01));
    const std::string svg = svg_plot(trace, {4.7e-6, 2200, 10, 0, std::nullopt});
    EXPECT_NE(svg.find(">4.7 µF, 2.2 kΩ, 10 V source, no voltage limit</text>"),
              std::string::npos);
    EXPECT_EQ(svg.find("limit 0"), std::string::npos);
    EXPECT_EQ(svg.find("destroyed"), std::string::npos);
    // The source's 10 V would lie on the frame: the scale goes a step
    // higher.
    EXPECT_EQ(labels(svg, "V").back(), "12 V");
}

} // namespace
} // namespace host
