// ZSoft PCX: read with 1 bit in one plane, 8 bits in one plane (palette at the end, grey without
// one) and 8 bits in three or four planes; written with three planes, run-length coded.

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/Endian.h"

namespace picra {

namespace {

constexpr std::size_t kHeaderSize = 128;

}  // namespace

std::optional<Picture> DecodePcx(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize || data[0] != 0x0A || data[2] != 1) return std::nullopt;
  const int bits = data[3];
  const int planes = data[65];
  const std::size_t lineBytes = Le16(data + 66);
  // The header stores inclusive corners, so 0 to 99 is 100 pixels wide.
  const std::int64_t width = std::int64_t{Le16(data + 8)} - Le16(data + 4) + 1;
  const std::int64_t height = std::int64_t{Le16(data + 10)} - Le16(data + 6) + 1;
  const bool mono = bits == 1 && planes == 1;
  const bool indexed = bits == 8 && planes == 1;
  const bool rgb = bits == 8 && (planes == 3 || planes == 4);
  if (!(mono || indexed || rgb)) return std::nullopt;
  Picture picture;
  // Makes sure that a line holds all its pixels, which the unchecked scan indexes below rely on:
  // 10 pixels at 1 bit need 2 bytes.
  if (!picture.Allocate(width, height) || lineBytes * 8 < std::size_t(width) * bits) return std::nullopt;

  std::size_t end = size;
  const std::uint8_t* palette = nullptr;
  // The palette is the last 768 bytes, announced by 0x0C just before. Moving end keeps the run
  // decoder from reading it as pixels.
  if (indexed && size >= kHeaderSize + 769 && data[size - 769] == 0x0C) {
    palette = data + size - 768;
    end = size - 769;
  }
  // One scan holds a row of every plane, one plane after the other.
  const std::size_t scanBytes = lineBytes * std::size_t(planes);
  Bytes scan(scanBytes);
  std::size_t at = kHeaderSize;
  std::size_t run = 0;
  std::uint8_t value = 0;
  for (int y = 0; y < picture.height; ++y) {
    // Runs may go on from one line into the next.
    for (std::size_t i = 0; i < scanBytes; ++i) {
      if (run == 0) {
        if (at >= end) return std::nullopt;
        const std::uint8_t b = data[at++];
        // Two set top bits mark a run whose length is in the low six: 0xC5 0x20 gives five bytes
        // of 0x20. Other bytes stand for themselves.
        if ((b & 0xC0) == 0xC0) {
          if (at >= end) return std::nullopt;
          run = b & 0x3F;
          value = data[at++];
          // An empty run fills nothing, so --i cancels the loop's increment and the same place is
          // tried again. At i = 0 the unsigned index wraps and comes back to 0.
          if (run == 0) {
            --i;
            continue;
          }
        } else {
          run = 1;
          value = b;
        }
      }
      scan[i] = value;
      --run;
    }
    std::uint8_t* out = picture.Row(y);
    for (int x = 0; x < picture.width; ++x, out += 4) {
      if (mono) {
        // The highest bit is the leftmost pixel: x = 10 is bit 5 of byte 1.
        const std::uint8_t level = (scan[std::size_t(x) / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        out[0] = out[1] = out[2] = level;
      } else if (indexed) {
        const std::uint8_t index = scan[std::size_t(x)];
        if (palette != nullptr) {
          out[0] = palette[index * 3 + 2];
          out[1] = palette[index * 3 + 1];
          out[2] = palette[index * 3];
        } else {
          out[0] = out[1] = out[2] = index;
        }
      } else {
        // Planes come as red, green, blue and perhaps opacity; with three planes the opacity stays
        // 255 from Allocate.
        out[2] = scan[std::size_t(x)];
        out[1] = scan[lineBytes + std::size_t(x)];
        out[0] = scan[2 * lineBytes + std::size_t(x)];
        if (planes == 4) out[3] = scan[3 * lineBytes + std::size_t(x)];
      }
    }
  }
  return picture;
}

std::optional<Bytes> EncodePcx(const Picture& picture) {
  // Rounds up to an even length, so 5 pixels take 6 bytes. The extra byte stays 0, as the copy
  // loop fills just the picture's width.
  const std::size_t lineBytes = (std::size_t(picture.width) + 1) & ~std::size_t{1};
  Bytes out(kHeaderSize, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  auto put16 = [&out](std::size_t at, unsigned v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
  };
  put16(8, unsigned(picture.width - 1));
  put16(10, unsigned(picture.height - 1));
  put16(12, 96);
  put16(14, 96);
  out[65] = 3;
  put16(66, unsigned(lineBytes));
  put16(68, 1);
  Bytes plane(lineBytes, 0);
  for (int y = 0; y < picture.height; ++y) {
    // Writes red, green and blue of each row in turn; opacity is lost.
    for (int channel : {2, 1, 0}) {
      const std::uint8_t* row = picture.Row(y);
      for (int x = 0; x < picture.width; ++x) plane[std::size_t(x)] = row[std::size_t(x) * 4 + std::size_t(channel)];
      for (std::size_t i = 0; i < lineBytes;) {
        std::size_t n = 1;
        while (i + n < lineBytes && n < 63 && plane[i + n] == plane[i]) ++n;
        // A count has six bits, hence the limit of 63. A single byte with both top bits set would
        // read as a count, so it becomes a run of one: 0xC0 is written as 0xC1 0xC0.
        if (n > 1 || (plane[i] & 0xC0) == 0xC0) out.push_back(std::uint8_t(0xC0 | n));
        out.push_back(plane[i]);
        i += n;
      }
    }
  }
  return out;
}

}  // namespace picra
