// Pixel arithmetic: blend formulas, the grey fade, DIB sizes, key-colour runs and image arrays.

#include <gtest/gtest.h>

#include <array>

#include "kyt/base/KytPixels.h"

namespace {

using Pixel = std::array<BYTE, 4>;  // blue, green, red, fourth

// Checks pixel routines on buffers small enough to work out by hand. The blend helpers hand a
// single pixel and a single mask pixel to the function under test and return the changed copy, so
// the caller's constants can serve many cases. The later tests cover whole buffers: byte counts of
// a DIB, rectangles around pixels that differ from a key colour, and three-dimensional SAFEARRAY
// images. Buffers that stand for pictures hold their bottom row first, while coordinates count
// from the top.
Pixel Blend(void (*blend)(BYTE*, const BYTE*, int, int, TColor), Pixel picture, BYTE maskBlue, TColor color,
            BYTE maskRed = 0) {
  const Pixel mask = {maskBlue, 0, maskRed, 0};
  blend(picture.data(), mask.data(), 1, 1, color);
  return picture;
}

// The background is one pixel in the same blue, green, red, fourth order as the picture, not a
// TColor. Its own fourth byte is set in the cases to show that it does not reach the result.
Pixel BlendBitmap(void (*blend)(BYTE*, const BYTE*, int, int, const BYTE*), Pixel picture, BYTE maskBlue,
                  Pixel background) {
  const Pixel mask = {maskBlue, 0, 0, 0};
  blend(picture.data(), mask.data(), 1, 1, background.data());
  return picture;
}

}  // namespace

// The mask's blue byte is the weight of the picture, and the rest goes to the background. At mask
// 128, red 255 becomes 255 * 128 / 255 = 128 and the blue background adds 255 * 127 / 255 = 127.
// The plain blends clear the fourth byte, while the grey ones leave it as it was.
TEST(Pixels, BlendFormulas) {
  const Pixel red = {0, 0, 255, 9};  // the fourth byte set
  const TColor blue = 0xFF0000;      // 0x00BBGGRR
  const COLORREF face = ColorToRGB(clBtnFace);
  // A COLORREF keeps blue in bits 16 to 23, but a pixel stores blue first, hence the falling
  // shifts. The face colour is looked up at run time because it depends on the system's settings.
  const Pixel faceBytes = {BYTE(face >> 16), BYTE(face >> 8), BYTE(face), 0};
  struct Case {
    const char* what;
    Pixel result, expected;
  } cases[] = {
      {"mask 255 keeps the picture", Blend(BlendOverColor, red, 255, blue), {0, 0, 255, 0}},
      {"mask 0 gives the colour", Blend(BlendOverColor, red, 0, blue), {255, 0, 0, 0}},
      {"only blue counts: a red mask is 0", Blend(BlendOverColor, red, 0, blue, 255), {255, 0, 0, 0}},
      {"half way truncates", Blend(BlendOverColor, red, 128, blue), {127, 0, 128, 0}},
      {"system colours resolve", Blend(BlendOverColor, red, 0, clBtnFace), faceBytes},
      {"grey of pure red is 76 and keeps the fourth byte", Blend(BlendGreyOverColor, red, 255, blue), {76, 76, 76, 9}},
      {"grey with mask 0 gives the colour", Blend(BlendGreyOverColor, red, 0, blue), {255, 0, 0, 9}},
      {"over a bitmap", BlendBitmap(BlendOverBitmap, red, 0, {1, 2, 3, 4}), {1, 2, 3, 0}},
      {"grey over a bitmap", BlendBitmap(BlendGreyOverBitmap, {100, 100, 100, 5}, 255, {1, 2, 3, 4}), {100, 100, 100, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(Pixels, GreyFade) {
  TKytGrayscaler grayscaler;
  Pixel pixels[2] = {{0, 0, 255, 7}, {10, 20, 30, 0}};
  // The length is in bytes, so 8 covers both pixels.
  GreyBlendPixels(&grayscaler, pixels[0].data(), 8, 1.0);
  EXPECT_EQ(pixels[0], (Pixel{76, 76, 76, 7}));
  const int luminance = TKytGrayscaler::Luminance(30, 20, 10);  // trunc(9 + 11.8 + 1.1) = 21
  EXPECT_EQ(luminance, 21);
  EXPECT_EQ(pixels[1], (Pixel{21, 21, 21, 0}));
  Pixel half = {10, 20, 30, 0};
  GreyBlendPixels(&grayscaler, half.data(), 4, 0.5);
  // Half of each channel plus half of the grey 21, fractions dropped: blue is 5 + 10.5, so 15. The
  // three channels stay different because the fade is only partial.
  EXPECT_EQ(half, (Pixel{5 + 10, 10 + 10, 15 + 10, 0}));
}

// Rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes, padded to 12, and two rows make
// 24. A negative height marks a top-down DIB and counts by its absolute value. A size already
// given in the header is returned unchanged, as the case with 99 shows.
TEST(Pixels, DibImageSize) {
  struct Case {
    DWORD sizeImage;
    LONG width, height;
    WORD bits;
    int expected;
  } cases[] = {{0, 3, 2, 24, 24}, {0, 3, -2, 24, 24}, {0, 1, 1, 1, 4}, {0, 5, 4, 32, 80}, {99, 5, 4, 32, 99}};
  for (const Case& c : cases) {
    BITMAPINFOHEADER header{40, c.width, c.height, 1, c.bits, BI_RGB, c.sizeImage, 0, 0, 0, 0};
    EXPECT_EQ(DibImageSize(header), c.expected) << c.width << "x" << c.height << "x" << c.bits;
  }
}

TEST(Pixels, KeyColorRunsAreOneRowHigh) {
  constexpr std::uint32_t K = 0x00FF00FF, X = 0x00000001;
  // Rows as the picture shows them, top first; the buffer holds them bottom-up.
  const std::vector<std::vector<std::uint32_t>> picture = {{K, X, X, K}, {X, K, K, X}, {K, K, K, K}};
  std::vector<std::uint32_t> words;
  for (auto row = picture.rbegin(); row != picture.rend(); ++row) words.insert(words.end(), row->begin(), row->end());
  struct Case {
    const char* what;
    int x0, y0, width, height;
    std::vector<TRect> runs;
  } cases[] = {
      {"whole", 0, 0, 4, 3, {Rect(1, 0, 3, 1), Rect(0, 1, 1, 2), Rect(3, 1, 4, 2)}},
      {"one column", 1, 0, 1, 3, {Rect(0, 0, 1, 1)}},
      {"lone end pixel", 2, 1, 2, 1, {Rect(1, 0, 2, 1)}},
      {"clipped to the bitmap", 2, -1, 4, 3, {Rect(0, 1, 1, 2), Rect(1, 2, 2, 3)}},
  };
  // The rectangles cover the pixels that are not the key, with right and bottom exclusive and
  // coordinates relative to x0, y0. In the clipped case the area starts one row above the bitmap,
  // so the bitmap's row 0 comes out as row 1, and columns 4 and 5 yield nothing.
  for (const Case& c : cases)
    EXPECT_EQ(KeyColorRuns(words.data(), 4, 3, K, c.x0, c.y0, c.width, c.height), c.runs) << c.what;
  // A single column that is never the key: one rectangle per row.
  const std::vector<std::uint32_t> column = {X, X, X};
  // Runs in neighbouring rows are not merged, even when they have the same left and right edges.
  EXPECT_EQ(KeyColorRuns(column.data(), 1, 3, K, 0, 0, 1, 3),
            (std::vector<TRect>{Rect(0, 0, 1, 1), Rect(0, 1, 1, 2), Rect(0, 2, 1, 3)}));
}

TEST(Pixels, ImageArrays) {
  SAFEARRAY* array = AllocImageArray(3, 2);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 3u);
  // These are inclusive upper bounds from a lower bound of 0, so each is one less than the extent.
  // The channel is the first dimension and varies fastest in memory, which makes a pixel four
  // adjacent bytes.
  const LONG uppers[] = {3, 2, 1};  // 4 channels, 3 columns, 2 rows
  for (UINT d = 0; d < 3; ++d) {
    LONG upper = 0;
    SafeArrayGetUBound(array, d + 1, &upper);
    EXPECT_EQ(upper, uppers[d]);
  }
  BYTE* data = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  for (int i = 0; i < 24; ++i) EXPECT_EQ(data[i], 0);
  // Pixel (x, y from the top) gets channel 0 = 10 * x + y.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) data[((1 - y) * 3 + x) * 4] = static_cast<BYTE>(10 * x + y);
  // SafeArrayDestroy refuses an array whose data is still locked, so each access is paired with a
  // release before the array is destroyed.
  SafeArrayUnaccessData(array);

  SAFEARRAY* crop = CropImageArray(array, 1, 1, 4, 3);  // columns 1..3, rows 1..2: partly outside
  ASSERT_NE(crop, nullptr);
  BYTE* cropped = nullptr;
  SafeArrayAccessData(crop, reinterpret_cast<void**>(&cropped));
  const auto at = [&](int x, int y) { return cropped[((1 - y) * 3 + x) * 4]; };  // 3 wide, 2 high, bottom-up
  // The crop's origin is source pixel (1, 1), so its first value is 10 * 1 + 1 = 11 and its right
  // neighbour is 21. The crop keeps the requested size, and what lies beyond the source is zero.
  EXPECT_EQ(at(0, 0), 11);
  EXPECT_EQ(at(1, 0), 21);
  EXPECT_EQ(at(2, 0), 0);  // outside the source
  EXPECT_EQ(at(0, 1), 0);
  SafeArrayUnaccessData(crop);
  SafeArrayDestroy(crop);

  // The right and bottom edges are exclusive, so equal edges describe an empty area and give null,
  // as does an array that lacks three dimensions.
  EXPECT_EQ(CropImageArray(array, 2, 0, 2, 1), nullptr);
  EXPECT_EQ(CropImageArray(array, 0, 1, 1, 1), nullptr);
  SAFEARRAY* flat = SafeArrayCreateVector(VT_UI1, 0, 4);
  EXPECT_EQ(CropImageArray(flat, 0, 0, 1, 1), nullptr);
  SafeArrayDestroy(flat);
  SafeArrayDestroy(array);
  EXPECT_EQ(AllocImageArray(0, 5), nullptr);
}
