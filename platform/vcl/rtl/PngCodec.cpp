/*
 * Turns a PNG held in memory into 32-bit words with alpha in the top byte, then red, green and
 * blue. Decode runs the stages in a fixed order: ReadChunks verifies and collects the chunks, the
 * header is checked, Inflate unpacks the joined image data, Unfilter restores the row bytes in
 * place, and Sample picks channel values out of the rows. A stage reports failure by an empty
 * optional or false, and Decode then returns nothing rather than a partial picture.
 */
#include "platform/vcl/rtl/PngCodec.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace png {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t kMaxPixels = 1u << 26;  // 8192 x 8192: more is not a picture we use

std::uint32_t BigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct Header {
  std::uint32_t width = 0, height = 0;
  int depth = 0, colorType = 0;
  // Samples per pixel. The default also catches unknown colour types, which Decode refuses through
  // Valid before it asks for the count.
  int Channels() const {
    switch (colorType) {
      case 0: case 3: return 1;
      case 2: return 3;
      case 4: return 2;
      default: return 4;
    }
  }
  // Palette indexes stop at 8 bits and the types with several channels need whole bytes, so packed
  // samples occur only with one channel per pixel.
  bool Valid() const {
    auto depthIn = [&](std::initializer_list<int> allowed) {
      for (int d : allowed) {
        if (d == depth) return true;
      }
      return false;
    };
    switch (colorType) {
      case 0: return depthIn({1, 2, 4, 8, 16});
      case 3: return depthIn({1, 2, 4, 8});
      case 2: case 4: case 6: return depthIn({8, 16});
      default: return false;
    }
  }
};

struct Chunks {
  Header header;
  std::vector<std::uint8_t> compressed;
  std::vector<std::array<std::uint8_t, 4>> palette;  // red, green, blue, alpha
  std::optional<std::array<std::uint16_t, 3>> key;   // tRNS colour of grey or RGB pictures
};

// Walks the chunks up to IEND, checking each CRC.
std::optional<Chunks> ReadChunks(const std::uint8_t* data, std::size_t size) {
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;
  Chunks chunks;
  bool haveHeader = false;
  std::size_t at = 8;
  for (;;) {
    // A chunk takes at least 12 bytes: length, type and CRC, four each. Comparing the length with
    // what is left, instead of adding it to the position, keeps a huge length from overflowing the
    // test.
    if (size - at < 12) return std::nullopt;
    const std::uint32_t length = BigEndian(data + at);
    if (length > size - at - 12) return std::nullopt;
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* body = data + at + 8;
    // The CRC covers the type and the body but not the length field, hence the four extra bytes.
    const uLong crc = crc32(0, type, length + 4);
    if (crc != BigEndian(body + length)) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    at += 12 + length;
    if (name == "IHDR") {
      // Bytes 10 to 12 are the compression, filter and interlace methods; only zero is handled, so
      // an interlaced picture ends here.
      if (length != 13 || body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;
      chunks.header = {BigEndian(body), BigEndian(body + 4), body[8], body[9]};
      haveHeader = true;
    } else if (!haveHeader) {
      // The header must come first, since tRNS is read according to its colour type.
      return std::nullopt;
    } else if (name == "PLTE") {
      if (length % 3 != 0 || length / 3 > 256) return std::nullopt;
      chunks.palette.clear();
      // Entries start opaque; a later tRNS may cover fewer entries than the palette has, and the
      // rest keep 255.
      for (std::uint32_t i = 0; i < length; i += 3) chunks.palette.push_back({body[i], body[i + 1], body[i + 2], 255});
    } else if (name == "tRNS") {
      if (chunks.header.colorType == 3) {
        for (std::uint32_t i = 0; i < length && i < chunks.palette.size(); ++i) chunks.palette[i][3] = body[i];
      } else if (chunks.header.colorType == 0 && length == 2) {
        const std::uint16_t grey = static_cast<std::uint16_t>((body[0] << 8) | body[1]);
        chunks.key = std::array<std::uint16_t, 3>{grey, grey, grey};
      } else if (chunks.header.colorType == 2 && length == 6) {
        chunks.key = std::array<std::uint16_t, 3>{static_cast<std::uint16_t>((body[0] << 8) | body[1]),
                                                  static_cast<std::uint16_t>((body[2] << 8) | body[3]),
                                                  static_cast<std::uint16_t>((body[4] << 8) | body[5])};
      }
    } else if (name == "IDAT") {
      // The zlib stream may be split between IDAT chunks at any byte, so the pieces are joined
      // before inflating.
      chunks.compressed.insert(chunks.compressed.end(), body, body + length);
    } else if (name == "IEND") {
      return haveHeader ? std::optional<Chunks>(std::move(chunks)) : std::nullopt;
    } else if ((type[0] & 0x20) == 0) {
      // Bit 0x20 is the lower-case bit of the first letter: gAMA has it set and is skipped, while
      // an unknown name starting with a capital stops the read.
      return std::nullopt;  // a critical chunk this reader does not know
    }
  }
}

// Inflates exactly `expected` bytes; anything short gives nothing.
std::optional<std::vector<std::uint8_t>> Inflate(const std::vector<std::uint8_t>& compressed,
                                                 std::size_t expected) {
  std::vector<std::uint8_t> out(expected);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  // The full buffer decides. Z_BUF_ERROR is accepted because a stream holding more than the
  // expected bytes ends that way; a corrupt stream gives another code and is refused.
  const bool full = stream.avail_out == 0 && (result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR);
  // Runs before the check, so zlib's state is freed on failure too.
  inflateEnd(&stream);
  if (!full) return std::nullopt;
  return out;
}

// Returns the neighbour nearest to a + b - c, ties going to a, then b. For 10, 20 and 15 the
// estimate is 15, the distances are 5, 5 and 0, and c is returned.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place; `stride` excludes the filter byte.
bool Unfilter(std::vector<std::uint8_t>& data, std::size_t rows, std::size_t stride, std::size_t pixelBytes) {
  // Null during the first row, whose missing upper neighbours count as zero.
  const std::uint8_t* previous = nullptr;
  for (std::size_t row = 0; row < rows; ++row) {
    std::uint8_t* line = data.data() + row * (stride + 1);
    const int filter = line[0];
    std::uint8_t* current = line + 1;
    for (std::size_t i = 0; i < stride; ++i) {
      // "Left" is the same byte one pixel earlier. It and the row above must already be restored,
      // which is why rows run downwards and bytes left to right.
      const int left = i >= pixelBytes ? current[i - pixelBytes] : 0;
      const int up = previous ? previous[i] : 0;
      const int upLeft = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
      int predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: return false;
      }
      // The sum wraps modulo 256: 200 + 100 gives 44.
      current[i] = static_cast<std::uint8_t>(current[i] + predicted);
    }
    previous = current;
  }
  return true;
}

// Sample `index` of a row, scaled to 0..255 (16-bit: the high byte); `raw` keeps the file's
// value for comparing with the tRNS key.
int Sample(const std::uint8_t* line, std::size_t index, int depth, int* raw) {
  if (depth == 16) {
    *raw = (line[index * 2] << 8) | line[index * 2 + 1];
    return line[index * 2];
  }
  if (depth == 8) return *raw = line[index];
  const std::size_t bit = index * static_cast<std::size_t>(depth);
  // Samples are packed from the high bit down. At depth 2, index 5 starts at bit 10, so byte 1 is
  // shifted right by 8 - 2 - 2 = 4 and masked with 3.
  const int value = (line[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & ((1 << depth) - 1);
  *raw = value;
  // Stretches the value to the full range: 2 at depth 2 becomes 2 * 255 / 3 = 170.
  return value * 255 / ((1 << depth) - 1);
}

}  // namespace

std::optional<bmp::Pixels> Decode(const std::uint8_t* data, std::size_t size) {
  auto chunks = ReadChunks(data, size);
  if (!chunks) return std::nullopt;
  const Header& header = chunks->header;
  // The sizes decide the allocations below, so they are bounded first. The 64-bit product keeps
  // 65536 x 65536 from wrapping to 0 and passing.
  if (!header.Valid() || header.width == 0 || header.height == 0 ||
      std::uint64_t{header.width} * header.height > kMaxPixels) {
    return std::nullopt;
  }
  if (header.colorType == 3 && chunks->palette.empty()) return std::nullopt;
  const int channels = header.Channels();
  // Rows are padded to whole bytes: ten 1-bit pixels take (10 + 7) / 8 = 2.
  const std::size_t stride = (std::size_t{header.width} * channels * header.depth + 7) / 8;
  // Pixels smaller than a byte still make the filters look back one whole byte.
  const std::size_t pixelBytes = std::max<std::size_t>(1, static_cast<std::size_t>(channels * header.depth / 8));
  auto raw = Inflate(chunks->compressed, header.height * (stride + 1));
  if (!raw || !Unfilter(*raw, header.height, stride, pixelBytes)) return std::nullopt;

  bmp::Pixels pixels;
  pixels.width = static_cast<int>(header.width);
  pixels.height = static_cast<int>(header.height);
  pixels.words.resize(std::size_t{header.width} * header.height);
  for (std::size_t y = 0; y < header.height; ++y) {
    const std::uint8_t* line = raw->data() + y * (stride + 1) + 1;
    for (std::size_t x = 0; x < header.width; ++x) {
      int r, g, b, a = 255;
      int rawR = 0, rawG = 0, rawB = 0, rawA = 0;
      switch (header.colorType) {
        case 0:
          r = g = b = Sample(line, x, header.depth, &rawR);
          // The key of a grey picture holds its value three times, so the raw sample is repeated
          // to match.
          rawG = rawB = rawR;
          break;
        case 2:
          r = Sample(line, x * 3, header.depth, &rawR);
          g = Sample(line, x * 3 + 1, header.depth, &rawG);
          b = Sample(line, x * 3 + 2, header.depth, &rawB);
          break;
        case 3: {
          // Only the raw index matters here; the scaled result is dropped.
          Sample(line, x, header.depth, &rawR);
          if (static_cast<std::size_t>(rawR) >= chunks->palette.size()) return std::nullopt;
          const auto& entry = chunks->palette[static_cast<std::size_t>(rawR)];
          r = entry[0], g = entry[1], b = entry[2], a = entry[3];
          break;
        }
        case 4:
          r = g = b = Sample(line, x * 2, header.depth, &rawR);
          a = Sample(line, x * 2 + 1, header.depth, &rawA);
          break;
        default:
          r = Sample(line, x * 4, header.depth, &rawR);
          g = Sample(line, x * 4 + 1, header.depth, &rawG);
          b = Sample(line, x * 4 + 2, header.depth, &rawB);
          a = Sample(line, x * 4 + 3, header.depth, &rawA);
          break;
      }
      // The key is compared with unscaled samples, so at 16 bits both bytes must match although
      // only the high one reaches the picture.
      if (chunks->key && (*chunks->key)[0] == rawR && (*chunks->key)[1] == rawG && (*chunks->key)[2] == rawB) a = 0;
      pixels.words[y * header.width + x] = (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    }
  }
  return pixels;
}

}  // namespace png
