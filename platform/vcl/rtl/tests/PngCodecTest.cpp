/*
 * Checks the PNG decoder against files built in memory, so the tests need no fixtures. MakePng
 * filters and compresses the rows and wraps them in chunks with correct checksums, and the decoder
 * has to undo each step. The first test compares decoded pixels for several colour types. The
 * second changes or cuts such files and expects no picture.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/rtl/PngCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The highest byte goes first, as PNG stores its numbers: 2 becomes 0, 0, 0, 2.
void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the body alone, but the checksum covers the type and the body, so the two are
// joined before crc32 runs.
void PutChunk(Bytes& out, const std::string& type, const Bytes& body) {
  PutBigEndian(out, static_cast<std::uint32_t>(body.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Picks the neighbour nearest to a + b - c, and on a tie prefers a, then b. For 10, 20 and 15 the
// estimate is 15, the distances are 5, 5 and 0, and the result is 15. The decoder must break ties
// the same way or the rows drift apart.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// A PNG of the given unfiltered rows, row i filtered with filters[i % size].
Bytes MakePng(std::uint32_t width, int depth, int colorType, const std::vector<Bytes>& rows,
              int pixelBytes, std::vector<int> filters = {0}, const std::vector<std::pair<std::string, Bytes>>& extra = {}) {
  Bytes filtered;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const int filter = filters[y % filters.size()];
    filtered.push_back(static_cast<std::uint8_t>(filter));
    for (std::size_t i = 0; i < rows[y].size(); ++i) {
      // Neighbours outside the picture count as 0. The left neighbour is one whole pixel back, and
      // pixelBytes is 1 when several pixels share a byte.
      const int left = i >= static_cast<std::size_t>(pixelBytes) ? rows[y][i - pixelBytes] : 0;
      const int up = y > 0 ? rows[y - 1][i] : 0;
      const int upLeft = y > 0 && i >= static_cast<std::size_t>(pixelBytes) ? rows[y - 1][i - pixelBytes] : 0;
      const int predicted = filter == 1 ? left : filter == 2 ? up : filter == 3 ? (left + up) / 2 : filter == 4 ? Paeth(left, up, upLeft) : 0;
      // The cast wraps modulo 256, as the format asks. In the third row of the first case, 1 under
      // a 70 gives -69, stored as 187, and adding 70 again yields 1.
      filtered.push_back(static_cast<std::uint8_t>(rows[y][i] - predicted));
    }
  }
  // compress needs room for the worst case and then sets packedSize to the bytes used, so the
  // buffer is cut afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()));
  packed.resize(packedSize);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBigEndian(header, width);
  PutBigEndian(header, static_cast<std::uint32_t>(rows.size()));
  header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
  PutChunk(png, "IHDR", header);
  // The palette and transparency chunks have to come before the image data.
  for (const auto& [type, body] : extra) PutChunk(png, type, body);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

TEST(PngCodec, DecodesEachColourTypeToBlueGreenRedAlphaWords) {
  struct Case {
    const char* name;
    Bytes png;
    std::vector<std::uint32_t> words;  // 0xAARRGGBB, top row first
  };
  // The bytes 10, 20, 30, 255 become the word 0xFF0A141E. Four-bit grey 15 is stretched to 255.
  // The palette byte 00011000 holds the indexes 0, 1 and 2, and the third entry is opaque because
  // the transparency list has only two. The key colour keeps its red, green and blue and only
  // loses its alpha.
  const Case cases[] = {
      {"rgba 8, every filter",
       MakePng(2, 8, 6, {{10, 20, 30, 255, 40, 50, 60, 128}, {70, 80, 90, 0, 200, 210, 220, 255},
                         {1, 2, 3, 4, 5, 6, 7, 8}, {250, 251, 252, 253, 9, 8, 7, 6}, {100, 0, 100, 0, 0, 100, 0, 100}},
               4, {0, 1, 2, 3, 4}),
       {0xFF0A141E, 0x8028323C, 0x0046505A, 0xFFC8D2DC, 0x04010203, 0x08050607,
        0xFDFAFBFC, 0x06090807, 0x00640064, 0x64006400}},
      {"rgb 16 keeps the high byte", MakePng(1, 16, 2, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}, 6), {0xFF12569A}},
      {"grey 4", MakePng(2, 4, 0, {{0xF0}}, 1), {0xFFFFFFFF, 0xFF000000}},
      {"grey and alpha 8", MakePng(1, 8, 4, {{0x40, 0x80}}, 2), {0x80404040}},
      {"palette 2 with alpha",
       MakePng(3, 2, 3, {{0b00011000}}, 1, {0},
               {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}}, {"tRNS", {255, 0}}}),
       {0xFFFF0000, 0x0000FF00, 0xFF0000FF}},
      {"rgb key colour is transparent",
       MakePng(2, 8, 2, {{1, 2, 3, 4, 5, 6}}, 3, {0}, {{"tRNS", {0, 4, 0, 5, 0, 6}}}),
       {0xFF010203, 0x00040506}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pixels = png::Decode(c.png.data(), c.png.size());
    ASSERT_TRUE(pixels);
    EXPECT_EQ(static_cast<std::size_t>(pixels->width * pixels->height), c.words.size());
    EXPECT_EQ(pixels->words, c.words);
  }
}

TEST(PngCodec, RefusesDamagedFiles) {
  const Bytes good = MakePng(2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 3);
  ASSERT_TRUE(png::Decode(good.data(), good.size()));
  Bytes badCrc = good;
  // Byte 20 is the first byte of the height, after the signature, the chunk length, the type and
  // the width. The stored checksum no longer matches.
  badCrc[20] ^= 1;  // inside IHDR
  // Header fields changed with a correct CRC: IHDR's type and body are bytes 12..28.
  auto withHeaderByte = [](Bytes png, std::size_t index, std::uint8_t value) {
    png[index] = value;
    // The 17 bytes are the 4 of the type and the 13 of the body, so the checksum itself starts at
    // byte 29.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
  };
  const Bytes oneRow = MakePng(2, 8, 2, {{1, 2, 3, 4, 5, 6}}, 3);
  // Writing the same interlace value back must still decode. This proves that the refusals below
  // come from the changed field and not from the helper.
  ASSERT_TRUE(png::Decode(withHeaderByte(oneRow, 28, 0).data(), oneRow.size()));
  const Bytes interlaced = withHeaderByte(oneRow, 28, 1);
  // Byte 23 is the low byte of the height, so the header asks for two rows while the data holds
  // one. Byte 24 is the depth, and 4 bits are not allowed for RGB.
  const Bytes claimsTwoRows = withHeaderByte(oneRow, 23, 2);
  const Bytes badDepth = withHeaderByte(oneRow, 24, 4);
  // The last 12 bytes are the whole closing chunk, and the first 8 are the signature with nothing
  // after it.
  const Bytes cases[] = {badCrc, interlaced, claimsTwoRows, badDepth, Bytes(good.begin(), good.end() - 12),
                         Bytes(good.begin(), good.begin() + 8), Bytes{}};
  for (const Bytes& bytes : cases) EXPECT_FALSE(png::Decode(bytes.data(), bytes.size()));
}

}  // namespace
