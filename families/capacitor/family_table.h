// The capacitor family's table: three variants (0 standard, 1 polarized,
// 2 variable), their descriptors, the symbol, the elements they become,
// the polarized capacitor's solver step, and the module's identity. A
// constant in a header, so that the kit's exports are compiled with it
// and the step inlines into CalCompo. Each file that includes it has its
// own copy of the constants (internal linkage), of which the compiler
// keeps what that file reads.
#pragma once

#include <array>

#include "dovrel/dovrel.h"
#include "dovrel/version.h"
#include "family.h"
#include "rules.h"
#include "step_rules.h"
#include "texts.h"

namespace dovrel::capacitor::table {

constexpr std::array<uint16_t, 4> catalogue_pieces{FamilyPiece, StandardPiece,
                                                          PolarizedPiece, VariablePiece};

// The second field of each descriptor is the type letters and the default
// value (value_rules.cpp's too); it is never translated.
constexpr std::array<kit::ParameterDescriptor, 4> descriptors{{
    {CapacitanceName, u"ft10µ;", CapacitanceUnit, true, 0},
    {MaxVoltageName, u"ft0;", MaxVoltageUnit, true, 0},
    {SeriesName, u"stE24;", SeriesUnit, true, 0},
    {PositionName, u"ft50;", PositionUnit, false, DOVREL_VARIANT_VARIABLE},
}};

// The outer ends of the two leads: top row and bottom row, column 8.
constexpr std::array<kit::PinPlace, 2> pins{{{8, 0}, {8, 15}}};

// Values entries: 1 the capacitance, 2 the maximum voltage, 4 the
// position (parameter slots 0, 1 and 3).
constexpr std::array<kit::ValueSource, 2> fixed_values{
    {{CapacitanceSlot, 1}, {MaxVoltageSlot, 2}}};
constexpr std::array<kit::ValueSource, 3> variable_values{
    {{CapacitanceSlot, 1}, {MaxVoltageSlot, 2}, {PositionSlot, 4}}};

// A polarized capacitor's element carries the component's tag.
constexpr std::array<kit::ElementKind, 3> element_kinds{{
    {DOVREL_VARIANT_STANDARD, DOVREL_KIND_STANDARD, false, DOVREL_ELEMENT_TAG, fixed_values},
    {DOVREL_VARIANT_POLARIZED, DOVREL_KIND_POLARIZED, true, 0, fixed_values},
    {DOVREL_VARIANT_VARIABLE, DOVREL_KIND_VARIABLE, false, DOVREL_ELEMENT_TAG, variable_values},
}};

constexpr kit::IdentityTexts identity{
    .description = "Composant Capacite",
    .author_initials = "DVL",
    .version = "V" DOVREL_VERSION_TEXT,
    .web_address = "www.dovrel.test/c", // 17 characters
    .module_name = "Dovrel",
};
static_assert(identity.author_initials.size() == 3 && identity.web_address.size() == 17);

} // namespace dovrel::capacitor::table

namespace dovrel::kit {

constexpr Family family{
    .file_name = DOVREL_MODULE_FILE_NAME, // u"Dovrel.dll", from the module's NAME
    .identity = capacitor::table::identity,
    .catalogue_pieces = capacitor::table::catalogue_pieces,
    .descriptors = capacitor::table::descriptors,
    .operating_type = 2,
    .internal_resistance_answer = 1,
    .check_values = capacitor::check_values,
    .symbol_variants = 3,
    .symbol_width = 16,
    .symbol_height = 16,
    .pins = capacitor::table::pins,
    .name_prefix = u"Cap",
    .element_kinds = capacitor::table::element_kinds,
    .stepping_kind = DOVREL_KIND_POLARIZED,
    .step = capacitor::step_current,
    .destructions_at = capacitor::destructions,
    .destroyed_lead_in = capacitor::DestroyedLeadIn,
    .report_operating_values = capacitor::operating_values,
    .describe_control = capacitor::describe_control,
    .listing_heading_prefix = u"Components Dovrel: ",
    .listing_heading_suffix = u":",
};

} // namespace dovrel::kit
