// The manifest the skin tool reads, and the dump that turns a skin back into one.

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "kyt/base/SkinManifest.h"

using namespace kytskin;

namespace {

// Every pixel gets the same word, so the order in which rows are encoded cannot affect the result.
// The stride passed is width * 4 because each source pixel is one 32-bit word.
std::vector<std::uint8_t> SolidBmp(int width, int height, std::uint32_t word) {
  const std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height, word);
  return bmp::Encode(reinterpret_cast<const std::uint8_t*>(words.data()), width, height,
                     static_cast<std::size_t>(width) * 4, 24);
}

// Appends the most significant byte first, as PNG stores its integers: 0x01020304 becomes 01 02 03
// 04.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Writes one PNG chunk: length, type, body, CRC. The length counts the body alone while the CRC
// covers type and body together, which is why the two are joined in one buffer first.
void PutChunk(std::vector<std::uint8_t>& out, const std::string& type, const std::vector<std::uint8_t>& body) {
  PutBigEndian(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type.begin(), type.end());
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGBA PNG of one row, four bytes a pixel.
std::vector<std::uint8_t> RgbaRowPng(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> row = {0};  // no filter
  row.insert(row.end(), rgba.begin(), rgba.end());
  // compressBound gives the worst-case size for the buffer. compress then overwrites packedSize
  // with the length it really used, and the resize below trims the unused tail.
  uLongf packedSize = compressBound(static_cast<uLong>(row.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size()));
  packed.resize(packedSize);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  // Four bytes make a pixel, so 12 bytes of input give a width of 3.
  PutBigEndian(header, static_cast<std::uint32_t>(rgba.size() / 4));
  PutBigEndian(header, 1);
  // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

struct Files {
  std::map<std::string, std::vector<std::uint8_t>> files = {
      {"red.bmp", SolidBmp(2, 2, 0x0000FF)}, {"green.bmp", SolidBmp(3, 1, 0x00FF00)}};
  FileReader Reader() {
    return [this](const std::string& name) {
      auto found = files.find(name);
      // Throwing ManifestError lets a missing picture reach the tests as the same exception type
      // as a syntax error.
      if (found == files.end()) throw ManifestError("no file " + name);
      return found->second;
    };
  }
};

// Mixes bare and quoted words, hexadecimal and signed decimal numbers, and repeated statements, so
// that one parse covers the forms the expectations below look at.
const char* const kManifest = R"(# a test skin
skin 1 2
element TKytButton
  masked 1
  extra 3
  color 0xFF00000F
  color -1
  picture red.bmp
  picture "green.bmp"
  link KytTestFrame TKytPanel
  link "Only Link"
  data 0x80000001
  data 7
  font 0x00112233 -11 0 0 0 700 1 0 0 1 0 0 0 0 "MS Sans Serif"
  fontentry 12
end
element TKytSkinDefines
  color 0x000000FF
end
)";

}  // namespace

TEST(SkinManifest, StatementsBecomeElements) {
  Files files;
  const SkinSpec skin = ParseManifest(kManifest, files.Reader());
  EXPECT_EQ(skin.version, 1);
  EXPECT_EQ(skin.productId, 2);
  ASSERT_EQ(skin.elements.size(), 2u);
  const ElementSpec& e = skin.elements[0];
  EXPECT_EQ(e.name, "TKytButton");
  EXPECT_EQ(e.masked, 1);
  EXPECT_EQ(e.extraFlag, 3);
  // 0xFF00000F does not fit a positive int32, so the parser must keep its bit pattern and the
  // expected value is cast the same way.
  EXPECT_EQ(e.colors, (std::vector<std::int32_t>{static_cast<std::int32_t>(0xFF00000F), -1}));
  // Pictures are laid side by side in one bitmap: red takes x 0 to 2, green 2 to 5. The bitmap is
  // therefore 2 + 3 = 5 wide and as high as the taller picture, 2.
  EXPECT_EQ(e.rects, (std::vector<Rect>{{0, 0, 2, 2}, {2, 0, 5, 1}}));
  EXPECT_EQ(e.bitmap.width, 5);
  EXPECT_EQ(e.bitmap.height, 2);
  // Links are stored as pairs in a flat list, so a link with one name still fills its second place
  // with an empty string.
  EXPECT_EQ(e.linkNames, (std::vector<std::string>{"KytTestFrame", "Only Link", "TKytPanel", ""}));
  EXPECT_EQ(e.data, (std::vector<std::int32_t>{static_cast<std::int32_t>(0x80000001), 7}));
  ASSERT_EQ(e.fonts.size(), 2u);
  EXPECT_EQ(FaceName(e.fonts[0]), "MS Sans Serif");
  EXPECT_EQ(e.fonts[0].color, 0x00112233);
  // logFont is compared as raw bytes. Four 4-byte fields come before the weight, and the low byte
  // of 700 (0x2BC) is 0xBC.
  EXPECT_EQ(e.fonts[0].logFont[16], 700 & 0xFF);  // weight
  EXPECT_EQ(e.fonts[0].logFont[20], 1);           // italic
  EXPECT_EQ(e.fonts[0].logFont[23], 1);           // charset
  EXPECT_EQ(e.fonts[1].entrySize, 12);
}

TEST(SkinManifest, BuildIsRepeatableAndDumpBuildsTheSameBytes) {
  Files files;
  const std::vector<std::uint8_t> first = WriteSkin(ParseManifest(kManifest, files.Reader()));
  EXPECT_EQ(first, WriteSkin(ParseManifest(kManifest, files.Reader())));

  const DumpedSkin dump = DumpSkin(first);
  // Parsing already merged the two pictures into one bitmap, so the dump has a single file to give
  // back.
  ASSERT_EQ(dump.files.size(), 1u);
  Files dumped;
  // The built-in red and green files are removed, so the dumped manifest can only find pictures
  // that the dump itself supplied.
  dumped.files.clear();
  for (const DumpedFile& file : dump.files) dumped.files[file.name] = file.bytes;
  EXPECT_EQ(WriteSkin(ParseManifest(dump.manifest, dumped.Reader())), first) << dump.manifest;
}

// A bitmap with zero width but a height of 9 holds no pixels, yet its size must survive the dump.
// No picture file is named, so the reader can stay empty.
TEST(SkinManifest, ZeroSizedBitmapBlocksRoundTrip) {
  const char* manifest = "skin 1 -1\nelement E\nbitmapsize 0 9\nrect 0 0 3 3\nend\n";
  const std::vector<std::uint8_t> bytes = WriteSkin(ParseManifest(manifest, {}));
  const DumpedSkin dump = DumpSkin(bytes);
  EXPECT_TRUE(dump.files.empty());
  EXPECT_EQ(WriteSkin(ParseManifest(dump.manifest, {})), bytes);
}

TEST(SkinManifest, PngPicturesKeepTheirColoursAndTurnTransparentPixelsFuchsia) {
  Files files;
  // Opaque red, transparent black, half-transparent green.
  files.files["three.png"] = RgbaRowPng({255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 128});
  // Only the fully transparent pixel is replaced. Green at alpha 128 keeps its full colour and is
  // not blended.
  const std::vector<std::uint32_t> expected = {0xFF0000, 0xFF00FF, 0x00FF00};
  // The picture statement makes its own rectangle, while bitmap is given one explicitly; both must
  // store the same pixels.
  for (const char* statement : {"picture three.png", "bitmap three.png\nrect 0 0 3 1"}) {
    const std::string manifest = std::string("element E\n") + statement + "\nend\n";
    const SkinSpec skin = ParseManifest(manifest, files.Reader());
    const BitmapBlock& bitmap = skin.elements.at(0).bitmap;
    EXPECT_EQ(bitmap.width, 3) << statement;
    EXPECT_EQ(bitmap.height, 1) << statement;
    auto pixels = bmp::Decode(bitmap.bmp.data(), bitmap.bmp.size());  // stored as BMP
    ASSERT_TRUE(pixels) << statement;
    std::vector<std::uint32_t> colours;
    for (std::uint32_t word : pixels->words) colours.push_back(word & 0xFFFFFF);
    EXPECT_EQ(colours, expected) << statement;
  }
  std::vector<std::uint8_t> damaged = files.files["three.png"];
  // The signature, chunk length and chunk type take 8 + 4 + 4 = 16 bytes, so byte 20 is the first
  // byte of the height.
  damaged[20] ^= 1;  // inside IHDR: its CRC no longer matches
  files.files["damaged.png"] = damaged;
  files.files["text.bmp"] = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};
  for (const char* name : {"damaged.png", "text.bmp"}) {
    try {
      ParseManifest(std::string("element E\npicture ") + name + "\nend\n", files.Reader());
      // Reached only when the parser accepts the bad file, which would otherwise pass unnoticed.
      ADD_FAILURE() << name;
    } catch (const ManifestError& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
}

// Each text must throw a ManifestError whose message contains the given fragment. The first three
// cases check the line number, the others the wording; 256 is the first value past a byte.
TEST(SkinManifest, ErrorsNameTheLine) {
  Files files;
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"element A\ncolor x\nend\n", "line 2"},
      {"color 1\n", "line 1"},
      {"element A\nelement B\n", "line 2"},
      {"element A\nwhatever\nend\n", "unknown statement"},
      {"element A\npicture missing.bmp\nend\n", "no file missing.bmp"},
      {"element A\nmasked 256\nend\n", "not a byte"},
      {"element A\npicture red.bmp\nrect 0 0 1 1\nend\n", "mixed"},
      {"element A\n", "no 'end'"},
      {"element \"A\n", "unterminated"},
  };
  for (const Case& c : cases) {
    try {
      ParseManifest(c.text, files.Reader());
      ADD_FAILURE() << c.text;
    } catch (const ManifestError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}
