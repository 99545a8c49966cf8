/*
 * Turns the text of a netlist into a Netlist, one statement at a time. The text is first split
 * into statements of tokens; a Cursor then walks each statement, and the first word picks the
 * function that reads the rest. Values are checked for their form but kept as text, since
 * expressions depend on parameters that may change from run to run. The first fault ends the
 * reading with a NetlistError that names the place.
 */
#include "reader.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "expression.h"
#include "number.h"
#include "platform.h"
#include "tokens.h"

namespace circuit {

namespace {

// The tokens of one statement, taken in turn, with errors that name the
// place of the token at hand (or the end of the line).
class Cursor {
public:
    // Keeps references only, so the file name and the statement must outlive the cursor. The
    // tokens it hands out live in the statement and stay valid while the cursor moves on.
    Cursor(const std::string &file, const Statement &statement)
        : file_(file), statement_(statement)
    {
    }

    bool done() const { return at_ == statement_.tokens.size(); }
    // Null at the end of the statement, so callers test done() or the pointer before they use it.
    const Token *peek() const { return done() ? nullptr : &statement_.tokens[at_]; }
    Place place() const { return done() ? statement_.end : statement_.tokens[at_].place; }

    // Names the token at at_. next() and word() have already moved past the token they return, so
    // a fault found in such a token is thrown as a NetlistError with that token's own place.
    [[noreturn]] void fail(const std::string &expected) const
    {
        const Token *token = peek();
        std::string found = "the end of the line";
        if (token != nullptr) {
            switch (token->kind) {
            case Token::Kind::quoted: found = "\"" + token->text + "\""; break;
            case Token::Kind::braced: found = "{" + token->text + "}"; break;
            default: found = "\"" + token->text + "\"";
            }
        }
        throw NetlistError(file_, place(), "expected " + expected + ", found " + found);
    }

    // Takes a token of any kind. Callers that already know a token is there pass an empty text, as
    // it can't be shown.
    const Token &next(const std::string &expected)
    {
        if (done()) fail(expected);
        return statement_.tokens[at_++];
    }

    const Token &word(const std::string &expected)
    {
        if (done() || peek()->kind != Token::Kind::word) fail(expected);
        return statement_.tokens[at_++];
    }

    // Leaves the cursor where it is when the kind differs, which lets callers try optional
    // punctuation such as a comma.
    bool take(Token::Kind kind)
    {
        if (done() || peek()->kind != kind) return false;
        ++at_;
        return true;
    }

    void expect(Token::Kind kind, const std::string &expected)
    {
        if (!take(kind)) fail(expected);
    }

    // A word equal to `keyword` without regard to case.
    bool take_keyword(std::string_view keyword)
    {
        // Only the token is folded to lower case, so `keyword` must be given in lower case or it
        // can't match.
        if (done() || peek()->kind != Token::Kind::word || lower_case(peek()->text) != keyword)
            return false;
        ++at_;
        return true;
    }

    // Looks without taking, for callers that must decide before they commit to a branch.
    bool next_is_keyword(std::string_view keyword, size_t ahead = 0) const
    {
        return at_ + ahead < statement_.tokens.size() &&
               statement_.tokens[at_ + ahead].kind == Token::Kind::word &&
               lower_case(statement_.tokens[at_ + ahead].text) == keyword;
    }

    // A number with its scale letters, or a {braced expression}.
    Value value(const std::string &what)
    {
        const std::string expected = what + " (a number or a {braced expression})";
        if (done()) fail(expected);
        const Token &token = *peek();
        if (token.kind == Token::Kind::braced) {
            // The text in braces is taken as it is; a fault inside it comes to light when the
            // expression is evaluated.
            ++at_;
            return {token.text, token.place, true};
        }
        // The parsed number is dropped here, as the check serves to refuse a malformed word while
        // its place is known: "4.7k" passes, while a bare "R1" must be written {R1}.
        if (token.kind != Token::Kind::word || !parse_number(token.text)) fail(expected);
        ++at_;
        return {token.text, token.place, false};
    }

    // Tells an optional value from a keyword that may stand in its place: after the stop time of
    // .tran, "0" is a start time and "uic" is not.
    bool next_is_value() const
    {
        const Token *token = peek();
        return token != nullptr && (token->kind == Token::Kind::braced ||
                                    (token->kind == Token::Kind::word && parse_number(token->text)));
    }

    void end()
    {
        if (!done()) fail("the end of the line");
    }

    const std::string &file() const { return file_; }

private:
    const std::string &file_;
    const Statement &statement_;
    size_t at_ = 0;
};

std::string node_name(const Token &token)
{
    const std::string name = lower_case(token.text);
    // "GND", "gnd" and "0" all become the one ground node "0"; other names are just folded to
    // lower case.
    return name == "gnd" ? "0" : name;
}

// KEY=value after an element, as "IC=5".
std::optional<Value> keyed_value(Cursor &cursor, std::string_view key, const std::string &what)
{
    // Without the key nothing is taken, and the caller goes on with the same token. Once the key
    // is there, the equals sign and the value are required.
    if (!cursor.next_is_keyword(key)) return std::nullopt;
    cursor.next("");
    cursor.expect(Token::Kind::equals, "\"=\" after " + std::string(key));
    return cursor.value(what);
}

// The value list of a source: DC v, PULSE(...), SIN(...), PWL(...), or a
// bare value (DC).
Waveform waveform(Cursor &cursor)
{
    Waveform shape;
    shape.place = cursor.place();
    // Reads a parenthesised list in which commas are optional: "PULSE(0 5 1m)" and "PULSE(0,5,1m)"
    // give the same three values. `low` and `high` bound the count, and `pairs` also asks for an
    // even one.
    const auto arguments = [&](const char *name, size_t low, size_t high, bool pairs) {
        cursor.expect(Token::Kind::open, std::string("\"(\" after ") + name);
        while (!cursor.take(Token::Kind::close)) {
            cursor.take(Token::Kind::comma);
            if (cursor.take(Token::Kind::close)) break;
            // Tested before the next value is read, so the error points at the first surplus
            // value.
            if (shape.values.size() == high)
                cursor.fail(std::string("\")\": ") + name + " takes at most " +
                            std::to_string(high) + " values");
            shape.values.push_back(cursor.value(std::string("a value of ") + name + " or \")\""));
        }
        // Too few values can only be known at the closing parenthesis, so the error goes back to
        // the shape's own place. PWL(0 0 1m) fails as its third value has no partner.
        if (shape.values.size() < low || (pairs && shape.values.size() % 2 != 0))
            throw NetlistError(cursor.file(), shape.place,
                               std::string(name) +
                                   (pairs ? " takes pairs of time and value, at least one"
                                          : " takes at least " + std::to_string(low) + " values"));
    };
    bool dc_given = false;
    if (cursor.take_keyword("dc")) {
        shape.values.push_back(cursor.value("the DC value"));
        dc_given = true;
    } else if (cursor.next_is_value()) {
        // A bare "5" means the same as "DC 5".
        shape.values.push_back(cursor.value("the DC value"));
        dc_given = true;
    }
    // A DC value that ends the line is the whole waveform, whose shape is dc by default; an empty
    // line end is an error.
    if (cursor.done()) {
        if (!dc_given) cursor.fail("a value, DC, PULSE(...), SIN(...) or PWL(...)");
        return shape;
    }
    // A transient shape after a DC value replaces it in a transient run.
    shape.values.clear();
    // The place moves on to the shape's keyword, since the errors about its values refer to that
    // and not to the DC value.
    shape.place = cursor.place();
    if (cursor.take_keyword("pulse")) {
        shape.shape = Waveform::Shape::pulse;
        arguments("PULSE", 2, 7, false);
    } else if (cursor.take_keyword("sin")) {
        shape.shape = Waveform::Shape::sine;
        arguments("SIN", 3, 5, false);
    } else if (cursor.take_keyword("pwl")) {
        shape.shape = Waveform::Shape::piecewise;
        // No upper limit: a piecewise shape may have any number of pairs.
        arguments("PWL", 2, SIZE_MAX, true);
    } else {
        // After a DC value the line could also have ended here, so the message offers that instead
        // of another value.
        cursor.fail(dc_given ? "PULSE(...), SIN(...), PWL(...) or the end of the line"
                             : "a value, DC, PULSE(...), SIN(...) or PWL(...)");
    }
    cursor.end();
    return shape;
}

Element element(Cursor &cursor, char letter)
{
    Element part;
    // This can't run out of tokens: the caller has looked at the first one and left it for this
    // function to take.
    const Token &name = cursor.next("");
    part.name = name.text;
    part.place = name.place;
    // The letter alone gives the type but no name, so a bare "R" is refused.
    if (name.text.size() < 2)
        throw NetlistError(cursor.file(), name.place,
                           "expected a name after the letter \"" + name.text + "\", as " +
                               name.text + "1");
    const Token &plus = cursor.word("the first node");
    // Nodes are stored folded, so later comparisons can be plain string comparisons; the element's
    // own name keeps its spelling.
    part.plus = node_name(plus);
    part.plus_place = plus.place;
    const Token &minus = cursor.word("the second node");
    part.minus = node_name(minus);
    part.minus_place = minus.place;
    switch (letter) {
    case 'r':
        part.type = ElementType::resistor;
        part.value = cursor.value("the resistance");
        break;
    case 'c':
    case 'l':
        part.type = letter == 'c' ? ElementType::capacitor : ElementType::inductor;
        part.value = cursor.value(letter == 'c' ? "the capacitance" : "the inductance");
        // Optional, and accepted for capacitors and inductors only; after a resistance the same
        // text fails in end().
        part.initial = keyed_value(cursor, "ic", "the initial value");
        break;
    case 'v':
    case 'i':
        part.type = letter == 'v' ? ElementType::voltage_source : ElementType::current_source;
        part.waveform = waveform(cursor);
        // Returns at once because waveform() has already read to the end of the line and refused
        // anything left over.
        return part;
    case 'u': {
        part.type = ElementType::module_part;
        const Token &module = cursor.word("the module's name (its file stem, as Dovrel)");
        part.module = module.text;
        part.module_place = module.place;
        const Token &variant = cursor.next("the variant, by number or catalogue name");
        // The variant has been taken by now, so the error is thrown with its saved place; fail()
        // would name the token after it.
        if (variant.kind != Token::Kind::word && variant.kind != Token::Kind::quoted)
            throw NetlistError(cursor.file(), variant.place,
                               "expected the variant, by number or catalogue name");
        part.variant = variant.text;
        part.variant_place = variant.place;
        // Checked before taking, so that fail() can show the token that stands in place of the
        // quoted list, or the end of the line.
        if (cursor.done() || cursor.peek()->kind != Token::Kind::quoted)
            cursor.fail("the value list in quotes, as \"100µ;50;E12;\"");
        const Token &list = cursor.next("");
        part.value_list = list.text;
        part.list_place = list.place;
        break;
    }
    }
    cursor.end();
    return part;
}

// V(a), V(a,b), I(name).
Trace trace(Cursor &cursor)
{
    Trace t;
    t.place = cursor.place();
    const std::string expected = "V(node), V(node,node) or I(element)";
    const Token &head = cursor.word(expected);
    const std::string kind = lower_case(head.text);
    if (kind != "v" && kind != "i") {
        cursor.fail(expected);
    }
    t.kind = kind == "v" ? Trace::Kind::voltage : Trace::Kind::current;
    cursor.expect(Token::Kind::open, "\"(\"");
    const Token &first = cursor.word(t.kind == Trace::Kind::voltage ? "a node" : "an element's name");
    // Nodes are folded like those of the elements, but an element's name stays as written for the
    // label, so whoever looks it up must ignore case.
    t.first = t.kind == Trace::Kind::voltage ? node_name(first) : first.text;
    // A second node makes sense for a voltage difference only; in I(a,b) the comma is met by the
    // demand for a closing parenthesis.
    if (t.kind == Trace::Kind::voltage && cursor.take(Token::Kind::comma))
        t.second = node_name(cursor.word("the second node"));
    cursor.expect(Token::Kind::close, "\")\"");
    return t;
}

void transient_line(Cursor &cursor, Netlist &netlist, Place place)
{
    if (netlist.transient)
        throw NetlistError(netlist.file, place, "a second .tran line; a netlist has one");
    Transient tran;
    tran.place = place;
    tran.step = cursor.value("the time step TSTEP");
    tran.stop = cursor.value("the stop time TSTOP");
    // In ".tran 1u 10m 0 1u uic" the step is 1u, the stop time 10m and the start 0. The fourth
    // value is checked for its form and dropped.
    if (cursor.next_is_value()) tran.start = cursor.value("the start time TSTART");
    // A maximum step after TSTART is the same fixed step here.
    if (tran.start && cursor.next_is_value()) cursor.value("the maximum step");
    // Accepted so that such lines can be read, but nothing is recorded for it.
    cursor.take_keyword("uic");
    cursor.end();
    netlist.transient = tran;
}

void initial_line(Cursor &cursor, Netlist &netlist)
{
    // One line may set several nodes, as ".ic V(a)=1 V(b)=2", but needs at least one.
    do {
        // Saved before trace() moves the cursor, so that both the error below and the stored entry
        // point at the start of V(node).
        const Place place = cursor.place();
        const Trace node = trace(cursor);
        // A current or a difference such as V(a,b) doesn't fix the voltage of a single node, so
        // both are refused.
        if (node.kind != Trace::Kind::voltage || !node.second.empty())
            throw NetlistError(netlist.file, place, "expected V(node)=value");
        cursor.expect(Token::Kind::equals, "\"=\"");
        netlist.initial_voltages.push_back({node.first, cursor.value("the initial voltage"), place});
    } while (!cursor.done());
}

void parameter_line(Cursor &cursor, Netlist &netlist)
{
    do {
        const Token &name = cursor.word("a parameter's name");
        cursor.expect(Token::Kind::equals, "\"=\" after the parameter's name");
        // Names are folded here because expressions look them up in lower case. The pairs are kept
        // in the order of the lines, a repeated name included.
        netlist.parameters.push_back(
            {lower_case(name.text), cursor.value("the parameter's value"), name.place});
    } while (!cursor.done());
}

void sweep_line(Cursor &cursor, Netlist &netlist, Place place)
{
    if (netlist.sweep)
        throw NetlistError(netlist.file, place, "a second .step line; a netlist sweeps one parameter");
    Sweep sweep;
    sweep.place = place;
    bool kind_given = false;
    // The kind may come before "param" or after the parameter's name: ".step dec param R 1k 100k
    // 10" and ".step param R dec 1k 100k 10" give the same sweep.
    if (cursor.take_keyword("dec")) {
        sweep.kind = Sweep::Kind::decade;
        kind_given = true;
    } else if (cursor.take_keyword("lin")) {
        sweep.kind = Sweep::Kind::linear;
        kind_given = true;
    }
    if (!cursor.take_keyword("param")) cursor.fail("\"param\" (.step param NAME ...)");
    sweep.parameter = lower_case(cursor.word("the parameter's name").text);
    // With no kind named the sweep is linear, and the word "lin" is optional: "param R 1k 5k 1k"
    // and "param R lin 1k 5k 1k" read alike.
    if (!kind_given) {
        if (cursor.take_keyword("list"))
            sweep.kind = Sweep::Kind::list;
        else if (cursor.take_keyword("dec"))
            sweep.kind = Sweep::Kind::decade;
        else
            sweep.kind = Sweep::Kind::linear;
        cursor.take_keyword("lin");
    }
    // A list runs to the end of the line and needs at least one value, so it has no use for end();
    // the other kinds take exactly three values.
    if (sweep.kind == Sweep::Kind::list) {
        do
            sweep.values.push_back(cursor.value("a value of the list"));
        while (!cursor.done());
    } else {
        sweep.values.push_back(cursor.value("the start value"));
        sweep.values.push_back(cursor.value("the stop value"));
        // The third value depends on the kind: in "dec 1k 100k 10" it is ten points per decade, in
        // "1k 5k 1k" it is the increment.
        sweep.values.push_back(cursor.value(sweep.kind == Sweep::Kind::decade
                                                ? "the points per decade"
                                                : "the increment"));
        cursor.end();
    }
    netlist.sweep = sweep;
}

void measure_line(Cursor &cursor, Netlist &netlist, Place place)
{
    Measure measure;
    measure.place = place;
    if (!cursor.take_keyword("tran")) cursor.fail("\"tran\" (.meas tran NAME ...)");
    measure.name = cursor.word("the measurement's name").text;
    // Reads FROM= and TO= in either order, with one or both left out. A bound that is left out
    // stays empty in the measurement, and one given twice keeps its last value.
    const auto window = [&] {
        for (;;) {
            if (auto from = keyed_value(cursor, "from", "the start of the window")) {
                measure.from = from;
            } else if (auto to = keyed_value(cursor, "to", "the end of the window")) {
                measure.to = to;
            } else {
                break;
            }
        }
    };
    // The order on the line is fixed: the trace, the level, then at most one edge with its count,
    // then the window.
    if (cursor.take_keyword("when")) {
        measure.kind = Measure::Kind::when;
        measure.trace = trace(cursor);
        cursor.expect(Token::Kind::equals, "\"=\" and the level");
        measure.level = cursor.value("the level");
        // "WHEN V(out)=2.5 RISE=2" asks for the second rising crossing of 2.5. Without an edge the
        // defaults of Measure hold, the first crossing in either direction. The loop ends at the
        // first edge found, so a second one on the line is refused by end(), as no window bound
        // matches it.
        for (const auto &[keyword, edge] :
             {std::pair{"rise", Measure::Edge::rise}, std::pair{"fall", Measure::Edge::fall},
              std::pair{"cross", Measure::Edge::cross}}) {
            if (!cursor.next_is_keyword(keyword)) continue;
            cursor.next("");
            cursor.expect(Token::Kind::equals, "\"=\" and a count");
            const Token &count = cursor.word("a count from 1");
            const auto n = parse_number(count.text);
            if (!n || *n < 1 || *n != static_cast<int>(*n))
                throw NetlistError(netlist.file, count.place, "expected a count from 1");
            measure.edge = edge;
            measure.occurrence = static_cast<int>(*n);
            break;
        }
        window();
    } else if (cursor.take_keyword("find")) {
        measure.kind = Measure::Kind::find_at;
        measure.trace = trace(cursor);
        // FIND needs its time and takes no window, so a FROM= after it is an error.
        if (!cursor.take_keyword("at")) cursor.fail("\"AT=time\"");
        cursor.expect(Token::Kind::equals, "\"=\" and the time");
        measure.at = cursor.value("the time");
    } else if (cursor.take_keyword("max")) {
        measure.kind = Measure::Kind::maximum;
        measure.trace = trace(cursor);
        window();
    } else if (cursor.take_keyword("min")) {
        measure.kind = Measure::Kind::minimum;
        measure.trace = trace(cursor);
        window();
    } else if (cursor.take_keyword("avg")) {
        measure.kind = Measure::Kind::average;
        measure.trace = trace(cursor);
        window();
    } else {
        cursor.fail("WHEN, FIND, MAX, MIN or AVG");
    }
    // Each branch stops at the first token it can't use; this turns such leftovers into an error
    // instead of dropping them.
    cursor.end();
    netlist.measures.push_back(measure);
}

void options_line(Cursor &cursor, Netlist &netlist)
{
    // Several settings may follow each other and the last one counts. Without an .options line the
    // method is Euler, as trapezoidal starts out false.
    while (!cursor.done()) {
        const Token &name = cursor.word("an option, as method=trap");
        if (lower_case(name.text) != "method")
            throw NetlistError(netlist.file, name.place,
                               "expected method=trap or method=euler, the one option this "
                               "simulator takes; found \"" + name.text + "\"");
        cursor.expect(Token::Kind::equals, "\"=\" after method");
        if (cursor.take_keyword("trap"))
            netlist.trapezoidal = true;
        else if (cursor.take_keyword("euler"))
            netlist.trapezoidal = false;
        else
            cursor.fail("trap or euler");
    }
}

} // namespace

// Statements are handled in file order, and the Netlist is returned only when all of those read
// are sound; there is no partial result.
Netlist read_netlist_text(const std::string &file, std::string_view text)
{
    Netlist netlist;
    netlist.file = file;
    Lines lines = split_statements(file, text);
    netlist.title = lines.title;
    for (const Statement &statement : lines.statements) {
        Cursor cursor(file, statement);
        // Every statement must hold at least one token, as the result of peek() is used without a
        // test. The head is only looked at: element() takes it as the part's name, while the lines
        // with a point step over it.
        const Token &head = *cursor.peek();
        const std::string keyword = lower_case(head.text);
        // Refuses quoted and braced heads before keyword[0] is used to choose the kind of
        // statement.
        if (head.kind != Token::Kind::word)
            cursor.fail("an element (R C L V I U) or a line such as .tran");
        if (keyword[0] == '.') {
            cursor.next("");
            // Ends the reading: anything after .end adds nothing to the netlist.
            if (keyword == ".end") break;
            if (keyword == ".tran")
                transient_line(cursor, netlist, head.place);
            else if (keyword == ".ic")
                initial_line(cursor, netlist);
            else if (keyword == ".param")
                parameter_line(cursor, netlist);
            else if (keyword == ".step")
                sweep_line(cursor, netlist, head.place);
            else if (keyword == ".meas" || keyword == ".measure")
                measure_line(cursor, netlist, head.place);
            else if (keyword == ".print") {
                // Like .meas, .print must name the transient analysis, the one this reader knows,
                // and needs at least one trace.
                if (!cursor.take_keyword("tran")) cursor.fail("\"tran\" (.print tran V(node) ...)");
                do
                    netlist.prints.push_back(trace(cursor));
                while (!cursor.done());
            } else if (keyword == ".options" || keyword == ".option")
                options_line(cursor, netlist);
            else
                throw NetlistError(file, head.place,
                                   "expected .tran, .ic, .param, .step, .meas, .print, "
                                   ".options or .end; found \"" + head.text + "\"");
            continue;
        }
        // The first letter of an element's name is its type, so "Rload" is a resistor.
        const char letter = keyword[0];
        if (std::string_view("rclviu").find(letter) == std::string_view::npos)
            throw NetlistError(file, head.place,
                               "expected an element: R, C, L, V, I or U (a module's part), "
                               "or a line such as .tran; found \"" + head.text + "\"");
        // Names are compared without regard to case, so "r1" after "R1" is a duplicate. The letter
        // is part of the name, so R1 and C1 can stand side by side.
        for (const Element &other : netlist.elements)
            if (lower_case(other.name) == keyword)
                throw NetlistError(file, head.place,
                                   "a second element named " + head.text + " (the first on line " +
                                       std::to_string(other.place.line) + ")");
        netlist.elements.push_back(element(cursor, letter));
    }
    if (!netlist.transient)
        throw NetlistError(file, {static_cast<int>(lines.statements.empty() ? 1 : lines.statements.back().end.line), 1},
                           "expected a .tran line: .tran TSTEP TSTOP");
    return netlist;
}

Netlist read_netlist(const std::string &path)
{
    // Binary mode keeps the bytes as they are in the file, with no translation of line ends.
    std::FILE *in = host::platform::open_file(path, "rb");
    // Place {0, 0} marks an error of the file as a whole, so the message carries no line or
    // column.
    if (in == nullptr) throw NetlistError(path, {0, 0}, std::string("cannot be read: ") + std::strerror(errno));
    std::string text;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and it must be asked before fclose ends the stream.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) throw NetlistError(path, {0, 0}, "cannot be read");
    return read_netlist_text(path, text);
}

} // namespace circuit
