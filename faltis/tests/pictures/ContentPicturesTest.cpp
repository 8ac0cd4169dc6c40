// Shapes drawn by the real painter into pixel arrays, alone and at a print scale.

#include <gtest/gtest.h>

#include <memory>

#include "faltis/Layers.h"
#include "faltis/Myutils.h"

namespace {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

constexpr std::uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

std::uint32_t At(SAFEARRAY* image, int x, int y) {
  return Myutils::ImagePixels(image)[std::size_t(Myutils::ImageHeight(image) - 1 - y) * Myutils::ImageWidth(image) + x];
}

Array WhiteCanvas(int w, int h) {
  Array image(Myutils::CreateImageArray(w, h));
  Myutils::FillImage(image.get(), kWhite);
  return image;
}

class ContentPictures : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Layers::CreatePainters();
  }
  void TearDown() override {
    Layers::DestroyPainters();
    Layers::ScaledDrawing = false;
    Layers::DrawScale = 1;
    CoUninitialize();
  }

  // A red rectangle with a blue 1-pixel outline on the half-pixel edges (10.5, 5.5)-(29.5, 24.5).
  static void MakeRedRectangle(TRectContent& rect) {
    rect.Left = 10.5;
    rect.Top = 5.5;
    rect.Right = 29.5;
    rect.Bottom = 24.5;
    rect.SetBrushPriColor(0x0000FF);
    rect.SetPenColor(0xFF0000);
  }

  // The outline covers the pixels [edge - pen / 2, edge + pen / 2) of each edge at the scale;
  // its four corners are left to the painter's joins.
  static void ExpectRectangle(SAFEARRAY* image, int scale) {
    const int left = 10 * scale, right = 30 * scale, top = 5 * scale, bottom = 25 * scale;
    for (int y = 0; y < 30 * scale; ++y)
      for (int x = 0; x < 40 * scale; ++x) {
        const bool outside = x < left || x >= right || y < top || y >= bottom;
        const bool sideX = x < left + scale || x >= right - scale, sideY = y < top + scale || y >= bottom - scale;
        if (!outside && sideX && sideY) continue;
        const bool outline = !outside && (sideX || sideY);
        const std::uint32_t expected = outside ? kWhite : outline ? kBlue : kRed;
        ASSERT_EQ(At(image, x, y), expected) << "scale " << scale << " at " << x << "," << y;
      }
  }
};

TEST_F(ContentPictures, ARectangleFillsWithItsBrushAndOutlinesWithItsPen) {
  Array canvas = WhiteCanvas(40, 30);
  TRectContent rect;
  MakeRedRectangle(rect);
  rect.DrawTo(canvas.get());
  ExpectRectangle(canvas.get(), 1);
}

TEST_F(ContentPictures, AtScaleFourTheSamePictureIsFourTimesLarger) {
  Array canvas = WhiteCanvas(160, 120);
  TRectContent rect;
  MakeRedRectangle(rect);
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 4;
  rect.DrawTo(canvas.get());
  ExpectRectangle(canvas.get(), 4);
}

TEST_F(ContentPictures, ALineAcrossTheCanvasPassesItsCentre) {
  Array canvas = WhiteCanvas(40, 30);
  TLineContent line;
  line.Right = 39;
  line.Bottom = 29;
  line.DrawTo(canvas.get());
  EXPECT_NE(At(canvas.get(), 19, 14), kWhite);
  EXPECT_EQ(At(canvas.get(), 35, 2), kWhite);
}

}  // namespace
