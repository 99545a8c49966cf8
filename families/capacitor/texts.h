// The capacitor family's vocabulary inside the module: its text offsets
// (texts.tsv, the same in every language) and its element's value slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dovrel::capacitor {

enum TextOffset : uint16_t {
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

// The solver element's value slots.
enum ElementSlot : uint8_t { CapacitanceSlot = 0, MaxVoltageSlot = 1, PositionSlot = 2 };

} // namespace dovrel::capacitor
