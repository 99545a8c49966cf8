// The faults of a circuit that no solver can get past, found before it
// runs: a node without a path to the ground, and a loop of voltage
// sources. Each is a RunError naming the nodes or elements.
#pragma once

#include <stdexcept>
#include <string>

#include "circuit.h"

namespace circuit {

// A circuit that cannot be solved, or a step that failed; exit status 1.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void check_topology(const Circuit &circuit);

} // namespace circuit
