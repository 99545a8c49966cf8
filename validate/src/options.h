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
    std::string html_path;
    uint64_t seed = 0;
    std::string declare_path;    // default: MODULE.validate, when it exists
    std::string module_log_path; // default: none (the module's output is dropped)
    double timeout_seconds = 60;
    // Time one export call may take before the check counts as a hang.
    double call_timeout_seconds = 15;
    bool list = false;
    bool help = false;
    bool allow_skips = false;
    bool only_failed = false;
    bool in_process = false;
    // Hidden: run one check in this process and send its result back; the
    // parent validator passes these to its children.
    std::string run_check;
    std::string trace_path;
    std::string run_probe; // "load": load, register and unload the module once
};

// Parses argv; on a wrong command line returns nothing and sets `error`.
std::optional<Options> parse_options(int argc, char **argv, std::string &error);

const char *usage_text();

} // namespace validate
