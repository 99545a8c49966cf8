// The netlist's lines as tokens with their places: a line with its "+"
// continuations is one statement; "*" starts a comment line. A token is a
// word, a "quoted text", a {braced expression} or one of ( ) = ,.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "netlist.h"

namespace circuit {

struct Token {
    enum class Kind { word, quoted, braced, open, close, equals, comma };
    Kind kind;
    std::string text; // a quoted text or expression without its delimiters
    Place place;
};

struct Statement {
    std::vector<Token> tokens;
    Place place; // of its first token
    Place end;   // just past its last token
};

// The title (the first line) and the statements after it; throws
// NetlistError for an unterminated quote or brace.
struct Lines {
    std::string title;
    std::vector<Statement> statements;
};
Lines split_statements(const std::string &file, std::string_view text);

} // namespace circuit
