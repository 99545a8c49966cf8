// The circuit engine with parts of its own in place of a module's: a
// linear part converges in one iteration with the matrix factorised once,
// a nonlinear one in a few, one that never settles is an error naming it
// and the time; the trial calls never move a part's state, and each step
// ends with one acceptance at the voltage its last check saw.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/circuit.h"
#include "engine/topology.h"
#include "engine/transient.h"

namespace {

using namespace circuit;

Part part(ElementType type, const char *name, int plus, int minus, double value = 0)
{
    Part p{};
    p.type = type;
    p.name = name;
    p.plus = plus;
    p.minus = minus;
    p.value = value;
    return p;
}

// V1 in 0 DC `volts`, R1 in out 1k, U1 out 0 evaluated by the test.
Circuit divider(double volts, int64_t steps)
{
    Circuit c;
    c.nodes = {"0", "in", "out"};
    Part source = part(ElementType::voltage_source, "V1", 1, 0);
    source.source.values = {volts};
    Part u = part(ElementType::module_part, "U1", 2, 0);
    u.evaluated = 0;
    c.parts = {source, part(ElementType::resistor, "R1", 1, 2, 1e3), u};
    c.step = 1e-6;
    c.stop = static_cast<double>(steps) * c.step;
    c.probes = {{Trace::Kind::voltage, 2, 0, 0, "V(out)"}, {Trace::Kind::current, 0, 0, 2, "I(U1)"}};
    c.outputs = 2;
    return c;
}

// A part whose current is `law(v, state)`; the state is the voltage at
// the last accepted step. Counts the calls and checks that no trial or
// check comes between an acceptance and the step's first trial.
struct TestPart : EvaluatedParts {
    std::function<double(double v, double state)> law;
    double state = 0;
    int trials = 0, checks = 0, accepts = 0;
    double last_checked = NAN;
    void begin(size_t, double v) override { state = v; }
    double trial(size_t, double v, double) override
    {
        ++trials;
        return law(v, state);
    }
    double check(size_t, double v, double, std::string &) override
    {
        ++checks;
        last_checked = v;
        return law(v, state);
    }
    void accept(size_t, double v) override
    {
        ++accepts;
        EXPECT_EQ(v, last_checked) << "accepted at a voltage no check saw";
        state = v;
    }
};

const auto ignore = [](int64_t, double, std::span<const double>) {};

TEST(CircuitEngine, LinearPartConvergesInOneIterationWithOneFactorisation)
{
    TestPart resistor;
    resistor.law = [](double v, double) { return v / 3e3; };
    double last = 0;
    const Outcome outcome = run_transient(
        divider(4, 100), &resistor, [&](int64_t, double, std::span<const double> v) { last = v[0]; }, {});
    EXPECT_EQ(outcome.steps, 100);
    EXPECT_EQ(outcome.iterations, 100);
    EXPECT_EQ(outcome.factorisations, 1);
    EXPECT_NEAR(last, 3.0, 1e-12);
    // One trial for the linear model each step (and one for the first
    // secant), one check, one acceptance.
    EXPECT_EQ(resistor.trials, 101);
    EXPECT_EQ(resistor.checks, 100);
    EXPECT_EQ(resistor.accepts, 100);
}

TEST(CircuitEngine, NonlinearPartConvergesToItsOwnCurrent)
{
    // A diode: Is (exp(v / Vt) - 1), forward from out to 0.
    TestPart diode;
    diode.law = [](double v, double) { return 1e-14 * (std::exp(v / 0.025) - 1); };
    double v_out = 0, i_out = 0;
    const Outcome outcome = run_transient(
        divider(5, 3), &diode,
        [&](int64_t, double, std::span<const double> v) { v_out = v[0], i_out = v[1]; }, {});
    EXPECT_GT(outcome.iterations, 3);
    // Kirchhoff at the solution: the resistor's current is the diode's.
    EXPECT_NEAR((5 - v_out) / 1e3, i_out, 1e-9);
    EXPECT_NEAR(i_out, 1e-14 * (std::exp(v_out / 0.025) - 1), 1e-6 * i_out);
}

TEST(CircuitEngine, TrialsLeaveTheStateAsAtTheStartOfTheStep)
{
    // A capacitor as a module gives it: C (v - state) / h. Its stored
    // state must be the last accepted voltage at every trial.
    TestPart capacitor;
    std::vector<double> accepted{0};
    capacitor.law = [&](double v, double state) {
        EXPECT_EQ(state, accepted.back());
        return 1e-6 * (v - state) / 1e-6;
    };
    double last = 0;
    run_transient(divider(1, 2000), &capacitor,
                  [&](int64_t n, double, std::span<const double> v) {
                      if (n > 0) accepted.push_back(v[0]);
                      last = v[0];
                  },
                  {});
    // RC = 1 ms over 2 ms of Euler steps of 1 µs.
    EXPECT_NEAR(last, 1 - std::pow(1 / (1 + 1e-3), 2000), 1e-12);
}

TEST(CircuitEngine, PartThatNeverSettlesIsAnErrorNamingItAndTheTime)
{
    // A current that jumps with every call: no linear model predicts it.
    TestPart restless;
    int calls = 0;
    restless.law = [&](double v, double) { return v / 1e3 + ((++calls % 2) ? 1e-3 : -1e-3); };
    try {
        run_transient(divider(1, 10), &restless, ignore, {});
        FAIL() << "no error";
    } catch (const RunError &e) {
        EXPECT_TRUE(std::regex_search(std::string(e.what()),
                                      std::regex("^the step at t = [0-9.e-]+ s did not converge in 50 "
                                                 "iterations: U1's current as the module gives it")))
            << e.what();
    }
}

TEST(CircuitEngine, TopologyFaultsNameTheirNodesAndSources)
{
    Circuit floating = divider(1, 1);
    floating.nodes.push_back("x");
    floating.nodes.push_back("y");
    floating.parts.push_back(part(ElementType::capacitor, "C9", 3, 4, 1e-6));
    EXPECT_THROW(
        {
            try {
                check_topology(floating);
            } catch (const RunError &e) {
                EXPECT_NE(std::string(e.what()).find("the nodes x, y have no path to the ground"),
                          std::string::npos)
                    << e.what();
                throw;
            }
        },
        RunError);
    Circuit loop = divider(1, 1);
    Part second = part(ElementType::voltage_source, "V2", 1, 0);
    second.source.values = {2};
    loop.parts.push_back(second);
    try {
        check_topology(loop);
        FAIL() << "no error";
    } catch (const RunError &e) {
        EXPECT_NE(std::string(e.what()).find("the voltage sources V2, V1 form a loop"), std::string::npos)
            << e.what();
    }
}

} // namespace
