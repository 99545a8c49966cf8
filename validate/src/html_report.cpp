/*
 * Writes a finished run as one self-contained HTML page. write_html tallies the results by status,
 * then streams the heading, the counts, the description and the table of checks in page order.
 * Status words serve both as visible text and as CSS class names, which ties status_text to the
 * style sheet. Names, reasons and the closing line are escaped here, while the description goes in
 * unchanged because it is already HTML.
 */
#include "html_report.h"

#include <cstdio>
#include <fstream>

#include "description.h"

namespace validate {

namespace {

// No script and nothing fetched: the page shows the same anywhere.
constexpr const char *style = R"(
body { font: 14px/1.45 system-ui, sans-serif; margin: 24px 32px; color: #1d2430; background: #f6f7f9; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 16px; margin: 28px 0 8px; }
.meta { color: #5a6472; margin: 0 0 12px; }
.summary { display: flex; gap: 10px; flex-wrap: wrap; margin: 12px 0; }
.summary span { padding: 4px 12px; border-radius: 12px; font-weight: 600; }
table { border-collapse: collapse; background: #fff; box-shadow: 0 1px 2px #0002; }
th, td { border: 1px solid #dde1e6; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #eef1f5; font-weight: 600; white-space: nowrap; }
table.texts td { font-family: ui-monospace, monospace; font-size: 12px; }
table.checks td.evidence { font-family: ui-monospace, monospace; font-size: 12px; max-width: 900px; word-break: break-word; }
.pictures { display: flex; gap: 18px; flex-wrap: wrap; }
figure { margin: 0; background: #fff; padding: 8px; box-shadow: 0 1px 2px #0002; text-align: center; }
figure img { image-rendering: pixelated; display: block; margin: 0 auto 4px; }
figcaption { font-size: 12px; color: #5a6472; }
.none { width: 96px; height: 96px; line-height: 96px; color: #98a1ad; }
.passed { background: #d8f3dc; color: #1b5e20; }
.warning { background: #fff3c4; color: #7a5b00; }
.failed, .crashed, .timed-out { background: #fde2e1; color: #a4161a; }
.skipped { background: #e7e9ee; color: #4a5361; }
.not-applicable { background: #e3ecfa; color: #26457a; }
td.status { font-weight: 600; white-space: nowrap; }
)";

} // namespace

bool write_html(const std::string &path, const std::string &module, uint64_t seed, bool in_process,
                const std::string &description, const std::vector<Result> &results)
{
    std::ofstream file(path, std::ios::binary);
    if (!file) return false;
    // Indexed by the numeric value of Status. A new status needs a slot here as well as a place in
    // the list below, or it is counted outside the array or not shown.
    size_t counts[7] = {};
    for (const Result &result : results) ++counts[static_cast<size_t>(result.outcome.status)];
    file << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>dovrel-validate: "
         << html_escaped(module) << "</title><style>" << style << "</style></head><body>\n";
    file << "<h1>dovrel-validate</h1><p class=\"meta\">module " << html_escaped(module) << " &#183; seed " << seed
         << (in_process ? " &#183; run in process: these results trust the module" : "") << "</p>\n";
    file << "<div class=\"summary\">";
    // This list fixes the order of the counts on the page. Passed and failed appear even at zero,
    // the others when they occur: 12 passed and 1 skipped show as 12 passed, 0 failed, 1 skipped.
    for (const Status status : {Status::passed, Status::warning, Status::failed, Status::crashed, Status::timed_out,
                                Status::skipped, Status::not_applicable})
        if (counts[static_cast<size_t>(status)] != 0 || status == Status::passed || status == Status::failed)
            file << "<span class=\"" << status_text(status) << "\">" << counts[static_cast<size_t>(status)] << " "
                 << status_text(status) << "</span>";
    file << "</div>\n" << description << "\n";
    file << "<section><h2>Checks</h2><table class=\"checks\"><tr><th>check</th><th>status</th><th>seconds</th>"
            "<th>evidence</th></tr>\n";
    for (const Result &result : results) {
        char seconds[32];
        // snprintf cuts an overlong number to the buffer and still ends it with a zero.
        std::snprintf(seconds, sizeof seconds, "%.2f", result.seconds);
        // Goes into the class attribute unescaped, so it has to be a single word without markup.
        const char *status = status_text(result.outcome.status);
        file << "<tr><td>" << html_escaped(result.name) << "</td><td class=\"status " << status << "\">" << status
             << "</td><td>" << seconds << "</td><td class=\"evidence\">" << html_escaped(result.outcome.reason)
             << "</td></tr>\n";
    }
    file << "</table></section>\n<p class=\"meta\">" << html_escaped(closing_line(results)) << "</p></body></html>\n";
    // A failed write leaves the stream in a failed state that later output does not clear, so one
    // test here reports a failure noticed during the writes above.
    return static_cast<bool>(file);
}

} // namespace validate
