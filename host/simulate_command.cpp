// dovrel-host simulate: a polarized capacitor charged from a voltage
// source through a resistor, driven through the module as a solver would:
// the values are checked (CtlValCompo), the element built (InitParCompo),
// and at every step the module gives the current (CalCompo, transient
// mode) and checks for destruction (CalCompo, checking mode). The run
// stops at the first destruction text, or at Ctrl-C between two steps.
// Rows stream to the table and the CSV file as they come, and the plot
// keeps a bounded trace, so a run of any length needs the same memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "charging_curve.h"
#include "console.h"
#include "csv_rows.h"
#include "host.h"
#include "hostkit/host_array.h"
#include "json.h"
#include "module_codes.h"
#include "numbers.h"
#include "output_file.h"
#include "platform.h"
#include "progress.h"
#include "si_text.h"
#include "svg_plot.h"
#include "transient.h"
#include "value_list.h"
#include "value_report.h"

namespace host {
namespace {

// Upper bound on the planned step count, tested in simulate while the count is still a double, so
// the later cast to int64_t stays well inside its range.
constexpr double step_limit = 1e9;
// Target number of table rows when --every is absent: the planned steps are divided by it, so a
// run of 5000 steps prints a row every 250.
constexpr int default_rows = 20;
constexpr double csv_warning_bytes = 1e9;
// The shell convention for a process ended by Ctrl-C: 128 plus the signal number 2.
constexpr int interrupted_status = 130;
// The step may be at most RC / 20 for a timing within a few per cent.
constexpr double fine_step_fraction = 1.0 / 20;

// The option texts as typed, parsed only in simulate and its helpers. An empty string means the
// option was not given, and the code that uses it supplies the default or skips the feature; only
// the source and the resistance carry their default as text. CLI11 keeps references to these
// members, so the object must outlive the parsing.
struct {
    std::string capacitance, max_voltage, series;
    std::string source = "10", resistance = "1k", step, duration, every, tolerance;
    std::string csv, plot, csv_every, csv_interval;
    bool until_destroyed = false, json = false;
} options;

// The module's items that the options give, with their units.
struct ItemOption {
    // The option without its leading dashes; checked_values puts them back in its error message.
    const char *name;
    std::string *text;
    // The unit that may follow the number and is stripped before the module sees the text; empty
    // for the series, which has none.
    const char *unit;
};
// The position in this table is the position of the item in the module's value list:
// checked_values pairs the two by index alone. The order must therefore follow the variant's
// items, and the table needs at least items_used(polarized) entries.
const ItemOption item_options[] = {{"capacitance", &options.capacitance, "F"},
                                   {"max-voltage", &options.max_voltage, "V"},
                                   {"series", &options.series, ""}};

// Only binds each option to its text in `options`; numbers and units are not examined here.
// Conflicts between two options are declared with excludes, so CLI11 rejects them before simulate
// runs.
void define(CLI::App &command)
{
    // Returns the CLI11 option so that a caller can chain a constraint or keep the pointer for one
    // declared further down.
    const auto add = [&](const char *name, std::string &value, const char *type, const char *help) {
        return command.add_option(name, value, help)->type_name(type);
    };
    add("--capacitance", options.capacitance, "VALUE",
        "capacitance in farads, checked by the module (default 10µ)");
    add("--max-voltage", options.max_voltage, "VALUE",
        "voltage limit in volts, checked by the module; 0 no limit (default 0)");
    add("--series", options.series, "SERIES",
        "E-series of the capacitance: E3, E6, E12, E24, E48, E96 or E192 (default E24)");
    add("--source", options.source, "VALUE", "source voltage in volts (default 10)");
    add("--resistance", options.resistance, "VALUE", "series resistance in ohms (default 1k)");
    add("--step", options.step, "VALUE", "step length in seconds (default RC / 1000)");
    // The pointer is kept for the exclusion below: --until-destroyed works out its own run length,
    // which would overwrite a typed duration.
    CLI::Option *duration =
        add("--duration", options.duration, "VALUE", "simulated time in seconds (default 5 RC)");
    command
        .add_flag("--until-destroyed", options.until_destroyed,
                  "run until the step at which the module reports the destruction")
        ->excludes(duration);
    add("--every", options.every, "N", "a table row every N steps (default: 20 rows)");
    add("--csv", options.csv, "FILE", "the run as CSV, t (s),V (V),I (A); - for standard output");
    CLI::Option *every = add("--csv-every", options.csv_every, "N",
                             "a CSV row every N steps (default: every step)");
    add("--csv-interval", options.csv_interval, "TIME", "a CSV row every TIME seconds")
        ->excludes(every);
    add("--plot", options.plot, "FILE", "an SVG plot of V(t) and I(t); - for standard output");
    add("--tolerance", options.tolerance, "PERCENT",
        "fail unless the destruction comes within PERCENT of the RC curve's crossing");
    command.add_flag("--json", options.json, "the summary as one JSON object on standard output");
    command.footer("Values take engineering notation, with or without the unit: 1k, 1kΩ, 4.7µ, "
                   "4.7uF, 10m, 10ms, 2e-3. Ctrl-C stops the run after a whole step and writes "
                   "the files of what ran (exit status 130).");
}

// The name that the host shows: the prefix that MakeCompo wrote, then
// the component number.
std::u16string display_name(const dovrel_component &component)
{
    std::u16string name;
    // The prefix ends at the first zero unit or, when it fills the whole array, at the array's
    // end, so no terminator is required.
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
    // Below 1e15 a double holds every whole number exactly, so all digits can be shown: the limit
    // of 1e9 steps reads "1000000000".
    if (count < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", count);
        return text;
    }
    std::snprintf(text, sizeof text, "%.3g", count);
    std::string written = text;
    const size_t e = written.find('e');
    // Tidies the exponent that printf writes: "1e+18" splits at the e, the leading "+" and zeros
    // go from "+18", and "1e18" remains. An infinite count prints without an e and is returned
    // unchanged.
    if (e != written.npos) {
        std::string exponent = written.substr(e + 1);
        exponent.erase(0, exponent.find_first_not_of("+0"));
        written = written.substr(0, e + 1) + exponent;
    }
    return written;
}

// A fraction as a percentage to read: "23.3 %", "4.5e+07 %" for a huge one.
std::string percent_text(double fraction, int decimals = 1)
{
    char text[40];
    const double percent = 100 * fraction;
    // Fixed decimals would give a long row of digits for a huge value, so from 10000 % on three
    // significant digits are used and `decimals` is ignored.
    if (std::fabs(percent) < 1e4)
        std::snprintf(text, sizeof text, "%.*f %%", decimals, percent);
    else
        std::snprintf(text, sizeof text, "%.3g %%", percent);
    return text;
}

// A time as an option value the user can type back: "62.17ms".
std::string option_time(double seconds)
{
    // Rounded up, never to nearest, because the text is offered as a --duration that reaches a
    // given time: 62.161 ms has to become 62.17 and not 62.16, which would end too early. si_text
    // serves here instead of time_text, which would switch to minutes for long times.
    std::string text = si_text(rounded_up(seconds, 4), "s");
    // Without the space the shell passes the number and its unit as one argument.
    std::erase(text, ' ');
    return text;
}

// The value list from the options, the descriptors' defaults for the
// rest, as the module checks and normalises it. A typed value that the
// module replaced by its default is a wrong command line; a rounding is
// shown with the reason.
std::vector<std::u16string> checked_values(Host &host, std::FILE *text)
{
    // The polarized capacitor's variant; another family cannot be charged
    // here.
    const hostkit::Family in_english = hostkit::read_family(host.module, english);
    // The null test comes first, so the English descriptors are indexed only once the family is
    // known to offer this variant. The suitability check reads the English descriptors, while the
    // report further down uses those of the host's own family.
    const hostkit::Variant *capacitor = host.family().variant(polarized);
    if (capacitor == nullptr || !charges_as_capacitor(in_english.variants[polarized]))
        throw Failure("simulate charges a polarized capacitor: variant " +
                      std::to_string(polarized) +
                      " with a capacitance in F and a voltage limit in V as its first items, "
                      "which " +
                      utf8(host.family().name) + " does not offer");
    std::vector<std::u16string> typed = list_items(capacitor->default_list());
    // Cuts the default list to the items this variant uses, which also bounds the index into
    // item_options in the loop below.
    typed.resize(items_used(polarized));
    // Only options that were typed overwrite an entry; the others keep the descriptor's default.
    // The unit is removed first, so "4.7uF" reaches the module without its F.
    for (size_t i = 0; i < typed.size(); ++i)
        if (!item_options[i].text->empty())
            typed[i] = utf16(without_unit(*item_options[i].text, item_options[i].unit));
    // The whole list goes through the module in one call, and what comes back replaces the typed
    // values from here on.
    const std::vector<std::u16string> returned =
        list_items(check_value_list(host, polarized, join_items(typed)));
    const std::vector<ItemReport> report = report_items(host, *capacitor, typed, returned);
    // A replaced item is an error only if the user typed it; a default that the module replaces
    // passes. The double bound keeps the index inside both lists should the report be shorter.
    for (size_t i = 0; i < typed.size() && i < report.size(); ++i)
        if (report[i].replaced && !item_options[i].text->empty())
            throw UsageError("--" + std::string(item_options[i].name) + ": \"" +
                             *item_options[i].text + "\" is not taken by the module: " +
                             report[i].note);
    if (!host.quiet && !options.json &&
        std::any_of(report.begin(), report.end(),
                    [](const ItemReport &item) { return !item.note.empty(); })) {
        print_to(text, "values     as the module checked them:\n");
        print_item_report(text, report, "           ");
    }
    // The module's version of the list, not the typed one, is what simulate stores in the
    // component.
    return returned;
}

// The crossing of the limit on the way up; a reversed source destroys
// the capacitor by its polarity at the first step, long before.
std::optional<Crossing> over_voltage_crossing(const Circuit &circuit, double rc, double max_voltage,
                                              double h)
{
    // Written as a negation so that a NaN source is turned away along with zero and negative ones.
    if (!(circuit.source > 0)) return std::nullopt;
    return limit_crossing(circuit.source, rc, max_voltage, h);
}

// The warnings before a run: a coarse step, a run that ends before the
// limit is crossed, a CSV file beyond a gigabyte.
void warn_before_run(double rc, double h, int64_t steps, const Circuit &circuit,
                     double max_voltage, const std::optional<CsvThinning> &csv)
{
    // Holds two times for the same event: `analytic` on the exact RC curve and `stepped` as the
    // discrete run will reach it. The warnings below compare them.
    const auto crossing = over_voltage_crossing(circuit, rc, max_voltage, h);
    // With RC = 10 ms the warning starts at steps longer than 0.5 ms. It does not stop the run.
    if (h > rc * fine_step_fraction) {
        print_to(stderr,
                 "dovrel-host: simulate: warning: the step %s is coarser than RC/20 = %s: the "
                 "stepped curve rises %s slower than the exact one",
                 time_text(h).c_str(), time_text(rc * fine_step_fraction).c_str(),
                 percent_text(step_lag(rc, h)).c_str());
        // Continues the sentence begun above on the same line of output, which is why the newline
        // is printed separately after it.
        if (crossing)
            print_to(stderr, ", so the destruction is expected at %s instead of %s (%s late)",
                     time_text(crossing->stepped).c_str(),
                     time_text(crossing->analytic).c_str(),
                     percent_text((crossing->stepped - crossing->analytic) / crossing->analytic)
                         .c_str());
        print_to(stderr, "\n");
    }
    // Compares step numbers, not times, since the run ends on a whole step. The suggested
    // --duration is built from the stepped time, because with a coarse step the exact curve's time
    // would still be too short.
    if (crossing && steps < crossing->step)
        print_to(stderr,
                 "dovrel-host: simulate: warning: the run ends at %s, before the limit %s is "
                 "crossed at t = -RC ln(1 - %g/%g) = %s; --duration %s reaches it, and so does "
                 "--until-destroyed\n",
                 time_text(static_cast<double>(steps) * h).c_str(),
                 si_text(max_voltage, "V").c_str(), max_voltage, std::fabs(circuit.source),
                 time_text(crossing->analytic).c_str(),
                 option_time(crossing->stepped).c_str());
    if (csv) {
        // An estimate made from the planned steps and the thinning, so it can be given before
        // anything is written.
        const double rows = CsvRows::expected_rows(steps, h, *csv);
        const double bytes = rows * CsvRows::bytes_per_row;
        if (bytes > csv_warning_bytes)
            print_to(stderr,
                     "dovrel-host: simulate: warning: the CSV file will take about %s "
                     "(%s rows); --csv-every N or --csv-interval TIME thins it\n",
                     si_text(bytes, "B", 2).c_str(), count_text(rows).c_str());
    }
}

// The CSV thinning that the options ask for.
CsvThinning csv_thinning(const Host &host)
{
    // An option that is not given leaves the corresponding field at CsvThinning's own default.
    CsvThinning thinning;
    if (!options.csv_every.empty())
        thinning.every_steps = whole_number(host, "csv-every", options.csv_every, 1, INT64_MAX / 2);
    if (!options.csv_interval.empty())
        thinning.interval =
            quantity(host, "csv-interval", options.csv_interval, Sign::positive, "s");
    return thinning;
}

// Works in a fixed order: parse and cross-check the options, let the module check the values,
// build the component and its element, derive RC, step and step count, open the files, run, then
// report. Bad command lines and impossible circuits leave by exception. The returned status is 0
// for a finished run, destroyed or not, 1 for a module failure or a missed tolerance, and 130
// after Ctrl-C.
int simulate(Host &host)
{
    // The circuit's own values first: a wrong one is a wrong command line.
    const Circuit circuit{quantity(host, "source", options.source, Sign::any, "V"),
                          quantity(host, "resistance", options.resistance, Sign::positive, "Ω")};
    // Zero can stand for "not given" because Sign::positive does not admit a typed zero.
    const auto optional_quantity = [&](const char *name, const std::string &text) {
        return text.empty() ? 0.0 : quantity(host, name, text, Sign::positive, "s");
    };
    const double step_option = optional_quantity("step", options.step);
    const double duration_option = optional_quantity("duration", options.duration);
    const int64_t every_option =
        options.every.empty() ? 0 : whole_number(host, "every", options.every, 1, INT64_MAX / 2);
    // Here zero is a legal value, so -1 marks the absent option; the report tests for `tolerance
    // >= 0`.
    const double tolerance =
        options.tolerance.empty()
            ? -1
            : quantity(host, "tolerance", options.tolerance, Sign::not_negative, "%");
    const CsvThinning thinning = csv_thinning(host);
    if ((!options.csv_every.empty() || !options.csv_interval.empty()) && options.csv.empty())
        throw UsageError("--csv-every and --csv-interval thin the CSV file, and no --csv is given");
    // Must come before the OutputFile objects are made, so that two options naming the same target
    // are refused before either is opened.
    refuse_shared_outputs({{"--csv", options.csv}, {"--plot", options.plot}});
    const bool file_on_stdout = (!options.csv.empty() && on_standard_output(options.csv)) ||
                                (!options.plot.empty() && on_standard_output(options.plot));
    if (options.json && file_on_stdout)
        throw UsageError("--json and a file on standard output (-) cannot share it");
    // With a file on standard output, the text goes to standard error.
    std::FILE *const text = file_on_stdout ? stderr : stdout;
    // Governs the table, the progress display and the detail lines. The summary line depends on
    // --json alone and is still printed in quiet mode.
    const bool chatty = !host.quiet && !options.json;

    const std::vector<std::u16string> values = checked_values(host, text);
    // Entries in the channel after the value check end the command here, before a component is
    // built.
    if (host.channel.count() != 0) return 1;

    // The placed capacitor, Cap1, with the items in its parameter slots.
    hostkit::HostArray<dovrel_component> components(1);
    dovrel_component &component = components[0];
    component.CompoTag = placed_component_tag;
    component.CompoVariant = polarized;
    component.CompoNumber = 1;
    // The parameter slots must be filled before MakeCompo and InitParCompo are called on the
    // component.
    store_items(component, values);
    host.module.MakeCompo(0, 0, components.variable(), 0, 0, 0, host.language);

    // Its solver element.
    hostkit::HostArray<dovrel_element> elements(1);
    uint16_t element_index = 0;
    uint16_t element_counter = 0;
    // Exactly one element is expected, matching the one-entry array it is built into; any other
    // return value ends the run.
    if (host.module.InitParCompo(0, 0, &element_index, components.variable(), elements.variable(),
                                 0, &element_counter, 0, host.language, nullptr, 0) != 1)
        throw Failure("InitParCompo built no element");
    if (elements[0].ElemKind != DOVREL_KIND_POLARIZED)
        throw Failure("simulate charges the polarized capacitor's element (kind " +
                      std::to_string(DOVREL_KIND_POLARIZED) + "); the module built one of kind " +
                      std::to_string(elements[0].ElemKind));
    // Zeroed first, so that if CalOpera leaves the slot unwritten the capacitance reads 0 and is
    // rejected below.
    dovrel_op_values operating{};
    host.module.CalOpera(0, elements.variable(), 0, 0, host.language, 0, 0, 0, &operating);
    // Taken from the module instead of the typed text, so RC, the step and the expected crossing
    // follow any rounding the module applied.
    const double capacitance = operating.OpValues[1];
    const double max_voltage = elements[0].ElemValues[1];
    // The negated comparison catches NaN as well as zero and negative values; infinity needs its
    // own test.
    if (!(capacitance > 0) || !std::isfinite(capacitance))
        throw Failure("the module gave a capacitance of " + si_text(capacitance, "F") +
                      ", which cannot be charged");

    // A circuit whose numbers leave the floating-point range has no run.
    const double rc = circuit.resistance * capacitance;
    // Two finite factors can still overflow: 1e200 Ω times 1e200 F is infinite.
    if (!std::isfinite(rc))
        throw Failure("RC = " + si_text(circuit.resistance, "Ω") + " × " +
                      si_text(capacitance, "F") + " is beyond the range of numbers: no run");
    if (!std::isfinite(circuit.source / circuit.resistance))
        throw Failure("the current at t = 0, " + si_text(circuit.source, "V") + " / " +
                      si_text(circuit.resistance, "Ω") +
                      ", is beyond the range of numbers: no run");
    // With the defaults, 1 kΩ and 10 µF give RC = 10 ms, hence a step of 10 µs and about 5000
    // steps for the 5 RC duration.
    const double h = options.step.empty() ? rc / 1000.0 : step_option;
    // Only the derived step can fail here, when RC is so small that a thousandth of it underflows
    // to zero; a typed step is already positive.
    if (!(h > 0))
        throw Failure("the step RC/1000 = " + si_text(rc, "s") + "/1000 is below the range of "
                      "numbers: no run");
    if (!options.duration.empty() && duration_option < h)
        throw UsageError("--duration " + options.duration + " is shorter than one step, " +
                         time_text(h) +
                         (options.step.empty() ? " (RC/1000); a --step of at most the duration "
                                                 "runs it"
                                               : " (--step " + options.step + ")"));
    // Rounds up to whole steps, so the run may pass the requested time: 10 ms in steps of 3 ms
    // takes 4 steps and ends at 12 ms. The minimum of one step covers a typed step longer than the
    // default 5 RC. The count stays a double until it has been checked against the limit.
    double planned = std::max(1.0, std::ceil((options.duration.empty() ? 5.0 * rc
                                                                        : duration_option) /
                                             h));
    if (options.until_destroyed) {
        // Covers a reversed source as well as the voltage limit. An empty result means the run
        // would have no end, so it is refused.
        const auto destroyed = destruction_step(circuit.source, rc, max_voltage, h);
        if (!destroyed)
            throw UsageError(
                "--until-destroyed: the module never reports a destruction here: the source " +
                si_text(circuit.source, "V") +
                (max_voltage > 0 ? " does not exceed the limit " + si_text(max_voltage, "V")
                                 : std::string(" is not reversed and there is no voltage limit")));
        // A few steps beyond the computed one, for the rounding of V.
        planned = static_cast<double>(*destroyed) + 2;
    }
    // The negated form also refuses a NaN count.
    if (!(planned <= step_limit)) {
        // Quotes what the user typed, or the computed value where nothing was typed, so the
        // message shows where the excessive count comes from.
        const auto given = [](const std::string &text, double value) {
            return text.empty() ? si_text(value, "s") : text;
        };
        throw UsageError(count_text(planned) + " steps (--duration " +
                         given(options.duration, planned * h) + " / --step " +
                         given(options.step, h) + "); a run takes at most " +
                         count_text(step_limit) + " steps");
    }
    const auto steps = static_cast<int64_t>(planned);
    // Integer division gives 0 for fewer than 20 steps, and the modulo in `take` would then divide
    // by zero; the minimum of 1 prevents that.
    const int64_t every =
        every_option > 0 ? every_option : std::max<int64_t>(1, steps / default_rows);

    // The output files, before the run.
    std::unique_ptr<OutputFile> csv_file, plot;
    // Created only after every check above has passed, so a refused command line does not get as
    // far as its output files.
    if (!options.csv.empty()) csv_file = std::make_unique<OutputFile>(options.csv);
    if (!options.plot.empty()) plot = std::make_unique<OutputFile>(options.plot);
    warn_before_run(rc, h, steps, circuit, max_voltage,
                    csv_file ? std::optional(thinning) : std::nullopt);

    if (chatty) {
        print_to(text, "capacitor  %s: %s  C = %s (CalOpera), %s\n",
                 utf8(display_name(component)).c_str(), utf8(join_items(values)).c_str(),
                 si_text(capacitance, "F").c_str(),
                 max_voltage == 0 ? "no voltage limit"
                                  : ("limit " + si_text(max_voltage, "V")).c_str());
        print_to(text, "circuit    source %s, R %s, RC %s, step %s, %lld steps\n",
                 si_text(circuit.source, "V").c_str(), si_text(circuit.resistance, "Ω").c_str(),
                 time_text(rc).c_str(), time_text(h).c_str(), static_cast<long long>(steps));
        print_to(text, "%14s %14s %14s\n", "t (s)", "V (V)", "I (A)");
    }
    // Brings the heading out before the progress display starts writing to standard error.
    std::fflush(text);

    // Writes to the stream owned by csv_file, which is declared earlier and so is destroyed later.
    std::optional<CsvRows> csv;
    if (csv_file) csv.emplace(csv_file->stream(), thinning);
    PlotTrace trace;
    Progress progress(stderr, steps, h, chatty);
    // The progress display is cleared before a row is printed, as both may share one terminal; the
    // flush then shows the row at once.
    const auto row = [&](const Sample &s) {
        if (!chatty) return;
        progress.clear();
        print_to(text, "%14.6g %14.6g %14.6g\n", s.time, s.voltage, s.current);
        std::fflush(text);
    };
    // Receives each sample and hands it to every consumer. The CSV writer and the plot trace get
    // all of them and reduce them on their own, so --every affects the table only.
    const auto take = [&](const Sample &s) {
        if (s.step % every == 0) row(s);
        if (csv) csv->add(s);
        if (plot) trace.add(s);
        progress.update(s.step);
    };
    const Sample start = initial_sample(circuit);
    // The state at t = 0 is recorded here, ahead of the stepping, so it heads the table, the CSV
    // and the plot.
    take(start);
    // Installed just before the stepping, which polls the flag through the last callback; a Ctrl-C
    // then ends the loop instead of the process, and the files can still be completed.
    platform::catch_interrupt();
    const Transient transient =
        run_transient(host, components.variable(), elements.variable(), circuit, h, steps,
                      take, [] { return platform::interrupted(); });
    progress.clear();
    // A fault is thrown with its text, while a plain failure returns 1. Both leave before the CSV
    // is finished and the plot is written.
    if (!transient.fault.empty()) throw Failure(transient.fault);
    if (transient.failed) return 1;
    // If the run ended before completing a step, `transient.last` describes nothing, so the
    // starting sample stands in as the final state.
    const Sample &last = transient.steps > 0 ? transient.last : start;
    // Adds the final state to the table unless `take` has already printed it as a regular row.
    if (last.step % every != 0) row(last);

    if (csv) {
        // The last sample goes in before the file is closed, so that thinning cannot drop the end
        // of the run.
        csv->finish(last);
        csv_file->close();
        if (chatty && !csv_file->is_standard_output())
            print_to(text, "csv        %s\n", options.csv.c_str());
    }
    const bool destroyed = !transient.destruction.empty();
    const std::string cause = destroyed ? destruction_cause(last.voltage, max_voltage) : "";
    if (plot) {
        PlotMarks marks{capacitance, circuit.resistance, circuit.source, max_voltage, {}, {}};
        if (destroyed) marks.destruction = PlotMarks::Destruction{last.time, last.voltage, cause};
        if (transient.stopped) marks.interrupted_at = last.time;
        plot->write(svg_plot(trace, marks));
        plot->close();
        if (chatty && !plot->is_standard_output())
            print_to(text, "plot       %s\n", options.plot.c_str());
    }

    const std::string reached = time_text(last.time);
    // Positive voltages get an explicit plus; negative ones bring their own sign from si_text.
    const std::string signed_text = (last.voltage > 0 ? "+" : "") + si_text(last.voltage, "V", 6);
    // Points into signed_text, which must stay unchanged while the messages below use it.
    const char *const signed_voltage = signed_text.c_str();
    // Filled in every mode but printed only with --json. The fields are added as the report
    // proceeds, so the object is complete only at the end of the function.
    JsonObject json;
    json.number("capacitance", capacitance)
        .number("max_voltage", max_voltage)
        .number("source", circuit.source)
        .number("resistance", circuit.resistance)
        .number("rc", rc)
        .number("step", h)
        .number("steps_planned", static_cast<double>(steps))
        .number("steps", static_cast<double>(last.step))
        .number("time", last.time)
        .number("voltage", last.voltage)
        .number("current", last.current)
        .text("outcome", transient.stopped ? "interrupted" : destroyed ? "destroyed" : "charged");
    if (destroyed) json.text("cause", cause).text("destruction_text", utf8(transient.destruction));

    // Goes to standard error in every mode, including --json and quiet, and takes the place of the
    // summary line.
    if (transient.stopped) {
        print_to(stderr,
                 "dovrel-host: simulate: interrupted at t = %s (step %lld of %lld), V = %s; "
                 "the files hold the run up to there\n",
                 reached.c_str(), static_cast<long long>(last.step),
                 static_cast<long long>(steps), signed_voltage);
    } else if (!options.json) {
        if (!destroyed) {
            if (chatty)
                print_to(text, "no destruction within %g s; V reached %g V\n", last.time,
                         last.voltage);
            print_to(text, "summary    no destruction: the run ended at t = %s with V = %s\n",
                     reached.c_str(), signed_voltage);
        } else {
            if (chatty)
                print_to(text, "destroyed  %s at t = %.6g s (step %lld)\n",
                         utf8(transient.destruction).c_str(), last.time,
                         static_cast<long long>(last.step));
            print_to(text, "summary    destroyed by %s at t = %s with V = %s\n", cause.c_str(),
                     reached.c_str(), signed_voltage);
        }
    }

    // Over-voltage on the charging curve happens at t = -RC ln(1 - Vmax/|Vs|).
    int status = transient.stopped ? interrupted_status : 0;
    const auto crossing = over_voltage_crossing(circuit, rc, max_voltage, h);
    // An interrupted run is not compared with the curve, since its last time only tells when the
    // user stopped it.
    if (crossing && !transient.stopped) {
        const double expected = crossing->analytic;
        // Relative and signed, positive when the run ends late. With 10 V, a limit of 6.3 V and RC
        // = 10 ms the crossing lies at 9.9425 ms; a destruction at 9.95 ms gives 0.00075, shown as
        // "0.075 %".
        const double difference = (last.time - expected) / expected;
        json.number("analytic_crossing", expected);
        if (destroyed) json.number("difference", difference);
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, "RC curve   t = -RC ln(1 - %g/%g) = %.6g s",
                      max_voltage, std::fabs(circuit.source), expected);
        std::string line = buffer;
        if (destroyed) {
            line += "; difference " + percent_text(difference, 3);
        }
        // --tolerance P: the run fails unless the destruction came within
        // P % of that time.
        if (tolerance >= 0) {
            // A run that ends without destruction counts as outside, however close its last time
            // is. The tolerance is in per cent and the difference a fraction, hence the division.
            const bool within = destroyed && std::fabs(difference) <= tolerance / 100.0;
            std::snprintf(buffer, sizeof buffer, " (%s %g %%)", within ? "within" : "outside",
                          tolerance);
            line += buffer;
            json.flag("within_tolerance", within);
            if (!within) status = 1;
        }
        if (!options.json) print_to(text, "%s\n", line.c_str());
    }
    // Printed last, after the crossing fields have been added, and for interrupted runs too.
    if (options.json) print("%s\n", json.str().c_str());
    return status;
}

// Ties the command name to the two functions above. Being defined after `options` in the same
// file, it is constructed after it.
RegisterCommand command({"simulate", "charge a polarized capacitor through a resistor", true,
                         define, simulate});

} // namespace
} // namespace host
