// The results as lines on the console and as a JSON file.
#pragma once

#include <string>
#include <vector>

#include "check.h"

namespace validate {

struct Result {
    std::string name;
    Outcome outcome;
    double seconds = 0;
};

const char *status_text(Status status);

// "NAME  passed" or "NAME  failed: REASON".
std::string result_line(const Result &result);

// "N passed, M failed, K skipped" (warnings count as passed).
std::string closing_line(const std::vector<Result> &results);

bool write_json(const std::string &path, const std::string &module, uint64_t seed,
                const std::vector<Result> &results);

} // namespace validate
