#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// One sample into bounded slots of equal step counts: into the last slot
// while it has room, else a new slot, after merging pairs when all are
// taken. `begin` makes a slot of the sample, `extend` takes it into one,
// `merge` joins two neighbours.
template <class Slot, class Begin, class Extend, class Merge>
void add_bounded(std::vector<Slot> &slots, uint64_t &steps_per_slot, uint64_t &in_last_slot,
                 const Begin &begin, const Extend &extend_slot, const Merge &merge)
{
    if (!slots.empty() && in_last_slot < steps_per_slot) {
        extend_slot(slots.back());
        ++in_last_slot;
        return;
    }
    if (slots.size() == slot_limit) {
        // Every slot is full: pairs merge, and the slots span twice the steps.
        for (size_t i = 0; i < slot_limit / 2; ++i) slots[i] = merge(slots[2 * i], slots[2 * i + 1]);
        slots.resize(slot_limit / 2);
        steps_per_slot *= 2;
    }
    slots.push_back(begin());
    in_last_slot = 1;
}

} // namespace

void PlotTrace::add(const Sample &sample)
{
    add_bounded(
        slots_, steps_per_slot_, in_last_slot_,
        [&] {
            return Slot{sample.time, sample.time, start(sample.voltage, sample.time),
                        start(sample.current, sample.time)};
        },
        [&](Slot &slot) {
            slot.last_time = sample.time;
            extend(slot.voltage, sample.voltage, sample.time);
            extend(slot.current, sample.current, sample.time);
        },
        [](const Slot &a, const Slot &b) {
            return Slot{a.first_time, b.last_time, merged(a.voltage, b.voltage),
                        merged(a.current, b.current)};
        });
}

void CurveTrace::add(double time, double value)
{
    add_bounded(
        slots_, steps_per_slot_, in_last_slot_,
        [&] { return Slot{time, time, start(value, time)}; },
        [&](Slot &slot) {
            slot.last_time = time;
            extend(slot.values, value, time);
        },
        [](const Slot &a, const Slot &b) {
            return Slot{a.first_time, b.last_time, merged(a.values, b.values)};
        });
}

// ---- drawing ----------------------------------------------------------------

namespace {

constexpr double width = 800, panel_height = 260, left = 90, right = 30, top = 60, gap = 70;
constexpr double plot_width = width - left - right;
static_assert(plot_width == plot_columns);
constexpr double font_size = 12;
// The advance of an average character of the 12 px sans-serif font, with
// a little to spare so that an estimate never falls short.
constexpr double character_width = 7.2;
// The room kept free around a label.
constexpr double label_margin = 2;

struct Point {
    double x, y;
};

struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box &o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool inside(const Box &o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

size_t characters(const std::string &text)
{
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The box that a 12 px text takes with its baseline at y.
Box text_box(const std::string &text, double x, double y, std::string_view anchor)
{
    const double w = static_cast<double>(characters(text)) * character_width;
    const double x0 = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
    return {x0, y - 0.8 * font_size, x0 + w, y + 0.25 * font_size};
}

// Whether the segment from a to b passes through the box (Liang-Barsky).
bool crosses(const Box &box, Point a, Point b)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

// What the labels must keep clear of: other labels and tick labels
// (boxes), the traces and the drawn lines (polylines).
class Obstacles {
public:
    void add(const Box &box) { boxes_.push_back(box); }
    void add(std::vector<Point> line) { lines_.push_back(std::move(line)); }

    bool free(const Box &box) const
    {
        const Box kept = box.grown(label_margin);
        for (const Box &taken : boxes_)
            if (taken.overlaps(kept)) return false;
        for (const auto &line : lines_)
            for (size_t i = 0; i + 1 < line.size(); ++i)
                if (crosses(kept, line[i], line[i + 1])) return false;
        for (const auto &line : lines_)
            if (line.size() == 1 && crosses(kept, line[0], line[0])) return false;
        return true;
    }

private:
    std::vector<Box> boxes_;
    std::vector<std::vector<Point>> lines_;
};

struct Placement {
    double x, y;
    const char *anchor;
};

// An axis from `low` to `high` on 1-2-5 steps, at least four intervals,
// both ends on a tick; labels with one SI prefix for the whole axis (or
// none, for minutes and hours: `scale` seconds each). With `headroom` a
// value at an end keeps a step's room from the frame, so that a line
// there (a level, a peak) stays visible. A flat curve gets one tick at
// its value, in the middle.
struct Axis {
    double low, high, step;
    double scale = 1;
    int power = 0;    // of the labels' prefix
    int decimals = 0; // of the labels' numbers
    bool flat = false;
    std::string unit;

    Axis(double from, double to, std::string unit_name, bool headroom = false, double unit_scale = 1,
         bool prefixed = true)
        : scale(unit_scale), unit(std::move(unit_name))
    {
        if (!(to > from)) {
            // Nothing to scale: the value alone, with room either side.
            flat = true;
            const double room = from == 0 ? 1 : std::fabs(from);
            low = from - room;
            high = from + room;
            step = room;
            power = prefixed ? si_power(from) : 0;
            decimals = 3;
            return;
        }
        const double raw = (to - from) / scale / 4;
        const double decade = std::pow(10.0, std::floor(std::log10(raw)));
        const double mantissa = raw / decade;
        step = (mantissa >= 5 ? 5 : mantissa >= 2 ? 2 : 1) * decade * scale;
        low = std::floor(from / step + 1e-9) * step;
        high = std::ceil(to / step - 1e-9) * step;
        if (headroom && high - to < step / 4) high += step;
        if (headroom && from < 0 && from - low < step / 4) low -= step;
        power = prefixed ? si_power(std::max(std::fabs(low), std::fabs(high)) / scale) : 0;
        const double scaled_step = step / scale / std::pow(10.0, power);
        decimals = std::max(0, static_cast<int>(-std::floor(std::log10(scaled_step) + 1e-9)));
    }

    std::vector<double> ticks() const
    {
        if (flat) return {(low + high) / 2};
        std::vector<double> all;
        const int intervals = static_cast<int>(std::lround((high - low) / step));
        for (int k = 0; k <= intervals; ++k) all.push_back(low + k * step);
        return all;
    }

    std::string label(double value) const
    {
        char number[40];
        std::snprintf(number, sizeof number, "%.*f", decimals,
                      value / scale / std::pow(10.0, power));
        std::string text = number;
        if (text.find('.') != std::string::npos && flat) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        if (text.find_first_not_of("-0.") == std::string::npos) text = "0";
        return text + " " + std::string(si_prefix(power)) + unit;
    }
};

// Time in seconds up to five minutes, in minutes up to five hours, then
// in hours: never in kiloseconds.
Axis time_axis(double end)
{
    if (end <= longest_in_seconds) return Axis(0, end, "s");
    if (end <= longest_in_minutes) return Axis(0, end, "min", false, 60, false);
    return Axis(0, end, "h", false, 3600, false);
}

struct Panel {
    double y0; // top
    Axis axis;
    std::string title;
    std::string colour;
    const PlotTrace::Extremes PlotTrace::Slot::*curve;

    double y(double value) const
    {
        return y0 + panel_height * (1 - (value - axis.low) / (axis.high - axis.low));
    }
    Box area() const { return {left, y0, left + plot_width, y0 + panel_height}; }
};

struct TimePoint {
    double time, value;
};

// A curve's points in time order: each slot's first value, its extremes
// in the order they came and its last value, each point once.
template <class Slots, class Get>
std::vector<TimePoint> points_of(const Slots &slots, const Get &extremes_of)
{
    std::vector<TimePoint> points;
    const auto add = [&](double time, double value) {
        if (!points.empty() && points.back().time == time && points.back().value == value) return;
        points.push_back({time, value});
    };
    for (const auto &slot : slots) {
        const PlotTrace::Extremes &e = extremes_of(slot);
        const bool low_first = e.low_time <= e.high_time;
        add(slot.first_time, e.first);
        if (low_first) {
            add(e.low_time, e.low);
            add(e.high_time, e.high);
        } else {
            add(e.high_time, e.high);
            add(e.low_time, e.low);
        }
        add(slot.last_time, e.last);
    }
    return points;
}

std::vector<TimePoint> curve_points(const PlotTrace &trace,
                                    const PlotTrace::Extremes PlotTrace::Slot::*curve)
{
    return points_of(trace.slots(),
                     [&](const PlotTrace::Slot &slot) -> const PlotTrace::Extremes & { return slot.*curve; });
}

std::string number_text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A logarithmic time axis from `low` to `high` seconds (both above 0).
struct LogTime {
    double low, high;
};

class Drawing {
public:
    explicit Drawing(const Axis &time, std::optional<LogTime> log = std::nullopt)
        : time_(time), log_(log)
    {
    }

    double x(double t) const
    {
        if (log_)
            return left + plot_width * (std::log10(t) - std::log10(log_->low)) /
                              (std::log10(log_->high) - std::log10(log_->low));
        return left + plot_width * (t - time_.low) / (time_.high - time_.low);
    }

    void text(const std::string &label, double x, double y, const char *anchor,
              const std::string &colour = "", int size = 12)
    {
        svg_ << "<text x='" << number_text(x) << "' y='" << number_text(y) << "'";
        if (std::string_view(anchor) != "start") svg_ << " text-anchor='" << anchor << "'";
        svg_ << " font-size='" << size << "'";
        if (!colour.empty()) svg_ << " fill='" << colour << "'";
        svg_ << ">" << label << "</text>\n";
        if (size == 12) obstacles_.add(text_box(label, x, y, anchor));
    }

    void line(Point a, Point b, const std::string &style, bool obstacle = true)
    {
        svg_ << "<line x1='" << number_text(a.x) << "' x2='" << number_text(b.x) << "' y1='"
             << number_text(a.y) << "' y2='" << number_text(b.y) << "' " << style << "/>\n";
        if (obstacle) obstacles_.add(std::vector<Point>{a, b});
    }

    // The first of the places where the label is free of everything
    // drawn so far and lies within `within`; the first place when none is.
    void place(const std::string &label, const std::vector<Placement> &places, const Box &within,
               const std::string &colour)
    {
        const Placement *chosen = nullptr;
        for (const Placement &p : places) {
            const Box box = text_box(label, p.x, p.y, p.anchor);
            if (box.inside(within) && obstacles_.free(box)) {
                chosen = &p;
                break;
            }
        }
        // Nothing free among them: the nearest free place around the
        // first, row by row outwards.
        std::optional<Placement> found;
        for (int ring = 1; ring <= 20 && !chosen && !found; ++ring)
            for (int dy = -ring; dy <= ring && !found; ++dy)
                for (int dx = -ring; dx <= ring && !found; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                    const Placement p{places.front().x + 20.0 * dx, places.front().y + 14.0 * dy,
                                      places.front().anchor};
                    const Box box = text_box(label, p.x, p.y, p.anchor);
                    if (box.inside(within) && obstacles_.free(box)) found = p;
                }
        if (chosen == nullptr) chosen = found ? &*found : &places.front();
        text(label, chosen->x, chosen->y, chosen->anchor, colour);
    }

    void panel(const Panel &panel, const std::vector<TimePoint> &points)
    {
        frame(panel);
        curve(panel, points, panel.colour);
    }

    // The panel's box, its grid and tick labels, and its titles.
    void frame(const Panel &panel)
    {
        svg_ << "<rect x='" << left << "' y='" << panel.y0 << "' width='" << plot_width
             << "' height='" << panel_height << "' fill='white' stroke='#444'/>\n";
        for (const double tick : panel.axis.ticks()) {
            const double y = panel.y(tick);
            line({left, y}, {left + plot_width, y}, "stroke='#ddd'", false);
            text(panel.axis.label(tick), left - 8, y + 4, "end");
        }
        if (log_) {
            // A line at every 1, 2 and 5 of each decade; labels at the decades.
            for (double decade = std::pow(10.0, std::floor(std::log10(log_->low)));
                 decade <= log_->high; decade *= 10)
                for (const double m : {1.0, 2.0, 5.0}) {
                    const double t = decade * m;
                    if (t < log_->low * (1 - 1e-9) || t > log_->high * (1 + 1e-9)) continue;
                    line({x(t), panel.y0}, {x(t), panel.y0 + panel_height},
                         m == 1 ? "stroke='#ddd'" : "stroke='#f2f2f2'", false);
                    if (m == 1 || log_->high / log_->low < 100)
                        text(si_text(t, "s"), x(t), panel.y0 + panel_height + 16, "middle");
                }
        } else {
            for (const double t : time_.ticks()) {
                line({x(t), panel.y0}, {x(t), panel.y0 + panel_height}, "stroke='#eee'", false);
                text(time_.label(t), x(t), panel.y0 + panel_height + 16, "middle");
            }
        }
        text(log_ ? "time (logarithmic)" : "time", left + plot_width / 2,
             panel.y0 + panel_height + 36, "middle", "", 13);
        svg_ << "<text transform='translate(22," << panel.y0 + panel_height / 2
             << ") rotate(-90)' text-anchor='middle' font-size='13'>" << panel.title
             << "</text>\n";
    }

    void curve(const Panel &panel, const std::vector<TimePoint> &points, const std::string &colour,
               const std::string &dashes = "")
    {
        // Points that come out the same as written are written once.
        std::vector<Point> drawn;
        std::string written, previous;
        for (const TimePoint &p : points) {
            const Point at{x(p.time), panel.y(p.value)};
            std::string text = number_text(at.x) + "," + number_text(at.y);
            if (text == previous) continue;
            written += (written.empty() ? "" : " ") + text;
            previous = std::move(text);
            drawn.push_back(at);
        }
        svg_ << "<polyline fill='none' stroke='" << colour << "' stroke-width='2'"
             << (dashes.empty() ? "" : " stroke-dasharray='" + dashes + "'")
             << " stroke-linejoin='round' points='" << written << "'/>\n";
        // A single point, which a line does not show.
        if (drawn.size() == 1)
            svg_ << "<circle cx='" << number_text(drawn[0].x) << "' cy='"
                 << number_text(drawn[0].y) << "' r='4' fill='" << colour << "'/>\n";
        // The trace as the labels see it: a little thicker than drawn.
        obstacles_.add(drawn);
    }

    // A dashed horizontal line across the panel, its label placed clear of
    // the rest.
    void level(const Panel &panel, double value, const char *colour, const char *dashes,
               const std::string &label)
    {
        const double y = panel.y(value);
        const std::string style = std::string("stroke='") + colour +
                                  "' stroke-width='1.5' stroke-dasharray='" + dashes + "'";
        svg_ << "<line x1='" << left << "' x2='" << left + plot_width << "' y1='"
             << number_text(y) << "' y2='" << number_text(y) << "' " << style << "/>\n";
        std::vector<Placement> places;
        for (const double offset : {-6.0, 15.0, -20.0, 29.0, -34.0, 43.0})
            for (const auto &[x, anchor] : {std::pair{left + 6, "start"},
                                            std::pair{left + plot_width - 6, "end"},
                                            std::pair{left + plot_width / 2, "middle"}})
                places.push_back({x, y + offset, anchor});
        place(label, places, panel.area(), colour);
        obstacles_.add(std::vector<Point>{{left, y}, {left + plot_width, y}});
    }

    // A level beyond the scale: an arrow at the panel's edge pointing to
    // it. Its label comes once all arrows are drawn.
    void arrow(const Panel &panel, bool above, const char *colour, double x_at)
    {
        const double edge = above ? panel.y0 : panel.y0 + panel_height;
        const double tip = above ? edge + 3 : edge - 3, base = above ? edge + 15 : edge - 15;
        svg_ << "<path d='M" << number_text(x_at) << "," << number_text(tip) << " L"
             << number_text(x_at - 6) << "," << number_text(base) << " L" << number_text(x_at + 6)
             << "," << number_text(base) << " Z' fill='" << colour << "'/>\n";
        obstacles_.add(Box{x_at - 6, std::min(tip, base), x_at + 6, std::max(tip, base)});
    }

    void arrow_label(const Panel &panel, bool above, const char *colour, const std::string &label,
                     double x_at)
    {
        const double edge = above ? panel.y0 : panel.y0 + panel_height;
        std::vector<Placement> places;
        for (const double shift : {0.0, 16.0, 32.0, 48.0}) {
            const double y = above ? edge + 14 + shift : edge - 6 - shift;
            places.push_back({x_at - 10, y, "end"});
            places.push_back({x_at + 10, y, "start"});
        }
        place(label, places, panel.area(), colour);
    }

    void marker(Point at, const std::string &colour, const std::string &label, const Box &within)
    {
        svg_ << "<circle cx='" << number_text(at.x) << "' cy='" << number_text(at.y)
             << "' r='4.5' fill='none' stroke='" << colour << "' stroke-width='2'/>\n";
        obstacles_.add(Box{at.x - 5, at.y - 5, at.x + 5, at.y + 5});
        std::vector<Placement> places;
        for (const double dy : {-9.0, 19.0, -23.0, 33.0, -37.0, 47.0})
            for (const double dx : {-9.0, 9.0})
                places.push_back({at.x + dx, at.y + dy, dx < 0 ? "end" : "start"});
        place(label, places, within, colour);
    }

    std::ostringstream &svg() { return svg_; }

private:
    const Axis &time_;
    std::optional<LogTime> log_;
    std::ostringstream svg_;
    Obstacles obstacles_;
};

std::string title_of(const PlotMarks &marks)
{
    return si_text(marks.capacitance, "F") + ", " + si_text(marks.resistance, "Ω") + ", " +
           si_text(marks.source, "V") + " source, " +
           (marks.max_voltage > 0 ? si_text(marks.max_voltage, "V") + " limit"
                                  : std::string("no voltage limit")) +
           (marks.interrupted_at ? "; interrupted at t = " + time_text(*marks.interrupted_at)
                                 : std::string());
}

// Where the drawn voltage first passes the limit (|V| > Vmax), between
// two of its points.
std::optional<TimePoint> limit_crossing_on(const std::vector<TimePoint> &points, double limit)
{
    for (size_t i = 1; i < points.size(); ++i) {
        const TimePoint &a = points[i - 1], &b = points[i];
        if (std::fabs(b.value) > limit && std::fabs(a.value) <= limit) {
            const double level = b.value < 0 ? -limit : limit;
            const double fraction = (level - a.value) / (b.value - a.value);
            return TimePoint{a.time + fraction * (b.time - a.time), level};
        }
    }
    return std::nullopt;
}

// The levels drawn on the voltage panel: the source, the limit on the
// source's side.
struct Level {
    double value;
    const char *colour, *dashes;
    std::string label;
};

} // namespace

std::string svg_plot(const PlotTrace &trace, const PlotMarks &marks)
{
    double t_end = 0, v_low = 0, v_high = 0, i_low = 0, i_high = 0;
    for (const PlotTrace::Slot &slot : trace.slots()) {
        t_end = std::max(t_end, slot.last_time);
        v_low = std::min(v_low, slot.voltage.low);
        v_high = std::max(v_high, slot.voltage.high);
        i_low = std::min(i_low, slot.current.low);
        i_high = std::max(i_high, slot.current.high);
    }
    if (marks.destruction) t_end = std::max(t_end, marks.destruction->time);
    if (trace.slots().empty()) i_low = i_high = 0;

    // The voltage scale follows the data; a level within reach of it is
    // taken in, one far beyond is shown as an arrow at the edge.
    std::vector<Level> levels{{marks.source, "#555", "8,5", "source " + si_text(marks.source, "V")}};
    if (marks.max_voltage > 0)
    {
        // The module limits |V|: the level drawn is the one on the side the
        // source drives to, labelled with its own sign, so that an arrow to
        // it points where the label's value lies.
        const double limit = marks.source < 0 ? -marks.max_voltage : marks.max_voltage;
        levels.push_back({limit, "#e67e22", "4,3", "limit " + si_text(limit, "V")});
    }
    const double span = v_high - v_low;
    const auto within_reach = [&](double value) {
        return value >= v_low - span && value <= v_high + span;
    };
    double scale_low = v_low, scale_high = v_high;
    for (const Level &level : levels)
        if (within_reach(level.value)) {
            scale_low = std::min(scale_low, level.value);
            scale_high = std::max(scale_high, level.value);
        }

    const Axis time = time_axis(t_end);
    const Panel voltage{top, Axis(scale_low, scale_high, "V", true), "voltage", "#1f5fbf",
                        &PlotTrace::Slot::voltage};
    const Panel current{top + panel_height + gap, Axis(i_low, i_high, "A", true), "current",
                        "#c0392b", &PlotTrace::Slot::current};
    const double height = top + 2 * panel_height + gap + 50;

    Drawing drawing(time);
    std::ostringstream &svg = drawing.svg();
    svg << "<?xml version='1.0' encoding='UTF-8'?>\n"
        << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' font-family='sans-serif'>\n<rect width='100%' height='100%' fill='#fafafa'/>\n";
    svg << "<text x='" << width / 2 << "' y='32' text-anchor='middle' font-size='17'>"
        << title_of(marks) << "</text>\n";
    const std::vector<TimePoint> volts = curve_points(trace, &PlotTrace::Slot::voltage);
    drawing.panel(voltage, volts);
    drawing.panel(current, curve_points(trace, &PlotTrace::Slot::current));

    // The moment of destruction in each panel, not across the time labels
    // between them.
    double destruction_x = 0;
    if (marks.destruction) {
        destruction_x = drawing.x(marks.destruction->time);
        for (const Panel *panel : {&voltage, &current})
            drawing.line({destruction_x, panel->y0}, {destruction_x, panel->y0 + panel_height},
                         "stroke='#8e44ad' stroke-width='1.5'");
    }

    // The levels beyond the scale as arrows at the edge, side by side;
    // their labels once all are drawn.
    std::vector<std::pair<const Level *, double>> arrows;
    for (const Level &level : levels) {
        if (within_reach(level.value)) continue;
        const double x_at = left + plot_width - 20 - 16 * static_cast<double>(arrows.size());
        drawing.arrow(voltage, level.value > scale_high, level.colour, x_at);
        arrows.emplace_back(&level, x_at);
    }
    for (const Level &level : levels)
        if (within_reach(level.value))
            drawing.level(voltage, level.value, level.colour, level.dashes, level.label);
    for (const auto &[level, x_at] : arrows)
        drawing.arrow_label(voltage, level->value > scale_high, level->colour,
                            level->label + " off the scale", x_at - 16 * (arrows.size() - 1));

    if (marks.destruction) {
        const PlotMarks::Destruction &d = *marks.destruction;
        // The point of destruction, marked with its value: where the trace
        // passes the limit, or the reversed voltage.
        std::optional<TimePoint> at;
        if (marks.max_voltage > 0) at = limit_crossing_on(volts, marks.max_voltage);
        if (!at && !volts.empty()) at = volts.back();
        if (at)
            drawing.marker({drawing.x(at->time), voltage.y(at->value)}, "#8e44ad",
                           si_text(at->value, "V") + " at " + time_text(at->time),
                           voltage.area());
        const std::string label = "destroyed (" + d.cause + ") at " + time_text(d.time);
        std::vector<Placement> places;
        for (const double fraction : {0.75, 0.5, 0.9, 0.25, 0.1, 0.6, 0.4})
            for (const double dx : {-6.0, 6.0})
                places.push_back({destruction_x + dx, top + panel_height * fraction,
                                  dx < 0 ? "end" : "start"});
        drawing.place(label, places, voltage.area(), "#8e44ad");
    }
    svg << "</svg>\n";
    return svg.str();
}

namespace {

// Colours that stay apart from each other on white; past them the
// colours come again with dashes.
constexpr const char *curve_colours[] = {"#1f5fbf", "#c0392b", "#27ae60", "#8e44ad", "#e67e22",
                                         "#16a085", "#7f6000", "#2c3e50", "#d4338f", "#7f8c8d"};
constexpr const char *curve_dashes[] = {"", "7,4", "2,3", "9,3,2,3"};
constexpr size_t colour_count = std::size(curve_colours);
constexpr double legend_row = 18, legend_columns = 3;

} // namespace

std::string svg_curves(const CurvePlot &plot)
{
    // The window: the given times, else the curves' span from 0 (from the
    // first time above 0 on a log axis).
    double t_low = plot.from.value_or(0), t_high = 0, t_first_positive = 0;
    std::vector<std::vector<TimePoint>> points(plot.curves.size());
    double low[2] = {0, 0}, high[2] = {0, 0};
    bool any[2] = {false, false};
    for (size_t i = 0; i < plot.curves.size(); ++i) {
        const CurvePlot::Curve &curve = plot.curves[i];
        for (const TimePoint &p : points_of(curve.trace->slots(),
                                            [](const CurveTrace::Slot &slot) -> const PlotTrace::Extremes & {
                                                return slot.values;
                                            })) {
            if (plot.log_time && !(p.time > 0)) continue;
            if ((plot.from && p.time < *plot.from) || (plot.to && p.time > *plot.to)) continue;
            points[i].push_back(p);
        }
        const int panel = curve.current ? 1 : 0;
        for (const TimePoint &p : points[i]) {
            t_high = std::max(t_high, p.time);
            if (p.time > 0 && (t_first_positive == 0 || p.time < t_first_positive))
                t_first_positive = p.time;
            low[panel] = any[panel] ? std::min(low[panel], p.value) : p.value;
            high[panel] = any[panel] ? std::max(high[panel], p.value) : p.value;
            any[panel] = true;
        }
    }
    if (plot.to) t_high = *plot.to;
    if (plot.log_time && !(t_low > 0)) t_low = t_first_positive > 0 ? t_first_positive : 1e-9;
    if (!(t_high > t_low)) t_high = t_low > 0 ? t_low * 10 : 1;

    Axis time = t_low == 0 ? time_axis(t_high) : Axis(t_low, t_high, "s");
    std::optional<LogTime> log;
    if (plot.log_time) log = LogTime{t_low, t_high};
    // A linear window keeps its own ends.
    if (!log && t_low > 0) time.low = t_low, time.high = t_high;

    std::vector<Panel> panels;
    double y0 = top;
    for (int kind = 0; kind < 2; ++kind) {
        if (!any[kind]) continue;
        // Voltages take 0 into their scale, as the single plot does.
        const double from = kind == 0 ? std::min(0.0, low[kind]) : low[kind];
        const double to = kind == 0 ? std::max(0.0, high[kind]) : high[kind];
        panels.push_back({y0, Axis(from, to, kind == 0 ? "V" : "A", true),
                          kind == 0 ? "voltage" : "current", "", nullptr});
        y0 += panel_height + gap;
    }
    if (panels.empty()) panels.push_back({y0, Axis(0, 1, "V", true), "voltage", "", nullptr});
    const double legend_top = panels.back().y0 + panel_height + 56;
    const double rows = std::ceil(static_cast<double>(plot.curves.size()) / legend_columns);
    const double height = legend_top + rows * legend_row + 16;

    Drawing drawing(time, log);
    std::ostringstream &svg = drawing.svg();
    svg << "<?xml version='1.0' encoding='UTF-8'?>\n"
        << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' font-family='sans-serif'>\n<rect width='100%' height='100%' fill='#fafafa'/>\n";
    svg << "<text x='" << width / 2 << "' y='32' text-anchor='middle' font-size='17'>"
        << plot.title << "</text>\n";
    for (const Panel &panel : panels) drawing.frame(panel);
    const auto panel_of = [&](const CurvePlot::Curve &curve) -> const Panel & {
        return panels.size() == 2 && curve.current ? panels[1] : panels[0];
    };
    for (size_t i = 0; i < plot.curves.size(); ++i)
        drawing.curve(panel_of(plot.curves[i]), points[i], curve_colours[i % colour_count],
                      curve_dashes[(i / colour_count) % std::size(curve_dashes)]);

    for (const CurvePlot::Mark &mark : plot.marks) {
        if (mark.time < t_low || mark.time > t_high || (log && !(mark.time > 0))) continue;
        const double x_at = drawing.x(mark.time);
        for (const Panel &panel : panels)
            drawing.line({x_at, panel.y0}, {x_at, panel.y0 + panel_height},
                         "stroke='#8e44ad' stroke-width='1.5' stroke-dasharray='3,3'");
        std::vector<Placement> places;
        for (const double fraction : {0.1, 0.25, 0.5, 0.75, 0.9})
            for (const double dx : {6.0, -6.0})
                places.push_back({x_at + dx, panels[0].y0 + panel_height * fraction,
                                  dx < 0 ? "end" : "start"});
        drawing.place(mark.label, places, panels[0].area(), "#8e44ad");
    }

    // The legend: a stroke of each curve's colour and its label, in rows
    // of three.
    const double column_width = plot_width / legend_columns;
    for (size_t i = 0; i < plot.curves.size(); ++i) {
        const double x0 = left + column_width * static_cast<double>(i % 3);
        const double y = legend_top + legend_row * std::floor(static_cast<double>(i) / 3);
        const std::string dashes = curve_dashes[(i / colour_count) % std::size(curve_dashes)];
        svg << "<line x1='" << x0 << "' x2='" << x0 + 28 << "' y1='" << y - 4 << "' y2='" << y - 4
            << "' stroke='" << curve_colours[i % colour_count] << "' stroke-width='2'"
            << (dashes.empty() ? "" : " stroke-dasharray='" + dashes + "'") << "/>\n";
        drawing.text(plot.curves[i].label, x0 + 34, y, "start");
    }
    svg << "</svg>\n";
    return svg.str();
}

} // namespace host
