// An inductor family for the kit's tests: an element with memory. Its
// current integrates the voltage, I += V h / L at each step, from the
// current that the host's array holds; a checking call of a step already
// evaluated gives that step's current again instead of adding the step
// twice. Two variants (air core, ferrite core) that differ in their
// default inductance; destroyed above the rated current; the operating
// values are the inductance and the last current.
#include <array>
#include <cmath>

#include "family.h"
#include "records/records.h"

namespace {

using namespace dovrel;

enum Text : uint16_t {
    FamilyPiece = 0,
    AirPiece = 1,
    FerritePiece = 2,
    InductanceName = 10,
    InductanceUnit = 11,
    RatedName = 12,
    RatedUnit = 13,
    DestroyedLeadIn = 20,
    DestroyedCurrent = 21,
};

constexpr int32_t air_core = 0;
constexpr int32_t ferrite_core = 1;
constexpr uint16_t evaluated_kind = 50;
constexpr size_t inductance_slot = 0;
constexpr size_t rated_slot = 1;

constexpr std::array<uint16_t, 3> catalogue_pieces{FamilyPiece, AirPiece, FerritePiece};
constexpr std::array<kit::ParameterDescriptor, 3> descriptors{{
    {InductanceName, u"ft10µ;", InductanceUnit, false, air_core},
    {InductanceName, u"ft1m;", InductanceUnit, false, ferrite_core},
    {RatedName, u"ft1;", RatedUnit, true, 0},
}};
constexpr std::array<kit::PinPlace, 2> pins{{{0, 8}, {15, 8}}};
constexpr std::array<kit::ValueSource, 2> element_values{{{inductance_slot, 1}, {rated_slot, 2}}};
constexpr std::array<kit::ElementKind, 2> element_kinds{{
    {air_core, evaluated_kind, true, 0, element_values},
    {ferrite_core, evaluated_kind, true, 0, element_values},
}};

// Modes 1 and 2, and mode 5 alone, evaluate the step from the stored
// current; mode 5 after them only checks it. An inductance that is not
// positive keeps the current as it is rather than divide by it.
kit::StepCurrent step(const kit::StepContext &call)
{
    const double stored = call.stored_current();
    if (call.checks_evaluated_step()) return {stored, false};
    const double henries = records::element::value(call.element, inductance_slot);
    if (!std::isgreater(henries, 0.0)) return {stored, false};
    return {stored + call.voltage() * call.step_length / henries, false};
}

// A rating that is not positive is none. Quiet comparisons: a NaN
// raises nothing under a host's unmasked invalid operation.
size_t destructions_at(const kit::StepContext &call, double current,
                       kit::Destruction (&found)[kit::max_destructions])
{
    const double rated = records::element::value(call.element, rated_slot);
    const double magnitude = std::fabs(current);
    if (!std::isgreater(rated, 0.0) || !std::isgreater(magnitude, rated)) return 0;
    found[0] = {DestroyedCurrent, magnitude};
    return 1;
}

// Slot 1 the inductance, slot 2 the last current (when the module has
// stepped the element).
void report_operating_values(const kit::OperatingContext &call)
{
    if (records::element::kind(call.element) != evaluated_kind) return;
    records::op_values::set_value(call.record, 1,
                                  records::element::value(call.element, inductance_slot));
    if (call.has_last_current) records::op_values::set_value(call.record, 2, call.last_current);
}

} // namespace

const dovrel::kit::Family dovrel::kit::family{
    .file_name = DOVREL_MODULE_FILE_NAME, // u"Induct.dll"
    .identity = {"Inductor module", "XYZ", "V1.0", "www.example.test/l", "Induct"},
    .catalogue_pieces = catalogue_pieces,
    .descriptors = descriptors,
    .operating_type = 2,
    .internal_resistance_answer = 1,
    .symbol_variants = 2,
    .symbol_width = 16,
    .symbol_height = 16,
    .pins = pins,
    .name_prefix = u"L",
    .element_kinds = element_kinds,
    .stepping_kind = evaluated_kind,
    .step = step,
    .destructions_at = destructions_at,
    .destroyed_lead_in = DestroyedLeadIn,
    .report_operating_values = report_operating_values,
    .remembers_current = true,
    .listing_heading_prefix = u"Components Induct: ",
    .listing_heading_suffix = u":",
};
