// A second family of parts, written against the kit's family table alone:
// one fixed resistor variant with one parameter, no value rules, no
// solver step of its own, no operating values, no control: each hook left
// to the kit's default. The kit's tests build a module of it.
#include <array>

#include "family.h"

namespace {

using namespace dovrel;

constexpr std::array<uint16_t, 2> catalogue_pieces{0, 1};
constexpr std::array<kit::ParameterDescriptor, 1> descriptors{{{10, u"ft1k;", 11, true, 0}}};
constexpr std::array<kit::PinPlace, 2> pins{{{0, 4}, {15, 4}}};
constexpr std::array<kit::ValueSource, 1> resistance{{{0, 1}}};
constexpr std::array<kit::ElementKind, 1> element_kinds{{{0, 40, false, 0x1234, resistance}}};

} // namespace

const dovrel::kit::Family dovrel::kit::family{
    .file_name = DOVREL_MODULE_FILE_NAME, // u"Resist.dll", from the module's NAME
    .identity = {"Resistance module", "XYZ", "V1.0", "www.example.test/r", "Resist"},
    .catalogue_pieces = catalogue_pieces,
    .descriptors = descriptors,
    .operating_type = 7,
    .internal_resistance_answer = 0,
    .symbol_variants = 1,
    .symbol_width = 16,
    .symbol_height = 8,
    .pins = pins,
    .name_prefix = u"Res",
    .element_kinds = element_kinds,
    .listing_heading_prefix = u"Parts: ",
    .listing_heading_suffix = u".",
};
