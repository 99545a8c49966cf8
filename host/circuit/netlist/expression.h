// The expressions of a netlist's braces, "{2*R1}", "{1/(2*pi*f)}": numbers
// with their scale letters, parameters, + - * / and ^ (or **), parentheses
// and the functions sqrt exp ln log log10 abs sin cos tan atan pow min max.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace circuit {

// Parameters by their lower-case names.
using Parameters = std::map<std::string, double, std::less<>>;

// A fault in an expression: what was expected, and where (a byte offset
// into the expression's text).
struct ExpressionError : std::runtime_error {
    ExpressionError(size_t offset, const std::string &what)
        : std::runtime_error(what), offset(offset)
    {
    }
    size_t offset;
};

// The value of `text` with `parameters`; throws ExpressionError.
double evaluate(std::string_view text, const Parameters &parameters);

// `text` with ASCII letters in lower case: names are case-insensitive.
std::string lower_case(std::string_view text);

} // namespace circuit
