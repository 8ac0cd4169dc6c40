// The drawing helpers on real bitmaps: fills, pixel access, compositions, regions and the
// parent's background.

#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

std::vector<TPoint> RegionPixels(HRGN region, int width, int height) {
  std::vector<TPoint> inside;
  // Scans one pixel beyond each side, so a region that is too large is noticed. Points are
  // collected row by row, the order in which expected lists must be written.
  for (int y = -1; y <= height; ++y)
    for (int x = -1; x <= width; ++x)
      if (PtInRegion(region, x, y)) inside.emplace_back(x, y);
  return inside;
}

}  // namespace

TEST(Drawing, VerticalGradientRows) {
  // The colour moves on by the whole range divided by the number of rows: with two rows, row 1
  // gets 255 / 2 = 127, or 0x7F, so the end colour is not reached. Empty and upside-down
  // rectangles draw nothing.
  struct Case {
    TRect rect;
    std::vector<TColor> rows;  // rows 0.. of the bitmap, 0xFFFFFFFF untouched
  } cases[] = {
      {Rect(0, 0, 2, 1), {clBlack, 0x808080}},
      {Rect(0, 0, 2, 2), {clBlack, 0x7F7F7F}},
      {Rect(0, 1, 2, 1), {0x808080, 0x808080}},
      {Rect(0, 2, 2, 0), {0x808080, 0x808080}},
  };
  for (const Case& c : cases) {
    // The bitmap starts out grey so that rows the gradient leaves alone can be recognised.
    auto bitmap = Filled(2, 2, 0x808080);
    DrawVerticalGradient(bitmap->Canvas(), clBlack, clWhite, c.rect);
    for (int y = 0; y < 2; ++y) EXPECT_EQ(At(bitmap.get(), 1, y), c.rows[y]) << c.rect.Top << "-" << c.rect.Bottom << " row " << y;
  }
}

TEST(Drawing, FillSolidRectUsesTheBackgroundColourWithCornersInAnyOrder) {
  auto bitmap = Filled(4, 4, clWhite);
  // Brush and background colour differ on purpose, to show which of the two the fill takes.
  bitmap->Canvas()->Brush()->SetColor(clRed);
  SetBkColor(bitmap->Canvas()->Handle(), 0x00FF00);
  // The last two numbers are a corner and not a size. The corners are put in order, so pixels 1
  // and 2 are filled in both directions and the far edge at 3 is left out.
  EXPECT_NE(FillSolidRect(bitmap->Canvas(), 3, 3, 1, 1), 0);
  EXPECT_EQ(At(bitmap.get(), 1, 1), 0x00FF00);
  EXPECT_EQ(At(bitmap.get(), 2, 2), 0x00FF00);
  EXPECT_EQ(At(bitmap.get(), 3, 3), clWhite);
}

TEST(Drawing, PixelBuffersAreBottomUpWithAZeroFourthByte) {
  auto bitmap = Filled(2, 3, clWhite);
  // A TColor keeps red in its lowest byte, so this is red 1, green 2, blue 3. The buffers store
  // blue first, hence 3 at offset 0 and 1 at offset 2.
  bitmap->Canvas()->SetPixels(0, 0, 0x030201);  // top-left
  std::unique_ptr<BYTE[]> bits(GetBitmapBits32(bitmap.get()));
  const int topLeft = (2 * 2 + 0) * 4;  // the top row is the last in the buffer
  EXPECT_EQ(bits[topLeft], 3);
  EXPECT_EQ(bits[topLeft + 2], 1);
  EXPECT_EQ(bits[topLeft + 3], 0);
  // The rectangle is two pixels wide and begins at x -1. The buffer keeps room for the column
  // outside the bitmap and fills it with zero, so the real pixel starts at byte 4.
  std::unique_ptr<BYTE[]> part(GetBitmapRectBits32(bitmap.get(), Rect(-1, 0, 1, 1)));  // half outside
  EXPECT_EQ(part[0], 0);      // the missing column
  EXPECT_EQ(part[4], 3);
  SAFEARRAY* array = BitmapToImageArray(bitmap.get());
  BYTE* data = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  EXPECT_EQ(data[topLeft], 3);
  // Access locks the array, and a locked array cannot be destroyed, so the two calls have to come
  // in this order.
  SafeArrayUnaccessData(array);
  SafeArrayDestroy(array);
}

TEST(Drawing, PicturesComposeThroughMasksOfTheSameSize) {
  auto picture = Filled(4, 2, clRed);
  // White in the mask keeps the picture and black lets the background through.
  auto mask = Filled(4, 2, clWhite);
  mask->Canvas()->SetPixels(0, 0, clBlack);
  auto background = Filled(2, 1, clBlue);  // smaller: what it lacks counts as black
  std::unique_ptr<TBitmap> composed(MaskPictureOverBitmap(picture.get(), mask.get(), background.get()));
  ASSERT_NE(composed, nullptr);
  // The mask is changed after the first composition. Pixel (1, 1) lies outside the 2 by 1
  // background, so the second result has black there.
  mask->Canvas()->SetPixels(1, 1, clBlack);
  std::unique_ptr<TBitmap> lacking(MaskPictureOverBitmap(picture.get(), mask.get(), background.get()));
  EXPECT_EQ(At(composed.get(), 0, 0), clBlue);
  EXPECT_EQ(At(composed.get(), 1, 0), clRed);
  EXPECT_EQ(At(lacking.get(), 1, 1), clBlack);
  // This mask is one column narrower than the picture. It is black and would give blue if it were
  // used, so red shows that a mask of another size is ignored.
  auto otherMask = Filled(3, 2, clBlack);
  std::unique_ptr<TBitmap> unblended(MaskPictureOverColor(picture.get(), otherMask.get(), clBlue));
  EXPECT_EQ(At(unblended.get(), 0, 0), clRed);
  TBitmap empty;
  EXPECT_EQ(MaskPictureOverColor(&empty, nullptr, clBlue), nullptr);
}

TEST(Drawing, ImageListCompositions) {
  TImageList images(4, 4), masks(4, 4), otherMasks(3, 3);
  auto red = Filled(4, 4, clRed), black = Filled(4, 4, clBlack), white = Filled(3, 3, clWhite);
  images.Add(red.get(), nullptr);
  masks.Add(black.get(), nullptr);
  otherMasks.Add(white.get(), nullptr);
  struct Case {
    const char* what;
    TBitmap* result;
    // The compositions run while the table is being built and return bitmaps the caller must free;
    // the loop below takes ownership of each.
    TColor expected;  // clNone: no result
  } cases[] = {
      {"mask 0 gives the colour", MaskImageOverColor(&images, &masks, 0, clBlue), clBlue},
      {"grey through mask 0", MaskImageGreyOverColor(&images, &masks, 0, clBlue), clBlue},
      {"no mask list", MaskImageOverColor(&images, nullptr, 0, clBlue), clRed},
      {"mask of another size", MaskImageOverColor(&images, &otherMasks, 0, clBlue), clRed},
      {"index past the end", MaskImageOverColor(&images, &masks, 1, clBlue), clNone},
      {"negative index", MaskImageOverColor(&images, &masks, -1, clBlue), clNone},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TBitmap> result(c.result);
    if (c.expected == clNone) {
      EXPECT_EQ(result, nullptr) << c.what;
    } else {
      ASSERT_NE(result, nullptr) << c.what;
      EXPECT_EQ(At(result.get(), 2, 2), c.expected) << c.what;
    }
  }
  TImageList dest(4, 4);
  AddMaskedImageOverColor(&images, &masks, 0, &dest, clBlue);
  // The index is past the end, so there is nothing to add and the destination keeps its single
  // image.
  AddMaskedImageOverColor(&images, &masks, 5, &dest, clBlue);
  EXPECT_EQ(dest.Count(), 1);
  // The target is smaller than the result on purpose: it has to take over the size of the composed
  // image.
  auto target = Filled(1, 1, clWhite);
  auto background = Filled(4, 4, clGreen);
  MaskedImageOverBitmap(&images, &masks, 0, background.get(), target.get());
  EXPECT_EQ(target->Width(), 4);
  EXPECT_EQ(At(target.get(), 3, 3), clGreen);
  GreyMaskedImageOverBitmap(&images, &masks, 9, background.get(), target.get());  // no result: unchanged
  EXPECT_EQ(At(target.get(), 3, 3), clGreen);
}

TEST(Drawing, RegionsHoldEveryPixelThatIsNotTheKey) {
  auto bitmap = Filled(3, 2, clFuchsia);
  // A run of one pixel that ends at the bitmap's right edge has no key pixel after it to close it,
  // which a row scan can easily miss.
  bitmap->Canvas()->SetPixels(2, 0, clRed);  // a lone end pixel
  bitmap->Canvas()->SetPixels(0, 1, clRed);
  HRGN region = RegionFromBitmap(bitmap.get(), clFuchsia);
  EXPECT_EQ(RegionPixels(region, 3, 2), (std::vector<TPoint>{{2, 0}, {0, 1}}));
  DeleteObject(region);

  TImageList images(2, 2);
  auto image = Filled(2, 2, clFuchsia);
  image->Canvas()->SetPixels(1, 1, clRed);
  images.Add(image.get(), nullptr);
  images.Add(image.get(), nullptr);
  // The second image's region must be given in that image's own coordinates, starting from zero,
  // and not by its place in the list.
  HRGN second = RegionFromImageListImage(&images, 1, clFuchsia);
  EXPECT_EQ(RegionPixels(second, 2, 2), (std::vector<TPoint>{{1, 1}}));
  DeleteObject(second);
  // An index past the end still gives a region the caller must delete. Its box ends at 3, one
  // pixel beyond the 2 by 2 images.
  HRGN beyond = RegionFromImageListImage(&images, 2, clFuchsia);
  RECT box{};
  GetRgnBox(beyond, &box);
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(box.bottom, 3);
  DeleteObject(beyond);
}

namespace {

// A parent class that answers WM_GETBKGRND by painting its own background: pixel (x, y) gets
// the colour x + 256 y.
class TKytGroupBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void WndProc(TMessage& Message) override {
    // The message carries a pointer to a TCanvas in WParam, not a device context. The colours are
    // painted in the parent's own coordinates, so each pixel tells which part of the parent it
    // came from.
    if (Message.Msg == WM_GETBKGRND) {
      auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
      for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) canvas->SetPixels(x, y, static_cast<TColor>(x + 256 * y));
      return;
    }
    TCustomControl::WndProc(Message);
  }
};

}  // namespace

TEST(Drawing, ParentBackgroundLandsAtTheControlsOrigin) {
  TForm form(nullptr);
  auto* parent = new TKytGroupBox(&form);
  parent->SetParent(&form);
  parent->SetBounds(0, 0, 40, 40);
  auto* control = new TCustomControl(&form);
  control->SetParent(parent);
  control->SetBounds(10, 20, 5, 5);
  auto canvas = Filled(5, 5, clWhite);
  // The parent paints from its own origin, so the helper has to shift the canvas by the control's
  // position. Canvas pixel (4, 1) then shows the parent's (14, 21).
  DrawParentBackground(control, canvas->Canvas());
  EXPECT_EQ(At(canvas.get(), 0, 0), static_cast<TColor>(10 + 256 * 20));
  EXPECT_EQ(At(canvas.get(), 4, 1), static_cast<TColor>(14 + 256 * 21));
  DrawParentBackground(parent, canvas->Canvas());  // the form is not a provider: erased, no crash
  DrawParentBackground(nullptr, canvas->Canvas());
}

TEST(Drawing, CaptureOfTheScreen) {
  auto screen = Filled(30, 30, clGreen);
  screen->Canvas()->SetPixels(12, 13, clRed);
  SetScreenPicture(screen.get());
  TBitmap shot;
  CopyScreenToBitmap(10, 10, 5, 5, &shot, nullptr);
  // The picture is taken away before the checks, and before the bitmap behind it is freed at the
  // end of the test.
  SetScreenPicture(nullptr);
  EXPECT_EQ(shot.Width(), 5);
  // The copy starts at (10, 10), so the red screen pixel at (12, 13) turns up at (2, 3).
  EXPECT_EQ(At(&shot, 2, 3), clRed);
  EXPECT_EQ(At(&shot, 0, 0), clGreen);
}
