// dovrel-host simulate: a polarized capacitor charged from a voltage
// source through a resistor, driven through the module as a solver would:
// the values are checked (CtlValCompo), the element built (InitParCompo),
// and at every step the module gives the current (CalCompo, transient
// mode) and checks for destruction (CalCompo, checking mode). The run
// stops at the first destruction text. Rows stream to the table and the
// CSV file as they come, and the plot keeps a bounded trace, so a run of
// any length needs the same memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "host.h"
#include "hostkit/host_array.h"
#include "module_codes.h"
#include "numbers.h"
#include "output_file.h"
#include "progress.h"
#include "si_text.h"
#include "svg_plot.h"
#include "transient.h"
#include "value_list.h"
#include "value_report.h"

namespace host {
namespace {

constexpr double step_limit = 1e9;
constexpr int default_rows = 20;

struct {
    std::string capacitance, max_voltage, series;
    std::string source = "10", resistance = "1k", step, duration, every, tolerance;
    std::string csv, plot;
} options;

void define(CLI::App &command)
{
    const auto add = [&](const char *name, std::string &value, const char *type, const char *help) {
        command.add_option(name, value, help)->type_name(type);
    };
    add("--capacitance", options.capacitance, "VALUE",
        "capacitance in farads, checked by the module (default 10µ)");
    add("--max-voltage", options.max_voltage, "VALUE",
        "voltage limit in volts, checked by the module; 0 no limit (default 0)");
    add("--series", options.series, "NAME", "E-series of the capacitance (default E24)");
    add("--source", options.source, "VALUE", "source voltage in volts (default 10)");
    add("--resistance", options.resistance, "VALUE", "series resistance in ohms (default 1k)");
    add("--step", options.step, "VALUE", "step length in seconds (default RC / 1000)");
    add("--duration", options.duration, "VALUE", "simulated time in seconds (default 5 RC)");
    add("--every", options.every, "N", "a table row every N steps (default: 20 rows)");
    add("--csv", options.csv, "FILE", "every step as CSV: t,V,I");
    add("--plot", options.plot, "FILE", "an SVG plot of V(t) and I(t)");
    add("--tolerance", options.tolerance, "PERCENT",
        "fail unless the destruction comes within PERCENT of the RC curve's crossing");
    command.footer("Values take engineering notation: 1k, 4.7µ (or 4.7u), 10m, 2e-3.");
}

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

// A step count as digits, or for a huge one as "1e18".
std::string count_text(double count)
{
    char text[40];
    if (count < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", count);
        return text;
    }
    std::snprintf(text, sizeof text, "%.3g", count);
    std::string written = text;
    const size_t e = written.find('e');
    if (e != written.npos) {
        std::string exponent = written.substr(e + 1);
        exponent.erase(0, exponent.find_first_not_of("+0"));
        written = written.substr(0, e + 1) + exponent;
    }
    return written;
}

// The value list from the options, the descriptors' defaults for the
// rest, as the module checks and normalises it; each item that the
// module changed is shown with the reason.
std::vector<std::u16string> checked_values(Host &host)
{
    std::vector<std::u16string> typed = descriptor_defaults(host, polarized);
    typed.resize(items_used(polarized));
    const std::string *given[] = {&options.capacitance, &options.max_voltage, &options.series};
    for (size_t i = 0; i < typed.size(); ++i)
        if (!given[i]->empty()) typed[i] = utf16(*given[i]);
    const std::vector<std::u16string> returned =
        list_items(check_value_list(host, polarized, join_items(typed)));
    const std::vector<ItemReport> report = report_items(host, polarized, typed, returned);
    if (std::any_of(report.begin(), report.end(),
                    [](const ItemReport &item) { return !item.note.empty(); })) {
        std::printf("values     as the module checked them:\n");
        print_item_report(report, "           ");
    }
    return returned;
}

int simulate(Host &host)
{
    // The circuit's own values first: a wrong one is a wrong command line.
    const Circuit circuit{quantity(host, "source", options.source, Sign::any),
                          quantity(host, "resistance", options.resistance, Sign::positive)};
    const auto optional_quantity = [&](const char *name, const std::string &text) {
        return text.empty() ? 0.0 : quantity(host, name, text, Sign::positive);
    };
    const double step_option = optional_quantity("step", options.step);
    const double duration_option = optional_quantity("duration", options.duration);
    const int64_t every_option =
        options.every.empty() ? 0 : whole_number(host, "every", options.every, 1, INT64_MAX / 2);
    const double tolerance =
        options.tolerance.empty()
            ? -1
            : quantity(host, "tolerance", options.tolerance, Sign::not_negative);

    const std::vector<std::u16string> values = checked_values(host);
    if (host.channel.count() != 0) return 1;

    // The placed capacitor, Cap1, with the items in its parameter slots.
    hostkit::HostArray<dovrel_component> components(1);
    dovrel_component &component = components[0];
    component.CompoTag = placed_component_tag;
    component.CompoVariant = polarized;
    component.CompoNumber = 1;
    store_items(component, values);
    host.module.MakeCompo(0, 0, components.variable(), 0, 0, 0, host.language);

    // Its solver element.
    hostkit::HostArray<dovrel_element> elements(1);
    uint16_t element_index = 0;
    uint16_t element_counter = 0;
    if (host.module.InitParCompo(0, 0, &element_index, components.variable(), elements.variable(),
                                 0, &element_counter, 0, host.language, nullptr, 0) != 1)
        throw Failure("InitParCompo built no element");
    dovrel_op_values operating{};
    host.module.CalOpera(0, elements.variable(), 0, 0, host.language, 0, 0, 0, &operating);
    const double capacitance = operating.OpValues[1];
    const double max_voltage = elements[0].ElemValues[1];
    if (!(capacitance > 0))
        throw Failure("the module gave a capacitance of " + std::to_string(capacitance));

    const double rc = circuit.resistance * capacitance;
    const double h = options.step.empty() ? rc / 1000.0 : step_option;
    const double duration = options.duration.empty() ? 5.0 * rc : duration_option;
    const double planned = std::max(1.0, std::ceil(duration / h));
    if (!(planned <= step_limit)) {
        const auto given = [](const std::string &text, double value) {
            return text.empty() ? si_text(value, "s") : text;
        };
        throw UsageError(count_text(planned) + " steps (--duration " +
                         given(options.duration, duration) + " / --step " + given(options.step, h) +
                         "); a run takes at most " + count_text(step_limit) + " steps");
    }
    const auto steps = static_cast<int64_t>(planned);
    const int64_t every =
        every_option > 0 ? every_option : std::max<int64_t>(1, steps / default_rows);

    // The output files, before the run.
    std::unique_ptr<OutputFile> csv, plot;
    if (!options.csv.empty()) csv = std::make_unique<OutputFile>(options.csv);
    if (!options.plot.empty()) plot = std::make_unique<OutputFile>(options.plot);

    std::printf("capacitor  %s: %s  C = %s (CalOpera), %s\n", utf8(display_name(component)).c_str(),
                utf8(join_items(values)).c_str(), si_text(capacitance, "F").c_str(),
                max_voltage == 0 ? "no voltage limit"
                                 : ("limit " + si_text(max_voltage, "V")).c_str());
    std::printf("circuit    source %s, R %s, RC %s, step %s, %lld steps\n",
                si_text(circuit.source, "V").c_str(), si_text(circuit.resistance, "Ω").c_str(),
                si_text(rc, "s").c_str(), si_text(h, "s").c_str(), static_cast<long long>(steps));
    std::printf("%14s %14s %14s\n", "t (s)", "V (V)", "I (A)");
    std::fflush(stdout);

    if (csv) std::fprintf(csv->stream(), "t,V,I\n");
    PlotTrace trace;
    Progress progress(stderr, steps, h);
    const auto row = [&](const Sample &s) {
        progress.clear();
        std::printf("%14.6g %14.6g %14.6g\n", s.time, s.voltage, s.current);
        std::fflush(stdout);
    };
    const Transient transient = run_transient(
        host, components.variable(), elements.variable(), circuit, capacitance, h, steps,
        [&](const Sample &s) {
            if (s.step % every == 0) row(s);
            if (csv) std::fprintf(csv->stream(), "%.9g,%.9g,%.9g\n", s.time, s.voltage, s.current);
            if (plot) trace.add(s);
            progress.update(s.step);
        });
    progress.clear();
    if (transient.failed) return 1;
    const Sample &last = transient.last;
    if (last.step % every != 0) row(last);

    if (csv) {
        csv->close();
        std::printf("csv        %s\n", options.csv.c_str());
    }
    if (plot) {
        PlotMarks marks{capacitance, circuit.resistance, circuit.source, max_voltage, {}};
        if (!transient.destruction.empty()) marks.destruction_time = last.time;
        plot->write(svg_plot(trace, marks));
        plot->close();
        std::printf("plot       %s\n", options.plot.c_str());
    }

    if (transient.destruction.empty()) {
        std::printf("no destruction within %g s; V reached %g V\n", last.time, last.voltage);
    } else {
        std::printf("destroyed  %s at t = %.6g s (step %lld)\n",
                    utf8(transient.destruction).c_str(), last.time,
                    static_cast<long long>(last.step));
    }

    // Over-voltage on the charging curve happens at t = -RC ln(1 - Vmax/Vs).
    const bool curve_crosses_limit = max_voltage > 0 && circuit.source > max_voltage;
    if (!curve_crosses_limit) return 0;
    const double expected = -rc * std::log(1.0 - max_voltage / circuit.source);
    std::printf("RC curve   t = -RC ln(1 - %g/%g) = %.6g s", max_voltage, circuit.source, expected);
    const double difference = (last.time - expected) / expected;
    if (!transient.destruction.empty()) std::printf("; difference %.3f %%", 100.0 * difference);
    // --tolerance P: the run fails unless the destruction came within P %
    // of that time.
    bool within = true;
    if (tolerance >= 0) {
        within = !transient.destruction.empty() && std::fabs(difference) <= tolerance / 100.0;
        std::printf(" (%s %g %%)", within ? "within" : "outside", tolerance);
    }
    std::printf("\n");
    return within ? 0 : 1;
}

RegisterCommand command({"simulate", "charge a polarized capacitor through a resistor", true,
                         define, simulate});

} // namespace
} // namespace host
