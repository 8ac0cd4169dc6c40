// The readers on fixtures made from the formats' layouts, one for each variant they read.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/Endian.h"
#include "platform/engines/picra/tests/PicraTesting.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"

namespace {

using picra::Bytes;
using picra::Format;
using picra::PutBe32;
using picra::PutLe16;
using picra::PutLe32;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                        kBlack = 0xFF000000;

// Multiplying by 0x010101 copies the byte into red, green and blue, so Grey(128) is 0xFF808080.
std::uint32_t Grey(std::uint8_t v) { return 0xFF000000u | v * 0x010101u; }

// The picture's pixels as 0xAARRGGBB, rows from the top.
std::vector<std::uint32_t> Words(const picra::Picture& picture) {
  std::vector<std::uint32_t> words;
  // The picture stores blue, green, red, opacity, so a little-endian read puts opacity in the top
  // byte, and the words compare directly with the colour constants.
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) words.push_back(picra::Le32(picture.bgra.data() + i));
  return words;
}

// One encoded file with the answer its reader must give. The pixels are listed from the top row
// down, whatever row order the file itself uses.
struct Fixture {
  // Shown in failure messages, and also matched by the one-byte-short test: renaming "pcx_1bit"
  // would silently drop it from that test.
  const char* name;
  Format format;
  Bytes bytes;
  int width, height;
  std::vector<std::uint32_t> pixels;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Le32s(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (auto v : values) PutLe32(out, v);
  return out;
}

// Sun raster headers are big-endian, unlike the BMP, ICO and EMF headers that Le32s builds.
Bytes Be32s(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (auto v : values) PutBe32(out, v);
  return out;
}

Bytes BmpFile(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
              std::initializer_list<std::uint32_t> palette, const Bytes& data) {
  // Pixel data follows the 14-byte file header, the 40-byte info header and four bytes per palette
  // entry: two colours give 54 + 8 = 62.
  const std::uint32_t offBits = 54 + std::uint32_t(palette.size()) * 4;
  Bytes out{'B', 'M'};
  PutLe32(out, offBits + std::uint32_t(data.size()));
  PutLe32(out, 0);
  PutLe32(out, offBits);
  PutLe32(out, 40);
  PutLe32(out, std::uint32_t(width));
  // A negative height marks rows stored from the top. The cast keeps the two's complement bits, so
  // -2 is written as 0xFFFFFFFE.
  PutLe32(out, std::uint32_t(height));
  PutLe16(out, 1);
  PutLe16(out, std::uint16_t(bits));
  out = Cat({out, Le32s({compression, std::uint32_t(data.size()), 2835, 2835, std::uint32_t(palette.size()), 0})});
  // Written little-endian, 0x00RRGGBB becomes the blue, green, red, zero order of a BMP palette
  // entry; the mask keeps the fourth byte zero.
  for (auto c : palette) PutLe32(out, c & 0xFFFFFF);
  return Cat({out, data});
}

// An icon image: 32-bit colour of one value, an empty AND mask.
Bytes IconImage(int size, std::uint32_t color) {
  // The header's height counts the colour rows and the mask rows together, hence twice the icon's
  // size.
  Bytes out = Le32s({40, std::uint32_t(size), std::uint32_t(size * 2)});
  PutLe16(out, 1);
  PutLe16(out, 32);
  out = Cat({out, Le32s({0, 0, 0, 0, 0, 0})});
  for (int i = 0; i < size * size; ++i) PutLe32(out, color);
  // Mask rows hold one bit per pixel and are padded to 32 bits: size 16 takes 4 bytes a row, 64 in
  // all, and size 32 takes 128.
  out.insert(out.end(), std::size_t((size + 31) / 32 * 4 * size), 0);
  return out;
}

// Puts the small green image first and the large red one second, so a reader that simply took the
// first entry would return 16 x 16 green and fail the fixture.
Bytes IcoFile() {
  const Bytes small = IconImage(16, kGreen), large = IconImage(32, kRed);
  Bytes out = {0, 0, 1, 0, 2, 0};
  // Images start after the 6-byte header and two 16-byte directory entries, at 38. The small image
  // is 40 + 1024 + 64 = 1128 bytes long, which puts the large one at 1166.
  std::uint32_t offset = 6 + 2 * 16;
  for (const auto& [size, image] : {std::pair{16, &small}, std::pair{32, &large}}) {
    out.insert(out.end(), {std::uint8_t(size), std::uint8_t(size), 0, 0, 1, 0, 32, 0});
    PutLe32(out, std::uint32_t(image->size()));
    PutLe32(out, offset);
    offset += std::uint32_t(image->size());
  }
  return Cat({out, small, large});
}

// An uncompressed 8-bit grey TIFF of one strip.
Bytes GreyTiff(int width, int height, const Bytes& samples) {
  Bytes out{'I', 'I', 42, 0};
  PutLe32(out, 8);
  // Must equal the number of entry() calls below, since both the directory and the data offset are
  // computed from it.
  const std::uint16_t count = 9;
  PutLe16(out, count);
  // The samples follow the 8-byte header, the entry count, nine 12-byte entries and the
  // next-directory offset: 8 + 2 + 108 + 4 = 122.
  const std::uint32_t dataAt = 8 + 2 + count * 12 + 4;
  // Each entry holds a single value. Type 3 is a 16-bit value kept in the first bytes of the
  // 4-byte field, which a little-endian 32-bit write satisfies as long as the value fits 16 bits.
  auto entry = [&out](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    PutLe16(out, tag);
    PutLe16(out, type);
    PutLe32(out, 1);
    PutLe32(out, value);
  };
  // TIFF wants directory entries in ascending tag order, so a new one has to go in at its sorted
  // place.
  entry(256, 3, std::uint32_t(width));
  entry(257, 3, std::uint32_t(height));
  entry(258, 3, 8);
  entry(259, 3, 1);
  entry(262, 3, 1);
  entry(273, 4, dataAt);
  entry(277, 3, 1);
  // Rows per strip equals the height, which makes the whole picture one strip and lets a single
  // offset and byte count describe it.
  entry(278, 3, std::uint32_t(height));
  entry(279, 4, std::uint32_t(samples.size()));
  PutLe32(out, 0);
  return Cat({out, samples});
}

Bytes PcxHeader(int width, int height, int bits, int planes, int lineBytes) {
  Bytes out(128, 0);
  out[0] = 0x0A, out[1] = 5, out[2] = 1, out[3] = std::uint8_t(bits);
  // PCX stores the last column and row rather than the size, so width 3 is written as 2. Only the
  // low bytes are set, which limits these fixtures to 256 a side.
  out[8] = std::uint8_t(width - 1), out[10] = std::uint8_t(height - 1);
  out[65] = std::uint8_t(planes), out[66] = std::uint8_t(lineBytes);
  return out;
}

// The palette is a marker byte and 256 RGB triples, 769 bytes. Red, green and blue take indexes 1
// to 3, so index 0 stays black and an off-by-one lookup shows up in the pixels.
Bytes PcxPalette() {
  Bytes out{0x0C};
  out.resize(769, 0);
  const std::uint8_t colors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) out[1 + (i + 1) * 3 + c] = colors[i][c];
  return out;
}

// Sizes and map length are given one byte each, so they must stay below 256. In the descriptor,
// 0x20 puts the first row at the top and the low four bits count the opacity bits.
Bytes TgaHeader(int mapType, int type, int mapLength, int mapDepth, int width, int height, int depth, int descriptor) {
  return {0, std::uint8_t(mapType), std::uint8_t(type), 0, 0, std::uint8_t(mapLength), 0, std::uint8_t(mapDepth),
          0, 0, 0, 0, std::uint8_t(width), 0, std::uint8_t(height), 0, std::uint8_t(depth), std::uint8_t(descriptor)};
}

// The compressed data is picked for its edge cases. In pcx_8bit, rows are 4 bytes for 3 pixels, so
// the last byte of each is padding, and 0xC3 3 repeats index 3 three times. In pcx_1bit, bytes
// from 0xC0 up must be written as runs of one, such as 0xC1 0xFF. In ras_32bit_rle, 0x80 0 stands
// for a literal 0x80, and 0x80 7 0 gives eight zeros, two black pixels. The TGA run 0x83 covers
// four pixels and so crosses from one 2-pixel row into the next.
std::vector<Fixture> Fixtures() {
  return {
      // RLE8, bottom row first: (2 x 0)(2 x 1) end of line, (3 x 1)(1 x 0) end of bitmap.
      {"bmp_rle8", Format::Bmp,
       BmpFile(4, 2, 8, 1, {0xFF0000FF & 0xFF, 0xFF0000}, {2, 0, 2, 1, 0, 0, 3, 1, 1, 0, 0, 1}), 4, 2,
       {kRed, kRed, kRed, kBlue, kBlue, kBlue, kRed, kRed}},
      {"bmp_top_down_24", Format::Bmp, BmpFile(2, -2, 24, 0, {}, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0}),
       2, 2, {kBlue, kGreen, kRed, kWhite}},
      {"bmp_1bit", Format::Bmp, BmpFile(3, 1, 1, 0, {0x000000, 0xFFFFFF}, {0xA0, 0, 0, 0}), 3, 1, {kWhite, kBlack, kWhite}},
      {"ico_largest", Format::Ico, IcoFile(), 32, 32, std::vector<std::uint32_t>(32 * 32, kRed)},
      {"tiff_grey", Format::Tiff, GreyTiff(3, 2, {0, 128, 255, 10, 20, 30}), 3, 2,
       {Grey(0), Grey(128), Grey(255), Grey(10), Grey(20), Grey(30)}},
      {"pcx_8bit", Format::Pcx, Cat({PcxHeader(3, 2, 8, 1, 4), {1, 2, 3, 0, 0xC3, 3, 0}, PcxPalette()}), 3, 2,
       {kRed, kGreen, kBlue, kBlue, kBlue, kBlue}},
      {"pcx_1bit", Format::Pcx, Cat({PcxHeader(10, 2, 1, 1, 2), {0xA0, 0x40, 0xC1, 0xFF, 0xC1, 0xC0}}), 10, 2,
       {kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite,
        kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}},
      {"tga_truecolor_top_left", Format::Tga,
       Cat({TgaHeader(0, 2, 0, 0, 2, 2, 24, 0x20), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}}), 2, 2,
       {kBlue, kGreen, kRed, kWhite}},
      {"tga_32bit_bottom_left", Format::Tga, Cat({TgaHeader(0, 2, 0, 0, 2, 1, 32, 0x08), {1, 2, 3, 4, 5, 6, 7, 200}}), 2, 1,
       {0x04030201, 0xC8070605}},
      {"tga_mapped", Format::Tga, Cat({TgaHeader(1, 1, 2, 24, 2, 1, 8, 0x20), {0, 0, 255, 0, 255, 0}, {1, 0}}), 2, 1,
       {kGreen, kRed}},
      {"tga_grey", Format::Tga, Cat({TgaHeader(0, 3, 0, 0, 2, 1, 8, 0x20), {9, 250}}), 2, 1, {Grey(9), Grey(250)}},
      {"tga_rle_truecolor", Format::Tga,
       Cat({TgaHeader(0, 10, 0, 0, 2, 2, 24, 0x20), {0x81, 255, 0, 0, 0x01, 0, 255, 0, 0, 0, 255}}), 2, 2,
       {kBlue, kBlue, kGreen, kRed}},
      {"tga_rle_mapped", Format::Tga, Cat({TgaHeader(1, 9, 2, 24, 2, 1, 8, 0), {0, 0, 255, 255, 0, 0}, {0x81, 1}}), 2, 1,
       {kBlue, kBlue}},
      {"tga_rle_grey_across_rows", Format::Tga, Cat({TgaHeader(0, 11, 0, 0, 2, 2, 8, 0), {0x83, 77}}), 2, 2,
       std::vector<std::uint32_t>(4, Grey(77))},
      {"ras_1bit", Format::Ras, Cat({Be32s({0x59A66A95, 10, 1, 1, 2, 1, 0, 0}), {0x80, 0x40}}), 10, 1,
       {kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}},
      {"ras_8bit_map", Format::Ras, Cat({Be32s({0x59A66A95, 3, 1, 8, 4, 1, 1, 6}), {255, 0, 0, 0, 0, 255}, {0, 1, 0, 0}}), 3,
       1, {kRed, kBlue, kRed}},
      {"ras_32bit_rle", Format::Ras,
       Cat({Be32s({0x59A66A95, 2, 2, 32, 0, 2, 0, 0}), {0, 0x80, 0, 0x20, 0x30, 0, 0x80, 0, 0x20, 0x30, 0x80, 7, 0}}), 2,
       2, {0xFF302080, 0xFF302080, kBlack, kBlack}},
      {"ras_24bit_rgb", Format::Ras, Cat({Be32s({0x59A66A95, 1, 1, 24, 2, 3, 0, 0}), {0x30, 0x20, 0x10, 0}}), 1, 1,
       {0xFF302010}},
  };
}

TEST(PicraReaders, FixturesOfEachVariantDecodeToKnownPixels) {
  for (const Fixture& fixture : Fixtures()) {
    // TGA has no signature at its start, so its fixtures pass the file extension; the others must
    // be recognised from their bytes with an empty one.
    const auto detected = picra::DetectFormat(fixture.bytes.data(), fixture.bytes.size(),
                                              fixture.format == Format::Tga ? ".tga" : "");
    EXPECT_EQ(detected, fixture.format) << fixture.name;
    const auto picture = picra::Decode(fixture.format, fixture.bytes.data(), fixture.bytes.size());
    // Asserted because the picture is dereferenced next. A failure here ends the test, so later
    // fixtures are not tried in that run.
    ASSERT_TRUE(picture) << fixture.name;
    EXPECT_EQ(picture->width, fixture.width) << fixture.name;
    EXPECT_EQ(picture->height, fixture.height) << fixture.name;
    EXPECT_EQ(Words(*picture), fixture.pixels) << fixture.name;
  }
}

// Our own readers, and libtiff's, refuse a file one byte short.
TEST(PicraReaders, FixturesOneByteShortFail) {
  for (const Fixture& fixture : Fixtures()) {
    // BMP, ICO and the 8-bit PCX are passed over, so this test makes no statement about cut files
    // of those kinds. The name is wrapped in a string to compare its text instead of its address.
    if (fixture.format != Format::Tga && fixture.format != Format::Ras && fixture.format != Format::Tiff &&
        std::string(fixture.name) != "pcx_1bit")
      continue;
    EXPECT_FALSE(picra::Decode(fixture.format, fixture.bytes.data(), fixture.bytes.size() - 1)) << fixture.name;
  }
}

// Headers claiming pictures beyond 32768 a side or 2^28 pixels fail before any allocation.
TEST(PicraReaders, HugeHeadersFail) {
  // Both limits are covered: 70000 breaks the side limit, while 20000 x 20000 keeps to it but has
  // 400,000,000 pixels against 268,435,456.
  const std::vector<std::pair<Format, Bytes>> cases = {
      {Format::Bmp, BmpFile(70000, 70000, 24, 0, {}, Bytes(64, 0))},
      {Format::Bmp, BmpFile(20000, 20000, 24, 0, {}, Bytes(64, 0))},
      {Format::Tga, Cat({Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0}, Bytes(64, 0)})},
      {Format::Pcx, [] {
         Bytes b = PcxHeader(1, 1, 8, 3, 0xFE);
         // PcxHeader fills only the low bytes, so both bytes of each maximum are set here: 0xFFFF
         // means 65536 pixels a side.
         b[8] = b[9] = b[10] = b[11] = 0xFF;
         b[66] = 0xFF, b[67] = 0xFF;
         return Cat({b, Bytes(64, 0)});
       }()},
      {Format::Ras, Cat({Be32s({0x59A66A95, 70000, 70000, 24, 0, 1, 0, 0}), Bytes(64, 0)})},
      {Format::Tiff, GreyTiff(60000, 60000, Bytes(64, 0))},
      {Format::Emf, Cat({Le32s({1, 88, 0, 0, 69999, 69999}), Bytes(16, 0), Le32s({0x464D4520}), Bytes(44, 0)})},
  };
  for (const auto& [format, bytes] : cases) EXPECT_FALSE(picra::Decode(format, bytes.data(), bytes.size()));
}

TEST(PicraReaders, MetafilesWithoutBitmapsFail) {
  // The header record is 24 + 16 + 4 + 44 = 88 bytes, as its second word states, with the
  // signature at byte 40. The 20-byte end record follows at once, so the file is well formed but
  // draws nothing.
  Bytes emf = Cat({Le32s({1, 88, 0, 0, 9, 9}), Bytes(16, 0), Le32s({0x464D4520}), Bytes(44, 0), Le32s({14, 20, 0, 16, 20})});
  EXPECT_EQ(picra::DetectFormat(emf.data(), emf.size(), ""), Format::Emf);
  EXPECT_FALSE(picra::Decode(Format::Emf, emf.data(), emf.size()));
  // An 18-byte header and a 6-byte end record: 24 bytes, matching the stated size of 12 words.
  // Detection must accept it, while decoding finds no bitmap to return.
  Bytes wmf{1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  EXPECT_EQ(picra::DetectFormat(wmf.data(), wmf.size(), ""), Format::Wmf);
  EXPECT_FALSE(picra::Decode(Format::Wmf, wmf.data(), wmf.size()));
}

// JPEG 2000 code streams and JP2 files as FFmpeg's encoder writes them (lossless).
TEST(PicraReaders, Jpeg2000FromFfmpeg) {
  audiofixtures::TempDir dir;
  for (const char* container : {"j2k", "jp2"}) {
    const std::string path = dir.File(std::string("colour.") + container);
    // The format option chooses between a bare code stream and the JP2 container, so one command
    // covers both. It needs an ffmpeg with the jpeg2000 encoder on the search path; without one
    // the assertion below fails the test.
    const std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x3366CC:s=16x8 -frames:v 1 "
                                            "-c:v jpeg2000 -pred 1 -pix_fmt rgb24 -update 1 -format ") +
                                container + " " + path;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes bytes = picratest::ReadBytes(path);
    ASSERT_EQ(picra::DetectFormat(bytes.data(), bytes.size(), ""), Format::Jpeg2000) << container;
    const auto picture = picra::Decode(Format::Jpeg2000, bytes.data(), bytes.size());
    ASSERT_TRUE(picture) << container;
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 8);
    // FFmpeg's colour source is YUV: the encoded colour is 0x3366CC within its rounding.
    for (std::uint32_t w : Words(*picture))
      for (int shift : {0, 8, 16}) EXPECT_NEAR(int(w >> shift & 0xFF), int(0xFF3366CCu >> shift & 0xFF), 4);
    // Half the file still holds the headers, so the reader has to notice the missing tile data and
    // refuse, not return a partly decoded picture.
    const Bytes cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    EXPECT_FALSE(picra::Decode(Format::Jpeg2000, cut.data(), cut.size())) << container;
  }
}

TEST(PicraReaders, GreyJpegIsOpaqueGrey) {
  picra::Picture grey;
  ASSERT_TRUE(grey.Allocate(8, 8));
  // Opacity is left as Allocate set it. JPEG carries none, so the decoded picture's 255 has to
  // come from the reader.
  for (std::size_t i = 0; i < grey.bgra.size(); i += 4) grey.bgra[i] = grey.bgra[i + 1] = grey.bgra[i + 2] = 90;
  const auto bytes = picra::EncodeJpeg(grey);
  ASSERT_TRUE(bytes);
  const auto picture = picra::Decode(Format::Jpeg, bytes->data(), bytes->size());
  ASSERT_TRUE(picture);
  for (std::uint32_t w : Words(*picture)) {
    // JPEG is lossy, so the grey level gets a tolerance of 2, while opacity must be exact.
    EXPECT_NEAR(int(w & 0xFF), 90, 2);
    EXPECT_EQ(w >> 24, 0xFFu);
  }
}

// A GIF of more colours than its palette holds keeps every pixel near its colour.
TEST(PicraWriters, GifOfManyColoursIsClose) {
  picra::Picture picture;
  ASSERT_TRUE(picture.Allocate(64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = picture.At(x, y);
      // Blue follows x and green follows y, so all 4096 pixels differ, far more than the 256
      // colours a GIF palette holds.
      p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(y * 4), p[2] = std::uint8_t((x + y) * 2);
    }
  const auto bytes = picra::EncodeGif(picture);
  ASSERT_TRUE(bytes);
  const auto back = picra::Decode(Format::Gif, bytes->data(), bytes->size());
  ASSERT_TRUE(back);
  double error = 0;
  // Runs over all four bytes of each pixel, so a wrong opacity adds to the error as well.
  for (std::size_t i = 0; i < picture.bgra.size(); ++i) error += std::abs(int(back->bgra[i]) - int(picture.bgra[i]));
  // This bounds the mean over 64 * 64 * 4 = 16384 bytes, so single pixels may be further off than
  // 6.
  EXPECT_LT(error / double(picture.bgra.size()), 6.0);
}

}  // namespace
