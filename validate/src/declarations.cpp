#include "declarations.h"

#include <fstream>
#include <sstream>

namespace validate {

namespace {

std::string trimmed(const std::string &text)
{
    // "\r" counts as blank because the file is read in binary mode, where CRLF lines keep it.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::optional<Declarations> parse_declarations(const std::string &text, std::string &error)
{
    Declarations declarations;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // Without a "#", find() returns npos and substr() keeps the whole line.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        // Only the first blank separates, so a call's name may contain blanks itself.
        const size_t space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : trimmed(line.substr(space));
        const std::string where = "line " + std::to_string(number) + ": ";
        if (word == "operating-values") {
            // Exactly one digit is taken, so "07" and "+3" are refused and the subtraction below
            // gives 0 to 7.
            if (value.size() != 1 || value[0] < '0' || value[0] > '7') {
                error = where + "operating-values needs a count from 0 to 7";
                return std::nullopt;
            }
            declarations.operating_values = value[0] - '0';
        } else if (word == "fails" || word == "no-failure") {
            if (value.empty()) {
                error = where + word + " needs the name of a call";
                return std::nullopt;
            }
            (word == "fails" ? declarations.fails : declarations.no_failure).insert(value);
            // Tested after each insertion, so a contradiction is reported at the later of its two
            // lines; repeating the same item does no harm.
            if (declarations.fails.count(value) != 0 && declarations.no_failure.count(value) != 0) {
                error = where + value + " is declared both to fail and not to fail";
                return std::nullopt;
            }
        } else {
            error = where + "unknown item \"" + word + "\"";
            return std::nullopt;
        }
    }
    return declarations;
}

std::optional<Declarations> read_declarations(const std::string &path, std::string &error)
{
    if (path.empty()) return Declarations{};
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto declarations = parse_declarations(text.str(), error);
    if (!declarations) error = path + ": " + error;
    return declarations;
}

} // namespace validate
