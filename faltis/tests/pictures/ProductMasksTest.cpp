// The product masks drawn by the real painter over white view canvases.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "faltis/tests/pictures/PictureTesting.h"

namespace {

using namespace picturetest;

class ProductMasks : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Layers::CreatePainters();
  }
  void TearDown() override {
    FreeClearCaseCorners();
    Layers::DestroyPainters();
    CoUninitialize();
  }
  // The view's mask in black at full strength over a white canvas of the view's size.
  static Array Masked(int product, int viewType, bool clip = false) {
    int w = 0, h = 0;
    GetViewSize(product, viewType, w, h);
    Array canvas = WhiteCanvas(w, h);
    TLayersMask* mask = CreateProductMask(product, viewType);
    mask->SetAlpha(255);
    mask->SetClip(clip);
    EXPECT_TRUE(mask->Apply(canvas.get()));
    mask->Release();
    return canvas;
  }
};

TEST_F(ProductMasks, TheDiscMaskShadesTheCentreAndTheCorners) {
  Array canvas = Masked(0, 0);
  EXPECT_EQ(At(canvas.get(), 179, 179), 0xFF000000u);  // the centre hole
  EXPECT_EQ(At(canvas.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(At(canvas.get(), 358, 358), 0xFF000000u);
  for (const int x : {179 + 30, 179 + 100, 179 + 170, 179 - 170})
    EXPECT_EQ(At(canvas.get(), x, 179), kWhite) << x;  // the printable ring
}

TEST_F(ProductMasks, InClipModeTheDiscMaskMakesTheOutsideTransparent) {
  Array canvas = Masked(0, 0, true);
  EXPECT_EQ(At(canvas.get(), 179, 179), 0x00FFFFFFu);
  EXPECT_EQ(At(canvas.get(), 2, 2), 0x00FFFFFFu);
  EXPECT_EQ(At(canvas.get(), 179 + 100, 179), kWhite);
  EXPECT_EQ(At(canvas.get(), 179, 179 - 60), kWhite);
}

TEST_F(ProductMasks, SpineLinesLieWhereTheProductFolds) {
  struct Case {
    int product;
    std::set<int> columns;  // the columns the lines may touch
  };
  // 14 mm DVD: 807 wide, lines at 382.06 and 423.94; the 6 CD case front: 20 and 427.
  const Case cases[] = {{7, {381, 382, 383, 423, 424, 425}}, {3, {19, 20, 21, 426, 427, 428}}};
  for (const Case& c : cases) {
    Array canvas = Masked(c.product, 1, true);  // the same in clip mode
    const int w = Myutils::ImageWidth(canvas.get()), h = Myutils::ImageHeight(canvas.get());
    std::set<int> touched;
    for (int x = 0; x < w; ++x)
      if (At(canvas.get(), x, h / 2) != kWhite) touched.insert(x);
    EXPECT_FALSE(touched.empty());
    for (const int x : touched) EXPECT_TRUE(c.columns.count(x)) << c.product << ": " << x;
    EXPECT_NE(At(canvas.get(), *touched.begin(), 0), kWhite);
    EXPECT_NE(At(canvas.get(), *touched.begin(), h - 1), kWhite);
  }
}

TEST_F(ProductMasks, TheClearCaseBackShadesItsCornersOnly) {
  Array canvas = Masked(6, 2);
  EXPECT_EQ(At(canvas.get(), 5, 5), 0xFF000000u);
  EXPECT_EQ(At(canvas.get(), 5, 592), 0xFF000000u);
  EXPECT_EQ(At(canvas.get(), 445, 5), 0xFF000000u);
  EXPECT_EQ(At(canvas.get(), 224, 299), kWhite);
  Array clipped = Masked(6, 2, true);
  EXPECT_EQ(At(clipped.get(), 5, 5) >> 24, 0u);
  EXPECT_EQ(At(clipped.get(), 224, 299) >> 24, 255u);
}

}  // namespace
