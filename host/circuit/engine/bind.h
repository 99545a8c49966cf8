// From a netlist to the circuits that run: the runs of its sweep, each
// with its parameters, and each circuit with every value worked out. Any
// fault is a NetlistError at the place of the text.
#pragma once

#include <string>
#include <vector>

#include "circuit.h"
#include "netlist/expression.h"
#include "netlist/netlist.h"

namespace circuit {

struct Run {
    Parameters parameters;
    std::string label; // "c=1.2u"; empty without a sweep
};

// One run without a .step line, else one per value of the swept
// parameter, in order.
std::vector<Run> sweep_runs(const Netlist &netlist);

Circuit bind(const Netlist &netlist, const Run &run);

// A value for a label: "1.2u", "4.7k", "100".
std::string short_number(double value);

} // namespace circuit
