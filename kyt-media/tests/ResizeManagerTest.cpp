/*
 * Checks the resize manager with small synthetic pictures whose results can be worked out by hand.
 * Pictures are three-dimensional byte SAFEARRAYs indexed by channel, width and height, with the
 * channel varying fastest. Picture fills one from a colour function, the manager attaches or
 * resizes it, and At reads pixels back for comparison. The sampler tests pass 77 as the fallback
 * value, which then marks a read that was refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "kyt-media/Kytresizemanager.h"

namespace {

using Kytresizemanager::CreateImageArray;
using Kytresizemanager::GetImageArraySize;
using Kytresizemanager::TImageArray;

// Fields follow the stored byte order, so brace lists start with blue: Rgb{200, 100, 50} has blue
// 200 and red 50.
struct Rgb {
  BYTE b, g, r;
  bool operator==(const Rgb&) const = default;
};

// The casts make failure messages show numbers; a BYTE would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << int(c.b) << "," << int(c.g) << "," << int(c.r) << ")";
}

// The pointer is valid only while the array lives, and nothing here checks for null.
BYTE* Bytes(SAFEARRAY* image) { return static_cast<BYTE*>(image->pvData); }

// A picture whose stored pixel (x, y) is colour(x, y); fourth bytes 0xEE.
TImageArray Picture(int width, int height, const std::function<Rgb(int, int)>& colour) {
  TImageArray image(CreateImageArray(4, width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows follow each other without padding. In a picture 4 wide, pixel (1, 1) starts at byte
      // (1 * 4 + 1) * 4 = 20.
      BYTE* p = Bytes(image.get()) + (y * width + x) * 4;
      const Rgb c = colour(x, y);
      p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 0xEE;
    }
  }
  return image;
}

// The width must be the one the array was created with; a different one reads the wrong pixel, and
// no bounds are checked.
Rgb At(SAFEARRAY* image, int width, int x, int y) {
  const BYTE* p = Bytes(image) + (y * width + x) * 4;
  return {p[0], p[1], p[2]};
}

BYTE FourthAt(SAFEARRAY* image, int width, int x, int y) { return Bytes(image)[(y * width + x) * 4 + 3]; }

// RGB(30, 20, 10): red 30, green 20, blue 10.
constexpr COLORREF kBackground = 0x000A141E;
// The same colour as kBackground in Rgb order: a COLORREF keeps red in its lowest byte, so blue
// 0x0A comes first here.
constexpr Rgb kBack{0x0A, 0x14, 0x1E};

TEST(ImageArrayTest, CreatedArraysHaveTheBoundsAskedForAndZeroBytes) {
  TImageArray image(CreateImageArray(3, 5, 2));
  ASSERT_TRUE(image);
  ASSERT_EQ(SafeArrayGetDim(image.get()), 3u);
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(image.get(), &type);
  EXPECT_EQ(type, VT_UI1);
  // Both start at values the checks below reject, so a bound that was never written can't pass.
  LONG upper = 0, lower = 1;
  // SAFEARRAY dimensions are numbered from 1, and the first holds the channels: three of them give
  // bounds 0 to 2.
  SafeArrayGetLBound(image.get(), 1, &lower);
  SafeArrayGetUBound(image.get(), 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 2);
  int width = 0, height = 0;
  ASSERT_TRUE(GetImageArraySize(image.get(), width, height));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 2);
  for (int i = 0; i < 3 * 5 * 2; ++i) EXPECT_EQ(Bytes(image.get())[i], 0) << i;
  EXPECT_EQ(CreateImageArray(4, 0, 3), nullptr);
  EXPECT_EQ(CreateImageArray(4, 3, -1), nullptr);
}

TEST(ImageArrayTest, SizeCountsTheElementsOfTheSecondAndThirdDimension) {
  // The three refusals below must leave these at -1: a failed call doesn't touch its outputs.
  int width = -1, height = -1;
  EXPECT_FALSE(GetImageArraySize(nullptr, width, height));
  TImageArray vector(SafeArrayCreateVector(VT_UI1, 0, 16));
  EXPECT_FALSE(GetImageArraySize(vector.get(), width, height));
  const SAFEARRAYBOUND flat[2] = {{4, 0}, {3, 0}};
  TImageArray twoDimensions(SafeArrayCreate(VT_UI1, 2, flat));
  EXPECT_FALSE(GetImageArraySize(twoDimensions.get(), width, height));
  EXPECT_EQ(width, -1);
  // Each pair is element count, then lower bound. The width runs from -3 to 3 and the height from
  // 10 to 11, so the size must be 7 by 2 and not the upper bound plus one.
  const SAFEARRAYBOUND shifted[3] = {{4, 0}, {7, -3}, {2, 10}};
  TImageArray moved(SafeArrayCreate(VT_UI1, 3, shifted));
  ASSERT_TRUE(GetImageArraySize(moved.get(), width, height));
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 2);
}

TEST(ResizeManagerTest, AttachTakesOnlyFourBytePicturesOfTwoByTwoOrMore) {
  // The shape alone would be acceptable, which leaves the 32-bit element type as the reason for
  // refusal.
  const SAFEARRAYBOUND words[3] = {{4, 0}, {3, 0}, {3, 0}};
  const SAFEARRAYBOUND flat[2] = {{4, 0}, {3, 0}};
  struct Case {
    const char* name;
    SAFEARRAY* image;
    bool attached;
  } cases[] = {
      {"(4, 2, 2)", CreateImageArray(4, 2, 2), true},
      {"(4, 640, 3)", CreateImageArray(4, 640, 3), true},
      {"(1, 8, 8)", CreateImageArray(1, 8, 8), false},
      {"(3, 8, 8)", CreateImageArray(3, 8, 8), false},
      {"(5, 8, 8)", CreateImageArray(5, 8, 8), false},
      {"(4, 1, 9)", CreateImageArray(4, 1, 9), false},
      {"(4, 9, 1)", CreateImageArray(4, 9, 1), false},
      {"two dimensions", SafeArrayCreate(VT_UI1, 2, flat), false},
      {"32-bit elements", SafeArrayCreate(VT_I4, 3, words), false},
      {"none", nullptr, false},
  };
  for (const Case& c : cases) {
    // Takes over the raw array from the table, so each is freed once. The manager is declared
    // later and is therefore destroyed before the picture it was given.
    TImageArray owned(c.image);
    TKytResizeManager manager;
    EXPECT_EQ(manager.Attach(c.image), c.attached) << c.name;
    if (!c.attached) {
      // After a refused Attach the sampler has no picture to read and returns the caller's
      // fallback.
      EXPECT_EQ(manager.SampleNearest(0, 0, 0, 77), 77) << c.name;
    }
  }
  TImageArray image(CreateImageArray(4, 640, 3));
  TKytResizeManager manager;
  ASSERT_TRUE(manager.Attach(image.get()));
  EXPECT_EQ(manager.Width(), 640);
  EXPECT_EQ(manager.Height(), 3);
}

TEST(ResizeManagerTest, AWidePictureFillsTheMiddleRowsAndTheBackgroundShowsAboveAndBelow) {
  // Left half one colour, right half another: the halves meet exactly in the middle column.
  const Rgb left{200, 100, 50}, right{10, 60, 250};
  TImageArray source = Picture(200, 100, [&](int x, int) { return x < 100 ? left : right; });
  TImageArray target(CreateImageArray(4, 96, 96));
  TKytResizeManager manager;
  ASSERT_TRUE(manager.Resize(source.get(), target.get(), kBackground, rmFit));
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      // Fitting 200 x 100 into 96 x 96 scales by 0.48 to 96 x 48. That leaves (96 - 48) / 2 = 24
      // background rows above and below, so the picture covers rows 24 to 71. Source column 100
      // falls on target column 48.
      const Rgb expected = y < 24 || y > 71 ? kBack : x < 48 ? left : right;
      ASSERT_EQ(At(target.get(), 96, x, y), expected) << x << "," << y;
      // The source's fourth bytes are 0xEE, so a zero shows that they aren't carried over to the
      // target.
      ASSERT_EQ(FourthAt(target.get(), 96, x, y), 0) << x << "," << y;
    }
  }
}

TEST(ResizeManagerTest, APhotoOfSeveralMegapixelsReducesAsASmallPictureDoes) {
  // Large enough to be read in bands side by side: every target row is filled exactly once, from
  // its own quadrant.
  const Rgb quadrants[2][2] = {{{200, 100, 50}, {10, 60, 250}}, {{90, 0, 180}, {255, 255, 1}}};
  TImageArray source = Picture(4000, 2000, [&](int x, int y) { return quadrants[y >= 1000][x >= 2000]; });
  TImageArray target(CreateImageArray(4, 96, 96));
  TKytResizeManager manager;
  ASSERT_TRUE(manager.ResizeFit(source.get(), target.get(), kBackground, 0));
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      // The fitted picture is again 96 x 48 from row 24. Source row 1000 lands on row 24 + 24 = 48
      // and source column 2000 on column 48, so no target pixel mixes two quadrants.
      const Rgb expected = y < 24 || y > 71 ? kBack : quadrants[y >= 48][x >= 48];
      ASSERT_EQ(At(target.get(), 96, x, y), expected) << x << "," << y;
    }
  }
}

TEST(ResizeManagerTest, ReductionAveragesTheSourcePixelsOfEachTargetPixel) {
  // 4 x 4 into 2 x 2: each target pixel is the truncated mean of one 2 x 2 block.
  TImageArray source = Picture(4, 4, [](int x, int y) { return Rgb{BYTE(x * 10 + y), BYTE(x + y), 3}; });
  TImageArray target(CreateImageArray(4, 2, 2));
  TKytResizeManager manager;
  // The blue sums are 22 and 110, whose quarters are 5.5 and 27.5. Rounding to nearest would give
  // 6 and 28, so the expected 5 and 27 pin down truncation.
  ASSERT_TRUE(manager.ResizeFit(source.get(), target.get(), kBackground, 0));
  // Block (0, 0): blues 0, 10, 1, 11 -> 5; greens 0, 1, 1, 2 -> 1.
  EXPECT_EQ(At(target.get(), 2, 0, 0), (Rgb{5, 1, 3}));
  // Block (1, 1): blues 22, 32, 23, 33 -> 27; greens 4, 5, 5, 6 -> 5.
  EXPECT_EQ(At(target.get(), 2, 1, 1), (Rgb{27, 5, 3}));
}

TEST(ResizeManagerTest, ASmallPictureSitsUnscaledInTheMiddle) {
  // No two pixels share a colour, so a shift by even one row or column is caught.
  const auto colour = [](int x, int y) { return Rgb{BYTE(x + 1), BYTE(y + 1), 99}; };
  TImageArray source = Picture(50, 40, colour);
  TImageArray target(CreateImageArray(4, 96, 96));
  TKytResizeManager manager;
  ASSERT_TRUE(manager.Resize(source.get(), target.get(), kBackground, rmFit));
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      // The margins are (96 - 50) / 2 = 23 columns and (96 - 40) / 2 = 28 rows. A fit that
      // enlarged the picture would fill the full width instead.
      const bool inside = x >= 23 && x < 73 && y >= 28 && y < 68;
      ASSERT_EQ(At(target.get(), 96, x, y), inside ? colour(x - 23, y - 28) : kBack) << x << "," << y;
    }
  }
}

TEST(ResizeManagerTest, StretchFillsTheTargetWithoutKeepingTheAspect) {
  const Rgb corners[2][2] = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
  TImageArray source = Picture(2, 2, [&](int x, int y) { return corners[y][x]; });
  TImageArray target(CreateImageArray(4, 6, 3));
  TKytResizeManager manager;
  // Without rmFit the picture is stretched, so no background is expected anywhere in the target.
  ASSERT_TRUE(manager.Resize(source.get(), target.get(), kBackground, 0));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Positions x / 5 and y / 2 of the source, nearest pixel below them.
      const Rgb expected = corners[y == 2 ? 1 : 0][x == 5 ? 1 : 0];
      EXPECT_EQ(At(target.get(), 6, x, y), expected) << x << "," << y;
    }
  }
  // Bilinear: the middle of the top row lies halfway between the two top corners.
  TImageArray wide(CreateImageArray(4, 3, 2));
  ASSERT_TRUE(manager.ResizeStretch(source.get(), wide.get(), riBilinear));
  // Halfway gives 2.5, 3.5 and 4.5 for blue, green and red, each truncated.
  EXPECT_EQ(At(wide.get(), 3, 1, 0), (Rgb{2, 3, 4}));
  // The last target pixel falls exactly on the last source pixel, so nothing is blended.
  EXPECT_EQ(At(wide.get(), 3, 2, 1), corners[1][1]);
}

TEST(ResizeManagerTest, TargetsThatCannotTakeFourBytePixelsAreRefusedUntouched) {
  TImageArray source = Picture(8, 8, [](int, int) { return Rgb{1, 2, 3}; });
  struct Shape {
    int channels, width, height;
  };
  for (const auto& [channels, width, height] : {Shape{3, 8, 8}, Shape{4, 1, 8}, Shape{4, 8, 1}, Shape{1, 8, 8}}) {
    TImageArray target(CreateImageArray(channels, width, height));
    TKytResizeManager manager;
    EXPECT_FALSE(manager.Resize(source.get(), target.get(), kBackground, rmFit)) << channels << width << height;
    EXPECT_FALSE(manager.Resize(source.get(), target.get(), kBackground, 0)) << channels << width << height;
    // New arrays are zeroed and the background has no zero colour byte, so even painting the
    // background before refusing would show up.
    for (int i = 0; i < channels * width * height; ++i) ASSERT_EQ(Bytes(target.get())[i], 0);
  }
  // This target is acceptable, so the refusals below come from the source: one is a single pixel
  // wide, the other null.
  TImageArray target(CreateImageArray(4, 4, 4));
  TImageArray tiny = Picture(1, 5, [](int, int) { return Rgb{1, 2, 3}; });
  TKytResizeManager manager;
  EXPECT_FALSE(manager.Resize(tiny.get(), target.get(), kBackground, rmFit));
  EXPECT_FALSE(manager.Resize(nullptr, target.get(), kBackground, rmFit));
}

TEST(ResizeManagerTest, SamplersReadTheAttachedPicture) {
  // Blue channel: a 4 x 2 picture, rows as stored.
  const BYTE blue[2][4] = {{0, 100, 255, 0}, {40, 200, 255, 0}};
  TImageArray image = Picture(4, 2, [&](int x, int y) { return Rgb{blue[y][x], 9, 9}; });
  // Interpolating midway between the inner values overshoots when the outer weights are negative.
  // With weights -1/16, 9/16, 9/16, -1/16, for example, peak gives about 287 and dip about -32, so
  // results must be clamped before they become a byte.
  const BYTE peak[4] = {0, 255, 255, 0}, dip[4] = {255, 0, 0, 255};
  TImageArray peaks = Picture(4, 4, [&](int x, int) { return Rgb{peak[x], 0, 0}; });
  TImageArray dips = Picture(4, 4, [&](int x, int) { return Rgb{dip[x], 0, 0}; });
  // Comparisons with NaN are false, so a range test that only looks for x < 0 or x >= width would
  // let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using Sampler = BYTE (TKytResizeManager::*)(double, double, int, BYTE) const;
  // The samplers share one signature, which lets a single table drive them through member
  // pointers.
  const Sampler nearest = &TKytResizeManager::SampleNearest, bilinear = &TKytResizeManager::SampleBilinear,
                bicubic = &TKytResizeManager::SampleBicubic;
  struct Case {
    const char* name;
    SAFEARRAY* image;
    Sampler sampler;
    double x, y;
    int channel;
    BYTE expected;
  } cases[] = {
      {"nearest inside", image.get(), nearest, 1.9, 0.2, 0, 100},
      {"nearest other channel", image.get(), nearest, 1.9, 0.2, 1, 9},
      {"nearest last pixel", image.get(), nearest, 3.99, 1.99, 0, 0},
      {"nearest left of it", image.get(), nearest, -0.01, 0, 0, 77},
      {"nearest right of it", image.get(), nearest, 4, 0, 0, 77},
      {"nearest below it", image.get(), nearest, 0, 2, 0, 77},
      {"nearest at no place", image.get(), nearest, nan, 0, 0, 77},
      {"bilinear cell centre", image.get(), bilinear, 0.5, 0.5, 0, 85},
      {"bilinear a pixel's own place", image.get(), bilinear, 1, 1, 0, 200},
      {"bilinear on the last column", image.get(), bilinear, 2, 0, 0, 255},
      {"bilinear on the last corner", image.get(), bilinear, 3, 1, 0, 0},
      {"bilinear outside", image.get(), bilinear, -0.5, 0.5, 0, 77},
      {"bilinear beyond the last row", image.get(), bilinear, 0, 2.5, 0, 77},
      {"bicubic a pixel's own place", image.get(), bicubic, 1, 0, 0, 100},
      {"bicubic on the last row", image.get(), bicubic, 1, 1, 0, 200},
      {"bicubic outside", image.get(), bicubic, 4.5, 0, 0, 77},
      {"bicubic over 255 is 255", peaks.get(), bicubic, 1.5, 1.5, 0, 255},
      {"bicubic below 0 is 0", dips.get(), bicubic, 1.5, 1.5, 0, 0},
      {"bicubic flat is flat", peaks.get(), bicubic, 1.5, 1.5, 1, 0},
  };
  // No picture here contains 77, so that result can only be the fallback. Nearest accepts x from 0
  // up to but not including the width, while bilinear is also tested exactly on the last column
  // and row. The bilinear cell centre is (0 + 100 + 40 + 200) / 4 = 85.
  for (const Case& c : cases) {
    TKytResizeManager manager;
    ASSERT_TRUE(manager.Attach(c.image));
    // The inner parentheses are required because a call binds tighter than the .* operator.
    EXPECT_EQ((manager.*c.sampler)(c.x, c.y, c.channel, 77), c.expected) << c.name;
  }
}

}  // namespace
