// What a module's family chooses and the validator cannot learn from the
// module, declared by its author in a small text file beside it
// (MODULE.validate) or named by --declare:
//   operating-values N   CalOpera reports N values, in OpValues slots 1 to N
//   fails CALL           the failing call named CALL must end with its failure
//   no-failure CALL      the failing call named CALL returns normally
// One item a line; "#" starts a comment. CALL is the name that the
// failures checks give the call, e.g. "ImagCompo(2147483647)".
#pragma once

#include <optional>
#include <set>
#include <string>

namespace validate {

struct Declarations {
    std::optional<int> operating_values;
    std::set<std::string> fails;
    std::set<std::string> no_failure;
};

// Parses the file at `path` ("" gives no declarations); on a wrong file
// returns nothing and sets `error`, naming the line.
std::optional<Declarations> read_declarations(const std::string &path, std::string &error);

// The same from a text.
std::optional<Declarations> parse_declarations(const std::string &text, std::string &error);

} // namespace validate
