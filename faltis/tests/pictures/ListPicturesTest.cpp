// Layer lists drawn by the real painters: the composed canvas, the product mask in both modes,
// and a scene of every kind at the design resolution and for print, written as PNG files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "BuildPaths.h"
#include "faltis/Layers.h"
#include "faltis/Myutils.h"
#include "faltis/tests/pictures/PictureTesting.h"
#include "interfaces/ZorbPicraLib.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

using namespace picturetest;

// The product shape of the tests: the disc inscribed in the canvas less Inset on each side.
class DiscMask : public TLayersMask {
 public:
  explicit DiscMask(double inset) : inset_(inset) {}

 protected:
  // The ellipse takes its box from the canvas size, so only a square canvas gives a true disc.
  // With inset 10 on 100 x 100 the box runs from 10 to 90, radius 40; with inset 0 on 100 x 80 it
  // is an ellipse with radii 50 and 40.
  void DrawOutside(IImagePaint3* painter, int width, int height) override {
    painter->DrawInvEllipse(inset_, inset_, width - inset_, height - inset_);
  }

 private:
  double inset_;
};

class ListPictures : public testing::Test {
 protected:
  // COM has to be up before the painters are created, and TearDown undoes the two in reverse
  // order. A failed ASSERT leaves SetUp at once, so no painter is then created.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Layers::CreatePainters();
  }
  void TearDown() override {
    Layers::DestroyPainters();
    CoUninitialize();
  }

  // Wraps the content in a named layer and hands it to the list. The Release gives up the
  // reference that came with new, leaving the layer to the list. The returned pointer is borrowed
  // and must not outlive that layer.
  template <typename Content>
  static Content* AddLayer(TLayerList& list, std::unique_ptr<Content> content) {
    Content* held = content.get();
    TLayer* layer = new TLayer;
    layer->SetName(list.MakeUniqueName(u"Layer"));
    layer->SetContent(std::move(content));
    list.Add(layer);
    layer->Release();
    return held;
  }

  // A rectangle over the whole canvas in a half-transparent colour, no outline.
  static void AddCover(TLayerList& list, std::uint32_t color, int width, int height) {
    auto rect = std::make_unique<TRectContent>();
    rect->Right = width;
    rect->Bottom = height;
    rect->SetBrushPriColor(color);
    rect->SetBrushPriAlpha(200);
    rect->SetPenAlpha(0);
    AddLayer(list, std::move(rect));
  }
};

TEST_F(ListPictures, WhereNoLayerDrewTheCanvasIsOpaqueWhite) {
  TLayerList list(60, 40);
  auto rect = std::make_unique<TRectContent>();
  rect->Left = 10.5;
  rect->Top = 10.5;
  rect->Right = 20.5;
  rect->Bottom = 20.5;
  rect->SetBrushPriColor(0x0000FF);
  AddLayer(list, std::move(rect));
  list.Render();
  // Brush colours keep red in the low byte while pixels read as 0xAARRGGBB, so 0x0000FF set above
  // comes back as 0xFFFF0000. The four white points include one right of the rectangle in its rows
  // and one below it in its columns.
  EXPECT_EQ(At(list.GetCanvas(), 15, 15), 0xFFFF0000u);
  for (const auto& [x, y] : {std::pair{0, 0}, {59, 39}, {30, 15}, {15, 30}})
    EXPECT_EQ(At(list.GetCanvas(), x, y), kWhite) << x << "," << y;
}

TEST_F(ListPictures, TheMaskShadesTheOutsideAndLeavesTheInside) {
  TLayerList list(100, 100);
  AddCover(list, 0x00FF00, 100, 100);
  TLayersMask* mask = new DiscMask(10);
  list.SetMask(mask);
  mask->Release();
  list.Render();
  // The mask is set but not yet enabled, so this first rendering is the unmasked reference. It has
  // to be copied because the next Render changes the list's own canvas.
  SAFEARRAY* copy = nullptr;
  ASSERT_TRUE(SUCCEEDED(SafeArrayCopy(list.GetCanvas(), &copy)));
  Array before(copy);
  list.SetMaskEnabled(true);
  list.Render();
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // Distance from the middle of the pixel to the middle of the canvas. The disc has radius 40,
      // and the ring from 39 to 41 is left unchecked because its pixels may be partly covered by
      // the mask.
      const double distance = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
      const std::uint32_t was = At(before.get(), x, y), is = At(list.GetCanvas(), x, y);
      if (distance < 39) {
        ASSERT_EQ(is, was) << x << "," << y;
        ++inside;
      } else if (distance > 41) {
        // Black at 127 over the colour: each channel keeps 128 of 255 parts.
        for (int shift : {0, 8, 16}) {
          // For example, a channel of 255 must become 128 and one of 55 must become 27, each give
          // or take 1 for rounding.
          const int channel = int(is >> shift & 0xFF), expected = int(was >> shift & 0xFF) * 128 / 255;
          ASSERT_NEAR(channel, expected, 1) << x << "," << y;
        }
        ++outside;
      }
    }
  // Keeps the loop from passing without having compared anything. About 4780 pixels lie within
  // distance 39 and about 4720 beyond 41, so both limits leave ample room.
  EXPECT_GT(inside, 4000);
  EXPECT_GT(outside, 1000);
}

TEST_F(ListPictures, ClipModeMakesTheOutsideTransparentWhateverTheLayersDrew) {
  TLayerList list(100, 80);
  AddCover(list, 0x0000FF, 100, 80);
  // With brush alpha 0 only the outline of this ellipse can show. It fills the upper half of the
  // canvas, and its leftmost point near (0, 20) lies outside the mask's ellipse, so clipping has
  // to clear drawn outline there as well as the cover.
  auto ellipse = std::make_unique<TEllipseContent>(false);
  ellipse->Right = 100;
  ellipse->Bottom = 40;
  ellipse->SetBrushPriAlpha(0);
  AddLayer(list, std::move(ellipse));
  TLayersMask* mask = new DiscMask(0);
  mask->SetClip(true);
  list.SetMask(mask);
  mask->Release();
  list.SetMaskEnabled(true);
  list.Render();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      // Inside the ellipse inscribed in 100 x 80, at least one pixel from its edge.
      const double dx = (x + 0.5 - 50) / 50, dy = (y + 0.5 - 40) / 40, r = std::hypot(dx, dy);
      // One pixel along the shorter radius of 40 changes r by 1/40. Pixels with r below 0.975 must
      // be opaque and those above 1.03125 fully transparent; the band between them is the smoothed
      // edge and is not checked.
      const double pixel = 1.0 / 40;
      const std::uint32_t fourth = At(list.GetCanvas(), x, y) >> 24;
      if (r < 1 - pixel) {
        ASSERT_EQ(fourth, 255u) << x << "," << y;
      } else if (r > 1 + 1.25 * pixel) {
        ASSERT_EQ(fourth, 0u) << x << "," << y;
      }
    }
}

// Every kind of content in one view, for a person to look at; only solid fills are checked.
class MixedScene : public ListPictures {
 protected:
  // The text painter draws with the window system's fonts.
  void SetUp() override {
    InitVclTesting();
    ListPictures::SetUp();
  }

  static constexpr std::uint32_t kGreen = 0x00A000, kBlue = 0xC00000;  // the class library's layout

  void Build(TLayerList& list) {
    // In this scene brush style 1 goes with a gradient type and style 3 with a hatch number, each
    // using both brush colours. Neither shape has a test point on it.
    auto gradient = std::make_unique<TRectContent>();
    gradient->Left = 10, gradient->Top = 10, gradient->Right = 140, gradient->Bottom = 90;
    gradient->SetBrushStyle(1);
    gradient->SetBrushGradientType(1);
    gradient->SetBrushPriColor(0x0080FF);
    gradient->SetBrushSecColor(0xFF8000);
    gradient->SetPenWidth(2);
    AddLayer(list, std::move(gradient));

    auto hatch = std::make_unique<TEllipseContent>(false);
    hatch->Left = 150, hatch->Top = 10, hatch->Right = 290, hatch->Bottom = 90;
    hatch->SetBrushStyle(3);
    hatch->SetBrushHatchNumber(4);
    hatch->SetBrushPriColor(0x800080);
    hatch->SetBrushSecColor(0xFFFFFF);
    AddLayer(list, std::move(hatch));

    auto pie = std::make_unique<TPieContent>();
    pie->Left = 10, pie->Top = 100, pie->Right = 100, pie->Bottom = 190;
    pie->StartAngle = 0, pie->SweepAngle = 270;
    pie->SetBrushPriColor(kGreen);
    AddLayer(list, std::move(pie));

    auto polygon = std::make_unique<TPolygoneContent>();
    // Eight doubles make four x, y pairs, the corners of a square from 110 to 190. The count must
    // match the corners copied in below. The array is destroyed when Build returns, before the
    // list is rendered.
    Array points(SafeArrayCreateVector(VT_R8, 0, 8));
    const double corners[] = {110, 110, 190, 110, 190, 190, 110, 190};
    std::copy(std::begin(corners), std::end(corners), static_cast<double*>(points->pvData));
    polygon->SetPoints(points.get());
    polygon->SetBrushPriColor(kBlue);
    AddLayer(list, std::move(polygon));

    auto image = std::make_unique<TRasterLayerContent>();
    Array picture(Myutils::CreateImageArray(64, 64));
    // Red grows with x and blue with the stored row, up to 63 * 4 = 252, so neither overflows its
    // byte. Stored row 0 is the bottom of the picture, which puts the strongest blue at the top.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        Myutils::ImagePixels(picture.get())[y * 64 + x] = 0xFF000000u | std::uint32_t(x * 4) << 16 | std::uint32_t(y * 4);
    image->SetBitmap(picture.get());
    image->Left = 200, image->Top = 100, image->Right = 264, image->Bottom = 164;
    image->SetAlpha(128);
    AddLayer(list, std::move(image));

    auto text = std::make_unique<TTextContent>();
    text->Left = 110, text->Top = 195, text->Right = 300, text->Bottom = 240;
    text->SetText(u"Zorb cover");
    text->SetBrushPriColor(0x2020C0);
    text->SetShadowEnabled(true);
    text->SetShadowBlur(3);
    text->SetShadowColor(0x404040);
    AddLayer(list, std::move(text));
  }

  static void Save(SAFEARRAY* image, const char* name) {
    const std::filesystem::path folder = std::filesystem::path(ZORB_BINARY_DIR) / "screenshots" / "faltis";
    std::filesystem::create_directories(folder);
    TImageFile writer;
    EXPECT_EQ(writer.SaveAsPng(image, Utf8ToString((folder / name).string())), VARIANT_TRUE) << name;
  }
};

TEST_F(MixedScene, SolidFillsKeepTheirColourAtEveryResolution) {
  TLayerList list(300, 240);
  Build(list);
  list.Render();
  Save(list.GetCanvas(), "mixed-scene-canvas.png");
  // The first two points lie in the pie, about 28 and 25 pixels from its centre (55, 145) with
  // radius 45; the last two lie in the polygon. All stay clear of the outlines and the other
  // layers. The colours are kGreen and kBlue with red and blue exchanged for the pixel layout.
  const std::pair<std::pair<int, int>, std::uint32_t> solid[] = {
      {{35, 165}, 0xFF00A000u}, {{30, 150}, 0xFF00A000u}, {{150, 150}, 0xFF0000C0u}, {{120, 180}, 0xFF0000C0u}};
  for (unsigned dpi : {76u, 300u}) {
    // The caller owns the printed array, so it goes straight into an Array that frees it on each
    // pass.
    Array printed(list.RenderAtDpi(dpi));
    ASSERT_NE(printed, nullptr);
    Save(printed.get(), dpi == 76 ? "mixed-scene-76dpi.png" : "mixed-scene-300dpi.png");
    // 76 dpi gives scale 1. At 300 dpi the scale is about 3.947, so the point (35, 165) is read at
    // (138, 651).
    const double scale = double(float(dpi) / 76.0f);
    for (const auto& [point, color] : solid) {
      const int x = int(point.first * scale), y = int(point.second * scale);
      EXPECT_EQ(At(printed.get(), x, y), color) << dpi << " dpi at " << x << "," << y;
      // At scale 1 the point has the same coordinates on the canvas, so one pass checks the print
      // and the canvas against the same colour.
      if (dpi == 76) {
        EXPECT_EQ(At(list.GetCanvas(), x, y), color);
      }
    }
  }
}

}  // namespace
