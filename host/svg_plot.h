// A plot of a transient as an SVG file: V(t) and I(t) on two panels with
// labelled axes, the maximum voltage and the moment of destruction marked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "transient.h"

namespace host {

struct PlotMarks {
    double max_voltage = 0;                 // V; 0: no limit, nothing drawn
    std::optional<double> destruction_time; // s
    std::string title;
};

// Writes the plot; false when the file cannot be written.
bool write_svg_plot(const std::string &path, const std::vector<Sample> &samples,
                    const PlotMarks &marks);

} // namespace host
