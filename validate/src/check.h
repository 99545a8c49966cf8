// A named contract check and the registry of all of them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace validate {

class Context;

// crashed and timed_out are failures of their own kind: the check's
// process died or was cut short, in the call its reason names.
// not_applicable: what the check covers is not used by this family (as
// its exports declare or the check learns), which a CI job accepts;
// skipped: the check could not run.
enum class Status { passed, failed, skipped, warning, crashed, timed_out, not_applicable };

inline bool is_failure(Status status)
{
    return status == Status::failed || status == Status::crashed || status == Status::timed_out;
}

struct Outcome {
    Status status = Status::passed;
    std::string reason;
};

// Thrown by a check to end with a failure, or with a skip.
struct CheckFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct CheckSkipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct CheckNotApplicable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the check with a failure saying `reason` unless `condition` holds.
inline void require(bool condition, const std::string &reason)
{
    if (!condition) throw CheckFailed(reason);
}

// What a check needs besides the module: the conversion library (it skips
// without one), memory figures that mean something and the heap's exact
// accounting (the runner skips it without starting a child in a sanitizer
// build).
enum Needs : unsigned {
    needs_module = 0,
    needs_conversion = 1,
    needs_memory_figures = 2,
    needs_heap_accounting = 4
};

// The areas of the interface, in the order in which a host meets them
// (the checks run and are listed in it), each with the name that begins
// its checks' names.
#define VALIDATE_AREAS(X)                                                                          \
    X(library, "library")                                                                          \
    X(registration, "registration")                                                                \
    X(error_channel, "error-channel")                                                              \
    X(identity, "identity")                                                                        \
    X(texts, "texts")                                                                              \
    X(values, "values")                                                                            \
    X(appearance, "appearance")                                                                    \
    X(simulation, "simulation")                                                                    \
    X(failures, "failures")                                                                        \
    X(threads, "threads")                                                                          \
    X(floating_point, "floating-point")                                                            \
    X(cases, "cases")

#define VALIDATE_AREA_ENUMERATOR(area, name) area,
enum class Area { VALIDATE_AREAS(VALIDATE_AREA_ENUMERATOR) };
#undef VALIDATE_AREA_ENUMERATOR

const char *area_name(Area area);

// A check's body: returns normally when the check passed (a warning is
// returned through Context::warn), throws CheckFailed, CheckSkipped or
// CheckNotApplicable otherwise.
using CheckFunction = void (*)(Context &);

struct Check {
    std::string name; // "area.name"
    Area area;
    std::string description;
    unsigned needs = needs_conversion;
    CheckFunction run;
};

// Every registered check, in the order of the interface's areas and, in
// an area, the order of registration.
const std::vector<Check> &checks();

// Registers a check at start-up, named "area.name"; each file of checks/
// holds a few.
struct RegisterCheck {
    RegisterCheck(Area area, const char *name, CheckFunction run, const char *description,
                  unsigned needs = needs_conversion);
};

} // namespace validate
