// dovrel-host simulate: a polarized capacitor charged from a voltage
// source through a resistor, driven through the module as a solver would:
// the values are checked (CtlValCompo), the element built (InitParCompo),
// and at every step the module gives the current (CalCompo, transient
// mode) and checks for destruction (CalCompo, checking mode). The run
// stops at the first destruction text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host.h"
#include "host_array.h"
#include "svg_plot.h"
#include "transient.h"
#include "value_list.h"

namespace host {
namespace {

constexpr uint16_t polarized = 1;

// The name that the host shows: the prefix that MakeCompo wrote, then
// the component number.
std::u16string display_name(const dovrel_component &component)
{
    std::u16string name;
    for (uint16_t unit : component.NamePrefix) {
        if (unit == 0) break;
        name += static_cast<char16_t>(unit);
    }
    return name + utf16(std::to_string(component.CompoNumber));
}

double number_option(const Arguments &arguments, const char *name, double fallback)
{
    const std::string text = arguments.option(name, "");
    if (text.empty()) return fallback;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') {
        std::fprintf(stderr, "simulate: --%s needs a number, not \"%s\"\n", name, text.c_str());
        std::exit(2);
    }
    return value;
}

int simulate(Host &host, const Arguments &arguments)
{
    const size_t reports_at_start = host.channel.reports().size();

    // The value list from the options, the descriptors' defaults for the
    // rest, checked and normalised by the module.
    std::vector<std::u16string> defaults = descriptor_defaults(host, polarized);
    defaults.resize(3);
    const std::u16string list = check_value_list(
        host, polarized,
        join_items({utf16(arguments.option("capacitance", utf8(defaults[0]))),
                    utf16(arguments.option("max-voltage", utf8(defaults[1]))),
                    utf16(arguments.option("series", utf8(defaults[2])))}));
    if (host.channel.reports().size() != reports_at_start) return 1;

    // The placed capacitor, Cap1, with the items in its parameter slots.
    DynamicArray<dovrel_component> components(1);
    dovrel_component &component = components[0];
    component.CompoTag = 0x0C0A0001u;
    component.CompoVariant = polarized;
    component.CompoNumber = 1;
    store_items(component, items_of(list));
    HOST_EXPORT(host.module, MakeCompo)(0, 0, components.variable(), 0, 0, 0, host.language);

    // Its solver element.
    DynamicArray<dovrel_element> elements(1);
    uint16_t element_index = 0;
    uint16_t element_counter = 0;
    if (HOST_EXPORT(host.module, InitParCompo)(0, 0, &element_index, components.variable(),
                                               elements.variable(), 0, &element_counter, 0,
                                               host.language, nullptr, 0) != 1)
        return 1;
    dovrel_op_values operating{};
    HOST_EXPORT(host.module, CalOpera)(0, elements.variable(), 0, 0, host.language, 0, 0, 0,
                                       &operating);
    const double capacitance = operating.OpValues[1];
    const double max_voltage = elements[0].ElemValues[1];

    const Circuit circuit{number_option(arguments, "source", 10.0),
                          number_option(arguments, "resistance", 1000.0)};
    const double rc = circuit.resistance * capacitance;
    const double h = number_option(arguments, "step", rc / 1000.0);
    const double duration = number_option(arguments, "duration", 5.0 * rc);
    if (!(capacitance > 0) || !(h > 0) || !(duration > 0) || !(circuit.resistance > 0)) {
        std::fprintf(stderr, "simulate: capacitance, resistance, step and duration must be > 0\n");
        return 2;
    }
    const long steps = std::lround(std::ceil(duration / h));
    const long every_option = std::atol(arguments.option("every", "0").c_str());
    const long every = std::max(1L, every_option > 0 ? every_option : steps / 20);

    std::printf("capacitor  %s: %s  C = %g F (CalOpera), maximum voltage %g V%s\n",
                utf8(display_name(component)).c_str(), utf8(list).c_str(), capacitance,
                max_voltage, max_voltage == 0 ? " (none)" : "");
    std::printf("circuit    source %g V, R %g ohm, RC %g s, step %g s, %ld steps\n",
                circuit.source, circuit.resistance, rc, h, steps);

    const Transient transient = run_transient(host, components.variable(), elements.variable(),
                                              circuit, capacitance, h, steps);
    if (transient.failed || transient.samples.empty()) return 1;

    std::printf("%14s %14s %14s\n", "t (s)", "V (V)", "I (A)");
    for (size_t i = 0; i < transient.samples.size(); ++i) {
        const Sample &p = transient.samples[i];
        if ((i + 1) % every == 0 || i + 1 == transient.samples.size())
            std::printf("%14.6g %14.6g %14.6g\n", p.time, p.voltage, p.current);
    }

    const std::string csv = arguments.option("csv", "");
    if (!csv.empty()) {
        FILE *file = std::fopen(csv.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "simulate: cannot write %s\n", csv.c_str());
            return 1;
        }
        std::fprintf(file, "t,V,I\n");
        for (const Sample &p : transient.samples)
            std::fprintf(file, "%.9g,%.9g,%.9g\n", p.time, p.voltage, p.current);
        std::fclose(file);
        std::printf("csv        %s\n", csv.c_str());
    }

    const Sample &last = transient.samples.back();
    const std::string plot = arguments.option("plot", "");
    if (!plot.empty()) {
        PlotMarks marks;
        marks.max_voltage = max_voltage;
        if (!transient.destruction.empty()) marks.destruction_time = last.time;
        marks.title = utf8(display_name(component)) + ": C = " + utf8(items_of(list)[0]) +
                      "F charged from " + arguments.option("source", "10") + " V through " +
                      arguments.option("resistance", "1000") + " ohm";
        if (!write_svg_plot(plot, transient.samples, marks)) {
            std::fprintf(stderr, "simulate: cannot write %s\n", plot.c_str());
            return 1;
        }
        std::printf("plot       %s\n", plot.c_str());
    }

    if (transient.destruction.empty()) {
        std::printf("no destruction within %g s; V reached %g V\n", last.time, last.voltage);
    } else {
        std::printf("destroyed  %s at t = %.6g s (step %zu)\n", utf8(transient.destruction).c_str(),
                    last.time, transient.samples.size());
    }

    // Over-voltage on the charging curve happens at t = -RC ln(1 - Vmax/Vs).
    const bool curve_crosses_limit = max_voltage > 0 && circuit.source > max_voltage;
    if (curve_crosses_limit) {
        const double expected = -rc * std::log(1.0 - max_voltage / circuit.source);
        std::printf("RC curve   t = -RC ln(1 - %g/%g) = %.6g s", max_voltage, circuit.source,
                    expected);
        const double difference = (last.time - expected) / expected;
        if (!transient.destruction.empty()) std::printf("; difference %.3f %%", 100.0 * difference);
        // --tolerance P: the run fails unless the destruction came within P %
        // of that time.
        const std::string tolerance = arguments.option("tolerance", "");
        bool within = true;
        if (!tolerance.empty()) {
            const double percent = std::atof(tolerance.c_str());
            within = !transient.destruction.empty() && std::fabs(difference) <= percent / 100.0;
            std::printf(" (%s %g %%)", within ? "within" : "outside", percent);
        }
        std::printf("\n");
        if (!within) return 1;
    }
    return 0;
}

RegisterCommand command(
    "simulate",
    "charge a polarized capacitor through a resistor: [--capacitance 10µ] [--max-voltage V] "
    "[--series E24] [--source V] [--resistance OHM] [--step S] [--duration S] [--every N] "
    "[--csv FILE] [--plot FILE.svg] [--tolerance PERCENT]",
    simulate);

} // namespace
} // namespace host
