/*
 * Converts BMP file bytes to 32-bit pixel words and back, without keeping any state between calls.
 * Decode goes through the file in order: headers, channel masks, palette, then rows. Each part is
 * checked against the file size before it is read, so the pixel loop needs no bounds checks on its
 * source. Rows stored bottom-up are turned over on the way in, and Encode turns them over again on
 * the way out. Numbers are put together byte by byte, so their alignment in the file doesn't
 * matter.
 */
#include "platform/vcl/rtl/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace bmp {
namespace {

// Limits the decoded picture to 67,108,864 pixels, which is 256 MiB of words, however large a size
// the header claims.
constexpr std::int64_t kMaxPixels = 64 * 1024 * 1024;

// The top byte is widened to unsigned first, as shifting a value of 0x80 or more by 24 would
// overflow an int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::uint32_t Word(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}

// A channel given by a bit mask, scaled to 0..255.
int Channel(std::uint32_t value, std::uint32_t mask) {
  // An absent channel reads as 0; going on would divide by zero.
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t bits = (value & mask) >> shift;
  const std::uint32_t max = mask >> shift;
  // With mask 0x7C00 the shift is 10 and max is 31, so the value 0x4000 has bits 16 and gives 16 *
  // 255 / 31 = 131.
  return static_cast<int>(bits * 255 / max);
}

}  // namespace

std::optional<Pixels> Decode(const std::uint8_t* data, std::size_t size) {
  // 26 bytes are the 14-byte file header and the smallest info header of 12.
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const std::uint32_t offBits = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  if (headerSize < 12 || 14 + std::size_t(headerSize) > size) return std::nullopt;
  std::int64_t width, height;
  int bitCount;
  std::uint32_t compression = 0, colorsUsed = 0;
  if (headerSize == 12) {
    // The 12-byte header stores 16-bit sizes, and the height is read as signed so that a negative
    // one means top-down here too.
    width = U16(data + 18), height = static_cast<std::int16_t>(U16(data + 20)), bitCount = U16(data + 24);
  } else {
    if (size < 54) return std::nullopt;
    width = static_cast<std::int32_t>(U32(data + 18));
    height = static_cast<std::int32_t>(U32(data + 22));
    bitCount = U16(data + 28);
    compression = U32(data + 30);
    colorsUsed = U32(data + 46);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // The 64-bit type matters: negating the lowest 32-bit height and multiplying two 32-bit sizes
  // both fit.
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return std::nullopt;
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == 3 && (bitCount == 16 || bitCount == 32)) {
    // Headers of 52 bytes or more contain the masks at offset 54; with a shorter one they follow
    // the header.
    const std::size_t at = headerSize >= 52 ? 14 + 40 : 14 + headerSize;
    if (at + 12 > size) return std::nullopt;
    for (int i = 0; i < 3; ++i) masks[i] = U32(data + at + 4 * i);
  } else if (compression != 0) {
    return std::nullopt;
  }
  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) return std::nullopt;
    // A count of zero stands for the full palette, 16 entries at 4 bits. A larger claim is cut to
    // 256.
    const std::size_t count = colorsUsed ? std::min<std::size_t>(colorsUsed, 256) : (std::size_t{1} << bitCount);
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    const std::size_t at = 14 + headerSize;
    if (at + count * entry > size) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = data + at + i * entry;
      palette.push_back(Word(p[2], p[1], p[0]));
    }
  } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return std::nullopt;
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16 bytes.
  const std::size_t stride = static_cast<std::size_t>((width * bitCount + 31) / 32 * 4);
  // offBits is tested first so that the subtraction can't wrap around.
  if (offBits > size || stride * static_cast<std::size_t>(height) > size - offBits) return std::nullopt;
  Pixels image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.words.resize(static_cast<std::size_t>(width * height));
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* source = data + offBits + static_cast<std::size_t>(row) * stride;
    const int y = static_cast<int>(topDown ? row : height - 1 - row);
    std::uint32_t* out = image.words.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::int64_t x = 0; x < width; ++x) {
      switch (bitCount) {
        case 32:
          if (compression == 3) {
            const std::uint32_t v = U32(source + x * 4);
            out[x] = Word(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
          } else {
            // Copies all four bytes, so the fourth survives, whereas the masked path leaves it 0.
            std::memcpy(&out[x], source + x * 4, 4);
          }
          break;
        case 24:
          out[x] = Word(source[x * 3 + 2], source[x * 3 + 1], source[x * 3]);
          break;
        case 16: {
          const std::uint32_t v = U16(source + x * 2);
          out[x] = Word(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
          break;
        }
        default: {
          const std::int64_t bit = x * bitCount;
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0.
          const int shift = static_cast<int>(8 - bitCount - bit % 8);
          const std::size_t index = (source[bit / 8] >> shift) & ((1 << bitCount) - 1);
          // The palette may be shorter than the index range; an index past its end gives black.
          out[x] = index < palette.size() ? palette[index] : 0;
        }
      }
    }
  }
  return image;
}

// Source pixels take 4 bytes whatever bitCount is; for 24 bits the fourth is dropped.
std::vector<std::uint8_t> Encode(const std::uint8_t* rows, int width, int height, std::size_t stride,
                                 int bitCount) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>((width * bitCount + 31) / 32 * 4);
  const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B'), out.push_back('M');
  Put32(out, 54 + imageSize), Put32(out, 0), Put32(out, 54);
  Put32(out, 40), Put32(out, static_cast<std::uint32_t>(width)), Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1), Put16(out, static_cast<std::uint16_t>(bitCount));
  Put32(out, 0), Put32(out, imageSize), Put32(out, 0), Put32(out, 0), Put32(out, 0), Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
    const std::size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + x * 4;
      out.insert(out.end(), pixel, pixel + (bitCount == 32 ? 4 : 3));
    }
    // Fills the row with zeros up to its padded length: 3 pixels of 24 bits are 9 bytes, stored as
    // 12.
    out.resize(start + rowBytes, 0);
  }
  return out;
}

}  // namespace bmp
