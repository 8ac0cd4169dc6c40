#pragma once
// The hatch patterns of brush types 4009 + h: 53 tiles of 8 x 8, their first six the horizontal,
// vertical, two diagonal, cross and diagonal-cross hatches.

#include <array>
#include <cstdint>

namespace tinctor3 {

inline constexpr int kHatchPatterns = 53;

// Row y of pattern h; bit 7 is the leftmost pixel, a set bit takes colour 1.
using HatchTile = std::array<std::uint8_t, 8>;
const HatchTile& Hatch(int h);

}  // namespace tinctor3
