// The resistor family's vocabulary inside the module: its text offsets
// (texts.tsv, the same in every language) and its element's value slots.
#pragma once

#include <cstdint>

namespace resistor {

enum TextOffset : uint16_t {
    FamilyPiece = 0,     // "PResistors;"
    CarbonPiece = 1,     // variant 0 of the catalogue
    MetalPiece = 2,      // variant 1
    ResistanceName = 10,
    ResistanceUnit = 11,
    PowerName = 12,
    PowerUnit = 13,
    SeriesName = 14,
    SeriesUnit = 15,
    DestroyedLeadIn = 20, // before the component's name
    DestroyedPower = 21   // after the name: over-power
};

// The variants, as entry 0 of the values array and CtlValCompo's variant.
inline constexpr int32_t carbon_film = 0;
inline constexpr int32_t metal_film = 1;

// The solver element's value slots: ohms, and watts (0: no limit).
enum ElementSlot : uint8_t { ResistanceSlot = 0, PowerSlot = 1 };

// The one element kind that the host hands back to a module's CalCompo
// (the header names it after the capacitor's polarized variant).
inline constexpr uint16_t evaluated_kind = 1;

} // namespace resistor
