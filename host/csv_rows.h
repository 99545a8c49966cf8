// The CSV file of a run: a header with the units, the state at t = 0,
// then a row every N steps or every time interval, and always the last
// sample, so that a long run writes a bounded file that ends where the
// run ended. Rows are whole lines: a run stopped between steps leaves no
// cut row.
#pragma once

#include <cstdint>
#include <cstdio>

#include "transient.h"

namespace host {

struct CsvThinning {
    int64_t every_steps = 1; // a row every N steps
    double interval = 0;     // s; a row once this time has passed (0: steps decide)
};

class CsvRows {
public:
    CsvRows(std::FILE *stream, CsvThinning thinning);
    void add(const Sample &sample);
    // The last sample, unless it was written already.
    void finish(const Sample &last);

    // The rows and bytes to expect from a run of `steps` steps of `h`.
    static double expected_rows(int64_t steps, double h, CsvThinning thinning);
    static constexpr double bytes_per_row = 45;

private:
    void write(const Sample &sample);

    std::FILE *stream_;
    CsvThinning thinning_;
    int64_t written_step_ = -1;
    double next_time_ = 0;
};

} // namespace host
