// Shapes drawn by the real painter into pixel arrays, alone and at a print scale.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "faltis/tests/pictures/PictureTesting.h"

namespace {

using namespace picturetest;

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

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

// A shape with a red brush and a blue 1-pixel pen, drawn alone into a white canvas at a scale;
// `inside`, `outside` and `outline` are canvas points at scale 1.
struct ShapeCase {
  const char* name;
  std::function<std::unique_ptr<TVectorLayerContent>()> make;
  std::pair<int, int> inside, outside, outline;
};

TEST_F(ContentPictures, ShapesFillWithTheBrushAndOutlineWithThePenAtAnyScale) {
  const auto points = [](std::initializer_list<double> values) {
    Array array(SafeArrayCreateVector(VT_R8, 0, ULONG(values.size())));
    std::copy(values.begin(), values.end(), static_cast<double*>(array->pvData));
    return array;
  };
  const ShapeCase cases[] = {
      {"ellipse", [] { auto e = std::make_unique<TEllipseContent>(false); e->Left = 4.5; e->Top = 4.5; e->Right = 35.5; e->Bottom = 25.5; return std::unique_ptr<TVectorLayerContent>(std::move(e)); },
       {20, 15}, {5, 5}, {4, 15}},
      {"pie", [] { auto p = std::make_unique<TPieContent>(); p->Left = 4.5; p->Top = 4.5; p->Right = 35.5; p->Bottom = 25.5; return std::unique_ptr<TVectorLayerContent>(std::move(p)); },
       {20, 20}, {20, 9}, {20, 25}},
      {"sector", [] { auto s = std::make_unique<TSectorContent>(); s->Left = 4.5; s->Top = 4.5; s->Right = 35.5; s->Bottom = 25.5; s->Ratio = 0.4; return std::unique_ptr<TVectorLayerContent>(std::move(s)); },
       {20, 23}, {20, 16}, {20, 25}},
      {"polygon", [&] { auto p = std::make_unique<TPolygoneContent>(); Array a = points({4.5, 4.5, 35.5, 4.5, 35.5, 25.5, 4.5, 25.5}); p->SetPoints(a.get()); return std::unique_ptr<TVectorLayerContent>(std::move(p)); },
       {20, 15}, {2, 2}, {20, 4}},
      {"polyline", [&] { auto p = std::make_unique<TPolylineContent>(); Array a = points({4.5, 4.5, 35.5, 4.5, 35.5, 25.5}); p->SetPoints(a.get()); return std::unique_ptr<TVectorLayerContent>(std::move(p)); },
       {20, 15}, {2, 2}, {20, 4}},
  };
  for (const ShapeCase& c : cases) {
    for (const int scale : {1, 4}) {
      std::unique_ptr<TVectorLayerContent> shape = c.make();
      shape->SetBrushPriColor(0x0000FF);
      shape->SetPenColor(0xFF0000);
      Array canvas = WhiteCanvas(40 * scale, 30 * scale);
      Layers::ScaledDrawing = scale != 1;
      Layers::DrawScale = float(scale);
      shape->DrawTo(canvas.get());
      // The middle of the pixel block that a canvas pixel becomes.
      const auto at = [&](std::pair<int, int> p) { return At(canvas.get(), p.first * scale + scale / 2, p.second * scale + scale / 2); };
      // A polyline is not closed and has no fill.
      EXPECT_EQ(at(c.inside), std::string(c.name) == "polyline" ? kWhite : kRed) << c.name << " at scale " << scale;
      EXPECT_EQ(at(c.outside), kWhite) << c.name << " at scale " << scale;
      // Curved outlines are smoothed at their edges: mostly blue is blue enough.
      const std::uint32_t outline = at(c.outline);
      EXPECT_TRUE((outline & 0xFF) >= 0xC0 && (outline >> 16 & 0xFF) <= 0x40)
          << c.name << " at scale " << scale << std::hex << ": " << outline;
    }
  }
}

TEST_F(ContentPictures, AnImageContentShowsItsPictureTheRightWayUp) {
  // Picture pixels top-left red, top-right green, bottom-left blue, bottom-right black, opaque.
  Array picture(Myutils::CreateImageArray(2, 2));
  std::uint32_t* pixels = Myutils::ImagePixels(picture.get());
  pixels[2] = 0xFFFF0000;  // the top row is the last stored row
  pixels[3] = 0xFF00FF00;
  pixels[0] = 0xFF0000FF;
  pixels[1] = 0xFF000000;
  std::vector<std::uint32_t> first;
  for (const bool reversed : {false, true}) {
    TRasterLayerContent content;
    content.SetBitmap(picture.get());
    content.Left = content.Top = reversed ? 10 : 0;
    content.Right = content.Bottom = reversed ? 0 : 10;
    Array canvas = WhiteCanvas(10, 10);
    content.DrawTo(canvas.get());
    EXPECT_EQ(At(canvas.get(), 2, 2), 0xFFFF0000u) << reversed;
    EXPECT_EQ(At(canvas.get(), 7, 2), 0xFF00FF00u) << reversed;
    EXPECT_EQ(At(canvas.get(), 2, 7), 0xFF0000FFu) << reversed;
    EXPECT_EQ(At(canvas.get(), 7, 7), 0xFF000000u) << reversed;
    const std::uint32_t* drawn = Myutils::ImagePixels(canvas.get());
    const std::vector<std::uint32_t> all(drawn, drawn + 100);
    if (first.empty()) first = all;
    else EXPECT_EQ(all, first);
  }
}

TEST_F(ContentPictures, AnEmptyPictureDrawsNothing) {
  TRasterLayerContent content;
  ASSERT_TRUE(content.LoadFromXML(content.SaveToXML()));
  content.Right = content.Bottom = 10;
  Array canvas = WhiteCanvas(10, 10);
  content.DrawTo(canvas.get());
  const std::uint32_t* drawn = Myutils::ImagePixels(canvas.get());
  EXPECT_EQ(std::vector<std::uint32_t>(drawn, drawn + 100), std::vector<std::uint32_t>(100, kWhite));
}

}  // namespace
