// What a module's family chooses and the validator cannot learn from the
// module, declared by its author in a small text file beside it
// (MODULE.validate) or named by --declare:
//   operating-values N   CalOpera reports N values, in OpValues slots 1 to N
//   fails CALL           the failing call named CALL must end with its failure
//   no-failure CALL      the failing call named CALL returns normally
// and the cases of what the family promises, each run in a check:
//   value-case V C LIST => CHECKED
//                        CtlValCompo of LIST for variant V at the
//                        capacity C gives CHECKED
//   step-case V LIST     an element of variant V built from LIST, whose
//   step U H => I [destroys TEXT]
//                        steps follow one a line: at the voltage U for a
//                        step of H seconds (mode 2, then mode 5), the
//                        current is I, and the step's messages hold TEXT
//                        (none without "destroys")
//   operating-case V LIST => X1 X2 ...
//                        CalOpera of that element reports X1 in OpValues
//                        slot 1, X2 in slot 2, ...
// One item a line; "#" starts a comment. CALL is the name that the
// failures checks give the call, e.g. "ImagCompo(2147483647)". Numbers
// may carry a prefix: p n u µ m k M G.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace validate {

struct ValueCase {
    int line;
    int32_t variant;
    int32_t capacity;
    std::u16string list, checked;
};

struct StepCaseStep {
    int line;
    double voltage, step_length, current;
    std::u16string destroys; // empty: no message
};

struct StepCase {
    int line;
    int32_t variant;
    std::u16string list;
    std::vector<StepCaseStep> steps;
};

struct OperatingCase {
    int line;
    int32_t variant;
    std::u16string list;
    std::vector<double> values;
};

struct Declarations {
    std::optional<int> operating_values;
    std::set<std::string> fails;
    std::set<std::string> no_failure;
    std::vector<ValueCase> value_cases;
    std::vector<StepCase> step_cases;
    std::vector<OperatingCase> operating_cases;
};

// A number with an optional prefix ("4.7k", "10µ", "-2.5e-3"), or nothing.
std::optional<double> parse_quantity(const std::string &text);

// Parses the file at `path` ("" gives no declarations); on a wrong file
// returns nothing and sets `error`, naming the line.
std::optional<Declarations> read_declarations(const std::string &path, std::string &error);

// The same from a text.
std::optional<Declarations> parse_declarations(const std::string &text, std::string &error);

} // namespace validate
