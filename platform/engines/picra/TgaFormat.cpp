// Truevision TGA: read as colour-mapped, true-colour or grey (types 1-3), plain or run-length
// coded (9-11), from either vertical origin; written as 32-bit run-length coded, bottom row first.

#include <array>

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/Endian.h"

namespace picra {

namespace {

constexpr std::size_t kHeaderSize = 18;

// One stored pixel of `depth` bits into blue, green, red, opacity.
std::array<std::uint8_t, 4> Color(const std::uint8_t* p, int depth, bool grey, bool alpha) {
  // A 16-bit grey pixel is a grey byte followed by an opacity byte, which counts if the descriptor
  // declares opacity bits.
  if (grey) return {p[0], p[0], p[0], depth == 16 && alpha ? p[1] : std::uint8_t(255)};
  if (depth == 15 || depth == 16) {
    const unsigned v = Le16(p);
    // Copying the top three bits into the low end spreads 0..31 over the full 0..255: 31 becomes
    // 248 | 7 = 255 and 16 becomes 128 | 4 = 132. The sixteenth bit is ignored and the pixel is
    // opaque.
    auto five = [](unsigned c) { return std::uint8_t((c << 3) | (c >> 2)); };
    return {five(v & 31), five((v >> 5) & 31), five((v >> 10) & 31), 255};
  }
  return {p[0], p[1], p[2], depth == 32 && alpha ? p[3] : std::uint8_t(255)};
}

}  // namespace

std::optional<Picture> DecodeTga(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return std::nullopt;
  const int idLength = data[0];
  const int mapType = data[1];
  const int type = data[2];
  const unsigned mapFirst = Le16(data + 3);
  const unsigned mapLength = Le16(data + 5);
  const int mapDepth = data[7];
  const int depth = data[16];
  const int descriptor = data[17];
  const bool rle = type >= 9;
  // Run-length types are the plain ones plus 8, so type 10 becomes kind 2 and one set of checks
  // serves both.
  const int kind = rle ? type - 8 : type;
  if (kind < 1 || kind > 3 || (rle && type > 11)) return std::nullopt;
  const bool mapped = kind == 1, grey = kind == 3;
  // The low four descriptor bits count the opacity bits. When they are zero, a fourth byte is
  // taken as filler and the pixel comes out opaque.
  const bool alpha = (descriptor & 0x0F) != 0;
  if (mapped ? (mapType != 1 || (depth != 8 && depth != 16)) : grey ? (depth != 8 && depth != 16)
                                                                      : (depth != 15 && depth != 16 && depth != 24 && depth != 32))
    return std::nullopt;
  Picture picture;
  if (!picture.Allocate(Le16(data + 12), Le16(data + 14))) return std::nullopt;

  std::size_t at = kHeaderSize + std::size_t(idLength);
  std::vector<std::array<std::uint8_t, 4>> map;
  // A map is read whenever the header announces one, even for true-colour or grey pictures,
  // because the pixels begin after it.
  if (mapType == 1) {
    if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) return std::nullopt;
    // Rounds up to whole bytes: 15 bits take 2 bytes, 24 take 3.
    const std::size_t entry = std::size_t(mapDepth + 7) / 8;
    if (at + entry * mapLength > size) return std::nullopt;
    for (unsigned i = 0; i < mapLength; ++i) map.push_back(Color(data + at + i * entry, mapDepth, false, alpha));
    at += entry * mapLength;
  }
  const std::size_t pixelBytes = std::size_t(depth + 7) / 8;
  auto read = [&](const std::uint8_t* p) -> std::optional<std::array<std::uint8_t, 4>> {
    if (!mapped) return Color(p, depth, grey, alpha);
    // Indexes count from mapFirst. The subtraction is unsigned, so an index below it wraps to a
    // huge value and fails the same size test as one past the end.
    const unsigned index = (depth == 8 ? p[0] : Le16(p)) - mapFirst;
    if (index >= map.size()) return std::nullopt;
    return map[index];
  };

  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  const std::size_t count = std::size_t(picture.width) * picture.height;
  // The packet state lives outside the pixel loop, which counts straight through the picture, so a
  // packet may run over the end of a row.
  std::size_t run = 0;
  bool repeat = false;
  std::array<std::uint8_t, 4> value{};
  for (std::size_t n = 0; n < count; ++n) {
    if (rle && run == 0) {
      if (at >= size) return std::nullopt;
      repeat = data[at] & 0x80;
      // The low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x03 is
      // followed by four separate pixels.
      run = (data[at] & 0x7F) + 1u;
      ++at;
      if (repeat) {
        if (at + pixelBytes > size) return std::nullopt;
        auto pixel = read(data + at);
        if (!pixel) return std::nullopt;
        // A repeat packet stores its pixel once; `value` carries it through the rest of the run,
        // while raw packets refill it for each pixel below.
        value = *pixel;
        at += pixelBytes;
      }
    }
    if (!rle || !repeat) {
      if (at + pixelBytes > size) return std::nullopt;
      auto pixel = read(data + at);
      if (!pixel) return std::nullopt;
      value = *pixel;
      at += pixelBytes;
    }
    if (rle) --run;
    const int row = int(n / std::size_t(picture.width)), column = int(n % std::size_t(picture.width));
    // n counts in stored order and the origin flags place it. In a 7 x 5 picture stored bottom row
    // first, n = 9 is row 1, column 2 and lands at y = 3.
    const int y = topDown ? row : picture.height - 1 - row;
    const int x = rightToLeft ? picture.width - 1 - column : column;
    std::copy(value.begin(), value.end(), picture.At(x, y));
  }
  return picture;
}

std::optional<Bytes> EncodeTga(const Picture& picture) {
  Bytes out(kHeaderSize, 0);
  out[2] = 10;
  out[12] = std::uint8_t(picture.width);
  out[13] = std::uint8_t(picture.width >> 8);
  out[14] = std::uint8_t(picture.height);
  out[15] = std::uint8_t(picture.height >> 8);
  out[16] = 32;
  out[17] = 8;  // eight bits of opacity, bottom row first
  // Compares all four bytes at once, so pixels that differ in opacity alone do not join a run.
  auto pixel = [&](int x, int y) { return Le32(picture.Row(y) + std::size_t(x) * 4); };
  for (int y = picture.height - 1; y >= 0; --y) {
    // Packets are started afresh for each row and do not cross its end. Each holds at most 128
    // pixels, since the count less one has to fit in seven bits.
    for (int x = 0; x < picture.width;) {
      int same = 1;
      while (x + same < picture.width && same < 128 && pixel(x + same, y) == pixel(x, y)) ++same;
      if (same > 1) {
        out.push_back(std::uint8_t(0x80 | (same - 1)));
        PutLe32(out, pixel(x, y));
        x += same;
        continue;
      }
      int raw = 1;
      // A raw packet grows until the next two pixels are equal, leaving them to a repeat packet: A
      // B C C C becomes a raw packet of two and a run of three. The row's last pixel has no
      // neighbour to compare with and is taken in.
      while (x + raw < picture.width && raw < 128 &&
             (x + raw + 1 >= picture.width || pixel(x + raw, y) != pixel(x + raw + 1, y)))
        ++raw;
      out.push_back(std::uint8_t(raw - 1));
      for (int i = 0; i < raw; ++i) PutLe32(out, pixel(x + i, y));
      x += raw;
    }
  }
  return out;
}

}  // namespace picra
