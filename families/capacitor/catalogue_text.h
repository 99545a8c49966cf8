// The pieces of the family's catalogue text, in order: the family, then
// one piece per variant, each ending in ";".
#pragma once

#include <array>
#include <cstdint>

#include "text/text_lookup.h"

namespace dovrel::catalogue {

inline constexpr std::array<uint16_t, 4> catalogue_pieces{
    text::FamilyPiece, text::StandardPiece, text::PolarizedPiece, text::VariablePiece};

} // namespace dovrel::catalogue
