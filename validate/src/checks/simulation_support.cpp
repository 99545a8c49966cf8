/*
 * Builds the arrays for one solver step, hands them to the module's CalCompo and puts into words
 * what the step changed beyond its permission. A caller makes two StepArrays from the same element
 * and voltage, steps one of them, and passes the other to unstated_writes together with the
 * stated_writes of the mode. The stepping, the setters and the comparison all rely on the same
 * entry index for the element's values. evaluates takes the same path with a single trial step,
 * and the two range tables serve the checks that compare whole records.
 */
#include "simulation_support.h"

namespace validate {

namespace {
// Entry 2 of four has neighbours on both sides, so a write to entry 0 or to an adjacent entry
// shows up as a change.
constexpr int32_t value_index = 2;
// One unit more than message_room: at the greatest capacity, 255, the terminator still has unit
// 255.
constexpr size_t message_units = 256;
} // namespace

// The flags stand in the order current, saved, result, status, messages. An unknown mode gets all
// false, so any write in it counts as unstated.
StepWrites stated_writes(uint16_t mode)
{
    switch (mode) {
    case DOVREL_MODE_VOLTAGE:
    case DOVREL_MODE_TRANSIENT: return {true, true, true, false, false};
    case DOVREL_MODE_ZERO_3:
    case DOVREL_MODE_ZERO_4: return {false, false, true, false, false};
    case DOVREL_MODE_CHECKING: return {true, false, true, true, true};
    case DOVREL_MODE_STATUS_ONLY: return {false, false, false, true, false};
    default: return {};
    }
}

const Fields &element_fields()
{
    // The upper ends are exclusive, so bytes 20 to 23, 31 to 35, 43 and 48 to 71 are the ones that
    // must stay as the host left them.
    static const Fields fields = {{0, 20}, {24, 31}, {36, 43}, {44, 48}, {72, sizeof(dovrel_element)}};
    return fields;
}

const Fields &op_values_host_bytes()
{
    // Each range ends where the named field begins, and the last runs to the end of the record.
    static const Fields fields = {
        {offsetof(dovrel_op_values, host66), offsetof(dovrel_op_values, OpAuxValueA)},
        {offsetof(dovrel_op_values, host84), offsetof(dovrel_op_values, OpAuxValueB)},
        {offsetof(dovrel_op_values, host100), sizeof(dovrel_op_values)}};
    return fields;
}

// The component array reaches just as far as the element's component index: index 1 gives two
// equal components, and a negative index gives one. The currents, the saved voltages and the step
// result start with values of their own, which makes a write to them visible.
StepArrays::StepArrays(const dovrel_element &element, double voltage)
    : components_(static_cast<size_t>(std::max(element.ElemCompoIndex, 0)) + 1, [] {
          auto record = filled<dovrel_component>(0);
          record.NamePrefix[0] = u'C';
          record.CompoNumber = 7;
          return record;
      }()),
      elements_(1, element), voltages_(4, voltage), previous_(4, 1.0), currents_(4, 777.0),
      saved_(4, 888.0), settings_(20, 0.0), messages_(message_units, message_fill)
{
    messages_.put(u"ab");
}

void StepArrays::set_entries(double voltage, double previous, double current)
{
    voltages_[value_index] = voltage;
    previous_[value_index] = previous;
    currents_[value_index] = current;
}

double StepArrays::current() const { return currents_[value_index]; }

uint8_t StepArrays::step(Context &context, uint16_t mode, int32_t message_capacity, int32_t element_index,
                         uint16_t language, double step_length)
{
    // The arrays keep what the step wrote, so another step on the same object continues from
    // there. The capacity is capped at 255 so that the terminator stays inside the buffer.
    return context.module().CalCompo(
        mode, components_.variable(), elements_.variable(), language, 0, element_index, currents_.variable(),
        saved_.variable(), &result_, voltages_.variable(), value_index, previous_.variable(), 0, 0,
        0, step_length, 0, messages_.data(), std::min<int32_t>(message_capacity, message_units - 1), 0,
        &status_, settings_.variable());
}

// The comparison means something only if `before` was built from the same arguments and has not
// been stepped.
std::string StepArrays::unstated_writes(const StepArrays &before, const StepWrites &allowed) const
{
    std::string what;
    const auto note = [&](bool changed, const char *name) {
        if (changed) what += (what.empty() ? "" : ", ") + std::string(name);
    };
    const auto array_changed = [](const hostkit::HostArray<double> &now,
                                  const hostkit::HostArray<double> &then, bool entry_allowed) {
        std::vector<std::byte> a = now.bytes(), b = then.bytes();
        // The entries follow 16 bytes of header, so entry 2 takes bytes 32 to 39. When it may
        // change, it is blanked in both copies and the rest must still match, header included.
        const size_t at = 16 + value_index * sizeof(double);
        if (entry_allowed && a.size() >= at + 8 && b.size() >= at + 8) {
            std::fill(a.begin() + at, a.begin() + at + 8, std::byte{0});
            std::fill(b.begin() + at, b.begin() + at + 8, std::byte{0});
        }
        return a != b;
    };
    note(components_.bytes() != before.components_.bytes(), "the component array");
    note(elements_.bytes() != before.elements_.bytes(), "the element array");
    note(array_changed(voltages_, before.voltages_, false), "the voltage array");
    note(array_changed(previous_, before.previous_, false), "the previous voltage array");
    note(array_changed(settings_, before.settings_, false), "the settings array");
    note(array_changed(currents_, before.currents_, allowed.current), "the current array");
    note(array_changed(saved_, before.saved_, allowed.saved), "the saved voltage array");
    // Comparing bytes treats an unchanged NaN as equal and tells -0.0 from 0.0.
    note(!allowed.result && std::memcmp(&result_, &before.result_, sizeof result_) != 0, "the step result");
    note(!allowed.status && status_ != before.status_, "the status word");
    note(!allowed.messages && messages_.contents() != before.messages_.contents(), "the message buffer");
    return what;
}

std::string StepArrays::digest() const
{
    // The components, the elements and the message buffer are not part of the digest, so equal
    // digests say nothing about them.
    std::string out;
    for (const auto *array : {&voltages_, &previous_, &currents_, &saved_, &settings_}) {
        const std::vector<std::byte> bytes = array->bytes();
        out.append(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }
    out.append(reinterpret_cast<const char *>(&result_), sizeof result_);
    out.append(reinterpret_cast<const char *>(&status_), sizeof status_);
    return out;
}

bool evaluates(Context &context, hostkit::ErrorWindow &window, const dovrel_element &element)
{
    // The trial runs on arrays of its own, but it empties the shared window and may leave a report
    // in it. Callers therefore clear the window before the call they want to judge.
    StepArrays arrays(element, 5.0);
    window.clear();
    return arrays.step(context, DOVREL_MODE_TRANSIENT, 200) == 0 && window.texts().empty();
}

} // namespace validate
