// What a host knows of a module's family, learnt once from the module's
// own texts: the catalogue gives the family's name and its variants, each
// variant's descriptor list its parameters (name, type letters, default,
// unit), all in one language. Every host of this project reads a family
// this way; nothing here knows which family it is.
//
//     const hostkit::Family family = hostkit::read_family(session.module(), 12);
//     for (const hostkit::Variant &variant : family.variants)
//         for (const hostkit::Parameter &p : variant.parameters) ...
//     variant.default_list()   // "10µ;0;E24;": the value list of the defaults
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/exports.h"

namespace hostkit {

// One parameter descriptor: three ";"-ended fields, the second being the
// type letters followed by the default value.
struct Parameter {
    std::u16string name;
    std::u16string type; // the type letters: "ft" a number, "st" a name
    std::u16string default_value;
    std::u16string unit; // may be empty
    bool is_number() const { return type == u"ft"; }
};

struct Variant {
    int32_t number = 0; // its place among the catalogue's "I" pieces, from 0
    std::u16string name;
    std::u16string descriptors; // the descriptor list as the module gave it
    std::vector<Parameter> parameters;
    // The value list of the defaults, each item followed by ";".
    std::u16string default_list() const;
};

struct Family {
    uint16_t language = DOVREL_LANGUAGE_ENGLISH;
    std::u16string catalogue; // the catalogue text as the module gave it
    std::u16string name;
    std::vector<Variant> variants;
    // Variant `number`, or null when the family has no such variant.
    const Variant *variant(int64_t number) const;
};

// A catalogue or descriptor list that does not follow the grammar; what()
// says which text and where.
class FamilyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The family of `module` in `language` (GetCompo, then GetValCompo for
// each variant); throws FamilyError. The module stores the language as
// its current one, as with any of these calls.
Family read_family(const ModuleExports &module, uint16_t language = DOVREL_LANGUAGE_ENGLISH);

// The whole text of a call that fills a buffer of a capacity in
// characters (cutting what does not fit): asked again with more room
// until the text is shorter than the capacity.
std::u16string whole_text(const std::function<void(char16_t *buffer, int32_t capacity)> &call);

// The pieces of a text that is built of ";"-ended pieces, each with its
// ";"; text after the last ";" is returned as a last piece of its own.
std::vector<std::u16string> pieces_of(std::u16string_view text);

// The catalogue grammar: a piece "P" name ";" then one or more pieces
// "I" name ";", nothing after the last. Returns the family's name and the
// variants' names, or sets `error`.
std::optional<std::vector<std::u16string>> parse_catalogue(std::u16string_view text,
                                                          std::string &error);

// The descriptor grammar: one or more descriptors of three fields, each
// followed by ";": a name, the type letters "ft" or "st" with the default
// value, and a unit (possibly empty).
std::optional<std::vector<Parameter>> parse_descriptors(std::u16string_view text,
                                                        std::string &error);

} // namespace hostkit
