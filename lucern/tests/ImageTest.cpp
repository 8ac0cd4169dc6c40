// The picture and mask as the control takes them: which arrays it accepts, the aspect
// resampling, and masks that must match the stored size.

#include <gtest/gtest.h>

#include <climits>

#include "lucern/tests/LucernTesting.h"

using namespace lucerntest;

namespace {

// The tests hand SAFEARRAYs to a fresh control and look at the LucernImage it keeps. SetImage
// answers S_OK even for an array it refuses, so acceptance is judged by HasPixels and the stored
// size. The aspect in force when a picture arrives decides that stored size, and masks and
// coordinates are then measured against it. For this reason the tests set the aspect before the
// picture and the picture before the mask.
TEST(LucernImage, AcceptsOnlyFourChannelByteArraysOfThreeDimensions) {
  const struct {
    const char* name;
    std::function<SAFEARRAY*()> make;
    bool accepted;
  } cases[] = {
      {"2 x 2", [] { return MakeArray(4, 2, 2); }, true},
      {"bounds from -5", [] { return MakeArray(4, 3, 2, {}, VT_UI1, -5); }, true},
      {"1 x 100", [] { return MakeArray(4, 1, 100); }, false},
      {"100 x 1", [] { return MakeArray(4, 100, 1); }, false},
      {"three channels", [] { return MakeArray(3, 2, 2); }, false},
      {"VT_I4 elements", [] { return MakeArray(4, 2, 2, {}, VT_I4); }, false},
      {"two dimensions",
       [] {
         const SAFEARRAYBOUND bounds[2] = {{4, 0}, {4, 0}};
         return SafeArrayCreate(VT_UI1, 2, bounds);
       },
       false},
      {"no array", [] { return static_cast<SAFEARRAY*>(nullptr); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<CLucern2> control = NewControl();
    // A picture is loaded first so that a refused array is seen to clear it and leave a size of 1
    // x 1 without pixels.
    SetGradient(control.Get(), 3, 3);
    ASSERT_TRUE(control->Image().HasPixels());
    Array array(c.make());
    EXPECT_EQ(control->SetImage(&array.array), S_OK);
    EXPECT_EQ(control->Image().HasPixels(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(control->Image().width, 1);
      EXPECT_EQ(control->Image().height, 1);
    }
  }
  ComPtr<CLucern2> control = NewControl();
  // Here the pointer to the array is itself null, unlike the "no array" row, where it points to a
  // null array.
  EXPECT_EQ(control->SetImage(nullptr), S_OK);
  EXPECT_FALSE(control->Image().HasPixels());
}

// As signed 32-bit numbers the first two counts would be negative. In the third row the count is
// fine, but the upper bound, INT_MAX - 1 + 4 - 1, passes INT_MAX by 2.
TEST(LucernImage, ExtentsNearTheLimitsAreRefusedWithoutOverflow) {
  // Bounds edited after creation, as a caller's array may carry them; restored before freeing.
  const struct {
    const char* name;
    ULONG elements;
    LONG lower;
  } cases[] = {
      {"2^31 columns", 0x80000000u, 0},
      {"2^32 - 1 columns", 0xFFFFFFFFu, 0},
      {"upper bound past INT_MAX", 4, INT_MAX - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<CLucern2> control = NewControl();
    Array array(MakeArray(4, 2, 2));
    // A SAFEARRAY stores its bounds last dimension first; the columns are the middle one of three,
    // so their index is 1 either way.
    SAFEARRAYBOUND& columns = array.array->rgsabound[1];
    const SAFEARRAYBOUND kept = columns;
    columns = {c.elements, c.lower};
    EXPECT_EQ(control->SetImage(&array.array), S_OK);
    EXPECT_FALSE(control->Image().HasPixels());
    columns = kept;
  }
}

// Aspect is width over height, and only one side shrinks. For 200 x 100, aspect 4 keeps the width
// and gives 200 / 4 = 50 rows, while aspect 1 keeps the height and gives 100 columns. Fractions
// are cut: 0.015 gives 1.5, so 1 column. Aspects of -1 and 0.0005 leave the size alone.
TEST(LucernImage, AspectResamplingShrinksToTheRatio) {
  const struct {
    double aspect;
    LONG width, height;
  } cases[] = {
      {-1.0, 200, 100}, {0.0005, 200, 100}, {1.0, 100, 100},  {4.0, 200, 50},
      {2.0, 200, 100},  {150.0, 200, 1},    {0.015, 1, 100},  {1e9, 200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aspect);
    ComPtr<CLucern2> control = NewControl();
    control->put_Aspect(c.aspect);
    SetGradient(control.Get(), 200, 100);
    const LucernImage& image = control->Image();
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.sourceWidth, 200);
    EXPECT_EQ(image.sourceHeight, 100);
    ASSERT_EQ(image.HasPixels(), c.width > 0 && c.height > 0);
    // At an aspect of 1e9 the height comes to 0, so there are no pixels to compare.
    if (!image.HasPixels()) continue;
    // Nearest neighbour over the whole range; a size of 1 takes the first row or column.
    for (LONG row = 0; row < c.height; ++row)
      for (LONG k = 0; k < c.width; ++k) {
        const BYTE* pixel = &image.pixels[(std::size_t(row) * c.width + k) * 4];
        // The last stored column maps to source column 199. With 100 columns, k = 50 gives 50 *
        // 199 / 99 = 100. A width of 1 would divide by zero, so it is handled apart.
        const LONG column = c.width > 1 ? k * 199 / (c.width - 1) : 0;
        const LONG sourceRow = c.height > 1 ? row * 99 / (c.height - 1) : 0;
        ASSERT_EQ(pixel[0], column) << k << "," << row;
        ASSERT_EQ(pixel[1], sourceRow) << k << "," << row;
        ASSERT_EQ(pixel[2], 200);
      }
  }
}

TEST(LucernImage, MasksMustMatchTheStoredSize) {
  ComPtr<CLucern2> control = NewControl();
  Array early(MakeArray(1, 2, 2, [](int, int, int) { return 1; }));
  control->SetMask(&early.array);
  EXPECT_FALSE(control->Image().HasMask());  // no picture yet

  control->put_Aspect(1.0);
  SetGradient(control.Get(), 200, 100);
  // This mask fits the picture as it was given, 200 x 100, but the stored picture is 100 x 100, so
  // it is refused.
  Array wide(MakeArray(1, 200, 100, [](int, int, int) { return 1; }));
  control->SetMask(&wide.array);
  EXPECT_FALSE(control->Image().HasMask());
  // Alternating columns, so mask[0] and mask[1] differ and show that neighbouring bytes are
  // neighbouring columns.
  Array square(MakeArray(1, 100, 100, [](int, int x, int) { return x & 1; }));
  control->SetMask(&square.array);
  ASSERT_TRUE(control->Image().HasMask());
  EXPECT_EQ(control->Image().mask[0], 0);
  EXPECT_EQ(control->Image().mask[1], 1);

  Array fourChannels(MakeArray(4, 100, 100));
  control->SetMask(&fourChannels.array);
  EXPECT_FALSE(control->Image().HasMask());  // the former mask is gone too

  // Set again so that there is a mask for the new picture to drop.
  control->SetMask(&square.array);
  SetGradient(control.Get(), 200, 100);
  EXPECT_FALSE(control->Image().HasMask());  // a new picture drops the mask
}

// The stored width is half the source width, so x doubles towards the caller (50 * 200 / 100 =
// 100) and halves towards the picture. At exactly kAspectOff only PictureToCaller scales: 50
// becomes 100, but 100 stays 100. The aspect is passed in, so the control's own value of 1.0 plays
// no part, and y never changes.
TEST(LucernImage, CallerCoordinatesFollowTheAspectAtItsThresholds) {
  ComPtr<CLucern2> control = NewControl();
  control->put_Aspect(1.0);
  SetGradient(control.Get(), 200, 100);  // stored as 100 x 100
  const LucernImage& image = control->Image();
  const struct {
    double aspect;
    double toCaller;  // where picture x 50 lies for the caller
    double toPicture;  // where caller x 100 lies in the picture
  } cases[] = {
      {1.0, 100, 50},
      {kAspectOff, 100, 100},  // mouse and events convert at the threshold, shapes above it
      {0.0005, 50, 100},
      {-1.0, 50, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aspect);
    double x = 50, y = 40;
    image.PictureToCaller(c.aspect, x, y);
    EXPECT_EQ(x, c.toCaller);
    EXPECT_EQ(y, 40);
    x = 100;
    image.CallerToPicture(c.aspect, x, y);
    EXPECT_EQ(x, c.toPicture);
  }
}

}  // namespace
