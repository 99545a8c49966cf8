// A plot of a transient as an SVG file: V(t) and I(t) on two panels with
// SI-labelled axes (time in minutes and hours for long runs), the voltage
// scaled to the data with the source and the limit as levels (or arrows
// when far beyond it), the moment of destruction with its cause, and the
// crossing of the limit marked with its value. Labels are placed clear of
// each other, the tick labels, the traces and the lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transient.h"

namespace host {

// The horizontal pixels of a panel's curve area.
constexpr size_t plot_columns = 680;

// The curves of a run in bounded memory, whatever its length. Samples
// fall into at most 2 x plot_columns slots of equal step counts; when the
// slots are full, neighbours merge and each slot spans twice the steps.
// A slot keeps the first, last, lowest and highest value of each curve,
// so that every pixel column has its extremes and no peak is lost.
class PlotTrace {
public:
    struct Extremes {
        double first, last, low, high;
        double low_time, high_time;
    };
    struct Slot {
        double first_time, last_time;
        Extremes voltage, current;
    };

    void add(const Sample &sample);
    const std::vector<Slot> &slots() const { return slots_; }

private:
    std::vector<Slot> slots_;
    uint64_t steps_per_slot_ = 1;
    uint64_t in_last_slot_ = 0;
};

// One curve in bounded memory, kept as PlotTrace keeps V and I.
class CurveTrace {
public:
    struct Slot {
        double first_time, last_time;
        PlotTrace::Extremes values;
    };
    void add(double time, double value);
    const std::vector<Slot> &slots() const { return slots_; }

private:
    std::vector<Slot> slots_;
    uint64_t steps_per_slot_ = 1;
    uint64_t in_last_slot_ = 0;
};

struct PlotMarks {
    double capacitance = 0;                 // F, as the module gives it
    double resistance = 0;                  // ohm
    double source = 0;                      // V
    double max_voltage = 0;                 // V; 0: no limit, nothing drawn
    struct Destruction {
        double time;       // s
        double voltage;    // V, signed
        std::string cause; // "over-voltage", "reverse polarity"
    };
    std::optional<Destruction> destruction;
    // The run was stopped (Ctrl-C) at this time: the plot says so.
    std::optional<double> interrupted_at;
};

// The SVG text of the plot.
std::string svg_plot(const PlotTrace &trace, const PlotMarks &marks);

// Several curves over one time axis: a panel for the voltages and one for
// the currents (each only when it has a curve), a colour and a legend
// entry per curve, the time linear or logarithmic, and vertical marks
// (a destruction) with their labels.
struct CurvePlot {
    struct Curve {
        std::string label; // "V(out) c=1u"
        bool current = false; // on the current panel, in A; else in V
        const CurveTrace *trace = nullptr;
    };
    struct Mark {
        double time;
        std::string label;
    };
    std::string title;
    std::vector<Curve> curves;
    std::vector<Mark> marks;
    bool log_time = false;
    // The time window; without it the curves' own span (from 0).
    std::optional<double> from, to;
};
std::string svg_curves(const CurvePlot &plot);

} // namespace host
