// Field accessors of the host's records, at the offsets of the public
// layouts in dovrel/dovrel.h, each taking its own record's type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dovrel/dovrel.h"
#include "records/field.h"

namespace dovrel::records {

namespace component {
// load and store copy sizeof(Type) bytes, so the Type given for a field must have exactly the
// width of the record's member. A wider one would read, or overwrite, the start of whatever
// follows it.
DOVREL_RECORD_FIELD(tag, uint32_t, dovrel_component, CompoTag)
DOVREL_RECORD_FIELD(variant, uint16_t, dovrel_component, CompoVariant)
DOVREL_RECORD_FIELD(symbol_width, int16_t, dovrel_component, SymbolWidth)
DOVREL_RECORD_FIELD(symbol_height, int16_t, dovrel_component, SymbolHeight)
DOVREL_RECORD_FIELD(number, uint16_t, dovrel_component, CompoNumber)
DOVREL_RECORD_FIELD(pin_count, int16_t, dovrel_component, PinCount)

inline constexpr size_t name_prefix_offset = offsetof(dovrel_component, NamePrefix);
// A byte offset from the start of the record, so it may only be added to an unsigned char pointer,
// as both pin overloads do.
inline constexpr size_t pins_offset = offsetof(dovrel_component, Pins);
inline constexpr size_t param_texts_offset = offsetof(dovrel_component, ParamTexts);
// Distance in bytes from one slot to the next: 16 units of 2 bytes give 32, so slot 2 starts 64
// bytes after param_texts_offset.
inline constexpr size_t param_slot_bytes = DOVREL_PARAM_SLOT_UNITS * sizeof(char16_t);

// The index counts units and is scaled to bytes here. It is not checked: the caller keeps it below
// DOVREL_NAME_PREFIX_UNITS, as component_name does with its loop bound.
inline char16_t name_prefix_unit(const dovrel_component *record, size_t i) noexcept
{
    return load<char16_t>(record, name_prefix_offset + i * sizeof(char16_t));
}
inline void set_name_prefix_unit(dovrel_component *record, size_t i, char16_t unit) noexcept
{
    store<char16_t>(record, name_prefix_offset + i * sizeof(char16_t), unit);
}
// Neither index is checked. Slots lie back to back, so i = 16 in slot 0 gives byte 32, which is
// unit 0 of slot 1, not an error.
inline char16_t param_unit(const dovrel_component *record, size_t slot, size_t i) noexcept
{
    return load<char16_t>(record, param_texts_offset + slot * param_slot_bytes +
                                      i * sizeof(char16_t));
}
// Copies the text of parameter slot `slot` (its units up to the first zero,
// at most 16) into `out`, which must hold 17 units, and terminates it. A
// slot that fills all 16 units has no zero of its own.
inline constexpr size_t param_text_buffer_units = DOVREL_PARAM_SLOT_UNITS + 1;
inline size_t copy_param_text(const dovrel_component *record, size_t slot,
                              char16_t *out) noexcept
{
    size_t length = 0;
    // The bound ends the loop for a full slot; without it the copy would run on into the next
    // slot's text.
    for (; length < DOVREL_PARAM_SLOT_UNITS; ++length) {
        const char16_t unit = param_unit(record, slot, length);
        if (unit == u'\0') break;
        out[length] = unit;
    }
    // Length is at most 16 here, so the zero lands at out[16] at the latest, which is why the
    // buffer needs a 17th unit. The returned length leaves the zero out.
    out[length] = u'\0';
    return length;
}

// Pin i of the record, which may lie at any alignment: its fields are read
// and written through the pin accessors only.
inline const dovrel_pin *pin(const dovrel_component *record, size_t i) noexcept
{
    // The cast to unsigned char makes the offsets count bytes. Index i is not compared with
    // pin_count, so the caller bounds it. The result is an address to hand to the pin accessors;
    // reading a member through it directly would assume an alignment the record need not have.
    return reinterpret_cast<const dovrel_pin *>(reinterpret_cast<const unsigned char *>(record) +
                                                pins_offset + i * sizeof(dovrel_pin));
}
inline dovrel_pin *pin(dovrel_component *record, size_t i) noexcept
{
    return reinterpret_cast<dovrel_pin *>(reinterpret_cast<unsigned char *>(record) +
                                          pins_offset + i * sizeof(dovrel_pin));
}
} // namespace component

namespace pin {
// These take the pointer that component::pin returns and copy bytes, so an odd address is fine.
DOVREL_RECORD_FIELD(x, int16_t, dovrel_pin, PinX)
DOVREL_RECORD_FIELD(y, int16_t, dovrel_pin, PinY)
DOVREL_RECORD_FIELD(flag, uint8_t, dovrel_pin, PinFlag)
} // namespace pin

namespace element {
DOVREL_RECORD_FIELD(tag, uint32_t, dovrel_element, ElemTag)
DOVREL_RECORD_FIELD(kind, uint16_t, dovrel_element, ElemKind)
DOVREL_RECORD_FIELD(compo_index, int32_t, dovrel_element, ElemCompoIndex)
DOVREL_RECORD_FIELD(aux, uint32_t, dovrel_element, ElemAux)
DOVREL_RECORD_FIELD(number, uint16_t, dovrel_element, ElemNumber)
DOVREL_RECORD_FIELD(entry_count, uint16_t, dovrel_element, ElemEntryCount)
DOVREL_RECORD_FIELD(entry_a_tag, uint32_t, dovrel_element, EntryATag)
DOVREL_RECORD_FIELD(entry_a_number, uint16_t, dovrel_element, EntryANumber)
DOVREL_RECORD_FIELD(entry_a_flag, uint8_t, dovrel_element, EntryAFlag)
DOVREL_RECORD_FIELD(entry_b_tag, uint32_t, dovrel_element, EntryBTag)
DOVREL_RECORD_FIELD(entry_b_number, uint16_t, dovrel_element, EntryBNumber)
DOVREL_RECORD_FIELD(entry_b_flag, uint8_t, dovrel_element, EntryBFlag)
DOVREL_RECORD_FIELD(aux_a, uint16_t, dovrel_element, ElemAuxA)
DOVREL_RECORD_FIELD(aux_b, uint16_t, dovrel_element, ElemAuxB)

inline constexpr size_t values_offset = offsetof(dovrel_element, ElemValues);

// Slot is an index into ElemValues, not a byte offset: slot 3 is read 24 bytes after
// values_offset. It is not checked against the array's length.
inline double value(const dovrel_element *record, size_t slot) noexcept
{
    return load<double>(record, values_offset + slot * sizeof(double));
}
inline void set_value(dovrel_element *record, size_t slot, double v) noexcept
{
    store<double>(record, values_offset + slot * sizeof(double), v);
}
} // namespace element

namespace module_entry {
DOVREL_RECORD_FIELD(handle, uint64_t, dovrel_module_entry, EntryHandle)
inline constexpr size_t name_units = sizeof(dovrel_module_entry::EntryName) / sizeof(uint16_t);
// Reads one unit and looks for no zero, so a caller collecting the name must itself stop at
// name_units.
inline char16_t name_unit(const dovrel_module_entry *record, size_t i) noexcept
{
    return load<char16_t>(record, offsetof(dovrel_module_entry, EntryName) + i * sizeof(char16_t));
}
} // namespace module_entry

namespace op_values {
DOVREL_RECORD_FIELD(aux_word, uint16_t, dovrel_op_values, OpAuxWord)
DOVREL_RECORD_FIELD(aux_value_a, uint64_t, dovrel_op_values, OpAuxValueA)
DOVREL_RECORD_FIELD(aux_long_a, int32_t, dovrel_op_values, OpAuxLongA)
DOVREL_RECORD_FIELD(aux_value_b, uint64_t, dovrel_op_values, OpAuxValueB)
DOVREL_RECORD_FIELD(aux_long_b, int32_t, dovrel_op_values, OpAuxLongB)
inline constexpr size_t slots = sizeof(dovrel_op_values::OpValues) / sizeof(double);
// Slot must be below slots, which follows the size of OpValues in the public layout; a larger one
// would write past the array.
inline void set_value(dovrel_op_values *record, size_t slot, double v) noexcept
{
    store<double>(record, offsetof(dovrel_op_values, OpValues) + slot * sizeof(double), v);
}
} // namespace op_values

namespace control {
DOVREL_RECORD_FIELD(min, double, dovrel_control, ControlMin)
DOVREL_RECORD_FIELD(max, double, dovrel_control, ControlMax)
DOVREL_RECORD_FIELD(colour, uint32_t, dovrel_control, ControlColour)
DOVREL_RECORD_FIELD(position, int32_t, dovrel_control, ControlPosition)
DOVREL_RECORD_FIELD(aux, uint64_t, dovrel_control, ControlAux)
DOVREL_RECORD_FIELD(code, uint16_t, dovrel_control, ControlCode)
DOVREL_RECORD_FIELD(flag_a, uint8_t, dovrel_control, ControlFlagA)
DOVREL_RECORD_FIELD(flag_b, uint8_t, dovrel_control, ControlFlagB)
inline constexpr size_t unit_units = DOVREL_CONTROL_UNIT_UNITS;
// Writes a single unit and adds no terminator; i must stay below unit_units.
inline void set_unit_unit(dovrel_control *record, size_t i, char16_t unit) noexcept
{
    store<char16_t>(record, offsetof(dovrel_control, ControlUnit) + i * sizeof(char16_t), unit);
}
} // namespace control

} // namespace dovrel::records
