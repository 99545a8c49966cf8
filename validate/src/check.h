// A named contract check and the registry of all of them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace validate {

class Context;

enum class Status { passed, failed, skipped, warning };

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

// Ends the check with a failure saying `reason` unless `condition` holds.
inline void require(bool condition, const std::string &reason)
{
    if (!condition) throw CheckFailed(reason);
}

struct Check {
    std::string name;
    std::string description;
    // Returns normally when the check passed; a warning is returned through
    // Context::warn.
    std::function<void(Context &)> run;
};

std::vector<Check> &checks();

// Registers a check at start-up; each file of checks/ holds a few.
struct RegisterCheck {
    RegisterCheck(std::string name, std::string description, std::function<void(Context &)> run)
    {
        checks().push_back({std::move(name), std::move(description), std::move(run)});
    }
};

} // namespace validate
