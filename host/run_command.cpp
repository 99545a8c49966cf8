// dovrel-host run NETLIST: a transient run of a circuit netlist. The host
// evaluates R, C, L and the sources itself and places every module part
// (U) as a host places a component: its value list checked by the module,
// the component made and its solver element built; parts of kind 1 are
// evaluated through CalCompo at every step. The runs of a .step sweep go
// to threads side by side; --shard K/N runs every N-th of them for a batch
// engine, and --merge joins the shards' files.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "circuit/engine/bind.h"
#include "circuit/engine/topology.h"
#include "circuit/engine/transient.h"
#include "circuit/modules/checked_part.h"
#include "circuit/modules/module_set.h"
#include "circuit/modules/placed_parts.h"
#include "circuit/netlist/reader.h"
#include "circuit/output/measure.h"
#include "circuit/output/run_result.h"
#include "circuit/output/sweep_files.h"
#include "console.h"
#include "csv_rows.h"
#include "host.h"
#include "json.h"
#include "numbers.h"
#include "output_file.h"
#include "platform.h"
#include "progress.h"
#include "si_text.h"
#include "svg_plot.h"

namespace host {
namespace {

using circuit::Circuit;
using circuit::RunResult;

constexpr int default_rows = 20;
// The shell's convention for a program ended by a signal: 128 plus 2, the number of SIGINT.
constexpr int interrupted_status = 130;

// define() binds the command line to these fields by reference and run() reads them after parsing,
// so they must outlive both. The numeric options stay text here because converting them needs the
// Host, which only run() is given.
struct {
    std::string netlist;
    std::string csv, plot, results, csv_every, csv_interval, from, to, threads, shard;
    std::vector<std::string> merge;
    bool json = false, log_time = false;
} options;

void define(CLI::App &command)
{
    command.add_option("NETLIST", options.netlist, "the circuit netlist")->required()->type_name("FILE");
    const auto add = [&](const char *name, std::string &value, const char *type, const char *help) {
        return command.add_option(name, value, help)->type_name(type);
    };
    add("--csv", options.csv, "FILE",
        "the outputs as CSV, a column per output and run; - for standard output");
    CLI::Option *every = add("--csv-every", options.csv_every, "N",
                             "a CSV row every N steps (default: every step)");
    // The two thinning options exclude each other, so run() finds at most one of them filled.
    add("--csv-interval", options.csv_interval, "TIME", "a CSV row every TIME seconds")
        ->excludes(every);
    add("--plot", options.plot, "FILE", "an SVG plot of the outputs, a trace per output and run");
    command.add_flag("--log-time", options.log_time, "the plot's time axis logarithmic");
    add("--from", options.from, "TIME", "the plot starts at TIME");
    add("--to", options.to, "TIME", "the plot ends at TIME");
    add("--results", options.results, "FILE",
        "the results as CSV: a row per run with its .meas values and destructions");
    add("--threads", options.threads, "N", "runs of a sweep side by side (default: every core)");
    add("--shard", options.shard, "K/N", "only every N-th run of the sweep, from the K-th (1 to N)");
    command
        .add_option("--merge", options.merge,
                    "join the --results and --csv files of shards instead of running")
        ->type_name("FILE...")
        ->expected(1, -1);
    command.add_flag("--json", options.json, "the results as one JSON object on standard output");
    command.footer(
        "A run starts from zero: every node at 0 V and every inductor at 0 A, then the .ic and "
        "IC= values. Ctrl-C stops after a whole step and writes the files of what ran (exit "
        "status 130). Exit status 2: the netlist or the command line is wrong; 1: a run "
        "failed.");
}

// The shard's runs: K-1, K-1+N, ...
struct Shard {
    // The default 1/1 selects the whole sweep.
    size_t k = 1, n = 1;
};

// Reads K/N, counted from 1: "2/8" gives k = 2 and n = 8, which prepare() turns into the indices
// 1, 9, 17 and so on. An empty text gives the default shard.
Shard shard_of(const std::string &text)
{
    if (text.empty()) return {};
    const size_t slash = text.find('/');
    const auto number = [&](const std::string &part) -> size_t {
        // std::stoul would accept signs, leading blanks and trailing text, so anything but digits
        // is refused first; this also catches a second slash, as in "1/2/3". Nine digits fit even
        // a 32-bit unsigned long, so the conversion cannot overflow.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 9)
            throw UsageError("--shard: expected K/N with whole numbers, as 2/8; found \"" + text + "\"");
        return std::stoul(part);
    };
    if (slash == std::string::npos)
        throw UsageError("--shard: expected K/N, as 2/8; found \"" + text + "\"");
    const Shard shard{number(text.substr(0, slash)), number(text.substr(slash + 1))};
    if (shard.n < 1 || shard.k < 1 || shard.k > shard.n)
        throw UsageError("--shard: K must be from 1 to N; found \"" + text + "\"");
    return shard;
}

std::string unit_of(const circuit::Probe &probe)
{
    return probe.kind == circuit::Trace::Kind::voltage ? "V" : "A";
}

// The value of a measurement as an engineer reads it.
std::string measurement_text(const circuit::Measurements::Result &m, const std::string &unit)
{
    if (!m.value) return "not found";
    return si_text(*m.value, unit, 6);
}

// Everything a run needs, made before any run starts: a netlist error
// shows before anything is written.
struct Prepared {
    circuit::Netlist netlist;
    std::vector<circuit::Run> runs;       // the whole sweep
    std::vector<size_t> chosen;           // the shard's runs
    // This and `checked` are indexed by position in `chosen`, not by run number: shard 2/3 of
    // seven runs chooses {1, 4}, and circuits[1] then belongs to runs[4].
    std::vector<Circuit> circuits;        // by chosen run
    std::vector<std::vector<const circuit::CheckedPart *>> checked; // by chosen run, by part
    // Declared last and so destroyed first, while the netlist it refers to still exists. Once
    // filled, a Prepared must stay where it is.
    std::unique_ptr<circuit::PartChecker> checker; // holds what `checked` points to
};

// Fills `p` in place: the checker keeps a reference to its netlist.
void prepare(Prepared &p, circuit::ModuleSet *modules, std::FILE *report)
{
    try {
        p.netlist = circuit::read_netlist(options.netlist);
        p.runs = circuit::sweep_runs(p.netlist);
        const Shard shard = shard_of(options.shard);
        // A K beyond the number of runs leaves `chosen` empty; run() must test for that before it
        // takes the first circuit.
        for (size_t i = shard.k - 1; i < p.runs.size(); i += shard.n) p.chosen.push_back(i);
        // Merging passes no modules: it needs the list of runs and their labels, but no circuits.
        if (modules == nullptr) return;
        p.checker = std::make_unique<circuit::PartChecker>(*modules, p.netlist, report);
        for (const size_t i : p.chosen) {
            p.circuits.push_back(circuit::bind(p.netlist, p.runs[i]));
            // Slot k belongs to both netlist element k and bound part k, so the two lists must
            // keep the same order. Elements other than module parts keep a null pointer.
            std::vector<const circuit::CheckedPart *> parts(p.circuits.back().parts.size(), nullptr);
            for (size_t k = 0; k < parts.size(); ++k)
                if (p.netlist.elements[k].type == circuit::ElementType::module_part)
                    parts[k] = &p.checker->check(p.netlist.elements[k], p.circuits.back().parts[k]);
            p.checked.push_back(std::move(parts));
        }
    } catch (const circuit::NetlistError &e) {
        // Reading, expanding and binding the netlist report trouble as a NetlistError; as a
        // UsageError it counts as wrong input and not as a failed run.
        throw UsageError(e.what());
    }
}

// What a single run shows as it goes: the table rows and the CSV rows.
struct Streaming {
    std::FILE *text = nullptr; // the table, when shown
    int64_t every = 1;
    CsvRows *csv = nullptr;
    Progress *progress = nullptr;
};

// One run, on the calling thread.
void execute(const Circuit &prepared, const std::vector<const circuit::CheckedPart *> &checked,
             RunResult &result, const Streaming *streaming, std::optional<CsvThinning> rows,
             std::atomic<int64_t> &steps_done, double plot_from, double plot_to)
{
    // The run works on a copy, because the prepared circuit is const and is read again afterwards
    // for its labels, step and measurements.
    Circuit circuit = prepared;
    result.step = circuit.step;
    result.curves.resize(circuit.outputs);
    circuit::Measurements measurements(circuit.measurements);
    std::optional<RowThinning> thinning;
    if (rows) thinning.emplace(*rows);
    const size_t width = circuit.outputs;
    std::vector<double> last_row;
    // Stays -1 until the first values arrive. The closing rows below depend on this, since without
    // a step there is no last row to write.
    int64_t last_step = -1;
    try {
        // Placed inside the try block, so that a RunError while the parts are being made is
        // recorded as this run's error too.
        circuit::PlacedParts parts(circuit, checked);
        const auto sink = [&](int64_t step, double time, std::span<const double> values) {
            // The outputs come first in `values`. Anything after them is there for the
            // measurements, which get the whole span, and reaches neither table, CSV nor plot.
            const std::span<const double> outputs = values.first(width);
            if (streaming != nullptr) {
                if (streaming->csv != nullptr) streaming->csv->add(step, time, outputs);
                if (streaming->text != nullptr && step % streaming->every == 0) {
                    if (streaming->progress) streaming->progress->clear();
                    std::string row;
                    // The longest text that %.6g gives, such as -1.23457e-308, has 13 characters,
                    // so a cell with its padding fits well within 32.
                    char cell[32];
                    std::snprintf(cell, sizeof cell, "%14.6g", time);
                    row += cell;
                    for (const double v : outputs) {
                        std::snprintf(cell, sizeof cell, " %14.6g", v);
                        row += cell;
                    }
                    print_to(streaming->text, "%s\n", row.c_str());
                }
                if (streaming->progress) streaming->progress->update(step);
            }
            // Rows are stored flat, the time followed by the outputs, so a row takes width + 1
            // numbers. With two outputs the vector reads t0, a0, b0, t1, a1, b1.
            if (thinning && thinning->take(step, time)) {
                result.rows.push_back(time);
                result.rows.insert(result.rows.end(), outputs.begin(), outputs.end());
            }
            // The plot limits narrow the curves alone; the measurements below still see the steps
            // outside them.
            if (time >= plot_from && time <= plot_to)
                for (size_t k = 0; k < width; ++k) result.curves[k].add(time, outputs[k]);
            measurements.add(time, values);
            result.last_time = time;
            result.last.assign(outputs.begin(), outputs.end());
            last_step = step;
            // The counter is shared by the threads of a sweep, so it is touched once in 1024
            // steps. Relaxed order is enough, because it feeds the progress bar and no other data
            // depends on it.
            if ((step & 0x3FF) == 0) steps_done.fetch_add(0x400, std::memory_order_relaxed);
        };
        result.outcome = circuit::run_transient(
            circuit, &parts, sink,
            [&](const circuit::Destruction &d) { result.destructions.push_back(d); },
            [] { return platform::interrupted(); });
    } catch (const circuit::RunError &e) {
        // The error stays with its run, so the other runs of a sweep go on and run() reports it at
        // the end. Other exceptions leave this function and are caught in execute_all.
        result.error = e.what();
    }
    // Thinning may have passed over the step where the run ended. That row is rebuilt from the
    // last values kept, which also works for a run cut short by an error or by Ctrl-C.
    if (thinning && last_step >= 0 && thinning->needs_last(last_step)) {
        result.rows.push_back(result.last_time);
        result.rows.insert(result.rows.end(), result.last.begin(), result.last.end());
    }
    if (streaming != nullptr && streaming->csv != nullptr && last_step >= 0)
        streaming->csv->finish(last_step, result.last_time, result.last);
    result.measurements = measurements.results();
}

// One thread per core unless --threads says otherwise, and never more than there are runs: 3 runs
// on 8 cores get 3 threads. hardware_concurrency() may return 0 when it cannot tell, hence the
// lower bound of 1.
unsigned thread_count(const Host &host, size_t runs)
{
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (!options.threads.empty())
        threads = static_cast<unsigned>(whole_number(host, "threads", options.threads, 1, 1024));
    return static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(runs, 1)));
}

// The runs side by side: each thread takes the next run until none is
// left or Ctrl-C is pressed.
void execute_all(const Host &host, const Prepared &p, std::vector<RunResult> &results,
                 std::optional<CsvThinning> rows, double from, double to, bool chatty)
{
    // Each index is handed out once and `results` keeps its size, so a thread writes to its own
    // element without a lock. Only the first failure is shared and needs the mutex.
    std::atomic<size_t> next{0};
    std::atomic<int64_t> steps_done{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto work = [&] {
        for (;;) {
            const size_t i = next.fetch_add(1);
            // Ctrl-C keeps new runs from starting here; those already going stop through the
            // callback that execute() gives to run_transient.
            if (i >= results.size() || platform::interrupted()) return;
            try {
                execute(p.circuits[i], p.checked[i], results[i], nullptr, rows, steps_done, from, to);
            } catch (...) {
                // An exception that left a thread's function would end the program. The first one
                // is kept for the calling thread, and the remaining runs continue.
                std::lock_guard<std::mutex> hold(failure_lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    int64_t total = 0;
    for (const Circuit &c : p.circuits) total += c.steps();
    Progress progress(stderr, total, p.circuits.front().step, chatty);
    std::vector<std::thread> threads;
    const unsigned count = thread_count(host, results.size());
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
    // The bar, while the runs go.
    std::atomic<bool> finished{false};
    // Until it is joined, this thread alone touches `progress`, which has no lock.
    // Progress::update ignores steps that are not multiples of 1024, and the mask makes sure that
    // it gets one.
    std::thread watcher([&] {
        while (!finished.load()) {
            progress.update(steps_done.load() & ~int64_t{0x3FF});
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    for (std::thread &t : threads) t.join();
    // The order matters: the workers finish, the watcher is told and joined, and then the bar is
    // cleared, as a live watcher could draw it again. The failure is rethrown last, because
    // destroying a thread that is not joined ends the program.
    finished = true;
    watcher.join();
    progress.clear();
    if (failure) std::rethrow_exception(failure);
}

// Leaves out the runs that Ctrl-C kept from starting: they have no steps, no error and no last
// values. The pointers lead into `results`, which must not be resized while they are in use.
std::vector<const RunResult *> done_runs(const std::vector<RunResult> &results)
{
    std::vector<const RunResult *> done;
    for (const RunResult &r : results)
        if (r.outcome.steps > 0 || !r.error.empty() || !r.last.empty()) done.push_back(&r);
    return done;
}

// The plot of the outputs of every run, a trace each, with the
// destructions marked.
std::string plot_of(const Prepared &p, const std::vector<const RunResult *> &runs, double from,
                    double to)
{
    CurvePlot plot;
    plot.title = p.netlist.title.empty() ? options.netlist : p.netlist.title;
    plot.log_time = options.log_time;
    // The limits are passed on only when given; otherwise they are infinite here, and the plot
    // keeps its own defaults.
    if (!options.from.empty()) plot.from = from;
    if (!options.to.empty()) plot.to = to;
    const Circuit &first = p.circuits.front();
    for (const RunResult *run : runs) {
        // The plot holds pointers to the curves, not copies, so the results must live until
        // svg_curves has returned. The first circuit's outputs and labels stand for every run.
        for (size_t k = 0; k < first.outputs; ++k)
            plot.curves.push_back({first.probes[k].label + (run->label.empty() ? "" : " " + run->label),
                                   first.probes[k].kind == circuit::Trace::Kind::current,
                                   &run->curves[k]});
        for (const circuit::Destruction &d : run->destructions)
            plot.marks.push_back({d.time, d.part + (run->label.empty() ? "" : " " + run->label) +
                                              " destroyed at " + time_text(d.time)});
    }
    return svg_curves(plot);
}

// Sorts the shards' files into results and CSV columns, checks that no run is missing from the
// results, and writes each kind back in the order of the sweep. The netlist supplies the number of
// runs and their labels, so it must be the one that the shards ran.
int merge(const Prepared &p, std::FILE *text)
{
    circuit::ShardResults results;
    circuit::ShardColumns columns;
    try {
        for (const std::string &path : options.merge) {
            std::FILE *probe = platform::open_file(path, "rb");
            if (probe == nullptr) throw Failure("cannot read " + path + ": " + errno_reason());
            char head[8] = {};
            const size_t got = std::fread(head, 1, 7, probe);
            std::fclose(probe);
            // The first bytes tell the two kinds of file apart: a results file starts with "run,".
            // The string is built from the bytes actually read, so a very short or empty file is
            // handled as well.
            if (std::string(head, got).rfind("run,", 0) == 0)
                circuit::read_results_csv(path, results, p.runs.size());
            else
                circuit::read_csv_columns(path, columns);
        }
    } catch (const std::runtime_error &e) {
        throw Failure(e.what());
    }
    std::vector<size_t> missing;
    // An empty row marks a run that no given file contained. Runs are reported counting from 1, so
    // index 4 is listed as 5.
    for (size_t i = 0; i < results.rows.size(); ++i)
        if (results.rows[i].empty()) missing.push_back(i + 1);
    // When only CSV files were given there is no results header, and the gaps are then no error.
    if (!results.header.empty() && !missing.empty()) {
        std::string list;
        // Names ten runs at most: with 12 missing, the message lists ten numbers and ends in ",
        // ...".
        for (size_t i = 0; i < missing.size() && i < 10; ++i)
            list += (list.empty() ? "" : ", ") + std::to_string(missing[i]);
        throw Failure("the shards' results lack " + std::to_string(missing.size()) + " of the " +
                      std::to_string(p.runs.size()) + " runs: " + list +
                      (missing.size() > 10 ? ", ..." : ""));
    }
    if (!options.results.empty() && !results.header.empty()) {
        OutputFile out(options.results);
        std::fprintf(out.stream(), "%s\n", results.header.c_str());
        for (const std::string &row : results.rows) std::fprintf(out.stream(), "%s\n", row.c_str());
        out.close();
    }
    if (!options.csv.empty() && !columns.time.empty()) {
        // The columns in the sweep's order: by the run label each names.
        std::vector<std::pair<size_t, const std::vector<std::string> *>> ordered;
        for (const auto &column : columns.columns) {
            // One past the last run stands for a column that matches no label; the sort puts such
            // columns at the end.
            size_t run = p.runs.size();
            // The blank before the label and the " (" after it make the match whole: the label
            // "R=1" is not found in a column headed "V(out) R=10 (V)".
            for (size_t i = 0; i < p.runs.size(); ++i)
                if (column[0].find(" " + p.runs[i].label + " (") != std::string::npos) run = i;
            ordered.emplace_back(run, &column);
        }
        // A stable sort keeps the columns of one run in the order in which they were read.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        OutputFile out(options.csv);
        // Row 0 holds the column names, so the header line comes out of the same loop as the data.
        for (size_t r = 0; r < columns.time.size(); ++r) {
            std::string line = columns.time[r];
            for (const auto &[run, column] : ordered) line += "," + (*column)[r];
            std::fprintf(out.stream(), "%s\n", line.c_str());
        }
        out.close();
    }
    if (!results.header.empty() && !options.json)
        for (const std::string &row : results.rows) print_to(text, "%s\n", row.c_str());
    // Each results row goes into the JSON array as one string of CSV text, to be read against
    // results_header.
    if (options.json) {
        std::vector<std::string> rows;
        for (const std::string &row : results.rows) rows.push_back(json_string(row));
        print("%s\n", JsonObject()
                          .text("netlist", options.netlist)
                          .number("runs", static_cast<double>(p.runs.size()))
                          .text("results_header", results.header)
                          .raw("results", json_array(rows))
                          .str()
                          .c_str());
    }
    return 0;
}

// Checks the options, prepares every chosen run, opens the files, runs, and then writes. The order
// keeps mistakes cheap: option, netlist and topology errors come up before a file is opened or a
// step computed.
int run(Host &host)
{
    const CsvThinning thinning = [&] {
        CsvThinning t;
        if (!options.csv_every.empty())
            t.every_steps = whole_number(host, "csv-every", options.csv_every, 1, INT64_MAX / 2);
        if (!options.csv_interval.empty())
            t.interval = quantity(host, "csv-interval", options.csv_interval, Sign::positive, "s");
        return t;
    }();
    if ((!options.csv_every.empty() || !options.csv_interval.empty()) && options.csv.empty())
        throw UsageError("--csv-every and --csv-interval thin the CSV file, and no --csv is given");
    // Infinite limits stand for options not given, so the comparisons in execute() need no special
    // case.
    const double from = options.from.empty() ? -INFINITY
                                             : quantity(host, "from", options.from, Sign::not_negative, "s");
    const double to = options.to.empty() ? INFINITY : quantity(host, "to", options.to, Sign::positive, "s");
    // Equal limits are refused too, since they would leave no stretch of time to plot.
    if (!(to > from)) throw UsageError("--to must come after --from");
    refuse_shared_outputs({{"--csv", options.csv}, {"--plot", options.plot}, {"--results", options.results}});
    const bool file_on_stdout = options.csv == OutputFile::standard_output ||
                                options.plot == OutputFile::standard_output ||
                                options.results == OutputFile::standard_output;
    if (options.json && file_on_stdout)
        throw UsageError("--json and a file on standard output (-) cannot share it");
    // With a file on standard output, the text meant for people moves to standard error so that it
    // does not mix with the file's data.
    std::FILE *const text = file_on_stdout ? stderr : stdout;
    const bool chatty = !host.quiet && !options.json;

    // Merging returns before the module set is made, so it runs without any module.
    if (!options.merge.empty()) {
        if (!options.shard.empty()) throw UsageError("--merge joins shards; it takes no --shard");
        Prepared p;
        prepare(p, nullptr, nullptr);
        return merge(p, text);
    }

    // Declared before `p` and so destroyed after it, because the checker in `p` was built on these
    // modules.
    circuit::ModuleSet modules(host, options.netlist);
    Prepared p;
    prepare(p, &modules, chatty ? text : nullptr);
    // A shard such as 5/8 of a sweep with three runs is valid but empty. It ends here with
    // success, before the code below takes the first circuit.
    if (p.chosen.empty()) {
        if (chatty) print_to(text, "the shard %s has none of the %zu runs\n", options.shard.c_str(), p.runs.size());
        return 0;
    }
    const bool sweep = p.runs.size() > 1;
    const Circuit &first = p.circuits.front();
    // The faults that no step gets past, before any file is opened.
    try {
        for (const Circuit &c : p.circuits) circuit::check_topology(c);
    } catch (const circuit::RunError &e) {
        throw Failure(e.what());
    }

    // Opening a file for writing empties it, so this waits until the checks above have passed.
    // Leaving run() before close(), by a return or an exception, removes what was opened.
    std::unique_ptr<OutputFile> csv_file, plot_file, results_file;
    if (!options.csv.empty()) csv_file = std::make_unique<OutputFile>(options.csv);
    if (!options.plot.empty()) plot_file = std::make_unique<OutputFile>(options.plot);
    if (!options.results.empty())
        results_file = std::make_unique<OutputFile>(options.results);

    const std::vector<std::string> headers = circuit::output_headers(first);
    if (chatty) {
        print_to(text, "circuit    %s\n", first.title.c_str());
        print_to(text, "run        step %s to %s, %lld steps, %s%s\n", time_text(first.step).c_str(),
                 time_text(first.stop).c_str(), static_cast<long long>(first.steps()),
                 first.trapezoidal ? "trapezoidal rule" : "backward Euler",
                 sweep ? (", " + std::to_string(p.chosen.size()) + " runs of " +
                          std::to_string(p.runs.size()) + " (" + p.netlist.sweep->parameter + ")").c_str()
                       : "");
    }

    std::vector<RunResult> results(p.chosen.size());
    // The index is the run's place in the whole sweep, not in the shard, so that tables and files
    // of different shards number the runs alike.
    for (size_t i = 0; i < results.size(); ++i) {
        results[i].index = p.chosen[i];
        results[i].label = p.runs[p.chosen[i]].label;
    }
    // From here on Ctrl-C no longer ends the program by itself; the runs have to poll the flag,
    // which they do between steps and before each new run.
    platform::catch_interrupt();
    // A single run streams its CSV rows straight to the file and passes no thinning for stored
    // rows. A sweep has to keep its rows in memory, because the runs share each line of the file
    // and are written together at the end.
    if (!sweep) {
        std::optional<CsvRows> csv;
        std::string header;
        for (const std::string &h : headers) header += (header.empty() ? "" : ",") + h;
        if (csv_file) csv.emplace(csv_file->stream(), thinning, header);
        Progress progress(stderr, first.steps(), first.step, chatty);
        Streaming streaming;
        streaming.csv = csv ? &*csv : nullptr;
        streaming.progress = &progress;
        if (chatty) {
            streaming.text = text;
            // For 1000 steps this prints every 50th. Fewer than 20 steps would give 0, which
            // execute() would then divide by, so it is raised to 1.
            streaming.every = std::max<int64_t>(1, first.steps() / default_rows);
            std::string row = padded("         t (s)", 14);
            for (size_t k = 0; k < first.outputs; ++k) {
                // The column widths repeat those of the rows in execute(). snprintf cuts a label
                // too long for the cell.
                char cell[64];
                std::snprintf(cell, sizeof cell, " %14s", first.probes[k].label.c_str());
                row += cell;
            }
            print_to(text, "%s\n", row.c_str());
        }
        std::atomic<int64_t> steps_done{0};
        execute(first, p.checked.front(), results.front(), &streaming, std::nullopt, steps_done, from, to);
        progress.clear();
    } else {
        execute_all(host, p, results, csv_file ? std::optional(thinning) : std::nullopt, from, to, chatty);
    }
    const std::vector<const RunResult *> done = done_runs(results);
    bool failed = false;
    // Both signs are needed: Ctrl-C between two runs of a sweep leaves no run marked as stopped,
    // so the flag itself is read as well.
    bool stopped = platform::interrupted();
    for (const RunResult *r : done) {
        failed = failed || !r->error.empty();
        stopped = stopped || r->outcome.stopped;
    }

    for (const RunResult *r : done) {
        const std::string prefix = r->label.empty() ? "" : "run " + r->label + ": ";
        // With --json, standard output must hold nothing but the JSON object, so these lines go to
        // standard error.
        for (const circuit::Destruction &d : r->destructions)
            print_to(options.json ? stderr : text, "destroyed  %s%s at t = %s: %s\n", prefix.c_str(),
                     d.part.c_str(), time_text(d.time, 6).c_str(), d.text.c_str());
        if (!r->error.empty())
            print_to(stderr, "dovrel-host: run: %s%s\n", prefix.c_str(), r->error.c_str());
    }
    if (failed) return 1; // the files, not closed, are removed

    if (csv_file) {
        // A single run's rows are in the file already; for it, closing just makes sure that they
        // were written.
        if (sweep) write_sweep_csv(csv_file->stream(), headers, done);
        csv_file->close();
    }
    if (plot_file) {
        plot_file->write(plot_of(p, done, from, to));
        plot_file->close();
    }
    std::vector<std::string> measure_names;
    for (const circuit::Measurement &m : first.measurements) measure_names.push_back(m.name);
    if (results_file) {
        write_results_csv(results_file->stream(), measure_names, done);
        results_file->close();
    }

    if (chatty) {
        for (const RunResult *r : done) {
            if (!sweep)
                print_to(text, "steps      %lld (%lld factorisations, %.3g Newton iterations per step)\n",
                         static_cast<long long>(r->outcome.steps),
                         static_cast<long long>(r->outcome.factorisations),
                         r->outcome.steps > 0 ? static_cast<double>(r->outcome.iterations) /
                                                    static_cast<double>(r->outcome.steps)
                                              : 0.0);
        }
    }
    if (!options.json && !first.measurements.empty()) {
        if (!sweep) {
            for (size_t k = 0; k < first.measurements.size(); ++k) {
                const circuit::Measurement &m = first.measurements[k];
                // A "when" measurement yields a time, so its unit is seconds; the others have the
                // unit of the probe they watch.
                const std::string unit =
                    m.kind == circuit::Measure::Kind::when ? "s" : unit_of(first.probes[m.probe]);
                print_to(text, "measure    %s = %s\n", m.name.c_str(),
                         measurement_text(done.front()->measurements[k], unit).c_str());
            }
        } else {
            std::string head = padded("run", 6) + padded(p.netlist.sweep->parameter, 14);
            for (const std::string &name : measure_names) head += padded(name, 16);
            print_to(text, "%s\n", head.c_str());
            for (const RunResult *r : done) {
                // Shows the value without the parameter's name: "R1=10k" gives "10k". Without a
                // "=", find() returns npos, which wraps to 0 when 1 is added, so the whole label
                // is shown.
                std::string row = padded(std::to_string(r->index + 1), 6) +
                                  padded(r->label.substr(r->label.find('=') + 1), 14);
                for (size_t k = 0; k < first.measurements.size(); ++k) {
                    const circuit::Measurement &m = first.measurements[k];
                    const std::string unit =
                        m.kind == circuit::Measure::Kind::when ? "s" : unit_of(first.probes[m.probe]);
                    row += padded(measurement_text(r->measurements[k], unit), 16);
                }
                print_to(text, "%s\n", row.c_str());
            }
        }
    }
    if (options.json) {
        JsonObject json;
        json.text("netlist", options.netlist)
            .text("title", first.title)
            .number("step", first.step)
            .number("stop", first.stop)
            .text("method", first.trapezoidal ? "trapezoidal" : "euler")
            .number("runs_in_sweep", static_cast<double>(p.runs.size()))
            .raw("runs", circuit::results_json(done))
            .text("outcome", stopped ? "interrupted" : "done");
        print("%s\n", json.str().c_str());
    }
    // Tested after the files are written and closed, so an interrupted run keeps its results and
    // still reports its own exit status.
    if (stopped) {
        print_to(stderr, "dovrel-host: run: interrupted; the files hold the runs up to there\n");
        return interrupted_status;
    }
    return 0;
}

// The constructor runs while the program starts and receives define and run as the command's two
// entry points. `options`, defined earlier in the same file, is initialised before it.
RegisterCommand command({"run", "a transient run of a circuit netlist with module parts", true,
                         define, run, true});

} // namespace
} // namespace host
