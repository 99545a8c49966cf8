// A circuit ready to run: the netlist with every value worked out for one
// run of a sweep, the nodes numbered (0 the ground), the outputs and
// measurements resolved to what they read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "netlist/netlist.h"

namespace circuit {

// A source's value over time.
struct Source {
    Waveform::Shape shape = Waveform::Shape::dc;
    std::vector<double> values; // with the defaults filled in
    double at(double time) const;
};

struct Part {
    ElementType type;
    std::string name; // as written
    Place place;
    int plus = 0, minus = 0; // node numbers; 0 the ground
    double value = 0;        // ohm, F, H
    std::optional<double> initial; // IC=: V for C, A for L
    Source source;                 // V, I
    // A module's part: the module's file stem, the variant and the value
    // list as written (braces worked out).
    std::string module, variant, value_list;
    // Once placed: the part's number among those its module evaluates
    // (kind 1); none for a part that the host evaluates as a capacitor of
    // `value` farads (kinds 10 and 24).
    std::optional<size_t> evaluated;
};

// What a trace or a measurement reads at each step.
struct Probe {
    Trace::Kind kind = Trace::Kind::voltage;
    int first = 0, second = 0; // nodes of a voltage
    size_t part = 0;           // the element of a current
    std::string label;         // "V(out)"
};

struct Measurement {
    Measure::Kind kind;
    std::string name;
    size_t probe = 0; // into Circuit::probes
    double level = 0;
    Measure::Edge edge = Measure::Edge::cross;
    int occurrence = 1;
    double at = 0;
    std::optional<double> from, to;
};

struct Circuit {
    std::string title;
    std::vector<std::string> nodes; // by number; nodes[0] is "0"
    std::vector<Part> parts;
    double step = 0, stop = 0, start = 0; // s
    std::vector<std::pair<int, double>> initial_voltages; // node, V
    bool trapezoidal = false;
    // The outputs first (the .print traces, or every node), then what only
    // the measurements read.
    std::vector<Probe> probes;
    size_t outputs = 0;
    std::vector<Measurement> measurements;

    int64_t steps() const; // up to the stop time
};

} // namespace circuit
