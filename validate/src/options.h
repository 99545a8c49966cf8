// The validator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace validate {

struct Options {
    std::string module_path;
    std::string conversion_path; // default: unitconv beside the module
    std::string filter;          // regular expression over the check names
    std::string json_path;
    uint64_t seed = 0;
    double timeout_seconds = 60;
    bool list = false;
    bool only_failed = false;
    bool in_process = false;
    // Hidden: run one check in this process and write its result to a file;
    // the parent validator passes these to its children.
    std::string run_check;
    std::string result_path;
};

// Parses argv; on a wrong command line returns nothing and sets `error`.
std::optional<Options> parse_options(int argc, char **argv, std::string &error);

const char *usage_text();

} // namespace validate
