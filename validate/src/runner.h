// Running one check: in this process, or in a child process of its own;
// and the load probe, the module's first load, always in a child.
#pragma once

#include "check.h"
#include "options.h"

namespace validate {

Outcome run_in_process(const Check &check, const Options &options);
Outcome run_in_child(const Check &check, const Options &options);

// What the load probe learnt: loadable (false: the system refused the
// library, `outcome.reason` says why), and otherwise whether loading,
// registering, reading the family and unloading went well.
struct ProbeResult {
    bool loadable = true;
    Outcome outcome;
};
ProbeResult probe_module(const Options &options);

// The module's description for the HTML report, learnt in a child (in
// this process with --in-process).
std::string describe(const Options &options);

// The child's side of run_in_child and probe_module: runs
// `options.run_check` (or the probe) and writes its outcome to
// `options.result_path`. Returns the exit status.
int run_as_child(const Options &options);

} // namespace validate
