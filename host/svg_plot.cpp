#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "si_text.h"

namespace host {

// ---- the bounded trace ----------------------------------------------------

namespace {

PlotTrace::Extremes start(double value, double time)
{
    return {value, value, value, value, time, time};
}

void extend(PlotTrace::Extremes &e, double value, double time)
{
    e.last = value;
    if (value < e.low) e.low = value, e.low_time = time;
    if (value > e.high) e.high = value, e.high_time = time;
}

PlotTrace::Extremes merged(const PlotTrace::Extremes &a, const PlotTrace::Extremes &b)
{
    PlotTrace::Extremes e = a;
    e.last = b.last;
    if (b.low < e.low) e.low = b.low, e.low_time = b.low_time;
    if (b.high > e.high) e.high = b.high, e.high_time = b.high_time;
    return e;
}

constexpr size_t slot_limit = 2 * plot_columns;

} // namespace

void PlotTrace::add(const Sample &sample)
{
    if (!slots_.empty() && in_last_slot_ < steps_per_slot_) {
        Slot &slot = slots_.back();
        slot.last_time = sample.time;
        extend(slot.voltage, sample.voltage, sample.time);
        extend(slot.current, sample.current, sample.time);
        ++in_last_slot_;
        return;
    }
    if (slots_.size() == slot_limit) {
        // Every slot is full: pairs merge, and the slots span twice the steps.
        for (size_t i = 0; i < slot_limit / 2; ++i) {
            const Slot &a = slots_[2 * i];
            const Slot &b = slots_[2 * i + 1];
            slots_[i] = {a.first_time, b.last_time, merged(a.voltage, b.voltage),
                         merged(a.current, b.current)};
        }
        slots_.resize(slot_limit / 2);
        steps_per_slot_ *= 2;
    }
    slots_.push_back({sample.time, sample.time, start(sample.voltage, sample.time),
                      start(sample.current, sample.time)});
    in_last_slot_ = 1;
}

// ---- drawing ----------------------------------------------------------------

namespace {

constexpr double width = 800, panel_height = 260, left = 90, right = 30, top = 60, gap = 70;
constexpr double plot_width = width - left - right;
static_assert(plot_width == plot_columns);

// An axis from `low` to `high` on 1-2-5 steps, at least four intervals,
// both ends on a tick; labels with one SI prefix for the whole axis. With
// `headroom` a value at an end keeps a step's room from the frame, so that
// a line there (the source voltage, a peak) stays visible.
struct Axis {
    double low, high, step;
    int power;    // of the labels' prefix
    int decimals; // of the labels' numbers
    std::string unit;

    Axis(double from, double to, std::string unit_name, bool headroom = false)
        : unit(std::move(unit_name))
    {
        if (!(to > from)) to = from + (from == 0 ? 1 : std::fabs(from));
        const double raw = (to - from) / 4;
        const double decade = std::pow(10.0, std::floor(std::log10(raw)));
        const double mantissa = raw / decade;
        step = (mantissa >= 5 ? 5 : mantissa >= 2 ? 2 : 1) * decade;
        low = std::floor(from / step + 1e-9) * step;
        high = std::ceil(to / step - 1e-9) * step;
        if (headroom && high - to < step / 4) high += step;
        if (headroom && from < 0 && from - low < step / 4) low -= step;
        power = si_power(std::max(std::fabs(low), std::fabs(high)));
        const double scaled_step = step / std::pow(10.0, power);
        decimals = std::max(0, static_cast<int>(-std::floor(std::log10(scaled_step) + 1e-9)));
    }

    int intervals() const { return static_cast<int>(std::lround((high - low) / step)); }
    double tick(int k) const { return low + k * step; }

    std::string label(double value) const
    {
        char number[40];
        std::snprintf(number, sizeof number, "%.*f", decimals, value / std::pow(10.0, power));
        std::string text = number;
        if (text.find_first_not_of("-0.") == std::string::npos) text = "0";
        return text + " " + std::string(si_prefix(power)) + unit;
    }
};

struct Panel {
    double y0; // top
    Axis axis;
    std::string title;
    std::string colour;
    const PlotTrace::Extremes PlotTrace::Slot::*curve;
    std::optional<double> at_zero; // the curve's known value at t = 0

    double y(double value) const
    {
        return y0 + panel_height * (1 - (value - axis.low) / (axis.high - axis.low));
    }
};

void draw_panel(std::ostringstream &svg, const Panel &panel, const Axis &time,
                const PlotTrace &trace)
{
    auto x = [&](double t) { return left + plot_width * (t - time.low) / (time.high - time.low); };
    svg << "<rect x='" << left << "' y='" << panel.y0 << "' width='" << plot_width << "' height='"
        << panel_height << "' fill='white' stroke='#444'/>\n";
    for (int k = 0; k <= panel.axis.intervals(); ++k) {
        const double y = panel.y(panel.axis.tick(k));
        svg << "<line x1='" << left << "' x2='" << left + plot_width << "' y1='" << y << "' y2='"
            << y << "' stroke='#ddd'/>\n";
        svg << "<text x='" << left - 8 << "' y='" << y + 4 << "' text-anchor='end' font-size='12'>"
            << panel.axis.label(panel.axis.tick(k)) << "</text>\n";
    }
    for (int k = 0; k <= time.intervals(); ++k) {
        const double t = time.tick(k);
        svg << "<line x1='" << x(t) << "' x2='" << x(t) << "' y1='" << panel.y0 << "' y2='"
            << panel.y0 + panel_height << "' stroke='#eee'/>\n";
        svg << "<text x='" << x(t) << "' y='" << panel.y0 + panel_height + 16
            << "' text-anchor='middle' font-size='12'>" << time.label(t) << "</text>\n";
    }
    svg << "<text x='" << left + plot_width / 2 << "' y='" << panel.y0 + panel_height + 36
        << "' text-anchor='middle' font-size='13'>time</text>\n";
    svg << "<text transform='translate(22," << panel.y0 + panel_height / 2
        << ") rotate(-90)' text-anchor='middle' font-size='13'>" << panel.title << "</text>\n";

    // Each slot's first value, its extremes in the order they came, and
    // its last value.
    svg << "<polyline fill='none' stroke='" << panel.colour
        << "' stroke-width='2' stroke-linejoin='round' points='";
    if (panel.at_zero) svg << x(0) << "," << panel.y(*panel.at_zero) << " ";
    for (const PlotTrace::Slot &slot : trace.slots()) {
        const PlotTrace::Extremes &e = slot.*panel.curve;
        const bool low_first = e.low_time <= e.high_time;
        const double points[4][2] = {
            {slot.first_time, e.first},
            {low_first ? e.low_time : e.high_time, low_first ? e.low : e.high},
            {low_first ? e.high_time : e.low_time, low_first ? e.high : e.low},
            {slot.last_time, e.last}};
        for (const auto &point : points) svg << x(point[0]) << "," << panel.y(point[1]) << " ";
    }
    svg << "'/>\n";
    // A run of one step is a single point, which a line does not show.
    if (trace.slots().size() == 1) {
        const PlotTrace::Slot &slot = trace.slots().front();
        svg << "<circle cx='" << x(slot.last_time) << "' cy='" << panel.y((slot.*panel.curve).last)
            << "' r='4' fill='" << panel.colour << "'/>\n";
    }
}

// A dashed horizontal line across a panel with its label at the left,
// above the line or below it. The right end is left free: that is where
// the moment of destruction is drawn.
void draw_level(std::ostringstream &svg, const Panel &panel, double value, const char *colour,
                const char *dashes, const std::string &label, bool label_below)
{
    const double y = panel.y(value);
    svg << "<line x1='" << left << "' x2='" << left + plot_width << "' y1='" << y << "' y2='" << y
        << "' stroke='" << colour << "' stroke-width='1.5' stroke-dasharray='" << dashes << "'/>\n";
    svg << "<text x='" << left + 6 << "' y='" << (label_below ? y + 15 : y - 6)
        << "' font-size='12' fill='" << colour << "'>" << label << "</text>\n";
}

std::string title_of(const PlotMarks &marks)
{
    return si_text(marks.capacitance, "F") + ", " + si_text(marks.resistance, "Ω") + ", " +
           si_text(marks.source, "V") + " source, " +
           (marks.max_voltage > 0 ? si_text(marks.max_voltage, "V") + " limit"
                                  : std::string("no voltage limit"));
}

} // namespace

std::string svg_plot(const PlotTrace &trace, const PlotMarks &marks)
{
    double t_end = 0, v_low = 0, v_high = marks.source, i_low = 0, i_high = 0;
    v_low = std::min(v_low, marks.source);
    if (marks.max_voltage > 0) v_high = std::max(v_high, marks.max_voltage);
    for (const PlotTrace::Slot &slot : trace.slots()) {
        t_end = std::max(t_end, slot.last_time);
        v_low = std::min(v_low, slot.voltage.low);
        v_high = std::max(v_high, slot.voltage.high);
        i_low = std::min(i_low, slot.current.low);
        i_high = std::max(i_high, slot.current.high);
    }
    if (marks.destruction) t_end = std::max(t_end, marks.destruction->time);

    const Axis time(0, t_end, "s");
    // The capacitor starts uncharged; its current is known only from the
    // first step on.
    const Panel voltage{top, Axis(v_low, v_high, "V", true), "voltage", "#1f5fbf",
                        &PlotTrace::Slot::voltage, 0.0};
    const Panel current{top + panel_height + gap, Axis(i_low, i_high, "A", true), "current",
                        "#c0392b", &PlotTrace::Slot::current, std::nullopt};
    const double height = top + 2 * panel_height + gap + 50;

    std::ostringstream svg;
    svg << "<?xml version='1.0' encoding='UTF-8'?>\n"
        << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' font-family='sans-serif'>\n<rect width='100%' height='100%' fill='#fafafa'/>\n";
    svg << "<text x='" << width / 2 << "' y='32' text-anchor='middle' font-size='17'>"
        << title_of(marks) << "</text>\n";
    draw_panel(svg, voltage, time, trace);
    draw_panel(svg, current, time, trace);

    draw_level(svg, voltage, marks.source, "#555", "8,5", "source " + si_text(marks.source, "V"),
               false);
    if (marks.max_voltage > 0) {
        // Below its line when the source's label would be in the way.
        const bool crowded = std::fabs(voltage.y(marks.max_voltage) - voltage.y(marks.source)) < 18;
        draw_level(svg, voltage, marks.max_voltage, "#e67e22", "4,3",
                   "limit " + si_text(marks.max_voltage, "V"),
                   crowded && marks.max_voltage < marks.source);
    }
    if (marks.destruction) {
        const double x = left + plot_width * marks.destruction->time / time.high;
        const bool label_left = x > left + 0.7 * plot_width;
        svg << "<line x1='" << x << "' x2='" << x << "' y1='" << top << "' y2='"
            << top + 2 * panel_height + gap << "' stroke='#8e44ad' stroke-width='1.5'/>\n";
        svg << "<text x='" << (label_left ? x - 6 : x + 6) << "' y='" << top + panel_height * 0.75
            << "' text-anchor='" << (label_left ? "end" : "start")
            << "' font-size='12' fill='#8e44ad'>destroyed at "
            << si_text(marks.destruction->time, "s") << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

} // namespace host
