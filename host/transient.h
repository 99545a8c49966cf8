// A polarized capacitor charged from a voltage source through a resistor:
// a preset circuit of the host's circuit engine (dovrel-host run), which
// solves it with backward Euler while the module gives the current and
// checks for destruction at every step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host.h"

namespace host {

// Whether a variant, read in English, is a capacitor that this transient
// can charge: its first items a capacitance in farads and a voltage limit
// in volts, and a third (the capacitor's series), as the polarized
// capacitor's descriptors give them.
bool charges_as_capacitor(const hostkit::Variant &in_english);

struct Circuit {
    double source;     // V
    double resistance; // ohm
};

struct Sample {
    int64_t step;   // 1 for the first; 0 the state at t = 0
    double time;    // s
    double voltage; // V
    double current; // A, as the module computed it
};

struct Transient {
    int64_t steps = 0;          // the steps taken
    Sample last{};              // the last sample, valid when steps > 0
    std::u16string destruction; // the first destruction text; empty if none
    bool failed = false;        // an error report ended the run
    std::string fault;          // why the run failed on a number that is not finite
    bool stopped = false;       // `stop` ended the run before its last step
};

// Runs up to `steps` steps of length h for element 0 (value index 0) of
// `elements`, whose component is in `components`, in the circuit engine:
// CalCompo in the transient mode for the linear model, then in the
// checking mode at the solution for the current and the destruction
// test; stops at the first destruction text. Each sample goes to `sink`
// as it is made; none is kept. `stop`, when given, is asked before each
// step and ends the run when it says so.
Transient run_transient(Host &host, dovrel_component **components, dovrel_element **elements,
                        const Circuit &circuit, double h, int64_t steps,
                        const std::function<void(const Sample &)> &sink,
                        const std::function<bool()> &stop = {});

// The state before the first step: the capacitor uncharged, its current
// Vs / R.
Sample initial_sample(const Circuit &circuit);

} // namespace host
