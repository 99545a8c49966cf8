// The transient run at the fixed step: backward Euler companion models
// for C and L (the trapezoidal rule with .options method=trap, after a
// first Euler step), and a Newton iteration for the parts a module
// evaluates, each linearised by a secant through two of the module's
// currents. A step is accepted once every such part's current, as the
// module's checking call gives it at the solution, agrees with its linear
// model within the tolerances: that call is the step's one destruction
// check, and a linear part needs no other call but the one that places
// its linear model. A part that misses its model is linearised again
// towards the solution, a limited step at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "circuit.h"

namespace circuit {

// The parts that a module evaluates, by their number (Part::evaluated).
class EvaluatedParts {
public:
    virtual ~EvaluatedParts() = default;
    // The voltage across the part before the first step.
    virtual void begin(size_t part, double v) = 0;
    // The current at voltage `v` over the step of length `h`, leaving the
    // part's stored state as it was at the start of the step.
    virtual double trial(size_t part, double v, double h) = 0;
    // The same through the checking call, which leaves the stored state
    // too; any destruction text in `destruction` (empty when none).
    virtual double check(size_t part, double v, double h, std::string &destruction) = 0;
    // The step is accepted at `v`: the part's state moves on.
    virtual void accept(size_t part, double v) = 0;
};

struct Tolerances {
    double relative = 1e-6; // of the part's current
    double current = 1e-12; // A
    int iterations = 50;    // per step
};

struct Destruction {
    double time;
    std::string part; // the netlist's name
    std::string text; // the module's text
};

struct Outcome {
    int64_t steps = 0;   // the steps taken
    bool stopped = false; // `stop` ended the run
    int64_t factorisations = 0;
    int64_t iterations = 0; // Newton iterations of all steps
};

// A sample: the step (0 the start), its time and the probes' values.
using Sink = std::function<void(int64_t step, double time, std::span<const double> values)>;

// Runs `circuit` from its zero state with its initial values. Samples
// from TSTART on go to `sink`; each first destruction of a part to
// `destroyed`. `stop` is asked before each step. Throws RunError for a
// singular matrix or a step that does not converge.
Outcome run_transient(const Circuit &circuit, EvaluatedParts *evaluated, const Sink &sink,
                      const std::function<void(const Destruction &)> &destroyed,
                      const std::function<bool()> &stop = {}, const Tolerances &tolerances = {});

} // namespace circuit
