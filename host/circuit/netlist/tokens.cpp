/*
 * Cuts netlist text into statements of tokens that carry their line and column. split_statements
 * walks the lines, keeps the first as the title, drops blank and "*" lines, and hands the others
 * to tokenize, which appends to a statement: a new one, or the last one when the line starts with
 * "+". Errors are thrown as NetlistError at the offending character, so no partial result is
 * returned.
 */
#include "tokens.h"

#include <cctype>

namespace circuit {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool ends_word(char c)
{
    return is_blank(c) || c == '(' || c == ')' || c == '=' || c == ',' || c == '"' || c == '{' ||
           c == '}';
}

// Columns count characters: UTF-8 continuation bytes do not start one.
int advance(int column, char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? column : column + 1; }

void tokenize(const std::string &file, std::string_view line, int number, size_t from,
              Statement &statement)
{
    int column = 1;
    // The skipped prefix still counts towards the column: for "  + x" from is 3, so scanning
    // starts at column 4 and x is reported at column 5.
    for (size_t i = 0; i < from; ++i) column = advance(column, line[i]);
    size_t at = from;
    const auto add = [&](Token::Kind kind, std::string text, int start) {
        statement.tokens.push_back({kind, std::move(text), {number, start}});
    };
    while (at < line.size()) {
        const char c = line[at];
        if (is_blank(c)) {
            column = advance(column, c);
            ++at;
            continue;
        }
        const int start = column;
        if (c == '"' || c == '{') {
            const char close = c == '"' ? '"' : '}';
            // The search takes the first closing character, so braces do not nest and quotes have
            // no escape. An empty pair gives a token with empty text.
            const size_t end = line.find(close, at + 1);
            if (end == line.npos)
                throw NetlistError(file, {number, start},
                                   std::string("expected the closing ") +
                                       (c == '"' ? "quote" : "brace \"}\"") +
                                       " on the same line");
            add(c == '"' ? Token::Kind::quoted : Token::Kind::braced,
                std::string(line.substr(at + 1, end - at - 1)), start);
            for (; at <= end; ++at) column = advance(column, line[at]);
            continue;
        }
        if (c == '}') throw NetlistError(file, {number, start}, "\"}\" without its \"{\"");
        const Token::Kind single = c == '('   ? Token::Kind::open
                                   : c == ')' ? Token::Kind::close
                                   : c == '=' ? Token::Kind::equals
                                   : c == ',' ? Token::Kind::comma
                                              : Token::Kind::word;
        if (single != Token::Kind::word) {
            add(single, std::string(1, c), start);
            column = advance(column, c);
            ++at;
            continue;
        }
        // Every character that ends a word was handled above, so the word has at least one
        // character and the outer loop always advances.
        const size_t word_from = at;
        while (at < line.size() && !ends_word(line[at])) column = advance(column, line[at++]);
        add(Token::Kind::word, std::string(line.substr(word_from, at - word_from)), start);
    }
    statement.end = {number, column};
}

} // namespace

Lines split_statements(const std::string &file, std::string_view text)
{
    Lines lines;
    int number = 0;
    size_t at = 0;
    // A UTF-8 byte order mark is no part of the title.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    // The <= lets an empty text still yield its one empty line, the title; at = end + 1 passes the
    // size after the last line and ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == text.npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        at = end + 1;
        if (number == 1) {
            lines.title = std::string(line);
            continue;
        }
        size_t first = 0;
        while (first < line.size() && is_blank(line[first])) ++first;
        // A skipped line leaves lines.statements alone, so a "+" line after comments or blanks
        // still continues the statement before them.
        if (first == line.size() || line[first] == '*') continue;
        if (line[first] == '+') {
            if (lines.statements.empty())
                throw NetlistError(file, {number, static_cast<int>(first) + 1},
                                   "a \"+\" continuation line with no line before it to continue");
            tokenize(file, line, number, first + 1, lines.statements.back());
            continue;
        }
        lines.statements.emplace_back();
        tokenize(file, line, number, first, lines.statements.back());
        // front() needs a token: the line has a non-blank character here, so tokenize either adds
        // one or throws.
        lines.statements.back().place = lines.statements.back().tokens.front().place;
    }
    return lines;
}

} // namespace circuit
