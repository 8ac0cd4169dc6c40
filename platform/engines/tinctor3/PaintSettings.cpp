/*
 * Turns paint settings into a flat byte array and back. Both directions walk the same fixed
 * sequence: magic, pen size, nine 32-bit numbers, then the texture path with its length. Reading
 * yields a complete result or nothing, never partly filled settings.
 */
#include "platform/engines/tinctor3/PaintSettings.h"

#include <cstring>

namespace tinctor3 {

namespace {

constexpr std::uint8_t kMagic[4] = {'Z', 'T', 'P', 1};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  bool U32(std::uint32_t& v) {
    // `at` never passes `size`, so the subtraction cannot wrap around.
    if (size - at < 4) return false;
    v = std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
        std::uint32_t(data[at + 3]) << 24;
    at += 4;
    return true;
  }
  bool I32(std::int32_t& v) {
    std::uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
  }
};

}  // namespace

std::vector<std::uint8_t> Serialize(const PaintSettings& s) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  std::uint64_t size;
  // The double travels as its raw 64 bits, low half first, so it comes back exactly.
  std::memcpy(&size, &s.penSize, 8);
  PutU32(out, std::uint32_t(size));
  PutU32(out, std::uint32_t(size >> 32));
  // This order is the format: Deserialize must list the same fields in the same order.
  for (std::int32_t v : {s.penColor, s.penAlpha, s.brushType, s.brushColor1, s.brushAlpha1, s.brushColor2,
                         s.brushAlpha2, s.brushTextureAlpha, s.alphaMode})
    PutU32(out, std::uint32_t(v));
  PutU32(out, std::uint32_t(s.brushTexturePath.size()));
  for (char16_t c : s.brushTexturePath) {
    out.push_back(std::uint8_t(c));
    out.push_back(std::uint8_t(c >> 8));
  }
  return out;
}

std::optional<PaintSettings> Deserialize(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) return std::nullopt;
  Reader in{data, size, sizeof kMagic};
  PaintSettings s;
  std::uint32_t low, high, length;
  if (!in.U32(low) || !in.U32(high)) return std::nullopt;
  const std::uint64_t bits = std::uint64_t(high) << 32 | low;
  std::memcpy(&s.penSize, &bits, 8);
  for (std::int32_t* v : {&s.penColor, &s.penAlpha, &s.brushType, &s.brushColor1, &s.brushAlpha1, &s.brushColor2,
                          &s.brushAlpha2, &s.brushTextureAlpha, &s.alphaMode})
    if (!in.I32(*v)) return std::nullopt;
  // The rest must match exactly, so trailing bytes fail too and the loop below needs no bounds
  // checks. An empty path makes 4 + 8 + 36 + 4 = 52 bytes in all.
  if (!in.U32(length) || (size - in.at) != std::size_t(length) * 2) return std::nullopt;
  for (std::uint32_t i = 0; i < length; ++i, in.at += 2)
    s.brushTexturePath.push_back(char16_t(data[in.at] | data[in.at + 1] << 8));
  return s;
}

}  // namespace tinctor3
