// The CSV file of a run: a header with the units, the state at t = 0,
// then a row every N steps or every time interval, and always the last
// sample, so that a long run writes a bounded file that ends where the
// run ended. Rows are whole lines: a run stopped between steps leaves no
// cut row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "transient.h"

namespace host {

struct CsvThinning {
    int64_t every_steps = 1; // a row every N steps
    double interval = 0;     // s; a row once this time has passed (0: steps decide)
};

// Which samples make rows: step 0, then every N steps or the first
// sample of each time interval.
class RowThinning {
public:
    explicit RowThinning(CsvThinning thinning) : thinning_(thinning) {}
    // Whether the sample makes a row; noted as written when it does.
    bool take(int64_t step, double time);
    // Whether the last sample still needs its row.
    bool needs_last(int64_t step) const { return step != written_step_; }

private:
    CsvThinning thinning_;
    int64_t written_step_ = -1;
    double next_time_ = 0;
};

class CsvRows {
public:
    // simulate's columns: t (s),V (V),I (A).
    CsvRows(std::FILE *stream, CsvThinning thinning);
    // Columns of its own: "t (s)" and then `header` (without a newline).
    CsvRows(std::FILE *stream, CsvThinning thinning, const std::string &header);
    void add(const Sample &sample);
    // The last sample, unless it was written already.
    void finish(const Sample &last);

    // A row of the time and `values`, as the thinning takes it.
    void add(int64_t step, double time, std::span<const double> values);
    void finish(int64_t step, double time, std::span<const double> values);

    // The rows and bytes to expect from a run of `steps` steps of `h`.
    static double expected_rows(int64_t steps, double h, CsvThinning thinning);
    static constexpr double bytes_per_row = 45;

private:
    void write(double time, std::span<const double> values);

    std::FILE *stream_;
    RowThinning thinning_;
};

// One CSV row: the time and the values, each with 9 significant digits.
void write_csv_row(std::FILE *stream, double time, std::span<const double> values);

} // namespace host
