// What the validator learns of a module's family from its own texts: the
// catalogue gives the variants, each variant's descriptors its parameters.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace validate {

struct Parameter {
    std::u16string name;
    std::u16string type; // the type letters: "ft" a number, "st" a name
    std::u16string default_value;
    std::u16string unit; // may be empty
};

struct Variant {
    std::u16string name;
    std::u16string descriptors;
    std::vector<Parameter> parameters;
    // The value list of the defaults, each item followed by ";".
    std::u16string default_list() const;
};

struct Family {
    std::u16string catalogue;
    std::u16string name;
    std::vector<Variant> variants;
};

// The pieces of a text that is built of ";"-terminated pieces, each with
// its ";"; text after the last ";" is returned as a last piece of its own.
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

// What a call leaves in a buffer of `capacity` characters when it copies
// these pieces as the interface states: the first piece cut to
// capacity - 1 characters, each later piece cut so that the whole stays
// within capacity characters.
std::u16string cut_to_capacity(const std::vector<std::u16string> &pieces, size_t capacity);

} // namespace validate
