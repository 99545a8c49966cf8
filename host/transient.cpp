#include "transient.h"

#include <cmath>
#include <string>
#include <vector>

#include "hostkit/host_array.h"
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

double solve_step(const Circuit &circuit, double capacitance, double h, double vp)
{
    const double rc = circuit.resistance * capacitance;
    return (h * circuit.source + rc * vp) / (h + rc);
}

Transient run_transient(Host &host, dovrel_component **components, dovrel_element **elements,
                        const Circuit &circuit, double capacitance, double h, int64_t steps,
                        const std::function<void(const Sample &)> &sink,
                        const std::function<bool()> &stop)
{
    // The host's value arrays for this one capacitor (value index 0).
    hostkit::HostArray<double> voltages(1), previous(1), currents(1), saved(1),
        settings(settings_entries);
    std::vector<char16_t> messages(message_capacity + 1, u'\0');
    uint16_t status = 0;
    const auto step = host.module.CalCompo;
    const size_t reports_at_start = host.channel.count();

    Transient transient;
    for (int64_t n = 1; n <= steps && transient.destruction.empty(); ++n) {
        if (stop && stop()) {
            transient.stopped = true;
            break;
        }
        const double v = solve_step(circuit, capacitance, h, previous[0]);
        voltages[0] = v;
        double current = 0, checked = 0;
        step(mode_transient, components, elements, host.language, 0, 0, currents.variable(),
             saved.variable(), &current, voltages.variable(), 0, previous.variable(), 0, 0, 0, h, 0,
             messages.data(), message_capacity, 0, &status, settings.variable());
        step(mode_checking, components, elements, host.language, 0, 0, currents.variable(),
             saved.variable(), &checked, voltages.variable(), 0, previous.variable(), 0, 0, 0, h, 0,
             messages.data(), message_capacity, 0, &status, settings.variable());
        if (host.channel.count() != reports_at_start) {
            transient.failed = true;
            break;
        }
        if (!std::isfinite(v) || !std::isfinite(current)) {
            transient.failed = true;
            transient.fault = "step " + std::to_string(n) + " gives " +
                              (std::isfinite(v) ? "the current " + std::to_string(current) + " A"
                                                : "the voltage " + std::to_string(v) + " V") +
                              ", not a finite number: the run stops with nothing written";
            break;
        }
        transient.last = {n, static_cast<double>(n) * h, v, current};
        transient.steps = n;
        transient.destruction = messages.data();
        sink(transient.last);
        previous[0] = v;
    }
    return transient;
}

Sample initial_sample(const Circuit &circuit)
{
    return {0, 0.0, 0.0, circuit.source / circuit.resistance};
}

} // namespace host
