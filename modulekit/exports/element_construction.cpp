// InitParCompo: turns a placed part into one entry of the host's solver
// element table. The variant (entry 0 of the values array) picks the
// family's element kind, which gives the element's kind, its tag and which
// entries of the values array fill its value slots; the values array is
// the module's, converted from the parameter texts, or the host's.
#include <array>
#include <cmath>
#include <cstdint>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/error_report.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "platform/check_failure.h"
#include "records/host_array.h"
#include "records/records.h"
#include "step/last_currents.h"

namespace {

using namespace dovrel;

// Entry 0 the variant, entries 1 to 20 the values of parameter slots 0 to 19.
constexpr size_t values_entries = 1 + DOVREL_PARAM_SLOTS;
using OwnValues = std::array<double, values_entries>;

constexpr int64_t variant_entry = 0;

// The values that the element is built from: the module's own array, or
// the host's, which is only read, each entry through the index check.
class Values {
public:
    explicit Values(const OwnValues &own) : element0_(own.data()), host_(false) {}
    explicit Values(const double *host) : element0_(host), host_(true) {}

    bool empty() const { return element0_ == nullptr; }
    double entry(int64_t index) const
    {
        if (!host_) return element0_[index];
        return records::load<double>(records::checked_element_at(element0_, index), 0);
    }

private:
    const double *element0_;
    bool host_;
};

// Entry 0 is the variant; entry k + 1 the value of parameter slot k, 0.0
// where the text is not a number. Each slot is copied into a terminated
// buffer first: a slot that fills its 16 units has no zero of its own.
void convert_parameters(const conversion::StrVixToFloat &convert,
                        const dovrel_component *component,
                        OwnValues &values)
{
    values[variant_entry] = records::component::variant(component);
    for (size_t slot = 0; slot < DOVREL_PARAM_SLOTS; ++slot) {
        char16_t text[records::component::param_text_buffer_units];
        records::component::copy_param_text(component, slot, text);
        const double value = convert(text);
        values[slot + 1] = std::isnan(value) ? 0.0 : value;
    }
}

// The element's number: the host's counter after its increment. A counter
// at its top fails and stays there, so that no number is handed out twice.
uint16_t next_number(uint16_t *counter)
{
    if (*counter == UINT16_MAX) fail_overflow();
    *counter = static_cast<uint16_t>(*counter + 1);
    return *counter;
}

// The fields of a recognised variant, in the order the host may rely on.
void write_element(dovrel_element *element, uint32_t tag, uint16_t kind, uint16_t component_index,
                   uint16_t number)
{
    namespace e = records::element;
    e::set_tag(element, tag);
    e::set_kind(element, kind);
    e::set_compo_index(element, component_index);
    e::set_aux(element, 0);
    e::set_number(element, number);
    e::set_entry_count(element, 2);
    e::set_aux_a(element, 0);
    e::set_aux_b(element, 1);
    e::set_entry_a_tag(element, e::tag(element));
    e::set_entry_a_number(element, number);
    e::set_entry_a_flag(element, 1);
    e::set_entry_b_tag(element, e::tag(element));
    e::set_entry_b_number(element, number);
    e::set_entry_b_flag(element, 0);
}

// The family's element kind of this variant, or null.
const kit::ElementKind *element_kind_of(double variant)
{
    for (const kit::ElementKind &kind : kit::family.element_kinds)
        if (kind.variant == variant) return &kind;
    return nullptr;
}

} // namespace

extern "C" DOVREL_API uint8_t DOVREL_CALL InitParCompo(uint64_t /*unused1*/, uint16_t component_index,
                                                       uint16_t *element_index,
                                                       dovrel_component **components,
                                                       dovrel_element **elements,
                                                       uint64_t /*unused6*/,
                                                       uint16_t *element_counter,
                                                       uint64_t /*unused8*/, uint16_t language,
                                                       const double *values,
                                                       uint8_t values_supplied)
{
    return guarded([&]() -> uint8_t {
        ModuleLock lock;
        // Looked up on every call, also when the host supplies the values.
        const conversion::StrVixToFloat convert;
        if (!convert) {
            report_error(ErrorText::InitNoStrVixToFloat);
            return 0;
        }

        OwnValues own{};
        if (values_supplied == 0)
            convert_parameters(convert, records::checked_element(components, component_index), own);
        const Values chosen = values_supplied == 0 ? Values(own) : Values(values);
        if (chosen.empty()) {
            report_error(ErrorText::EmptyValues);
            return 0;
        }

        state::set_language(language);
        const uint16_t index = *element_index;
        dovrel_element *element = records::checked_element(elements, index);
        // A new element has no last current, whatever stood here before.
        if (kit::family.remembers_current) simulation::forget_current(element);
        for (size_t slot = 0; slot < DOVREL_ELEM_VALUES; ++slot)
            records::element::set_value(element, slot, 0.0);
        const uint16_t number = next_number(element_counter);

        if (const kit::ElementKind *kind = element_kind_of(chosen.entry(variant_entry))) {
            const uint32_t tag =
                kind->component_tag
                    ? records::component::tag(records::checked_element(components, component_index))
                    : kind->tag;
            write_element(element, tag, kind->kind, component_index, number);
            for (const kit::ValueSource &source : kind->values)
                records::element::set_value(element, source.element_slot,
                                            chosen.entry(source.values_entry));
        }

        *element_index = index;
        return 1;
    });
}
