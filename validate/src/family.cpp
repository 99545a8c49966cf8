/*
 * Checks the module's ";"-terminated texts against the grammars of the catalogue and the
 * descriptors and takes them apart. Both parsers start from pieces_of(), which leaves the ";" on
 * each piece so that they can tell a finished field from one cut short, and they strip it when
 * they take the value. default_list() and cut_to_capacity() go the other way and build a text.
 */
#include "family.h"

#include <algorithm>

#include "hostkit/utf.h"

namespace validate {

std::u16string Variant::default_list() const
{
    std::u16string list;
    for (const Parameter &parameter : parameters) list += parameter.default_value + u";";
    return list;
}

std::vector<std::u16string> pieces_of(std::u16string_view text)
{
    std::vector<std::u16string> pieces;
    while (!text.empty()) {
        const size_t end = text.find(u';');
        // The ";" belongs to its piece, so "a;;b" gives "a;", ";" and "b". A piece has at least
        // one character, which lets the callers use back() and makes the loop end.
        const size_t length = end == text.npos ? text.size() : end + 1;
        pieces.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return pieces;
}

std::optional<std::vector<std::u16string>> parse_catalogue(std::u16string_view text,
                                                          std::string &error)
{
    const std::vector<std::u16string> pieces = pieces_of(text);
    std::vector<std::u16string> names;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string &piece = pieces[i];
        const char16_t letter = i == 0 ? u'P' : u'I';
        const std::string where = "piece " + std::to_string(i) + " \"" + hostkit::utf8(piece) + "\"";
        if (piece.back() != u';') {
            error = where + " has no \";\"";
            return std::nullopt;
        }
        // The shortest valid piece is the letter, one character and ";", so "P;" is refused for
        // its empty name.
        if (piece.size() < 3 || piece[0] != letter) {
            error = where + " is not \"" + static_cast<char>(letter) + "\", a name and \";\"";
            return std::nullopt;
        }
        names.push_back(piece.substr(1, piece.size() - 2));
    }
    // An empty text has no pieces, passes the loop untouched and is refused here.
    if (names.size() < 2) {
        error = "the catalogue names no variant";
        return std::nullopt;
    }
    return names;
}

std::optional<std::vector<Parameter>> parse_descriptors(std::u16string_view text,
                                                        std::string &error)
{
    const std::vector<std::u16string> fields = pieces_of(text);
    // The test for no fields comes first, since back() needs at least one.
    if (fields.empty() || fields.size() % 3 != 0 || fields.back().back() != u';') {
        error = "the descriptors are not fields of three, each ended by \";\"";
        return std::nullopt;
    }
    std::vector<Parameter> parameters;
    for (size_t i = 0; i < fields.size(); i += 3) {
        const auto field = [&](size_t k) { return fields[i + k].substr(0, fields[i + k].size() - 1); };
        // "ft12.5;" gives the type "ft" and the default "12.5". substr() throws when it starts
        // past the end, so min() holds the start within a field shorter than two letters, which
        // the type test below then refuses.
        Parameter parameter{field(0), field(1).substr(0, 2), field(1).substr(std::min<size_t>(2, field(1).size())), field(2)};
        const std::string where = "descriptor " + std::to_string(i / 3);
        if (parameter.name.empty()) {
            error = where + " has no name";
            return std::nullopt;
        }
        if (parameter.type != u"ft" && parameter.type != u"st") {
            error = where + " has the type field \"" + hostkit::utf8(field(1)) +
                    "\", which does not begin with \"ft\" or \"st\"";
            return std::nullopt;
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::u16string cut_to_capacity(const std::vector<std::u16string> &pieces, size_t capacity)
{
    std::u16string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // With capacity 4, "abcd;" and "ef;" give "abc" (limit 3), then one more character up to
        // the limit of 4: "abce".
        const size_t limit = i == 0 ? (capacity == 0 ? 0 : capacity - 1) : capacity;
        const size_t room = limit > out.size() ? limit - out.size() : 0;
        out += pieces[i].substr(0, room);
    }
    return out;
}

} // namespace validate
