// The results as one self-contained HTML page: the module's identity,
// pictures and texts, and each check with its status and evidence.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "report.h"

namespace validate {

struct Check;

bool write_html(const std::string &path, const std::string &module, uint64_t seed, bool in_process,
                const std::string &description, const std::vector<Result> &results);

} // namespace validate
