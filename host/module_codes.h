// The module's numbers as the host uses them, in one place: variants, the
// analysis modes of a solver step, the language codes, the value list's
// items.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dovrel/dovrel.h"

namespace host {

enum Variant : uint16_t {
    standard = DOVREL_VARIANT_STANDARD,
    polarized = DOVREL_VARIANT_POLARIZED,
    variable = DOVREL_VARIANT_VARIABLE
};

// CalCompo's analysis modes that the host drives.
constexpr uint16_t mode_transient = DOVREL_MODE_TRANSIENT;
constexpr uint16_t mode_checking = DOVREL_MODE_CHECKING;

// The tag that this host gives a placed capacitor's record (the host's
// own choice; the module copies it into the solver element).
constexpr uint32_t placed_component_tag = 0x0C0A0001u;

struct Language {
    uint16_t code; // the platform's primary language identifier
    std::string_view name;
};

// The module's languages, from the contract's list.
#define HOST_LANGUAGE(code, constant, name) Language{code, name},
constexpr std::array<Language, DOVREL_LANGUAGE_COUNT> languages{{DOVREL_LANGUAGES(HOST_LANGUAGE)}};
#undef HOST_LANGUAGE
constexpr uint16_t english = DOVREL_LANGUAGE_ENGLISH;

// The names that the capacitor's series item takes (and empty, for none).
constexpr std::string_view series_names[] = {"E3", "E6", "E12", "E24", "E48", "E96", "E192"};

// The items of a value list, in the descriptors' order.
enum Item : size_t { item_capacitance, item_max_voltage, item_series, item_position };

// The number of items that a variant uses.
constexpr size_t items_used(int variant) { return variant == variable ? 4 : 3; }

} // namespace host
