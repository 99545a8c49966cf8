/*
 * Turns the results of checks into text: a padded line for one check, a closing tally, and a JSON
 * document that carries the checks and the same tally. The status words come from status_text
 * throughout, and the runner also matches a child's record against them, so a changed word changes
 * the console, the JSON and that record together. The tally and the JSON's failed count both rely
 * on is_failure, which keeps them in agreement.
 */
#include "report.h"

#include <cstdio>
#include <fstream>

namespace validate {

const char *status_text(Status status)
{
    switch (status) {
    case Status::passed: return "passed";
    case Status::failed: return "failed";
    case Status::skipped: return "skipped";
    case Status::warning: return "warning";
    case Status::crashed: return "crashed";
    case Status::timed_out: return "timed-out";
    case Status::not_applicable: return "not-applicable";
    }
    // Reached only by a value outside the enumerators, which then reads as a failure and not as a
    // pass.
    return "failed";
}

std::string result_line(const Result &result)
{
    std::string line = result.name;
    // Pads the name to column 30: 12 characters get 18 spaces, while 30 or more still get one.
    line.append(line.size() < 30 ? 30 - line.size() : 1, ' ');
    line += status_text(result.outcome.status);
    if (result.outcome.status != Status::passed) line += ": " + result.outcome.reason;
    return line;
}

std::string closing_line(const std::vector<Result> &results)
{
    size_t passed = 0, failed = 0, skipped = 0, not_applicable = 0;
    for (const Result &result : results) {
        const Status status = result.outcome.status;
        (is_failure(status)                   ? failed
         : status == Status::skipped          ? skipped
         : status == Status::not_applicable ? not_applicable
                                              : passed) += 1;
    }
    // Crashed and timed-out checks count as failed.
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
           std::to_string(skipped) + " skipped" +
           (not_applicable == 0 ? "" : ", " + std::to_string(not_applicable) + " not applicable");
}

namespace {
std::string json_string(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: bytes of 0x80 and above would be negative and
            // be escaped, whereas now UTF-8 passes through unchanged.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
} // namespace

bool write_json(const std::string &path, const std::string &module, uint64_t seed,
                const std::vector<Result> &results)
{
    std::ofstream file(path);
    if (!file) return false;
    size_t failed = 0;
    file << "{\n  \"module\": " << json_string(module) << ",\n  \"seed\": " << seed
         << ",\n  \"checks\": [";
    for (size_t i = 0; i < results.size(); ++i) {
        const Result &r = results[i];
        if (is_failure(r.outcome.status)) ++failed;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
        // The comma goes before each entry but the first, so none trails and an empty list is
        // still valid JSON.
        file << (i == 0 ? "\n" : ",\n") << "    {\"name\": " << json_string(r.name)
             << ", \"status\": \"" << status_text(r.outcome.status) << "\", \"reason\": "
             << json_string(r.outcome.reason) << ", \"seconds\": " << seconds << "}";
    }
    file << "\n  ],\n  \"summary\": " << json_string(closing_line(results))
         << ",\n  \"failed\": " << failed << "\n}\n";
    return static_cast<bool>(file);
}

} // namespace validate
