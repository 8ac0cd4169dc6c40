#pragma once
// How the sectors of the data track are laid out in an image file, and the layouts images use.

#include <cstdint>

struct SectorGeometry {
  std::int32_t rawSectorSize = 1;  // bytes per sector in the file
  std::int32_t skipBefore = 0;     // bytes of each sector before its user data
  std::int32_t userDataSize = 0;   // bytes of user data per sector, delivered to the caller
  std::int32_t skipAfter = 0;      // bytes of each sector after its user data

  bool operator==(const SectorGeometry&) const = default;
};

// The value an object starts with, before any probe has decided a layout.
inline constexpr SectorGeometry kUnsetGeometry{1, 0, 0, 0};
inline constexpr SectorGeometry kPlainGeometry{2048, 0, 2048, 0};
inline constexpr SectorGeometry kMode1RawGeometry{2352, 16, 2048, 288};
inline constexpr SectorGeometry kMode2Form1RawGeometry{2352, 24, 2048, 280};
inline constexpr SectorGeometry kMode2Geometry2336{2336, 8, 2048, 280};
inline constexpr SectorGeometry kMode1SubchannelGeometry{2448, 16, 2048, 384};
inline constexpr SectorGeometry kRawAudioGeometry{2352, 0, 2352, 0};
