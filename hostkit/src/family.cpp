/*
 * Describes a component family by asking the module for its texts and parsing them. read_family
 * drives the work: it fetches the catalogue through whole_text, has parse_catalogue split it into
 * the family's name and the variants' names, then fetches and parses the descriptors of each
 * variant in turn. Both parsers cut their text with pieces_of, and report trouble by returning
 * nothing and filling `error`. read_family turns that into a FamilyError which quotes the text, so
 * a caller gets either a complete family or an exception.
 */
#include "hostkit/family.h"

#include <algorithm>

#include "hostkit/utf.h"

namespace hostkit {

// Every value gets its ";", the last one too: the values "1u" and "50" give "1u;50;", and no
// parameters give an empty text.
std::u16string Variant::default_list() const
{
    std::u16string list;
    for (const Parameter &parameter : parameters) list += parameter.default_value + u";";
    return list;
}

// Null for a negative number or one past the end. The result points into `variants`, so it holds
// only while that vector is left unchanged.
const Variant *Family::variant(int64_t number) const
{
    if (number < 0 || number >= static_cast<int64_t>(variants.size())) return nullptr;
    return &variants[static_cast<size_t>(number)];
}

// Calls again with doubled capacity until the text fits, so `call` must be repeatable. A text of
// 511 units is taken at capacity 512; one that reads as 512 units may have been cut and is asked
// for again with 1024. At the largest capacity the text is returned as it came, even if it fills
// the buffer.
std::u16string whole_text(const std::function<void(char16_t *buffer, int32_t capacity)> &call)
{
    // A text shorter than the capacity was not cut. The room beyond the
    // capacity's terminating zero keeps a module that writes one unit too
    // many from corrupting the host.
    constexpr int32_t largest = 1 << 20;
    for (int32_t capacity = 512;; capacity *= 2) {
        std::u16string buffer(static_cast<size_t>(capacity) + 64, u'\0');
        call(buffer.data(), capacity);
        // Ends the text at the capacity even when the call wrote no zero there, so the size read
        // below never exceeds the capacity.
        buffer[static_cast<size_t>(capacity)] = u'\0';
        const std::u16string text(buffer.c_str());
        if (static_cast<int32_t>(text.size()) < capacity || capacity >= largest) return text;
    }
}

// Unlike list_items, keeps each ";" and also returns text after the last one, so the parsers can
// tell an unfinished item: "Pa;Ib" gives "Pa;" and "Ib". No piece is ever empty, which makes
// back() valid on each of them.
std::vector<std::u16string> pieces_of(std::u16string_view text)
{
    std::vector<std::u16string> pieces;
    while (!text.empty()) {
        const size_t end = text.find(u';');
        const size_t length = end == text.npos ? text.size() : end + 1;
        pieces.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return pieces;
}

// The first piece must begin with "P" and each later one with "I": "PCap;IStd;IPol;" gives Cap,
// Std and Pol.
std::optional<std::vector<std::u16string>> parse_catalogue(std::u16string_view text,
                                                          std::string &error)
{
    const std::vector<std::u16string> pieces = pieces_of(text);
    std::vector<std::u16string> names;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string &piece = pieces[i];
        const char16_t letter = i == 0 ? u'P' : u'I';
        const std::string where = "piece " + std::to_string(i) + " \"" + utf8(piece) + "\"";
        if (piece.back() != u';') {
            error = where + " has no \";\"";
            return std::nullopt;
        }
        // Three units are the least that hold the letter, a name of one unit and the ";", so "P;"
        // is refused.
        if (piece.size() < 3 || piece[0] != letter) {
            error = where + " is not \"" + static_cast<char>(letter) + "\", a name and \";\"";
            return std::nullopt;
        }
        names.push_back(piece.substr(1, piece.size() - 2));
    }
    // The first name is the family's, so a variant needs a second. An empty catalogue ends here
    // too.
    if (names.size() < 2) {
        error = "the catalogue names no variant";
        return std::nullopt;
    }
    return names;
}

// Takes the fields three at a time. The second one joins a type of two letters with a value:
// "Cap;ft1u;F;" gives the name "Cap", the type "ft", then "1u" and "F".
std::optional<std::vector<Parameter>> parse_descriptors(std::u16string_view text,
                                                        std::string &error)
{
    const std::vector<std::u16string> fields = pieces_of(text);
    // Only the last piece can lack its ";", so testing that one covers them all. The test for
    // emptiness must come first, since back() needs an element.
    if (fields.empty() || fields.size() % 3 != 0 || fields.back().back() != u';') {
        error = "the descriptors are not fields of three, each ended by \";\"";
        return std::nullopt;
    }
    std::vector<Parameter> parameters;
    for (size_t i = 0; i < fields.size(); i += 3) {
        const auto field = [&](size_t k) {
            return fields[i + k].substr(0, fields[i + k].size() - 1);
        };
        const std::u16string typed = field(1);
        // The second field may be shorter than two units; std::min keeps the start within it,
        // where substr would otherwise throw. The type check below then refuses such a field.
        Parameter parameter{field(0), typed.substr(0, 2),
                            typed.substr(std::min<size_t>(2, typed.size())), field(2)};
        const std::string where = "descriptor " + std::to_string(i / 3);
        if (parameter.name.empty()) {
            error = where + " has no name";
            return std::nullopt;
        }
        if (parameter.type != u"ft" && parameter.type != u"st") {
            error = where + " has the type field \"" + utf8(typed) +
                    "\", which does not begin with \"ft\" or \"st\"";
            return std::nullopt;
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

Family read_family(const ModuleExports &module, uint16_t language)
{
    Family family;
    family.language = language;
    family.catalogue = whole_text([&](char16_t *buffer, int32_t capacity) {
        module.GetCompo(buffer, capacity, language, 0);
    });
    std::string error;
    const auto names = parse_catalogue(family.catalogue, error);
    if (!names)
        throw FamilyError("the catalogue \"" + utf8(family.catalogue) + "\" does not parse: " +
                          error);
    family.name = names->front();
    // Entry 0 is the family's name, so entry 1 is variant 0. Each variant's number thus equals its
    // index in `variants`, which Family::variant relies on.
    for (size_t v = 1; v < names->size(); ++v) {
        Variant variant;
        variant.number = static_cast<int32_t>(v - 1);
        variant.name = (*names)[v];
        variant.descriptors = whole_text([&](char16_t *buffer, int32_t capacity) {
            module.GetValCompo(buffer, capacity, variant.number, language);
        });
        auto parameters = parse_descriptors(variant.descriptors, error);
        if (!parameters)
            throw FamilyError("the descriptors of variant " + std::to_string(variant.number) +
                              " \"" + utf8(variant.descriptors) + "\" do not parse: " + error);
        variant.parameters = std::move(*parameters);
        family.variants.push_back(std::move(variant));
    }
    return family;
}

} // namespace hostkit
