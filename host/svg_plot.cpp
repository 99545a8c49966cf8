#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace host {
namespace {

constexpr double width = 800, panel_height = 260, left = 90, right = 30, top = 50, gap = 70;

// A "nice" axis step: 1, 2 or 5 times a power of ten, about `ticks` per
// span.
double nice_step(double span, int ticks)
{
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

// Writes a value with an SI prefix for the tick labels ("2.5 m").
std::string si(double value)
{
    if (value == 0) return "0";
    const char *prefixes[] = {"p", "n", "µ", "m", "", "k", "M"};
    int index = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3)) + 4;
    index = std::clamp(index, 0, 6);
    char text[32];
    std::snprintf(text, sizeof text, "%g%s", value / std::pow(1000.0, index - 4), prefixes[index]);
    return text;
}

struct Panel {
    double y0;                          // top of the panel
    double low, high;                   // value range
    std::string label;                  // axis label with unit
    std::string colour;
    std::function<double(const Sample &)> value;
};

void draw_panel(std::ostringstream &svg, const Panel &panel, const std::vector<Sample> &samples,
                double t_end)
{
    const double plot_width = width - left - right;
    auto x = [&](double t) { return left + plot_width * t / t_end; };
    auto y = [&](double v) {
        return panel.y0 + panel_height * (1 - (v - panel.low) / (panel.high - panel.low));
    };

    svg << "<rect x='" << left << "' y='" << panel.y0 << "' width='" << plot_width
        << "' height='" << panel_height << "' fill='white' stroke='#444'/>\n";
    const double step = nice_step(panel.high - panel.low, 5);
    for (double v = std::ceil(panel.low / step) * step; v <= panel.high + step * 1e-9; v += step) {
        svg << "<line x1='" << left << "' x2='" << left + plot_width << "' y1='" << y(v)
            << "' y2='" << y(v) << "' stroke='#ddd'/>\n";
        svg << "<text x='" << left - 8 << "' y='" << y(v) + 4
            << "' text-anchor='end' font-size='12'>" << si(v) << "</text>\n";
    }
    const double t_step = nice_step(t_end, 8);
    for (double t = 0; t <= t_end + t_step * 1e-9; t += t_step) {
        svg << "<line x1='" << x(t) << "' x2='" << x(t) << "' y1='" << panel.y0 << "' y2='"
            << panel.y0 + panel_height << "' stroke='#eee'/>\n";
        svg << "<text x='" << x(t) << "' y='" << panel.y0 + panel_height + 16
            << "' text-anchor='middle' font-size='12'>" << si(t) << "</text>\n";
    }
    svg << "<text x='" << left + plot_width / 2 << "' y='" << panel.y0 + panel_height + 36
        << "' text-anchor='middle' font-size='13'>time (s)</text>\n";
    svg << "<text transform='translate(" << 22 << "," << panel.y0 + panel_height / 2
        << ") rotate(-90)' text-anchor='middle' font-size='13'>" << panel.label << "</text>\n";

    svg << "<polyline fill='none' stroke='" << panel.colour << "' stroke-width='2' points='";
    for (const Sample &s : samples) svg << x(s.time) << "," << y(panel.value(s)) << " ";
    svg << "'/>\n";
}

} // namespace

bool write_svg_plot(const std::string &path, const std::vector<Sample> &samples,
                    const PlotMarks &marks)
{
    if (samples.empty()) return false;
    // Some room after the last sample, so that a mark at the end shows.
    const double t_end = std::max(samples.back().time, 1e-12) * 1.08;
    double v_high = marks.max_voltage, i_high = 0, v_low = 0, i_low = 0;
    for (const Sample &s : samples) {
        v_high = std::max(v_high, s.voltage);
        v_low = std::min(v_low, s.voltage);
        i_high = std::max(i_high, s.current);
        i_low = std::min(i_low, s.current);
    }
    if (v_high == v_low) v_high = v_low + 1;
    if (i_high == i_low) i_high = i_low + 1;
    v_high *= 1.1;
    i_high *= 1.1;

    const Panel voltage{top, v_low, v_high, "voltage V (V)", "#1f5fbf",
                        [](const Sample &s) { return s.voltage; }};
    const Panel current{top + panel_height + gap, i_low, i_high, "current I (A)", "#c0392b",
                        [](const Sample &s) { return s.current; }};
    const double height = top + 2 * panel_height + gap + 50;

    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' font-family='sans-serif'>\n<rect width='100%' height='100%' fill='#fafafa'/>\n";
    svg << "<text x='" << width / 2 << "' y='28' text-anchor='middle' font-size='16'>"
        << marks.title << "</text>\n";
    draw_panel(svg, voltage, samples, t_end);
    draw_panel(svg, current, samples, t_end);

    const double plot_width = width - left - right;
    auto vy = [&](double v) { return top + panel_height * (1 - (v - v_low) / (v_high - v_low)); };
    if (marks.max_voltage > 0) {
        svg << "<line x1='" << left << "' x2='" << left + plot_width << "' y1='"
            << vy(marks.max_voltage) << "' y2='" << vy(marks.max_voltage)
            << "' stroke='#e67e22' stroke-width='1.5' stroke-dasharray='6,4'/>\n";
        svg << "<text x='" << left + 6 << "' y='" << vy(marks.max_voltage) - 6
            << "' font-size='12' fill='#e67e22'>maximum voltage "
            << si(marks.max_voltage) << "V</text>\n";
    }
    if (marks.destruction_time) {
        const double x = left + plot_width * *marks.destruction_time / t_end;
        svg << "<line x1='" << x << "' x2='" << x << "' y1='" << top << "' y2='"
            << top + 2 * panel_height + gap << "' stroke='#8e44ad' stroke-width='1.5'/>\n";
        svg << "<text x='" << x - 6 << "' y='" << top + panel_height / 2
            << "' text-anchor='end' font-size='12' fill='#8e44ad'>destroyed at t = "
            << si(*marks.destruction_time) << "s</text>\n";
    }
    svg << "</svg>\n";

    std::ofstream file(path, std::ios::binary);
    file << svg.str();
    return static_cast<bool>(file);
}

} // namespace host
