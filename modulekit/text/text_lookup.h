// The module's texts in the user's language: string resources numbered
// language code x 1000 + text offset.
#pragma once

#include <cstdint>
#include <string_view>

namespace dovrel::text {

// Text offsets, the same in every language.
enum Offset : uint16_t {
    FamilyPiece = 0,        // "PCapacitors;"
    StandardPiece = 1,      // variant 0 of the catalogue
    PolarizedPiece = 2,     // variant 1
    VariablePiece = 3,      // variant 2
    CapacitanceName = 10,
    CapacitanceUnit = 11,
    MaxVoltageName = 12,
    MaxVoltageUnit = 13,
    PositionName = 14,
    PositionUnit = 15,
    SeriesName = 16,
    SeriesUnit = 17,
    ControlUnit = 100,      // TypeCompoVisual's unit label
    DestroyedLeadIn = 112,  // before the component's name
    DestroyedVoltage = 113, // after the name: over-voltage
    DestroyedPolarity = 114 // after the name: reverse polarity
};

inline constexpr uint16_t english = 9;
inline constexpr size_t max_text_length = 1023;

bool is_known_language(uint16_t code) noexcept;

// The text at `offset` in `language` (English for a code that is not one
// of the thirteen); an offset without a text gives an empty text. The
// module's current language is frame/current_text.h's.
std::u16string_view lookup_in(uint16_t language, uint16_t offset) noexcept;

} // namespace dovrel::text
