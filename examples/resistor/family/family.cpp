// The resistor family's table: two variants (0 carbon film, 1 metal film)
// that differ in their default power rating and E-series, their
// descriptors, the symbol, the element both become, its solver step and
// operating values, and the module's identity.
#include <array>

#include "dovrel/dovrel.h"
#include "family.h"
#include "rules.h"
#include "texts.h"

namespace resistor {
namespace {

using namespace dovrel;

constexpr std::array<uint16_t, 3> catalogue_pieces{FamilyPiece, CarbonPiece, MetalPiece};

// The second field of each descriptor is the type letters and the default
// (also value_rules.cpp's); it is never translated. Each variant's value
// list is resistance; power rating; series.
constexpr std::array<kit::ParameterDescriptor, 5> descriptors{{
    {ResistanceName, u"ft1k;", ResistanceUnit, true, 0},
    {PowerName, u"ft250m;", PowerUnit, false, carbon_film},
    {PowerName, u"ft600m;", PowerUnit, false, metal_film},
    {SeriesName, u"stE24;", SeriesUnit, false, carbon_film},
    {SeriesName, u"stE96;", SeriesUnit, false, metal_film},
}};

// The two leads' outer ends: left and right on the middle row.
constexpr std::array<kit::PinPlace, 2> pins{{{0, 8}, {15, 8}}};
static_assert(pins.size() <= kit::max_pins);

// Values entries: 1 the resistance, 2 the power rating (parameter slots 0
// and 1).
constexpr std::array<kit::ValueSource, 2> element_values{{{ResistanceSlot, 1}, {PowerSlot, 2}}};

// Both variants become the element that the module evaluates, carrying
// the component's tag.
constexpr std::array<kit::ElementKind, 2> element_kinds{{
    {carbon_film, evaluated_kind, true, 0, element_values},
    {metal_film, evaluated_kind, true, 0, element_values},
}};

constexpr kit::IdentityTexts identity{
    .description = "Resistor module",
    .author_initials = "EXR",
    .version = "V1.0",
    .web_address = "www.example.test/r",
    .module_name = "Resist",
};

} // namespace
} // namespace resistor

namespace dovrel::kit {

using namespace resistor;

const Family family{
    // u"Resist.dll", from the NAME that the project gives the kit.
    .file_name = DOVREL_MODULE_FILE_NAME,
    .identity = identity,
    .catalogue_pieces = catalogue_pieces,
    .descriptors = descriptors,
    .operating_type = 2,
    .internal_resistance_answer = 1,
    .check_values = check_values,
    .symbol_variants = 2,
    .symbol_width = 16,
    .symbol_height = 16,
    .pins = pins,
    .name_prefix = u"R",
    .element_kinds = element_kinds,
    .stepping_kind = evaluated_kind,
    .step_current = step_current,
    .destructions = destructions,
    .destroyed_lead_in = DestroyedLeadIn,
    .operating_values = operating_values,
    .describe_control = nullptr,
    .listing_heading_prefix = u"Components Resist: ",
    .listing_heading_suffix = u":",
};

} // namespace dovrel::kit
