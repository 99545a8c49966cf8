#include "transient.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "system.h"
#include "topology.h"

namespace circuit {
namespace {

constexpr size_t none = SIZE_MAX;

// A capacitor or inductor: its companion conductance and its state at the
// last accepted step. The element's current flows from plus to minus.
struct Storage {
    size_t part;
    size_t handle;
    bool capacitor;
    double value; // F or H
    double voltage = 0, current = 0;
};

struct Evaluated {
    size_t part;
    size_t number; // among the module's evaluated parts
    size_t handle;
    double conductance = 0;
    bool has_conductance = false;
    double voltage = 0; // at the last accepted step, then the point of the linear model
    double current = 0; // the module's current at `voltage`
    std::string destruction; // what the check at `voltage` reported
    bool destroyed = false;
};

std::string number_text(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

class Run {
public:
    Run(const Circuit &circuit, EvaluatedParts *evaluated, const Tolerances &tolerances)
        : c_(circuit), parts_(evaluated), tolerances_(tolerances), system_(circuit.nodes.size()),
          slot_(circuit.parts.size(), none), h_(circuit.step)
    {
        for (size_t i = 0; i < c_.parts.size(); ++i) {
            const Part &part = c_.parts[i];
            switch (part.type) {
            case ElementType::resistor:
                slot_[i] = system_.add_conductance(part.plus, part.minus);
                resistors_.push_back({i, slot_[i]});
                break;
            case ElementType::capacitor:
            case ElementType::inductor:
                add_storage(i, part.type == ElementType::capacitor, part.value);
                break;
            case ElementType::module_part:
                if (part.evaluated) {
                    slot_[i] = evaluated_.size();
                    evaluated_.push_back(
                        {i, *part.evaluated, system_.add_conductance(part.plus, part.minus), 0, false, 0, 0, {}, false});
                } else {
                    add_storage(i, true, part.value);
                }
                break;
            case ElementType::voltage_source:
                slot_[i] = system_.add_branch(part.plus, part.minus);
                break;
            case ElementType::current_source: break;
            }
        }
        system_.finish_pattern();
        for (const auto &[part, handle] : resistors_) system_.set_conductance(handle, 1 / c_.parts[part].value);
        x_.assign(system_.unknowns(), 0);
        base_.assign(system_.unknowns(), 0);
        right_.assign(system_.unknowns(), 0);
        values_.assign(c_.probes.size(), 0);
    }

    Outcome go(const Sink &sink, const std::function<void(const Destruction &)> &destroyed,
               const std::function<bool()> &stop)
    {
        start_state();
        Outcome outcome;
        if (c_.start <= 0) sample(sink, 0, 0);
        set_companions(false);
        const int64_t steps = c_.steps();
        for (int64_t n = 1; n <= steps; ++n) {
            if (stop && stop()) {
                outcome.stopped = true;
                break;
            }
            // The trapezoidal rule takes over after the first step, which
            // has no current of the step before.
            if (n == 2 && c_.trapezoidal) set_companions(true);
            const double t = static_cast<double>(n) * h_;
            outcome.iterations += step(t);
            accept(t, destroyed);
            outcome.steps = n;
            if (t >= c_.start * (1 - 1e-12)) sample(sink, n, t);
        }
        outcome.factorisations = system_.factorisations();
        return outcome;
    }

private:
    void add_storage(size_t part, bool capacitor, double value)
    {
        slot_[part] = storage_.size();
        storage_.push_back({part, system_.add_conductance(c_.parts[part].plus, c_.parts[part].minus),
                            capacitor, value});
    }

    double voltage(int node) const { return node == 0 ? 0 : x_[static_cast<size_t>(node - 1)]; }
    double across(const Part &part) const { return voltage(part.plus) - voltage(part.minus); }

    // Every node at 0 V and every inductor at 0 A, then the initial values.
    void start_state()
    {
        for (const auto &[node, volts] : c_.initial_voltages) x_[static_cast<size_t>(node - 1)] = volts;
        for (Storage &s : storage_) {
            const Part &part = c_.parts[s.part];
            s.voltage = across(part);
            s.current = 0;
            if (part.initial) (s.capacitor ? s.voltage : s.current) = *part.initial;
        }
        for (Evaluated &e : evaluated_) {
            e.voltage = across(c_.parts[e.part]);
            e.current = 0;
            parts_->begin(e.number, e.voltage);
        }
    }

    // The companion conductances: C/h and h/L (Euler), 2C/h and h/2L
    // (trapezoidal).
    void set_companions(bool trapezoidal)
    {
        trapezoidal_ = trapezoidal;
        const double factor = trapezoidal ? 2 : 1;
        for (const Storage &s : storage_)
            system_.set_conductance(s.handle, s.capacitor ? factor * s.value / h_ : h_ / (factor * s.value));
    }

    // The right-hand side of the step at t without the evaluated parts:
    // the sources and the companion currents. An element's current
    // i = G v - J puts J into its plus node and takes it from its minus.
    void build_base(double t)
    {
        std::fill(base_.begin(), base_.end(), 0.0);
        const auto inject = [&](int node, double amps) {
            if (node != 0) base_[static_cast<size_t>(node - 1)] += amps;
        };
        for (size_t i = 0; i < c_.parts.size(); ++i) {
            const Part &part = c_.parts[i];
            if (part.type == ElementType::voltage_source)
                base_[slot_[i]] = part.source.at(t);
            else if (part.type == ElementType::current_source) {
                const double amps = part.source.at(t);
                inject(part.plus, -amps);
                inject(part.minus, amps);
            }
        }
        for (const Storage &s : storage_) {
            const double j = history_current(s, system_.conductance(s.handle));
            inject(c_.parts[s.part].plus, j);
            inject(c_.parts[s.part].minus, -j);
        }
    }

    // One step's Newton iteration; its number of solves.
    int step(double t)
    {
        build_base(t);
        // Each evaluated part's linear model at its last voltage: the
        // module's current there and, the first time, a secant through a
        // second point.
        for (Evaluated &e : evaluated_) {
            e.current = parts_->trial(e.number, e.voltage, h_);
            if (!e.has_conductance) {
                const double dv = 1e-4 * std::fmax(1.0, std::fabs(e.voltage));
                const double other = parts_->trial(e.number, e.voltage + dv, h_);
                set_evaluated_conductance(e, (other - e.current) / dv);
                e.has_conductance = true;
            }
        }
        for (int iteration = 1;; ++iteration) {
            right_ = base_;
            for (const Evaluated &e : evaluated_) {
                const Part &part = c_.parts[e.part];
                const double j = e.conductance * e.voltage - e.current;
                if (part.plus != 0) right_[static_cast<size_t>(part.plus - 1)] += j;
                if (part.minus != 0) right_[static_cast<size_t>(part.minus - 1)] -= j;
            }
            system_.solve(right_);
            x_.swap(right_);
            check_finite(t);
            bool converged = true;
            const Evaluated *worst = nullptr;
            double worst_difference = 0, worst_current = 0;
            for (Evaluated &e : evaluated_) {
                const double v = across(c_.parts[e.part]);
                e.destruction.clear();
                const double i = parts_->check(e.number, v, h_, e.destruction);
                if (!std::isfinite(i))
                    throw RunError("the step at t = " + number_text(t) + " s: " + c_.parts[e.part].name +
                                   "'s current as the module gives it at " + number_text(v) + " V is " +
                                   number_text(i) + " A, not a finite number");
                const double predicted = e.current + e.conductance * (v - e.voltage);
                const double difference = std::fabs(i - predicted);
                const bool within = difference <= tolerances_.relative * std::fmax(std::fabs(i), std::fabs(predicted)) +
                                                      tolerances_.current;
                if (!within) {
                    converged = false;
                    if (difference > worst_difference) {
                        worst = &e;
                        worst_difference = difference;
                        worst_current = i;
                    }
                    relinearise(e, v, i);
                    continue;
                }
                e.voltage = v;
                e.current = i;
            }
            if (converged) return iteration;
            if (iteration >= tolerances_.iterations) {
                const Part &part = c_.parts[worst->part];
                throw RunError("the step at t = " + number_text(t) + " s did not converge in " +
                               std::to_string(tolerances_.iterations) + " iterations: " + part.name +
                               "'s current as the module gives it, " + number_text(worst_current) +
                               " A at " + number_text(worst->voltage) + " V, is " +
                               number_text(worst_difference) + " A off its linear model");
            }
        }
    }

    // A solution that is not a finite number names its node (or source).
    void check_finite(double t) const
    {
        for (size_t k = 0; k < x_.size(); ++k) {
            if (std::isfinite(x_[k])) continue;
            std::string what = k + 1 < c_.nodes.size() ? "the voltage of node " + c_.nodes[k + 1]
                                                       : "a voltage source's current";
            for (size_t i = 0; i < c_.parts.size(); ++i)
                if (c_.parts[i].type == ElementType::voltage_source && slot_[i] == k)
                    what = "the current of " + c_.parts[i].name;
            throw RunError("the step at t = " + number_text(t) + " s gives " + what + " as " +
                           number_text(x_[k]) + ", not a finite number");
        }
    }

    // A part whose current missed its linear model: the next model is
    // placed towards the solution `v`, at most a limited step from the
    // last point (a curve as steep as a junction's would throw a full step
    // far off), with the slope of a secant through a second point close
    // to it.
    void relinearise(Evaluated &e, double v, double i)
    {
        const double limit = 0.5 + 0.1 * std::fabs(e.voltage);
        const double change = v - e.voltage;
        if (std::fabs(change) > limit) {
            v = e.voltage + std::copysign(limit, change);
            i = parts_->trial(e.number, v, h_);
        }
        const double dv = 1e-6 * std::fmax(1.0, std::fabs(v));
        const double slope = (parts_->trial(e.number, v + dv, h_) - i) / dv;
        if (std::isfinite(slope) && slope != 0) set_evaluated_conductance(e, slope);
        e.voltage = v;
        e.current = i;
    }

    void set_evaluated_conductance(Evaluated &e, double g)
    {
        e.conductance = g;
        system_.set_conductance(e.handle, g);
    }

    // The companion model's source of a capacitor or inductor, from the
    // state the last accepted step left (the current through it is then
    // g·v − j at the new voltage v).
    double history_current(const Storage &s, double g) const
    {
        if (s.capacitor) return trapezoidal_ ? g * s.voltage + s.current : g * s.voltage;
        return trapezoidal_ ? -(s.current + g * s.voltage) : -s.current;
    }

    void accept(double t, const std::function<void(const Destruction &)> &destroyed)
    {
        for (Storage &s : storage_) {
            const double v = across(c_.parts[s.part]);
            const double g = system_.conductance(s.handle);
            s.current = g * v - history_current(s, g);
            s.voltage = v;
        }
        // The last check was at the accepted voltage: its current and its
        // destruction text are the step's.
        for (Evaluated &e : evaluated_) {
            parts_->accept(e.number, e.voltage);
            if (!e.destruction.empty() && !e.destroyed) {
                e.destroyed = true;
                if (destroyed) destroyed({t, c_.parts[e.part].name, e.destruction});
            }
        }
    }

    void sample(const Sink &sink, int64_t n, double t)
    {
        for (size_t k = 0; k < c_.probes.size(); ++k) {
            const Probe &probe = c_.probes[k];
            if (probe.kind == Trace::Kind::voltage) {
                values_[k] = voltage(probe.first) - voltage(probe.second);
                continue;
            }
            const Part &part = c_.parts[probe.part];
            const size_t slot = slot_[probe.part];
            switch (part.type) {
            case ElementType::resistor: values_[k] = across(part) / part.value; break;
            case ElementType::capacitor:
            case ElementType::inductor: values_[k] = storage_[slot].current; break;
            case ElementType::voltage_source: values_[k] = n == 0 ? 0 : x_[slot]; break;
            case ElementType::current_source: values_[k] = part.source.at(t); break;
            case ElementType::module_part:
                values_[k] = part.evaluated ? evaluated_[slot].current : storage_[slot].current;
                break;
            }
        }
        sink(n, t, values_);
    }

    const Circuit &c_;
    EvaluatedParts *parts_;
    Tolerances tolerances_;
    System system_;
    std::vector<size_t> slot_; // per part: its conductance, storage, branch or evaluated entry
    std::vector<std::pair<size_t, size_t>> resistors_;
    std::vector<Storage> storage_;
    std::vector<Evaluated> evaluated_;
    std::vector<double> x_, base_, right_, values_;
    double h_;
    bool trapezoidal_ = false;
};

} // namespace

Outcome run_transient(const Circuit &circuit, EvaluatedParts *evaluated, const Sink &sink,
                      const std::function<void(const Destruction &)> &destroyed,
                      const std::function<bool()> &stop, const Tolerances &tolerances)
{
    check_topology(circuit);
    Run run(circuit, evaluated, tolerances);
    return run.go(sink, destroyed, stop);
}

} // namespace circuit
