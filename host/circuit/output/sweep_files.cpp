/*
 * Writes the results of a sweep's runs as CSV and JSON, and reads such CSV files back to join the
 * shards of a sweep. The writers take runs whose rows are flat, each a time followed by one value
 * per header. The readers gather into a ShardResults or ShardColumns that the caller passes again
 * for each shard, and throw runtime_error when a shard does not fit those before it. Cells read
 * back stay text, so joining does not round the numbers again.
 */
#include "sweep_files.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "json.h"
#include "platform.h"

namespace circuit {
namespace {

// Nine significant digits, so 1/3 becomes 0.333333333; the longest such text fits the buffer
// easily.
std::string number_text(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string field(const std::string &text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    // Inner quotes are doubled, so a"b becomes "a""b".
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// An error outranks a stop: a run with both is "failed".
std::string outcome_of(const RunResult &run)
{
    return !run.error.empty() ? "failed" : run.outcome.stopped ? "interrupted" : "done";
}

std::string file_text(const std::string &path)
{
    std::FILE *in = host::platform::open_file(path, "rb");
    if (in == nullptr) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    std::string text;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
    std::fclose(in);
    return text;
}

// Blank lines are kept, so index i is line i + 1 of the file, which the error messages rely on. A
// final newline adds no empty line, and a carriage return before a newline is dropped.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == text.npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// The fields of a line of unquoted fields (the CSV of the waves).
std::vector<std::string> split_fields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t comma = line.find(',', at);
        // At the last field comma is npos, and substr then takes the rest of the line. An empty
        // line gives one empty field, and "a," gives two.
        fields.push_back(line.substr(at, comma - at));
        if (comma == line.npos) return fields;
        at = comma + 1;
    }
}

} // namespace

// Only the first circuit.outputs probes become columns. The " (V)" or " (A)" at the end is where
// write_sweep_csv later inserts the run's label.
std::vector<std::string> output_headers(const Circuit &circuit)
{
    std::vector<std::string> headers;
    for (size_t k = 0; k < circuit.outputs; ++k) {
        const Probe &probe = circuit.probes[k];
        headers.push_back(probe.label + (probe.kind == Trace::Kind::voltage ? " (V)" : " (A)"));
    }
    return headers;
}

// With equal steps and row counts all runs share one time column, taken from the first; otherwise
// each run brings its own. Two runs of one output thus give three columns when shared and four
// when not.
void write_sweep_csv(std::FILE *stream, const std::vector<std::string> &headers,
                     const std::vector<const RunResult *> &runs)
{
    // The rows of every run must have been stored with this same width, one time plus the outputs,
    // or the values shift between columns.
    const size_t width = headers.size() + 1;
    bool shared_time = true;
    size_t rows = 0;
    for (const RunResult *run : runs) {
        rows = std::max(rows, run->rows.size() / width);
        shared_time = shared_time && run->rows.size() == runs.front()->rows.size() &&
                      run->step == runs.front()->step;
    }
    std::string line = shared_time ? "t (s)" : "";
    for (const RunResult *run : runs) {
        if (!shared_time) line += (line.empty() ? "" : ",") + field("t " + run->label + " (s)");
        for (const std::string &header : headers) {
            // "V(out) (V)" becomes "V(out) c=1u (V)".
            const size_t unit = header.rfind(" (");
            // Each header must contain " (", since substr throws when unit is npos.
            line += "," + field(header.substr(0, unit) + (run->label.empty() ? "" : " " + run->label) +
                                header.substr(unit));
        }
    }
    std::fprintf(stream, "%s\n", line.c_str());
    for (size_t r = 0; r < rows; ++r) {
        line = shared_time ? number_text(runs.front()->rows[r * width]) : "";
        for (size_t i = 0; i < runs.size(); ++i) {
            const std::vector<double> &values = runs[i]->rows;
            // A run that ended earlier leaves its cells empty but keeps its commas, so the columns
            // after it stay aligned.
            const bool present = (r + 1) * width <= values.size();
            for (size_t k = shared_time ? 1 : 0; k < width; ++k) {
                // Only the very first cell of a line goes without a comma; with a shared time k
                // starts at 1, so the time already written is always followed by one.
                if (i > 0 || k > 0) line += ",";
                if (present) line += number_text(values[r * width + k]);
            }
        }
        std::fprintf(stream, "%s\n", line.c_str());
    }
}

// Measurement cells are placed by position, so each run's measurements must match measure_names in
// number and order. One without a value leaves an empty cell.
void write_results_csv(std::FILE *stream, const std::vector<std::string> &measure_names,
                       const std::vector<const RunResult *> &runs)
{
    std::string header = "run,label,outcome";
    for (const std::string &name : measure_names) header += "," + field(name);
    std::fprintf(stream, "%s,destructions\n", header.c_str());
    for (const RunResult *run : runs) {
        std::string line = std::to_string(run->index + 1) + "," + field(run->label) + "," + outcome_of(*run);
        for (const Measurements::Result &m : run->measurements)
            line += "," + (m.value ? number_text(*m.value) : std::string());
        std::string destroyed;
        // Destructions share one cell, separated by spaces, each as part@time:text; field then
        // quotes the cell if a text holds a comma.
        for (const Destruction &d : run->destructions)
            destroyed += (destroyed.empty() ? "" : " ") + d.part + "@" + number_text(d.time) + ":" + d.text;
        std::fprintf(stream, "%s,%s\n", line.c_str(), field(destroyed).c_str());
    }
}

std::string results_json(const std::vector<const RunResult *> &runs)
{
    std::vector<std::string> listed;
    for (const RunResult *run : runs) {
        host::JsonObject measures;
        // A measurement without a value is written as null, so its name is still present in the
        // object.
        for (const Measurements::Result &m : run->measurements)
            m.value ? measures.number(m.name, *m.value) : measures.raw(m.name, "null");
        std::vector<std::string> destroyed;
        for (const Destruction &d : run->destructions)
            destroyed.push_back(host::JsonObject().text("part", d.part).number("time", d.time).text("text", d.text).str());
        host::JsonObject object;
        object.number("run", static_cast<double>(run->index + 1))
            .text("label", run->label)
            .text("outcome", outcome_of(*run))
            .number("steps", static_cast<double>(run->outcome.steps))
            .number("time", run->last_time)
            .raw("measurements", measures.str())
            .raw("destructions", host::json_array(destroyed));
        if (!run->error.empty()) object.text("error", run->error);
        listed.push_back(object.str());
    }
    return host::json_array(listed);
}

// Each row is kept as its whole line at index run - 1, which puts the runs in order whichever
// shard comes first. An empty string in into.rows marks a run not yet read, so the caller can pass
// the same into and runs for every shard.
void read_results_csv(const std::string &path, ShardResults &into, size_t runs)
{
    const std::vector<std::string> lines = lines_of(file_text(path));
    if (lines.empty() || lines[0].rfind("run,label,outcome", 0) != 0)
        throw std::runtime_error(path + " is not a results file (its first line is not run,label,outcome,...)");
    if (!into.header.empty() && into.header != lines[0])
        throw std::runtime_error(path + " has other columns than the shards before it: " + lines[0]);
    into.header = lines[0];
    into.rows.resize(runs);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // strtoul stops at the first comma and gives 0 for a line that does not start with a
        // number, which the range check then refuses.
        const size_t run = std::strtoul(lines[i].c_str(), nullptr, 10);
        if (run < 1 || run > runs)
            throw std::runtime_error(path + ":" + std::to_string(i + 1) + ": run " + std::to_string(run) +
                                     " is not one of the netlist's " + std::to_string(runs));
        if (!into.rows[run - 1].empty())
            throw std::runtime_error(path + ":" + std::to_string(i + 1) + ": run " + std::to_string(run) +
                                     " is in two shards");
        into.rows[run - 1] = lines[i];
    }
}

// Takes only the form with a shared time column. Nothing is put in into until the whole file has
// been checked, so a refused file leaves it as it was.
void read_csv_columns(const std::string &path, ShardColumns &into)
{
    const std::vector<std::string> lines = lines_of(file_text(path));
    if (lines.empty() || lines[0].rfind("t (s),", 0) != 0)
        throw std::runtime_error(path + " is not a CSV of a run's traces (its first column is not t (s))");
    std::vector<std::vector<std::string>> columns;
    for (const std::string &line : lines) {
        // Splitting ignores quotes, so a quoted header with a comma inside would count as several
        // fields.
        const std::vector<std::string> fields = split_fields(line);
        if (columns.empty()) columns.resize(fields.size());
        if (fields.size() != columns.size())
            throw std::runtime_error(path + ": a row with " + std::to_string(fields.size()) +
                                     " fields where the header has " + std::to_string(columns.size()));
        for (size_t k = 0; k < fields.size(); ++k) columns[k].push_back(fields[k]);
    }
    // The time column includes its header and is compared as text, so shards must agree on every
    // printed time and on the number of rows.
    if (into.time.empty())
        into.time = columns[0];
    else if (into.time != columns[0])
        throw std::runtime_error(path + " has other times than the shards before it");
    for (size_t k = 1; k < columns.size(); ++k) into.columns.push_back(std::move(columns[k]));
}

} // namespace circuit
