/*
 * Thins the samples of a run and writes the chosen ones as CSV rows. Each add() asks RowThinning
 * whether the sample is due and writes it at once; finish() adds the last sample unless its step
 * was the last one taken. The calls must follow the run's order, with finish() once at the end,
 * since it does not note its own row.
 */
#include "csv_rows.h"

#include <algorithm>
#include <cmath>

#include "console.h"

namespace host {

bool RowThinning::take(int64_t step, double time)
{
    // A row taken at 0.25 with an interval of 0.1 makes 0.3 the next due time, not 0.35, so rows
    // do not drift off the grid. In the other branch every_steps must not be 0, as it is a
    // divisor.
    if (thinning_.interval > 0) {
        // A row is due at each multiple of the interval; n h that lands a
        // rounding below it is that row, not the step after it.
        if (step != 0 && time < next_time_ - 1e-9 * thinning_.interval) return false;
        // The next multiple of the interval after this row.
        next_time_ = (std::floor(time / thinning_.interval + 1e-9) + 1) * thinning_.interval;
    } else if (step % thinning_.every_steps != 0) {
        return false;
    }
    written_step_ = step;
    return true;
}

void write_csv_row(std::FILE *stream, double time, std::span<const double> values)
{
    std::fprintf(stream, "%.9g", time);
    for (const double value : values) std::fprintf(stream, ",%.9g", value);
    std::fputc('\n', stream);
    check_stream(stream);
}

// The header is not checked here; a stream error persists, so the check after the first row still
// sees it.
CsvRows::CsvRows(std::FILE *stream, CsvThinning thinning) : stream_(stream), thinning_(thinning)
{
    std::fprintf(stream_, "t (s),V (V),I (A)\n");
}

CsvRows::CsvRows(std::FILE *stream, CsvThinning thinning, const std::string &header)
    : stream_(stream), thinning_(thinning)
{
    std::fprintf(stream_, "t (s),%s\n", header.c_str());
}

void CsvRows::write(double time, std::span<const double> values)
{
    write_csv_row(stream_, time, values);
}

void CsvRows::add(const Sample &sample)
{
    const double values[2] = {sample.voltage, sample.current};
    add(sample.step, sample.time, values);
}

void CsvRows::finish(const Sample &last)
{
    const double values[2] = {last.voltage, last.current};
    finish(last.step, last.time, values);
}

void CsvRows::add(int64_t step, double time, std::span<const double> values)
{
    if (thinning_.take(step, time)) write(time, values);
}

void CsvRows::finish(int64_t step, double time, std::span<const double> values)
{
    if (thinning_.needs_last(step)) write(time, values);
}

// 1000 steps of 1 ms at an interval of 0.1 s give 10 + 2 = 12. That is one too many when the last
// sample is itself due.
double CsvRows::expected_rows(int64_t steps, double h, CsvThinning thinning)
{
    const double rows = thinning.interval > 0
                            ? std::min(static_cast<double>(steps),
                                       static_cast<double>(steps) * h / thinning.interval)
                            : static_cast<double>(steps) / static_cast<double>(thinning.every_steps);
    return std::floor(rows) + 2; // with t = 0 and the last sample
}

} // namespace host
