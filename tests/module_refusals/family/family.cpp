// A small family that builds, for the tests of what the kit's build
// refuses: with THREE_PINS it has a pin more than the component record
// holds, with UNKNOWN_TEXT a catalogue piece that texts.tsv has no text
// for.
#include <array>

#include "family.h"

namespace {

using namespace dovrel;

#ifdef THREE_PINS
constexpr std::array<kit::PinPlace, 3> pins{{{0, 0}, {8, 0}, {15, 0}}};
#else
constexpr std::array<kit::PinPlace, 2> pins{{{0, 0}, {15, 0}}};
#endif
#ifdef UNKNOWN_TEXT
constexpr std::array<uint16_t, 2> catalogue_pieces{0, 7};
#else
constexpr std::array<uint16_t, 2> catalogue_pieces{0, 1};
#endif

} // namespace

const dovrel::kit::Family dovrel::kit::family{
    .file_name = DOVREL_MODULE_FILE_NAME,
    .identity = {"Refusals", "XYZ", "V1.0", "www.example.test/x", "Refuse"},
    .catalogue_pieces = catalogue_pieces,
    .descriptors = {},
    .operating_type = 2,
    .internal_resistance_answer = 1,
    .symbol_variants = 1,
    .symbol_width = 16,
    .symbol_height = 16,
    .pins = pins,
    .name_prefix = u"X",
    .element_kinds = {},
    .listing_heading_prefix = u"Parts: ",
    .listing_heading_suffix = u":",
};
