// Pixel arrays, Base64 and the text helpers of the cover program.

#include "faltis/Myutils.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Myutils;

namespace {

// Checks the helpers on small pictures and strings whose right answers can be worked out by hand.
// Array owns each SAFEARRAY a test creates and destroys it at the end of its scope, so the helpers
// are handed the raw pointer and must not free it. At maps picture coordinates to the stored rows,
// Numbered makes pixels that tell where they came from, and Bytes flattens a picture for
// comparison as a whole. The Base64 tests set the decoders against the encoder and against fixed
// texts. No test leaves state for another, so their order is free.
struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// Picture pixel (x, y), y counted from the top.
std::uint32_t& At(SAFEARRAY* image, int x, int y) {
  // Rows are stored bottom first: in a picture 4 wide and 3 high, (1, 0) is element (3 - 1 - 0) *
  // 4 + 1 = 9. Nothing checks the range, and the reference is good only while the array lives.
  return ImagePixels(image)[std::size_t(ImageHeight(image) - 1 - y) * ImageWidth(image) + x];
}

// A w x h picture whose every pixel holds its own position, (y << 8 | x) in the picture.
Array Numbered(int w, int h) {
  Array image(CreateImageArray(w, h));
  // Pixel (2, 1) becomes 0xAA000102. x has to stay below 256 or it would run into y; the constant
  // top byte shows whether a turn carries the fourth byte along.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) At(image.get(), x, y) = std::uint32_t(y << 8 | x) | 0xAA000000u;
  return image;
}

std::vector<std::uint8_t> Bytes(SAFEARRAY* image) {
  // Four bytes a pixel in stored order, bottom row first. The sizes are not part of the result, so
  // a 3 x 2 and a 2 x 3 picture can compare equal; tests that turn pictures check width and height
  // as well.
  const auto* p = reinterpret_cast<const std::uint8_t*>(ImagePixels(image));
  return {p, p + std::size_t(ImageWidth(image)) * ImageHeight(image) * 4};
}

TEST(PixelArrays, ANewArrayIsZeroAndHasTheBoundsOfAPicture) {
  Array image(CreateImageArray(5, 3));
  ASSERT_TRUE(image);
  EXPECT_EQ(SafeArrayGetDim(image.get()), 3u);
  LONG upper = 0;
  SafeArrayGetUBound(image.get(), 1, &upper);
  // SafeArrayGetUBound counts dimensions from 1 and gives the last index, not the size: 3, 4 and 2
  // stand for four bytes a pixel, width 5 and height 3, together the 60 bytes compared below.
  EXPECT_EQ(upper, 3);
  SafeArrayGetUBound(image.get(), 2, &upper);
  EXPECT_EQ(upper, 4);
  SafeArrayGetUBound(image.get(), 3, &upper);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(Bytes(image.get()), std::vector<std::uint8_t>(60, 0));
  // A negative size gives null, while a size of zero gives a real array, as the next test shows.
  EXPECT_EQ(CreateImageArray(-1, 3), nullptr);
}

TEST(PixelArrays, AZeroWidthArrayHasNoDataAndFillingItWritesNothing) {
  Array image(CreateImageArray(0, 7));
  ASSERT_TRUE(image);
  EXPECT_EQ(ImageWidth(image.get()), 0);
  EXPECT_EQ(ImagePixels(image.get()), nullptr);
  FillImage(image.get(), 0xFFFFFFFF);
  // The sizes swap even without pixels: 0 x 7 becomes 7 x 0.
  Array turned(RotateImageLeft(image.get()));
  ASSERT_TRUE(turned);
  EXPECT_EQ(ImageWidth(turned.get()), 7);
  EXPECT_EQ(ImageHeight(turned.get()), 0);
}

TEST(PixelArrays, FillImageWritesEveryPixelInOrderBlueGreenRedFourth) {
  Array image(CreateImageArray(3, 2));
  FillImage(image.get(), 0x00FFFFFF);
  const std::vector<std::uint8_t> bytes = Bytes(image.get());
  ASSERT_EQ(bytes.size(), 24u);
  // The colour's top byte is its only zero one, and in little-endian memory it comes last in each
  // group of four.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i % 4 == 3 ? 0x00 : 0xFF) << i;
}

TEST(PixelArrays, FillPixelsFillsTheTopLeftAreaClampedToTheArray) {
  Array image(CreateImageArray(4, 3));
  // The arguments after the array are value, width and height, so only (0, 0) and (1, 0) turn 7.
  FillPixels(image.get(), 7, 2, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(image.get(), x, y), (x < 2 && y < 1) ? 7u : 0u) << x << "," << y;
  FillPixels(image.get(), 9, 100, 100);  // nothing beyond the data block
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(image.get(), x, y), 9u);
}

TEST(PixelArrays, QuarterTurnsMovePicturePixelsAndUndoEachOther) {
  const int w = 3, h = 2;
  Array image = Numbered(w, h);
  Array left(RotateImageLeft(image.get())), right(RotateImageRight(image.get()));
  for (SAFEARRAY* turned : {left.get(), right.get()}) {
    EXPECT_EQ(ImageWidth(turned), h);
    EXPECT_EQ(ImageHeight(turned), w);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With w = 3 and h = 2, the top left pixel (0, 0) goes to (1, 0), the top right of the 2 x 3
      // result, under RotateImageLeft, and to (0, 2), its bottom left, under RotateImageRight.
      EXPECT_EQ(At(left.get(), h - 1 - y, x), At(image.get(), x, y));
      EXPECT_EQ(At(right.get(), y, w - 1 - x), At(image.get(), x, y));
    }
  Array back(RotateImageRight(left.get()));
  EXPECT_EQ(Bytes(back.get()), Bytes(image.get()));
  EXPECT_EQ(ImageWidth(back.get()), w);

  Array one = Numbered(1, 1);
  Array oneTurned(RotateImageLeft(one.get()));
  EXPECT_EQ(Bytes(oneTurned.get()), Bytes(one.get()));
}

TEST(PixelArrays, CopyImageChannelClampsChannelsAndCopiesOnlyTheSharedBottomLeftArea) {
  Array big(CreateImageArray(10, 10)), small(CreateImageArray(4, 6));
  FillImage(small.get(), 0x00000011);  // blue 0x11
  // Channel -5 is clamped to 0 and 9 to 3, so 0x11 moves from the lowest byte to the highest.
  CopyImageChannel(small.get(), big.get(), -5, 9);  // blue into the fourth byte
  // The areas are lined up at the bottom: the 6 rows of the small picture cover rows 10 - 6 = 4 to
  // 9 of the big one, counted from the top.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(At(big.get(), x, y), (x < 4 && y >= 4) ? 0x11000000u : 0u) << x << "," << y;
  EXPECT_EQ(At(small.get(), 0, 0), 0x00000011u);
}

TEST(Base64, EncodesAndDecodesTheCasesOfTheFiles) {
  // The length 4 takes in the literal's closing zero, so four bytes make two groups, the second
  // padded.
  EXPECT_EQ(Base64Encode(std::string_view("abc", 4)), "YWJjAA==");
  EXPECT_EQ(Base64Encode("abc"), "YWJj");
  EXPECT_EQ(Base64Encode(std::string_view("", 1)), "AA==");
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  EXPECT_EQ(Base64Encode("The quick brown fox jumps over the lazy dog"),
            "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw==");

  // A length of 0 takes the text up to its end and drops an incomplete last group; with the length
  // given as 7 the same text is refused. In "Y!Jj" the values 24, 0, 9 and 35 join to the bytes 60
  // 02 63.
  const struct {
    const char* text;
    size_t length;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"AA==", 4, true, std::string(1, '\0')},
      {"YWJj", 4, true, "abc"},
      {"YWI=", 0, true, "ab"},
      {"YWJjAA=", 7, false, ""},
      {"YWJjAA=", 0, true, "abc"},  // the three trailing characters make no whole group
      {"", 0, true, ""},
      {"Y!Jj", 4, true, std::string("\x60\x02\x63", 3)},  // "!" decodes as 0
      {"VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw==", 0, true,
       "The quick brown fox jumps over the lazy dog"},
      {"YQ==YWJjYWJj", 12, true, "aabcabc"},  // padding counts out bytes of its own group only
  };
  for (const auto& c : cases) {
    int count = -1;
    const std::optional<std::string> bytes = Base64DecodeSized(c.text, c.length, count);
    ASSERT_EQ(bytes.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(*bytes, c.bytes) << c.text;
    EXPECT_EQ(count, int(c.bytes.size())) << c.text;
    EXPECT_EQ(bytes->c_str()[bytes->size()], '\0');
    EXPECT_EQ(Base64Decode(c.text, c.length), bytes);
  }
}

TEST(Base64, EveryByteStringRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  // The sizes leave each remainder by 3, at the start and again near the end: 254 leaves 2, 255
  // none, 256 one. Both kinds of padding and none are covered.
  for (size_t n : {0u, 1u, 2u, 3u, 254u, 255u, 256u}) {
    const std::string bytes = all.substr(0, n);
    const std::string text = Base64Encode(bytes);
    EXPECT_EQ(Base64Decode(text.c_str(), text.size()), bytes) << n;
  }
}

TEST(Base64, AppendingWritesTheSameTextAfterWhatIsThere) {
  // Sizes about the encoder's 3 KiB steps, with and without padding.
  for (std::size_t n : {0u, 1u, 2u, 3u, 3071u, 3072u, 3073u, 6146u, 10000u}) {
    std::string bytes(n, '\0');
    // 131 is odd, so the bytes run through all 256 values before they repeat, and a byte lost or
    // doubled at a step shows up.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = char(i * 131 + 7);
    String text = u"<d>";
    AppendBase64(text, bytes);
    std::string utf8 = "<d>";
    AppendBase64(utf8, bytes);
    const std::string encoded = Base64Encode(bytes);
    EXPECT_EQ(text, u"<d>" + String(encoded.begin(), encoded.end())) << n;
    EXPECT_EQ(utf8, "<d>" + encoded) << n;
    int count = -1;
    // The first three characters are the "<d>" that was there before and are no Base64.
    EXPECT_EQ(Base64DecodeSized(std::u16string_view(text).substr(3), count), bytes) << n;
    EXPECT_EQ(count, int(n));
  }
  // Beyond ASCII the UTF-8 bytes are decoded, as from a file: "é" makes five bytes of four
  // characters, which is no whole number of groups.
  int count = -1;
  EXPECT_EQ(Base64DecodeSized(u"YWJ\u00E9", count), std::nullopt);
  EXPECT_EQ(Base64DecodeSized(u"YWI=", count), "ab");
  // So wherever it stands (ASCII is checked four characters at a time).
  for (std::size_t at : {0u, 3u, 6u, 15u}) {
    // Sixteen characters are four whole groups; the two-byte "é" makes them 17 bytes. The places
    // tried lie at the start and end of the first group, inside the second and at the very end.
    String text = u"YWJjZGVmZ2hpamts";
    text[at] = u'\u00E9';
    EXPECT_EQ(Base64DecodeSized(text, count), std::nullopt) << at;
  }
}

// Decoded in place only when the text gives exactly the bytes asked for, and never beyond them.
TEST(Base64, DecodingInPlaceFillsExactlyTheRoomGiven) {
  const std::string fox = "The quick brown fox jumps over the lazy dog";
  const std::string text = Base64Encode(fox);
  // The 43 bytes of the sentence make 15 groups, 60 characters. Its first 40 characters are 10
  // groups and give exactly 30 bytes; without its first character, 59 are left, which is no whole
  // number of groups.
  const struct {
    std::string text;
    std::size_t size;
    bool decoded;
  } cases[] = {
      {text, fox.size(), true},        {text, fox.size() - 1, false}, {text, fox.size() + 1, false},
      {text.substr(1), 42, false},     {"", 0, true},                  {"YQ==YWJj", 4, true},
      {text.substr(0, 40), 30, true},
  };
  for (const auto& c : cases) {
    // Eight marks follow the room given; they must survive refused texts too. What the room itself
    // holds after a refusal is left open.
    std::string out(c.size + 8, '#');
    EXPECT_EQ(Base64DecodeInto(c.text, out.data(), c.size), c.decoded) << c.text << " " << c.size;
    EXPECT_EQ(out.substr(c.size), "########") << c.text << " " << c.size;
    if (c.decoded) {
      EXPECT_EQ(out.substr(0, c.size), *Base64Decode(c.text.c_str(), c.text.size())) << c.text;
    }
  }
}

TEST(Base64Text, TextsKeepTheirZeroAndReadUtf8OrWindows1252) {
  // The closing zero is encoded with the text, so even an empty text gives one byte.
  EXPECT_EQ(TextToBase64(u""), "AA==");
  EXPECT_EQ(TextToBase64(u"abc"), "YWJjAA==");
  String text;
  const std::string greek = TextToBase64(u"Ωé");
  ASSERT_TRUE(Base64ToText(greek.c_str(), greek.size(), text));
  EXPECT_EQ(text, u"Ωé");
  // 0xE9 followed by a zero is not valid UTF-8, which is what sends these bytes to the
  // Windows-1252 reading.
  const std::string old = Base64Encode(std::string_view("B\xE9\0", 3));  // a Windows-1252 "é"
  ASSERT_TRUE(Base64ToText(old.c_str(), old.size(), text));
  EXPECT_EQ(text, u"Bé");
  EXPECT_EQ(BytesToText(std::string_view("a\0b", 3)), u"a");
  EXPECT_EQ(BytesToText("\x80\x9F"), u"€Ÿ");
  EXPECT_FALSE(Base64ToText("AA=", 3, text));
}

TEST(TextHelpers, NewLinesAndExtensions) {
  EXPECT_EQ(NewLinesToSpaces(u"a\nb\r\nc"), u"a b\r c");
  // Only the last extension goes, and only from the file name: the dot in the folder "my.covers"
  // does not count.
  const struct {
    const char16_t* path;
    const char16_t* stripped;
  } cases[] = {
      {u"/home/u/Covers/disc.cov", u"/home/u/Covers/disc"},
      {u"/home/u/Covers/disc.cov.xml", u"/home/u/Covers/disc.cov"},
      {u"/home/u/my.covers/disc", u"/home/u/my.covers/disc"},
      {u"disc", u"disc"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveFileExt(c.path), c.stripped);
}

}  // namespace
