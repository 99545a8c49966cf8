#include "csv_rows.h"

#include <algorithm>
#include <cmath>

#include "console.h"

namespace host {

CsvRows::CsvRows(std::FILE *stream, CsvThinning thinning) : stream_(stream), thinning_(thinning)
{
    std::fprintf(stream_, "t (s),V (V),I (A)\n");
}

void CsvRows::write(const Sample &sample)
{
    std::fprintf(stream_, "%.9g,%.9g,%.9g\n", sample.time, sample.voltage, sample.current);
    check_stream(stream_);
    written_step_ = sample.step;
}

void CsvRows::add(const Sample &sample)
{
    if (thinning_.interval > 0) {
        // A row is due at each multiple of the interval; n h that lands a
        // rounding below it is that row, not the step after it.
        if (sample.step != 0 && sample.time < next_time_ - 1e-9 * thinning_.interval) return;
        write(sample);
        // The next multiple of the interval after this row.
        next_time_ = (std::floor(sample.time / thinning_.interval + 1e-9) + 1) * thinning_.interval;
        return;
    }
    if (sample.step % thinning_.every_steps == 0) write(sample);
}

void CsvRows::finish(const Sample &last)
{
    if (last.step != written_step_) write(last);
}

double CsvRows::expected_rows(int64_t steps, double h, CsvThinning thinning)
{
    const double rows = thinning.interval > 0
                            ? std::min(static_cast<double>(steps),
                                       static_cast<double>(steps) * h / thinning.interval)
                            : static_cast<double>(steps) / static_cast<double>(thinning.every_steps);
    return std::floor(rows) + 2; // with t = 0 and the last sample
}

} // namespace host
