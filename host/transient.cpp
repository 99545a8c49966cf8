#include "transient.h"

#include <cmath>
#include <string>
#include <vector>

#include "hostkit/host_array.h"
#include "engine/topology.h"
#include "engine/transient.h"
#include "module_codes.h"

namespace host {
namespace {

constexpr int32_t message_capacity = 1000;
// The analysis settings array with room for the entry the module reads.
constexpr size_t settings_entries = DOVREL_SETTINGS_RESISTANCE_ENTRY + 1;

} // namespace

bool charges_as_capacitor(const hostkit::Variant &in_english)
{
    const std::vector<hostkit::Parameter> &p = in_english.parameters;
    return p.size() >= 3 && p[item_capacitance].is_number() && p[item_capacitance].unit == u"F" &&
           p[item_max_voltage].is_number() && p[item_max_voltage].unit == u"V";
}

namespace {

// A module report or refused call ends the run.
struct ReportedError {};

// A current that is not a finite number ends it too.
struct NotFinite {
    double current;
};

// simulate's one capacitor as the circuit engine's evaluated part: element
// 0 at value index 0 of the host's records and arrays.
class OneCapacitor : public circuit::EvaluatedParts {
public:
    OneCapacitor(Host &host, dovrel_component **components, dovrel_element **elements)
        : host_(host), components_(components), elements_(elements), reports_(host.channel.count())
    {
    }

    void begin(size_t, double v) override { previous_[0] = v; }
    double trial(size_t, double v, double h) override { return call(mode_transient, v, h); }
    double check(size_t, double v, double h, std::string &destruction) override
    {
        messages_[0] = u'\0';
        const double current = call(mode_checking, v, h);
        if (messages_[0] != u'\0') {
            text_ = messages_.data();
            destruction = utf8(text_);
        }
        return current;
    }
    void accept(size_t, double v) override { previous_[0] = v; }

    // The text of the last check that found a destruction.
    const std::u16string &text() const { return text_; }

private:
    double call(uint16_t mode, double v, double h)
    {
        voltages_[0] = v;
        double result = 0;
        const uint8_t refused = host_.module.CalCompo(
            mode, components_, elements_, host_.language, 0, 0, currents_.variable(),
            saved_.variable(), &result, voltages_.variable(), 0, previous_.variable(), 0, 0, 0, h, 0,
            messages_.data(), message_capacity, 0, &status_, settings_.variable());
        if (refused != 0 || host_.channel.count() != reports_) throw ReportedError{};
        if (!std::isfinite(result)) throw NotFinite{result};
        return result;
    }

    Host &host_;
    dovrel_component **components_;
    dovrel_element **elements_;
    size_t reports_;
    hostkit::HostArray<double> voltages_{1}, previous_{1}, currents_{1}, saved_{1},
        settings_{settings_entries};
    std::vector<char16_t> messages_ = std::vector<char16_t>(message_capacity + 1, u'\0');
    uint16_t status_ = 0;
    std::u16string text_;
};

} // namespace

Transient run_transient(Host &host, dovrel_component **components, dovrel_element **elements,
                        const Circuit &circuit, double h, int64_t steps,
                        const std::function<void(const Sample &)> &sink,
                        const std::function<bool()> &stop)
{
    // The circuit as a netlist gives it: V1 in 0 DC Vs, R1 in out R, and
    // the module's capacitor from out to 0; V(out) and I(U1) sampled.
    using circuit::ElementType;
    const auto part = [](ElementType type, const char *name, int plus, int minus) {
        circuit::Part p{};
        p.type = type;
        p.name = name;
        p.plus = plus;
        p.minus = minus;
        return p;
    };
    circuit::Circuit c;
    c.nodes = {"0", "in", "out"};
    circuit::Part source = part(ElementType::voltage_source, "V1", 1, 0);
    source.source.values = {circuit.source};
    circuit::Part resistor = part(ElementType::resistor, "R1", 1, 2);
    resistor.value = circuit.resistance;
    circuit::Part capacitor = part(ElementType::module_part, "U1", 2, 0);
    capacitor.evaluated = 0;
    c.parts = {source, resistor, capacitor};
    c.step = h;
    c.stop = static_cast<double>(steps) * h;
    c.probes = {{circuit::Trace::Kind::voltage, 2, 0, 0, "V(out)"},
                {circuit::Trace::Kind::current, 0, 0, 2, "I(U1)"}};
    c.outputs = c.probes.size();

    OneCapacitor capacitor_part(host, components, elements);
    Transient transient;
    try {
        circuit::run_transient(
            c, &capacitor_part,
            [&](int64_t n, double time, std::span<const double> values) {
                if (n == 0) return; // the caller has its own state at t = 0
                transient.last = {n, time, values[0], values[1]};
                transient.steps = n;
                sink(transient.last);
            },
            [&](const circuit::Destruction &) { transient.destruction = capacitor_part.text(); },
            [&] {
                // The run ends after the step of the first destruction.
                if (!transient.destruction.empty()) return true;
                transient.stopped = stop && stop();
                return transient.stopped;
            });
    } catch (const ReportedError &) {
        transient.failed = true;
    } catch (const NotFinite &e) {
        transient.failed = true;
        transient.fault = "step " + std::to_string(transient.steps + 1) + " gives the current " +
                          std::to_string(e.current) +
                          " A, not a finite number: the run stops with nothing written";
    } catch (const circuit::RunError &e) {
        transient.failed = true;
        transient.fault = e.what();
    }
    return transient;
}

Sample initial_sample(const Circuit &circuit)
{
    return {0, 0.0, 0.0, circuit.source / circuit.resistance};
}

} // namespace host
