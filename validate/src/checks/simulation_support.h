// The host's side of a solver step: the arrays CalCompo reads and writes,
// which of them each analysis mode may write, and which elements the
// module evaluates.
#pragma once

#include <string>

#include "host_support.h"
#include "hostkit/guarded_buffer.h"

namespace validate {

// What a step may write besides nothing: the current entry, the saved
// voltage entry, the step result, the status word, the message text (only
// by appending).
struct StepWrites {
    bool current = false, saved = false, result = false, status = false, messages = false;
};
StepWrites stated_writes(uint16_t mode);

// The bytes of an element that InitParCompo may write.
const Fields &element_fields();
// The bytes of an operating values record that are the host's.
const Fields &op_values_host_bytes();

class StepArrays {
public:
    // A one-element table holding `element`, its component, and arrays of
    // four entries of which entry 2 is this element's; the voltage array
    // holds `voltage`, the message buffer "ab".
    StepArrays(const dovrel_element &element, double voltage);
    uint8_t step(Context &context, uint16_t mode, int32_t message_capacity, int32_t element_index = 0,
                 uint16_t language = DOVREL_LANGUAGE_ENGLISH, double step_length = 1e-3);
    // The element's entries of the voltage, previous voltage and current
    // arrays, as a host sets them before a step.
    void set_entries(double voltage, double previous, double current);
    double current() const;
    // What differs from `before` beyond `allowed`, in words ("" for none).
    std::string unstated_writes(const StepArrays &before, const StepWrites &allowed) const;
    std::u16string message_text() const { return messages_.text(); }
    // Puts `text` into the message buffer in place of "ab".
    void set_message(std::u16string_view text)
    {
        for (size_t i = 0; i < messages_.size(); ++i) messages_[i] = message_fill;
        messages_.put(text);
    }
    static constexpr char16_t message_fill = u'\xFFFE';
    static constexpr int32_t message_room = 255; // the greatest capacity the buffer serves
    // The arrays, the step result and the status word as bytes.
    std::string digest() const;
    // Nothing written at or behind unit capacity + 1 of the message buffer.
    bool message_untouched_past(int32_t capacity) const { return messages_.untouched_from(static_cast<size_t>(capacity) + 1); }

private:
    hostkit::HostArray<dovrel_component> components_;
    hostkit::HostArray<dovrel_element> elements_;
    hostkit::HostArray<double> voltages_, previous_, currents_, saved_, settings_;
    double result_ = 999.0;
    uint16_t status_ = 0x7777;
    hostkit::Guarded<dovrel_char> messages_;
};

// Whether the module evaluates `element` itself: a step in mode 2 returns
// 0 without a report.
bool evaluates(Context &context, hostkit::ErrorWindow &window, const dovrel_element &element);

} // namespace validate
