/*
 * Computes the value of an expression directly while reading it, without building a tree. Each
 * precedence level is a method that calls the next tighter one and combines the results, and
 * parentheses and function arguments lead back to the loosest level. All of them advance one
 * shared position, at_, which also gives the byte offset of an error. evaluate() runs one Parser
 * over the whole text and refuses a result that is not finite.
 */
#include "expression.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "number.h"

namespace circuit {

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    // The cast matters for bytes from 0x80 up, as in "µ": where char is signed they are negative,
    // and tolower is undefined for those.
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

namespace {

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_part(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Recursive descent over the text: sum, product, sign, power, primary.
class Parser {
public:
    // Both the text and the parameters are held by reference and must outlive the parser.
    Parser(std::string_view text, const Parameters &parameters)
        : text_(text), parameters_(parameters)
    {
    }

    double whole()
    {
        const double value = sum();
        skip_blanks();
        // sum() stops at the first thing it cannot use, so leftover text has to be caught here: in
        // "2 3" the value 2 is read and the 3 is the error.
        if (at_ < text_.size()) fail("an operator or the end of the expression");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string &expected) const
    {
        const std::string found =
            at_ < text_.size() ? "\"" + std::string(text_.substr(at_, 1)) + "\"" : "the end";
        throw ExpressionError(at_, "expected " + expected + ", found " + found);
    }

    void skip_blanks()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }

    // Skips blanks even when the token does not match, then moves past the token only on a match.
    // at_ never goes beyond the end of the text, which substr relies on: at the end it yields an
    // empty view, and beyond it would throw.
    bool take(std::string_view token)
    {
        skip_blanks();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }

    double sum()
    {
        // The loop makes equal operators group from the left: 10-4-3 is (10-4)-3, which is 3.
        double value = product();
        for (;;) {
            if (take("+"))
                value += product();
            else if (take("-"))
                value -= product();
            else
                return value;
        }
    }

    double product()
    {
        double value = unary();
        for (;;) {
            skip_blanks();
            if (text_.substr(at_, 2) == "**") return value; // a power, taken below
            if (take("*"))
                value *= unary();
            else if (take("/"))
                value /= unary();
            else
                return value;
        }
    }

    // A sign binds less than a power: -2^2 is -4.
    double unary()
    {
        // Calling itself allows repeated signs, and because product() reads its operands here,
        // "2*-3" needs no parentheses.
        if (take("-")) return -unary();
        if (take("+")) return unary();
        return power();
    }

    // Right-associative, with a signed exponent: 2^3^2 is 2^9, 2^-1 a half.
    double power()
    {
        const double base = primary();
        // The exponent is read by unary(), which comes back to power(); this gives both the signed
        // exponent and the grouping from the right.
        if (take("^") || take("**")) return std::pow(base, unary());
        return base;
    }

    double primary()
    {
        skip_blanks();
        if (take("(")) {
            const double value = sum();
            if (!take(")")) fail("\")\"");
            return value;
        }
        // A letter or underscore starts a name and anything else is tried as a number, so "2k" is
        // the number 2000 and "k2" is a name.
        if (at_ < text_.size() && name_start(text_[at_])) return named();
        return number();
    }

    double number()
    {
        // Collects the digits together with any letters and non-ASCII bytes behind them, so that
        // scale and unit, as in "10uF" or "100µ", reach parse_number in one piece. In "1e-3" the
        // minus follows an "e" that follows a digit and stays in; in "1k-3" it ends the number and
        // becomes a subtraction.
        const size_t from = at_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            // The sign of an exponent, as in 1e-3, belongs to the number.
            const bool exponent_sign = (c == '+' || c == '-') && at_ - from >= 2 &&
                                       (text_[at_ - 1] == 'e' || text_[at_ - 1] == 'E') &&
                                       (std::isdigit(static_cast<unsigned char>(text_[at_ - 2])) ||
                                        text_[at_ - 2] == '.');
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || exponent_sign ||
                  static_cast<unsigned char>(c) >= 0x80))
                break;
            ++at_;
        }
        const auto value = parse_number(text_.substr(from, at_ - from));
        if (!value) {
            // Back to the start, so that the error points at the whole faulty word and not behind
            // it. This also covers an empty stretch, as after the operator in "2*".
            at_ = from;
            fail("a number, a parameter or \"(\"");
        }
        return *value;
    }

    double named()
    {
        const size_t from = at_;
        while (at_ < text_.size() && name_part(text_[at_])) ++at_;
        const std::string name = lower_case(text_.substr(from, at_ - from));
        // The parenthesis decides between function and parameter, so a parameter may bear a
        // function's name.
        if (take("(")) return call(name, from);
        // Looked up before the constants: a parameter named "e" or "pi" hides the built-in value.
        if (const auto found = parameters_.find(name); found != parameters_.end())
            return found->second;
        if (name == "pi") return std::numbers::pi;
        if (name == "e") return std::numbers::e;
        std::string known;
        for (const auto &[known_name, value] : parameters_)
            known += (known.empty() ? "" : ", ") + known_name;
        throw ExpressionError(from, "unknown parameter \"" + name + "\"; " +
                                        (known.empty() ? std::string("no parameter is defined")
                                                       : "the parameters are " + known));
    }

    double call(const std::string &name, size_t from)
    {
        std::vector<double> arguments;
        // An empty list "()" is read as no arguments and then fails the count below. The arguments
        // are worked out before the name is looked up, so a fault inside them is reported ahead of
        // an unknown function.
        if (!take(")")) {
            do
                arguments.push_back(sum());
            while (take(","));
            if (!take(")")) fail("\",\" or \")\"");
        }
        struct Function {
            const char *name;
            size_t arity;
            double (*apply)(const std::vector<double> &);
        };
        static const Function functions[] = {
            {"sqrt", 1, [](const std::vector<double> &a) { return std::sqrt(a[0]); }},
            {"exp", 1, [](const std::vector<double> &a) { return std::exp(a[0]); }},
            {"ln", 1, [](const std::vector<double> &a) { return std::log(a[0]); }},
            {"log", 1, [](const std::vector<double> &a) { return std::log(a[0]); }},
            {"log10", 1, [](const std::vector<double> &a) { return std::log10(a[0]); }},
            {"abs", 1, [](const std::vector<double> &a) { return std::fabs(a[0]); }},
            {"sin", 1, [](const std::vector<double> &a) { return std::sin(a[0]); }},
            {"cos", 1, [](const std::vector<double> &a) { return std::cos(a[0]); }},
            {"tan", 1, [](const std::vector<double> &a) { return std::tan(a[0]); }},
            {"atan", 1, [](const std::vector<double> &a) { return std::atan(a[0]); }},
            {"pow", 2, [](const std::vector<double> &a) { return std::pow(a[0], a[1]); }},
            {"min", 2, [](const std::vector<double> &a) { return std::fmin(a[0], a[1]); }},
            {"max", 2, [](const std::vector<double> &a) { return std::fmax(a[0], a[1]); }},
        };
        // Collected along the way for the error message at the end, which is reached only when no
        // function matched.
        std::string names;
        for (const Function &function : functions) {
            if (name == function.name) {
                if (arguments.size() != function.arity)
                    throw ExpressionError(from, name + "() takes " +
                                                    std::to_string(function.arity) +
                                                    (function.arity == 1 ? " argument" : " arguments"));
                return function.apply(arguments);
            }
            names += (names.empty() ? "" : ", ") + std::string(function.name);
        }
        throw ExpressionError(from, "unknown function \"" + name + "\"; the functions are " + names);
    }

    std::string_view text_;
    const Parameters &parameters_;
    size_t at_ = 0;
};

} // namespace

double evaluate(std::string_view text, const Parameters &parameters)
{
    Parser parser(text, parameters);
    const double value = parser.whole();
    // Division by zero or the root of a negative number shows up here as infinity or NaN. Only the
    // final value is tested: 1/(1/0) passes through infinity and ends as 0.
    if (!std::isfinite(value)) throw ExpressionError(0, "the expression is not a finite number");
    return value;
}

} // namespace circuit
