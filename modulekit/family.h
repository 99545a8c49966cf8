// A family of parts is one table of constants and functions, filled by the
// family's folder and read by the kit's 19 exports. The exports do the
// boundary, the lock, the language store and the index and capacity checks;
// what differs between families is here. A family's functions run inside
// an export, under its lock where the export takes one (the header of each
// export says which), and may use the kit's pieces (records/, text/,
// conversion/, series/, frame/current_text.h, frame/error_report.h); they
// never see the lock, the boundary or an extern "C".
//
// The family folder defines the one table, `dovrel::kit::family`, and
// holds the data files texts.tsv (the texts in every language, numbered by
// text offset) and bitmaps.txt (the pictures IMAG1 ... IMAGn). The table
// is defined either in a header of the folder, family_table.h, as
// `constexpr Family family{...}` in namespace dovrel::kit (the exports are
// then compiled with it: the family's step inlines into CalCompo), or in
// one of its .cpp files as `const Family family{...}`.
//
// Every hook may be null; the default of each is written beside it. A
// field added to the table has a default, so that a family written for
// an earlier table builds unchanged (docs/compatibility.md).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "step/step_arrays.h"
#include "step/step_context.h"

// The offsets of the family's English texts, listed from its texts.tsv by
// the module's build.
#if __has_include("dovrel_family_texts.h")
#include "dovrel_family_texts.h"
#endif

namespace dovrel::kit {

// Not defined: a call of it in the constant evaluation of a table is
// the build error of a text offset that the family's texts.tsv has no
// English text for (every language falls back on English).
void error_texts_tsv_has_no_english_text_at_this_offset(uint16_t offset);

// Whether the family's texts.tsv has an English text at `offset`; true
// where the module's build has not listed them (a program that includes
// this header without being a module).
consteval bool has_english_text(uint16_t offset)
{
#if __has_include("dovrel_family_texts.h")
    for (const uint16_t present : family_texts::fallback_offsets)
        if (present == offset) return true;
    return false;
#else
    (void)offset;
    return true;
#endif
}

// A text offset that a table names, checked at build time against the
// family's texts.tsv.
class TextOffset {
public:
    constexpr TextOffset() = default;
    consteval TextOffset(uint16_t offset) : offset_(offset)
    {
        if (!has_english_text(offset)) error_texts_tsv_has_no_english_text_at_this_offset(offset);
    }
    constexpr operator uint16_t() const { return offset_; }

private:
    uint16_t offset_ = 0;
};

// A list of text offsets that a table names (the catalogue's pieces),
// each checked as TextOffset is.
class TextOffsetList {
public:
    constexpr TextOffsetList() = default;
    consteval TextOffsetList(std::span<const uint16_t> offsets) : offsets_(offsets)
    {
        for (const uint16_t offset : offsets)
            if (!has_english_text(offset))
                error_texts_tsv_has_no_english_text_at_this_offset(offset);
    }
    template <size_t N>
    consteval TextOffsetList(const std::array<uint16_t, N> &offsets)
        : TextOffsetList(std::span<const uint16_t>(offsets))
    {
    }

    constexpr size_t size() const { return offsets_.size(); }
    constexpr uint16_t operator[](size_t i) const { return offsets_[i]; }
    constexpr auto begin() const { return offsets_.begin(); }
    constexpr auto end() const { return offsets_.end(); }
    constexpr std::span<const uint16_t> subspan(size_t from) const
    {
        return offsets_.subspan(from);
    }

private:
    std::span<const uint16_t> offsets_;
};

// One parameter descriptor of GetValCompo: the name, the type letters with
// the default (never translated, ending in ";"), then the unit.
struct ParameterDescriptor {
    TextOffset name;                      // the text ends in ";"
    std::u16string_view type_and_default; // e.g. u"ft10µ;"
    TextOffset unit;                      // the text ends in ";"
    bool every_variant;                   // else only for `variant`
    int32_t variant;
};

// A pin's place on the symbol, in symbol cells. The component record has
// room for max_pins.
struct PinPlace {
    int16_t x, y;
};
inline constexpr size_t max_pins = std::size(dovrel_component{}.Pins);

// The symbol's pins, at most max_pins: a table with more does not build.
class PinList {
public:
    constexpr PinList() = default;
    template <size_t N>
    constexpr PinList(const std::array<PinPlace, N> &pins) : pins_(pins)
    {
        static_assert(N <= max_pins, "a family has at most max_pins pins: the component "
                                     "record holds no more");
    }
    template <size_t N>
    constexpr PinList(const PinPlace (&pins)[N]) : pins_(pins)
    {
        static_assert(N <= max_pins, "a family has at most max_pins pins: the component "
                                     "record holds no more");
    }
    // A span's length is not known when the table is built: the kit sets
    // the first max_pins.
    constexpr PinList(std::span<const PinPlace> pins) : pins_(pins) {}

    constexpr size_t size() const { return pins_.size(); }
    constexpr const PinPlace &operator[](size_t i) const { return pins_[i]; }
    constexpr auto begin() const { return pins_.begin(); }
    constexpr auto end() const { return pins_.end(); }

private:
    std::span<const PinPlace> pins_;
};

// Where a solver element's value slot is taken from: entry `values_entry`
// of the values array (entry 0 the variant, entry k + 1 parameter slot k).
struct ValueSource {
    uint8_t element_slot;
    uint8_t values_entry;
};

// The element that one variant becomes.
struct ElementKind {
    double variant;        // entry 0 of the values array that selects it
    uint16_t kind;         // the element's kind
    bool component_tag;    // the tag is the component record's own ...
    uint32_t tag;          // ... or this one
    std::span<const ValueSource> values;
};

// One destruction that a solver step finds: the phrase's text offset and
// the magnitude that the message shows.
struct Destruction {
    uint16_t phrase;
    double magnitude;
};
inline constexpr size_t max_destructions = 2;

// The module's identity texts (ASCII), as Identity hands them out.
struct IdentityTexts {
    std::string_view description;
    std::string_view author_initials;
    std::string_view version;
    std::string_view web_address;
    std::string_view module_name;
};

struct Family {
    // The module's file name as its error texts name it ("Dovrel.dll").
    // The host's buffer holds 45 units of text: with more than 10 here
    // the longest texts lose their ends.
    std::u16string_view file_name;
    IdentityTexts identity;

    // GetCompo: the text offsets of the catalogue's pieces, in order (the
    // family, then one per variant, each text ending in ";").
    TextOffsetList catalogue_pieces;
    // GetValCompo: the descriptors, in order.
    std::span<const ParameterDescriptor> descriptors;
    // GetTypOp's and RInCompo's constant answers.
    uint16_t operating_type;
    int32_t internal_resistance_answer;

    // CtlValCompo, with the lock held, the language stored and both
    // conversion functions found: checks the value list in place (the
    // buffer holds capacity + 1 units). Null: the list is returned
    // unchanged after the kit's own checks.
    void (*check_values)(char16_t *list, int32_t capacity, int32_t variant,
                         const conversion::StrToStrVix &normalise,
                         const conversion::StrVixToFloat &value_of) = nullptr;

    // The symbol: variants below `symbol_variants` have one of this size
    // with these pins (in the order the host may rely on); the name prefix
    // of a placed part (at most DOVREL_NAME_PREFIX_UNITS units).
    uint16_t symbol_variants;
    int16_t symbol_width;
    int16_t symbol_height;
    PinList pins;
    std::u16string_view name_prefix;

    // InitParCompo: the element of each recognised variant; a variant
    // without an entry gets an element with its values zeroed only.
    std::span<const ElementKind> element_kinds;

    // CalCompo: the kind of element that steps (any other is the error
    // "RNumCompo, error = 8") and its current at a step, in modes 1, 2
    // and 5 (`StepContext` says which, and whether a mode 5 call checks
    // a step already evaluated). Null `step` (and null `step_current`):
    // the module evaluates no element, and CalCompo answers every element
    // with error 8.
    //
    // The hooks of the first table (marked deprecated) are still called
    // when the ones that replace them are null; they stay in their
    // places, since a table's fields are named in this order.
    uint16_t stepping_kind = 0;
    StepCurrent (*step)(const StepContext &call) = nullptr;
    // Told neither the mode nor the stored current: an element that
    // integrates over a step cannot be right with it.
    [[deprecated("set `step`, which is told the call's mode")]]
    StepCurrent (*step_current)(const dovrel_element *element, const StepArrays &arrays,
                                double step_length) = nullptr;

    // The destructions that a checking step (mode 5) finds, given the
    // step's current, named in the message after the text at
    // `destroyed_lead_in`. Null: none.
    size_t (*destructions_at)(const StepContext &call, double current,
                              Destruction (&found)[max_destructions]) = nullptr;
    [[deprecated("set `destructions_at`, which is given the step's current")]]
    size_t (*destructions)(const dovrel_element *element, const StepArrays &arrays,
                           Destruction (&found)[max_destructions]) = nullptr;
    TextOffset destroyed_lead_in = {};

    // CalOpera, with the record reset: the element's operating values.
    // With `remembers_current` the module keeps each element's last step
    // current for it (OperatingContext::last_current). Null: the record
    // stays reset.
    void (*report_operating_values)(const OperatingContext &call) = nullptr;
    bool remembers_current = false;
    [[deprecated("set `report_operating_values`, which may read the last current")]]
    void (*operating_values)(const dovrel_element *element, dovrel_op_values *record) = nullptr;

    // TypeCompoVisual (optional, null: never a control), on the module's
    // own copy of the component, without the lock: fills the control
    // description and returns the export's result.
    uint8_t (*describe_control)(const dovrel_component *component,
                                dovrel_control *control) = nullptr;

    // PrintCompo: the heading line is prefix, the first piece's name,
    // suffix.
    std::u16string_view listing_heading_prefix;
    std::u16string_view listing_heading_suffix;
};

} // namespace dovrel::kit

// The module's family, defined in one of the family folder's .cpp files;
// a family whose table is a constant in its family_table.h has it from
// there (the exports include it through exports/the_family.h).
#if !__has_include("family_table.h")
namespace dovrel::kit {
extern const Family family;
} // namespace dovrel::kit
#endif
