// The host's plot on its own: quantities with SI prefixes, the bounded
// trace that keeps every peak, and the axes, marks and title of the SVG.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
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
    const std::string svg = svg_plot(trace, {1e-5, 1000, 63.5, 50, PlotMarks::Destruction{0.0155, 50.01, "over-voltage"}, std::nullopt});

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
    EXPECT_NE(svg.find(">destroyed (over-voltage) at 15.5 ms</text>"), std::string::npos);
}

TEST(SvgPlot, WithoutLimitAndWithRoomAboveTheSource)
{
    PlotTrace trace;
    // One time constant into the charge: the source is within reach.
    trace.add(sample(1, 6.3, 0.01));
    const std::string svg = svg_plot(trace, {4.7e-6, 2200, 10, 0, std::nullopt, std::nullopt});
    EXPECT_NE(svg.find(">4.7 µF, 2.2 kΩ, 10 V source, no voltage limit</text>"),
              std::string::npos);
    EXPECT_EQ(svg.find("limit 0"), std::string::npos);
    EXPECT_EQ(svg.find("destroyed"), std::string::npos);
    // The source's 10 V would lie on the frame: the scale goes a step
    // higher.
    EXPECT_EQ(labels(svg, "V").back(), "12 V");
}

// ---- the plot's cases as an engineer meets them ----------------------------

struct Label {
    std::string text;
    double x0, y0, x1, y1;
};

// The 12 px texts of the SVG with the room they take (7 px a character,
// the advance of the renderer's sans-serif font).
std::vector<Label> text_labels(const std::string &svg)
{
    std::vector<Label> found;
    const std::regex text("<text x='([-0-9.e]+)' y='([-0-9.e]+)'(?: text-anchor='([a-z]+)')? "
                          "font-size='12'[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it) {
        const std::string label = (*it)[4];
        size_t characters = 0;
        for (const char c : label) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        const double w = 7.0 * static_cast<double>(characters);
        const std::string anchor = (*it)[3];
        const double x0 = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
        found.push_back({label, x0, y - 9, x0 + w, y + 3});
    }
    return found;
}

using Polyline = std::vector<std::pair<double, double>>;

std::vector<Polyline> polylines(const std::string &svg)
{
    std::vector<Polyline> found;
    // Found by hand: a regular expression over thousands of points runs
    // out of stack.
    for (size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        const size_t begin = svg.find("points='", at) + 8;
        Polyline points;
        std::istringstream in(svg.substr(begin, svg.find('\'', begin) - begin));
        double x = 0, y = 0;
        char comma = 0;
        while (in >> x >> comma >> y) points.emplace_back(x, y);
        found.push_back(points);
    }
    return found;
}

// The destruction's vertical lines, as polylines of two points.
std::vector<Polyline> destruction_lines(const std::string &svg)
{
    std::vector<Polyline> found;
    const std::regex line("<line x1='([-0-9.e]+)' x2='([-0-9.e]+)' y1='([-0-9.e]+)' "
                          "y2='([-0-9.e]+)' stroke='#8e44ad'");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator();
         ++it)
        found.push_back({{std::stod((*it)[1]), std::stod((*it)[3])},
                         {std::stod((*it)[2]), std::stod((*it)[4])}});
    return found;
}

bool overlap(const Label &a, const Label &b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether the segment passes through the label (sampled finely enough
// for a pixel).
bool crosses(const Label &label, std::pair<double, double> a, std::pair<double, double> b)
{
    const double length = std::hypot(b.first - a.first, b.second - a.second);
    const int samples = std::max(1, static_cast<int>(length * 2));
    for (int k = 0; k <= samples; ++k) {
        const double f = static_cast<double>(k) / samples;
        const double x = a.first + f * (b.first - a.first), y = a.second + f * (b.second - a.second);
        if (x > label.x0 && x < label.x1 && y > label.y0 && y < label.y1) return true;
    }
    return false;
}

// A charging run as the host makes it: the state at t = 0, then
// backward-Euler steps until the module's tests would report a
// destruction (|V| above the limit, or V below 0).
struct Run {
    const char *name;
    double capacitance, resistance, source, max_voltage, step;
    int64_t steps;
};

std::string plot_of(const Run &run)
{
    PlotTrace trace;
    const double rc = run.capacitance * run.resistance;
    trace.add({0, 0, 0, run.source / run.resistance});
    double v = 0;
    std::optional<PlotMarks::Destruction> destruction;
    for (int64_t n = 1; n <= run.steps && !destruction; ++n) {
        const double next = (run.step * run.source + rc * v) / (run.step + rc);
        const double t = static_cast<double>(n) * run.step;
        trace.add({n, t, next, run.capacitance * (next - v) / run.step});
        v = next;
        if (v < 0) destruction = PlotMarks::Destruction{t, v, "reverse polarity"};
        else if (run.max_voltage > 0 && std::fabs(v) > run.max_voltage)
            destruction = PlotMarks::Destruction{t, v, "over-voltage"};
    }
    return svg_plot(trace, {run.capacitance, run.resistance, run.source, run.max_voltage,
                            destruction, std::nullopt});
}

const Run runs[] = {
    {"SourceEqualsLimit", 1e-5, 1000, 50, 50, 1e-5, 5000},
    {"ReversePolarity", 1e-5, 1000, -10, 0, 1e-5, 5000},
    {"ReversedBeyondTheLimit", 1e-5, 1000, -63.5, 50, 1e-3, 20},
    {"OverVoltage", 1e-5, 1000, 63.5, 50, 1e-5, 5000},
    {"CoarseStep", 1e-5, 1000, 63.5, 50, 5e-3, 10},
    {"ShortRun", 1e-5, 1000, 10, 0, 1e-5, 3},
    {"ThousandTimeConstants", 1e-5, 1000, 10, 0, 1e-5, 1'000'000},
    {"Minutes", 1, 1000, 10, 0, 1, 5000},
    {"Hours", 1, 10000, 10, 0, 10, 5000},
    {"NoCurrent", 1e-5, 1000, 0, 0, 1e-5, 5000},
};

class PlotCase : public testing::TestWithParam<Run> {};

// Whatever the run: no label overprints another, a tick label, a trace
// or the line of destruction; no point is written twice; time never in
// kiloseconds.
TEST_P(PlotCase, LabelsStayClearAndPointsAreWrittenOnce)
{
    const std::string svg = plot_of(GetParam());
    const std::vector<Label> texts = text_labels(svg);
    ASSERT_FALSE(texts.empty());
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t k = i + 1; k < texts.size(); ++k)
            EXPECT_FALSE(overlap(texts[i], texts[k]))
                << "\"" << texts[i].text << "\" and \"" << texts[k].text << "\"";
    std::vector<Polyline> lines = polylines(svg);
    ASSERT_EQ(lines.size(), 2u);
    for (const Polyline &line : lines)
        for (size_t i = 1; i < line.size(); ++i)
            EXPECT_NE(line[i], line[i - 1]) << "point " << i << " twice";
    for (const Polyline &line : destruction_lines(svg)) lines.push_back(line);
    for (const Label &label : texts)
        for (const Polyline &line : lines)
            for (size_t i = 1; i < line.size(); ++i)
                ASSERT_FALSE(crosses(label, line[i - 1], line[i]))
                    << "\"" << label.text << "\" is crossed near (" << line[i].first << ", "
                    << line[i].second << ")";
    EXPECT_EQ(svg.find(" ks<"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, PlotCase, testing::ValuesIn(runs),
                         [](const testing::TestParamInfo<Run> &info) { return info.param.name; });

const Run &run_named(std::string_view name)
{
    for (const Run &run : runs)
        if (run.name == name) return run;
    throw std::logic_error("no run " + std::string(name));
}

// The y of the tick label `text`.
double tick_y(const std::string &svg, const std::string &text)
{
    for (const Label &label : text_labels(svg))
        if (label.text == text) return label.y1 - 3 - 4;
    return NAN;
}

TEST(SvgPlot, VoltageScaleFollowsTheDataWithTheSourceAsAnArrowFarAbove)
{
    const std::string short_run = plot_of(run_named("ShortRun"));
    // 3 steps of 10 µs reach 30 mV: the scale is in millivolts, and the
    // 10 V source an arrow at the top.
    EXPECT_EQ(labels(short_run, "mV").front(), "0 mV");
    EXPECT_EQ(labels(short_run, "mV").back(), "35 mV");
    EXPECT_NE(short_run.find(">source 10 V off the scale</text>"), std::string::npos);
    EXPECT_EQ(short_run.find("stroke-dasharray='8,5'"), std::string::npos);
    // A whole charge takes the source in, as its asymptote.
    const std::string charged = plot_of(run_named("ThousandTimeConstants"));
    EXPECT_NE(charged.find(">source 10 V</text>"), std::string::npos);
    EXPECT_EQ(charged.find("off the scale"), std::string::npos);
}

// Each arrow at the panel's edge points toward the level it stands for:
// up for a source above the data, down for a reversed source and the
// limit on its side, whose label carries the sign.
TEST(SvgPlot, OffScaleArrowsPointTowardTheirValues)
{
    const struct {
        const char *run;
        const char *label;
        bool up;
    } cases[] = {{"ShortRun", ">source 10 V off the scale<", true},
                 {"ReversedBeyondTheLimit", ">limit -50 V off the scale<", false},
                 {"ReversedBeyondTheLimit", ">source -63.5 V off the scale<", false}};
    for (const auto &c : cases) {
        const std::string svg = plot_of(run_named(c.run));
        EXPECT_NE(svg.find(c.label), std::string::npos) << c.run << ": " << c.label;
        const std::regex arrow("<path d='M[-0-9.]+,([-0-9.]+) L[-0-9.]+,([-0-9.]+) ");
        int arrows = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), arrow);
             it != std::sregex_iterator(); ++it, ++arrows) {
            const double tip = std::stod((*it)[1]), base = std::stod((*it)[2]);
            EXPECT_EQ(tip < base, c.up) << c.run; // y grows downwards
        }
        EXPECT_GT(arrows, 0) << c.run;
    }
}

TEST(SvgPlot, InterruptedRunSaysSo)
{
    PlotTrace trace;
    trace.add({0, 0, 0, 0.01});
    trace.add({1, 1e-5, 0.1, 0.0099});
    PlotMarks marks{1e-5, 1000, 10, 0, {}, {}};
    EXPECT_EQ(svg_plot(trace, marks).find("interrupted"), std::string::npos);
    marks.interrupted_at = 1e-5;
    EXPECT_NE(svg_plot(trace, marks).find("interrupted at t = 10 µs"), std::string::npos);
}

TEST(SvgPlot, TimeInSecondsThenMinutesThenHours)
{
    const struct {
        const char *run, *last_tick;
    } cases[] = {{"ShortRun", "30 µs"}, {"OverVoltage", "16 ms"},
                 {"ThousandTimeConstants", "10 s"}, {"Minutes", "100 min"}, {"Hours", "14 h"}};
    for (const auto &c : cases) {
        const std::string svg = plot_of(run_named(c.run));
        const std::string unit = std::string(c.last_tick).substr(std::string(c.last_tick).find(' ') + 1);
        const std::vector<std::string> times = labels(svg, unit);
        ASSERT_FALSE(times.empty()) << c.run;
        EXPECT_EQ(times[times.size() / 2 - 1], c.last_tick) << c.run;
    }
}

TEST(SvgPlot, CurrentStartsAtSourceOverResistanceAndAZeroTraceHasOneTick)
{
    // A coarse run: the first step's current is 42 mA, the start 63.5 mA.
    const std::string coarse = plot_of(run_named("CoarseStep"));
    const Polyline current = polylines(coarse)[1];
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.front().first, 90); // t = 0, at the left edge
    EXPECT_LT(current.front().second, tick_y(coarse, "60 mA"));

    const std::string none = plot_of(run_named("NoCurrent"));
    EXPECT_EQ(labels(none, "A"), std::vector<std::string>{"0 A"});
    EXPECT_EQ(labels(none, "V"), std::vector<std::string>{"0 V"});
}

TEST(SvgPlot, DestructionMarkedWithItsCauseAndTheCrossingWithItsValue)
{
    const struct {
        const char *run, *destroyed, *marker;
    } cases[] = {
        {"OverVoltage", ">destroyed (over-voltage) at 15.5 ms</text>", ">50 V at 15.49 ms</text>"},
        {"CoarseStep", ">destroyed (over-voltage) at 20 ms</text>", ">50 V at 19.24 ms</text>"},
        {"ReversePolarity", ">destroyed (reverse polarity) at 10 µs</text>",
         ">-9.99 mV at 10 µs</text>"},
        {"ReversedBeyondTheLimit", ">destroyed (reverse polarity) at 1 ms</text>",
         ">-5.773 V at 1 ms</text>"},
    };
    for (const auto &c : cases) {
        const std::string svg = plot_of(run_named(c.run));
        EXPECT_NE(svg.find(c.destroyed), std::string::npos) << c.run;
        EXPECT_NE(svg.find(c.marker), std::string::npos) << c.run;
        EXPECT_NE(svg.find("<circle"), std::string::npos) << c.run;
    }
    EXPECT_EQ(plot_of(run_named("SourceEqualsLimit")).find("destroyed"), std::string::npos);
}

// Several curves: a panel for the voltages and one for the currents, a
// legend entry and a colour each, the marks with their labels; the log
// axis labels its decades, and a window keeps to its times.
TEST(CurvePlot, PanelsLegendMarksLogAxisAndWindow)
{
    CurveTrace rising, falling, current;
    for (int n = 0; n <= 2000; ++n) {
        const double t = n * 1e-5;
        rising.add(t, 1 - std::exp(-t / 2e-3));
        falling.add(t, std::exp(-t / 2e-3));
        current.add(t, 1e-3 * std::exp(-t / 2e-3));
    }
    CurvePlot plot;
    plot.title = "two runs";
    plot.curves = {{"V(out) r=1k", false, &rising}, {"V(out) r=2k", false, &falling},
                   {"I(R1) r=1k", true, &current}};
    plot.marks = {{5e-3, "U1 destroyed at 5 ms"}};
    const std::string svg = svg_curves(plot);
    const auto count = [&](const std::string &pattern) {
        const std::regex re(pattern);
        return std::distance(std::sregex_iterator(svg.begin(), svg.end(), re), std::sregex_iterator());
    };
    EXPECT_EQ(count("<polyline"), 3);
    EXPECT_EQ(count(">voltage</text>"), 1);
    EXPECT_EQ(count(">current</text>"), 1);
    for (const char *label : {">V\\(out\\) r=1k<", ">V\\(out\\) r=2k<", ">I\\(R1\\) r=1k<",
                              ">U1 destroyed at 5 ms<"})
        EXPECT_EQ(count(label), 1) << label;
    EXPECT_EQ(count("stroke='#1f5fbf'"), 2) << "a colour for the curve and its legend stroke";

    plot.log_time = true;
    plot.from = 1e-4;
    const std::string log_svg = svg_curves(plot);
    EXPECT_NE(log_svg.find("time (logarithmic)"), std::string::npos);
    for (const char *decade : {">100 µs<", ">1 ms<", ">10 ms<"})
        EXPECT_NE(log_svg.find(decade), std::string::npos) << decade;

    // A window from 2 ms to 4 ms: its ends are the axis's, every point of
    // the curves lies within the panel, and the mark at 5 ms is outside it.
    plot.log_time = false;
    plot.from = 2e-3;
    plot.to = 4e-3;
    const std::string window = svg_curves(plot);
    EXPECT_NE(window.find(">2.0 ms<"), std::string::npos) << window.substr(0, 2000);
    EXPECT_NE(window.find(">4.0 ms<"), std::string::npos);
    EXPECT_EQ(window.find("destroyed"), std::string::npos);
    // (Found without std::regex, whose matcher recurses over long texts.)
    for (size_t at = window.find("points='"); at != std::string::npos;
         at = window.find("points='", at + 1)) {
        const size_t from = at + 8;
        std::istringstream pairs(window.substr(from, window.find('\'', from) - from));
        for (std::string pair; pairs >> pair;) {
            const double x = std::stod(pair.substr(0, pair.find(',')));
            EXPECT_GE(x, 90 - 1e-9) << pair;
            EXPECT_LE(x, 770 + 1e-9) << pair;
        }
    }
}

} // namespace
} // namespace host
