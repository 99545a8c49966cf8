// The files of a sweep: one CSV with a column per run and output, the
// results table (a row per run: outcome, .meas values, destructions) as
// CSV, and the same results as JSON. A merge step reads back the results
// and CSV files of shards and joins them in the sweep's order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/circuit.h"
#include "run_result.h"

namespace circuit {

// The column names of the outputs: "V(out) (V)".
std::vector<std::string> output_headers(const Circuit &circuit);

// The CSV of several runs: "t (s)" (once when all runs share their
// times, else one per run) and a column per run and output.
void write_sweep_csv(std::FILE *stream, const std::vector<std::string> &headers,
                     const std::vector<const RunResult *> &runs);

// The results as CSV: run,label,outcome,<each .meas>,destructions.
void write_results_csv(std::FILE *stream, const std::vector<std::string> &measure_names,
                       const std::vector<const RunResult *> &runs);

// The results as a JSON array of runs.
std::string results_json(const std::vector<const RunResult *> &runs);

// Shard files read back for a merge: the results rows by run, and the
// CSV columns. Throws std::runtime_error naming the file.
struct ShardResults {
    std::string header;                // the results CSV's header line
    std::vector<std::string> rows;     // by run index; empty where absent
};
void read_results_csv(const std::string &path, ShardResults &into, size_t runs);

struct ShardColumns {
    std::vector<std::string> time;    // the first column, with its header
    std::vector<std::vector<std::string>> columns; // each with its header
};
void read_csv_columns(const std::string &path, ShardColumns &into);

} // namespace circuit
