/*
 * Turns declaration text into a Declarations record, one item a line. read_declarations loads the
 * file and hands its text to parse_declarations, which strips comments, takes the first word and
 * picks a branch by it. The first wrong line ends the parse with nothing returned and error naming
 * that line. Step lines attach to the latest step-case, so their order in the file matters.
 */
#include "declarations.h"

#include "hostkit/utf.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace validate {

namespace {

std::string trimmed(const std::string &text)
{
    // Carriage return counts as blank because the file is read in binary, where a CRLF line still
    // carries it after getline.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool parse_whole(const std::string &text, int32_t &value)
{
    // Ten characters are enough for 2147483647 and keep strtoll far from overflow, so the range
    // test below sees the true number.
    if (text.empty() || text.size() > 10) return false;
    char *end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be consumed: 12x is refused rather than read as 12.
    if (end != text.c_str() + text.size() || number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<int32_t>(number);
    return true;
}

// "A => B": the two sides, trimmed.
bool split_arrow(const std::string &text, std::string &left, std::string &right)
{
    // The first arrow splits, so a later one stays in the right side. Without an arrow neither
    // output is touched.
    const size_t at = text.find("=>");
    if (at == std::string::npos) return false;
    left = trimmed(text.substr(0, at));
    right = trimmed(text.substr(at + 2));
    return true;
}

// "V LIST": a variant and a value list.
bool variant_and_list(const std::string &text, int32_t &variant, std::u16string &list)
{
    const size_t space = text.find_first_of(" \t");
    // Callers pass trimmed text, so a blank found here has a list behind it; a lone variant has no
    // blank and is refused.
    if (space == std::string::npos || !parse_whole(text.substr(0, space), variant) || variant < 0) return false;
    list = hostkit::utf16(trimmed(text.substr(space)));
    return true;
}

} // namespace

std::optional<double> parse_quantity(const std::string &text)
{
    static const std::pair<const char *, double> prefixes[] = {
        {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"\u00B5", 1e-6}, {"m", 1e-3}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}};
    char *end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // Refuses text with no number at its start, and also inf, nan and numbers too large for a
    // double.
    if (end == text.c_str() || !std::isfinite(number)) return std::nullopt;
    const std::string rest = end;
    if (rest.empty()) return number;
    // The whole remainder must equal a prefix: 4.7k leaves k and gives 4700, while 4.7kV gives
    // nothing. Comparing strings, not single characters, lets the micro sign take more than one
    // byte.
    for (const auto &[prefix, factor] : prefixes)
        if (rest == prefix) return number * factor;
    return std::nullopt;
}

std::optional<Declarations> parse_declarations(const std::string &text, std::string &error)
{
    Declarations declarations;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // The cut comes before any parsing, so no item can contain '#', not even inside a list or
        // message text.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const size_t space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : trimmed(line.substr(space));
        const std::string where = "line " + std::to_string(number) + ": ";
        if (word == "operating-values") {
            // Exactly one digit is accepted, so 07 is refused. A repeated item replaces the
            // earlier count.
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
            // Tested after each insert, so a conflict is reported at the second of the two lines.
            // Repeating a name under the same word is harmless.
            if (declarations.fails.count(value) != 0 && declarations.no_failure.count(value) != 0) {
                error = where + value + " is declared both to fail and not to fail";
                return std::nullopt;
            }
        } else if (word == "value-case") {
            // V C LIST => CHECKED
            std::string left, right;
            ValueCase item{number, 0, 0, {}, {}};
            const std::vector<std::string> words = words_of(value);
            // words comes from the whole value, so a missing capacity can put the arrow in
            // words[1], which parse_whole refuses. Once both numbers parse, they are known to
            // stand left of the arrow.
            if (!split_arrow(value, left, right) || words.size() < 2 || !parse_whole(words[0], item.variant) ||
                !parse_whole(words[1], item.capacity) || item.variant < 0) {
                error = where + "value-case needs a variant, a capacity, a list, \"=>\" and the checked list";
                return std::nullopt;
            }
            // The capacity is searched for past the variant because both may have the same digits.
            // In "1 1 5;6" the variant ends at 1, the capacity is found at 2 and the list starts
            // at 3, giving 5;6.
            const size_t list_at = left.find(words[1], left.find(words[0]) + words[0].size()) + words[1].size();
            item.list = hostkit::utf16(trimmed(left.substr(list_at)));
            item.checked = hostkit::utf16(right);
            declarations.value_cases.push_back(std::move(item));
        } else if (word == "step-case") {
            StepCase item{number, 0, {}, {}};
            if (!variant_and_list(value, item.variant, item.list)) {
                error = where + "step-case needs a variant and a value list";
                return std::nullopt;
            }
            declarations.step_cases.push_back(std::move(item));
        } else if (word == "step") {
            // U H => I [destroys TEXT]
            std::string left, right;
            // Without an arrow inputs is empty, so voltage and length stay empty and the usage
            // message below follows. This must run before right is split on the next line.
            const std::vector<std::string> inputs = words_of(split_arrow(value, left, right) ? left : "");
            const std::vector<std::string> outputs = words_of(right);
            StepCaseStep item{number, 0, 0, 0, {}};
            const auto voltage = inputs.size() == 2 ? parse_quantity(inputs[0]) : std::nullopt;
            const auto length = inputs.size() == 2 ? parse_quantity(inputs[1]) : std::nullopt;
            const auto current = outputs.empty() ? std::nullopt : parse_quantity(outputs[0]);
            // In an accepted line the first match is the keyword itself, since the current before
            // it parsed as a number and the second word must equal it. The message starts after
            // its 8 letters and keeps its inner blanks.
            const size_t destroys = right.find("destroys");
            if (!voltage || !length || !current || (outputs.size() > 1 && outputs[1] != "destroys") ||
                (destroys != std::string::npos && trimmed(right.substr(destroys + 8)).empty())) {
                error = where + "step needs a voltage, a step length, \"=>\", the current and "
                                "optionally \"destroys\" with the message text";
                return std::nullopt;
            }
            // back() below needs an element, so a step without a step-case has to stop here.
            if (declarations.step_cases.empty()) {
                error = where + "step comes before any step-case";
                return std::nullopt;
            }
            item.voltage = *voltage;
            item.step_length = *length;
            item.current = *current;
            if (destroys != std::string::npos) item.destroys = hostkit::utf16(trimmed(right.substr(destroys + 8)));
            declarations.step_cases.back().steps.push_back(std::move(item));
        } else if (word == "operating-case") {
            std::string left, right;
            OperatingCase item{number, 0, {}, {}};
            bool good = split_arrow(value, left, right) && variant_and_list(left, item.variant, item.list);
            for (const std::string &text : words_of(right)) {
                const auto quantity = parse_quantity(text);
                // One bad word leaves good false for the rest of the loop; a later valid number
                // cannot restore it.
                good = good && quantity.has_value();
                if (quantity) item.values.push_back(*quantity);
            }
            if (!good || item.values.empty() || item.values.size() > 7) {
                error = where + "operating-case needs a variant, a value list, \"=>\" and 1 to 7 values";
                return std::nullopt;
            }
            declarations.operating_cases.push_back(std::move(item));
        } else {
            error = where + "unknown item \"" + word + "\"";
            return std::nullopt;
        }
    }
    // Can be judged only after the last line, since steps may follow until then. The line reported
    // is the one where the step-case began.
    for (const StepCase &item : declarations.step_cases)
        if (item.steps.empty()) {
            error = "line " + std::to_string(item.line) + ": step-case has no step";
            return std::nullopt;
        }
    return declarations;
}

std::optional<Declarations> read_declarations(const std::string &path, std::string &error)
{
    // No path is a valid case with an empty record, unlike the empty optional that signals an
    // error.
    if (path.empty()) return Declarations{};
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto declarations = parse_declarations(text.str(), error);
    // The parser knows only line numbers, so the path is put in front here.
    if (!declarations) error = path + ": " + error;
    return declarations;
}

} // namespace validate
