#pragma once
// The settings the painters share, and their passage to and from a settings array.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tinctor3 {

struct PaintSettings {
  double penSize = 1;
  std::int32_t penColor = 0;
  std::int32_t penAlpha = 255;
  std::int32_t brushType = 0;
  std::int32_t brushColor1 = 0xFFFFFF;
  std::int32_t brushAlpha1 = 255;
  std::int32_t brushColor2 = 0;
  std::int32_t brushAlpha2 = 255;
  std::u16string brushTexturePath;
  std::int32_t brushTextureAlpha = 255;
  std::int32_t alphaMode = 0;

  bool operator==(const PaintSettings&) const = default;
};

// A versioned byte layout: "ZTP" and the version, the numbers little-endian, the texture path as
// a count of UTF-16 units and the units.
std::vector<std::uint8_t> Serialize(const PaintSettings& settings);
// Nothing for bytes of another layout, version or length.
std::optional<PaintSettings> Deserialize(const std::uint8_t* data, std::size_t size);

}  // namespace tinctor3
