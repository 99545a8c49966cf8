// Running one check: in this process, or in a child process of its own.
#pragma once

#include "check.h"
#include "options.h"

namespace validate {

Outcome run_in_process(const Check &check, const Options &options);
Outcome run_in_child(const Check &check, const Options &options);

// The child's side of run_in_child: runs `options.run_check` and writes its
// outcome to `options.result_path`. Returns the exit status.
int run_as_child(const Options &options);

} // namespace validate
