// Sun raster: read with 1, 8, 24 and 32 bits a pixel, with or without a colour map, plain or
// byte-run coded, in BGR or RGB order; written as 24-bit BGR without a map.

#include <algorithm>

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/Endian.h"

namespace picra {

namespace {

// The header is eight big-endian 32-bit words: magic, width, height, depth, data length, type, map
// type and map length. DecodeRas does not read the data length at offset 16; it works the size out
// from width, height and depth instead.
constexpr std::size_t kHeaderSize = 32;
constexpr std::uint32_t kMagic = 0x59A66A95;
constexpr std::uint32_t kTypeRle = 2;
constexpr std::uint32_t kTypeRgb = 3;

// The image data, byte-run coded data expanded up to `needed` bytes.
std::optional<Bytes> Expand(const std::uint8_t* data, std::size_t size, std::size_t needed) {
  Bytes out;
  out.reserve(needed);
  for (std::size_t at = 0; at < size && out.size() < needed;) {
    const std::uint8_t b = data[at++];
    // Any byte but 0x80 stands for itself. 80 00 is a literal 0x80, and 80 n v with n above zero
    // is n + 1 copies of v, so 80 04 41 gives five bytes of 41.
    if (b != 0x80) {
      out.push_back(b);
      continue;
    }
    if (at >= size) return std::nullopt;
    const std::size_t n = data[at++];
    if (n == 0) {
      out.push_back(0x80);
      continue;
    }
    if (at >= size) return std::nullopt;
    // The run is clipped to the room left, so damaged counts cannot grow the output past `needed`:
    // with 4 of 6 bytes filled, 80 04 41 adds two.
    out.insert(out.end(), std::min(n + 1, needed - out.size()), data[at++]);
  }
  if (out.size() < needed) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Picture> DecodeRas(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize || Be32(data) != kMagic) return std::nullopt;
  const std::uint32_t depth = Be32(data + 12), type = Be32(data + 20), mapType = Be32(data + 24),
                      mapLength = Be32(data + 28);
  if ((depth != 1 && depth != 8 && depth != 24 && depth != 32) || type > kTypeRgb || mapType > 1) return std::nullopt;
  Picture picture;
  if (!picture.Allocate(Be32(data + 4), Be32(data + 8))) return std::nullopt;
  // The size was checked against the header first, so this subtraction cannot wrap; passing this
  // test in turn keeps `available` below from wrapping.
  if (mapLength > size - kHeaderSize || (mapType == 1 && mapLength % 3 != 0)) return std::nullopt;
  const std::uint8_t* map = data + kHeaderSize;
  // Without a map type the map counts as empty, yet its mapLength bytes are still skipped to reach
  // the image data.
  const std::size_t mapEntries = mapType == 1 ? mapLength / 3 : 0;
  // Rows are padded to whole 16-bit units: 7 pixels of 24 bits are 168 bits, which gives 11 units
  // or 22 bytes.
  const std::size_t lineBytes = ((std::size_t(picture.width) * depth + 15) / 16) * 2;
  const std::size_t needed = lineBytes * std::size_t(picture.height);
  const std::uint8_t* bits = map + mapLength;
  const std::size_t available = size - kHeaderSize - mapLength;
  Bytes expanded;
  if (type == kTypeRle) {
    auto out = Expand(bits, available, needed);
    if (!out) return std::nullopt;
    // `bits` points into `expanded` from here on, so the buffer has to live until the pixel loop
    // is done.
    expanded = std::move(*out);
    bits = expanded.data();
  } else if (available < needed) {
    return std::nullopt;
  }
  const bool rgbOrder = type == kTypeRgb;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* line = bits + std::size_t(y) * lineBytes;
    std::uint8_t* out = picture.Row(y);
    for (int x = 0; x < picture.width; ++x, out += 4) {
      if (depth == 1 || depth == 8) {
        // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
        const unsigned index = depth == 1 ? (line[x / 8] >> (7 - x % 8)) & 1u : line[x];
        if (index < mapEntries) {
          // The map is stored as three planes, all reds, then greens, then blues. With 256
          // entries, index 5 reads bytes 5, 261 and 517.
          out[2] = map[index];
          out[1] = map[mapEntries + index];
          out[0] = map[2 * mapEntries + index];
        } else if (depth == 1) {
          out[0] = out[1] = out[2] = index ? 0 : 255;  // monochrome: set bits are black
        } else if (mapEntries == 0) {
          out[0] = out[1] = out[2] = std::uint8_t(index);
        } else {
          return std::nullopt;
        }
        continue;
      }
      // A 32-bit pixel has its unused byte in front, so the colours start one byte in. out[3] is
      // not written in this loop; the opacity stays as Allocate left it.
      const std::uint8_t* p = line + std::size_t(x) * (depth / 8) + (depth == 32 ? 1 : 0);
      out[0] = rgbOrder ? p[2] : p[0];
      out[1] = p[1];
      out[2] = rgbOrder ? p[0] : p[2];
    }
  }
  return picture;
}

std::optional<Bytes> EncodeRas(const Picture& picture) {
  const std::size_t lineBytes = ((std::size_t(picture.width) * 24 + 15) / 16) * 2;
  Bytes out;
  out.reserve(kHeaderSize + lineBytes * std::size_t(picture.height));
  for (std::uint32_t v : {kMagic, std::uint32_t(picture.width), std::uint32_t(picture.height), 24u,
                          std::uint32_t(lineBytes * std::size_t(picture.height)), 1u, 0u, 0u})
    PutBe32(out, v);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) out.insert(out.end(), row + x * 4, row + x * 4 + 3);
    // Padding to 16 bits needs at most one byte: 7 pixels take 21 bytes and the row 22.
    if (std::size_t(picture.width) * 3 < lineBytes) out.push_back(0);
  }
  return out;
}

}  // namespace picra
