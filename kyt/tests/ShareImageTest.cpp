// The shared image: where it places, stretches and tiles its picture, how the mask blends it
// over the caller's colour, and whom it tells about a change.

#include <algorithm>
#include <set>

#include "kyt/Kytshareimage.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"

using namespace kyttest;

namespace {

void SetPicture(TPicture* Picture, int Width, int Height, TColor Color) {
  TPicture source;
  // The filled bitmap dies at the end of this statement, so the picture must hold its own copy of
  // it.
  source.SetGraphic(Filled(Width, Height, Color).get());
  Picture->Assign(&source);
}

struct Origins {
  // Sets drop repeats, which is why the draws are counted apart: a grid of 4 by 4 has four values
  // on each axis but 16 draws, and a tile drawn twice shows just in the count.
  std::vector<int> xs, ys;  // distinct, ascending
  int draws = 0;
};

Origins DrawnAt(TKytShareImage& Image, int Width, int Height) {
  auto bitmap = Filled(Width, Height, kGreen);
  // Starts after the bitmap is filled and ends with the function, so it hears the image's own
  // drawing and nothing else.
  TCanvasRecorder recorder;
  Image.Draw(bitmap.get());
  Origins origins;
  std::set<int> xs, ys;
  for (const TRecordedCall& call : recorder.Named("Draw")) {
    xs.insert(call.Args.at(0));
    ys.insert(call.Args.at(1));
    ++origins.draws;
  }
  origins.xs.assign(xs.begin(), xs.end());
  origins.ys.assign(ys.begin(), ys.end());
  return origins;
}

}  // namespace

// Offsets count inward from the aligned side: right gives 200 - 50 - 10 = 140, bottom 100 - 40 - 5
// = 55. Centring may go negative, (100 - 150) / 2 = -25, while right and bottom stop at 0. Mosaic
// ignores the offsets.
TEST(ShareImage, PlacesTilesAndStretchesByItsModes) {
  const struct Case {
    TKytViewMode mode;
    TKytPositionCaption alignment;
    TTextLayout layout;
    int bitmapWidth, bitmapHeight, pictureWidth, pictureHeight, xOffset, yOffset;
    // A mosaic starts from its aligned tile and repeats at the picture's size: from the right, 100
    // - 30 = 70 and back to -20; from the centre, 35 and both ways.
    std::vector<int> xs, ys;
    // The centred mosaic has seven distinct columns but eight per row are drawn, so one column is
    // painted twice: 8 * 2 = 16.
    int draws;
  } cases[] = {
      {pvmTitle, pRight, tlBottom, 200, 100, 50, 40, 10, 5, {140}, {55}, 1},
      {pvmTitle, pRight, tlBottom, 100, 100, 150, 40, 0, 70, {0}, {0}, 1},     // far side past the
                                                                               // edge: 0
      {pvmTitle, pCenter, tlCenter, 100, 100, 150, 30, 9, 9, {-25}, {35}, 1},  // offsets ignored
      {pvmTitle, pLeft, tlTop, 100, 100, 30, 30, -7, 12, {-7}, {12}, 1},
      {pvmMosaic, pLeft, tlTop, 100, 100, 30, 30, 5, 5, {0, 30, 60, 90}, {0, 30, 60, 90}, 16},
      {pvmMosaic,
       pRight,
       tlBottom,
       100,
       100,
       30,
       30,
       0,
       0,
       {-20, 10, 40, 70},
       {-20, 10, 40, 70},
       16},
      {pvmMosaic,
       pCenter,
       tlTop,
       100,
       30,
       30,
       30,
       0,
       0,
       {-55, -25, 5, 35, 65, 95, 125},
       {0, 30},
       8 * 2},
  };
  for (const Case& c : cases) {
    // Without an owner there is no form to tell, so the setters below change the image and nothing
    // more.
    TKytShareImage image(nullptr);
    SetPicture(image.Picture(), c.pictureWidth, c.pictureHeight, kRed);
    image.SetViewMode(c.mode);
    image.SetAlignment(c.alignment);
    image.SetLayout(c.layout);
    image.SetXOffset(c.xOffset);
    image.SetYOffset(c.yOffset);
    const Origins origins = DrawnAt(image, c.bitmapWidth, c.bitmapHeight);
    EXPECT_EQ(origins.xs, c.xs) << c.mode << c.alignment;
    EXPECT_EQ(origins.ys, c.ys) << c.mode << c.layout;
    EXPECT_EQ(origins.draws, c.draws) << c.mode << c.alignment;
  }
}

TEST(ShareImage, StretchCoversTheBitmapAndPixelsFollowThePlacement) {
  TKytShareImage image(nullptr);
  SetPicture(image.Picture(), 10, 10, kRed);
  image.SetViewMode(pvmStretch);
  auto bitmap = Filled(60, 40, kGreen);
  {
    TCanvasRecorder recorder;
    image.Draw(bitmap.get());
    const auto calls = recorder.Named("StretchDraw");
    ASSERT_EQ(calls.size(), 1u);
    // A picture of 10 by 10 is stretched in a single call to the full 60 by 40, without regard to
    // its proportions.
    EXPECT_EQ(calls[0].Rect.right, 60);
    EXPECT_EQ(calls[0].Rect.bottom, 40);
  }
  EXPECT_EQ(At(bitmap.get(), 59, 39), kRed);

  image.SetViewMode(pvmTitle);
  image.SetAlignment(pRight);
  auto placed = Filled(60, 40, kGreen);
  image.Draw(placed.get());
  // Right alignment starts the picture at 60 - 10 = 50, so columns 49 and 50 lie on either side of
  // its edge; row 10 is the first below it.
  EXPECT_EQ(At(placed.get(), 50, 0), kRed);
  EXPECT_EQ(At(placed.get(), 49, 0), kGreen);
  EXPECT_EQ(At(placed.get(), 50, 10), kGreen);
}

TEST(ShareImage, MaskBlendsOverTheColourOfTheBitmapsFirstPixel) {
  const struct Case {
    int maskWidth;
    TColor mask;
    TColor inside;  // at the picture's middle
  } cases[] = {
      {10, clWhite, kRed},   // the picture as it is
      {10, clBlack, kBlue},  // a plain area of pixel (0, 0)'s colour, not the rest of the bitmap
      {9, clBlack, kRed},    // a mask of another size is not used
  };
  for (const Case& c : cases) {
    TKytShareImage image(nullptr);
    SetPicture(image.Picture(), 10, 10, kRed);
    SetPicture(image.MaskPicture(), c.maskWidth, 10, c.mask);
    // The offset keeps the picture off pixel (0, 0), whose colour the blend takes. The picture
    // then covers 5..14 on both axes, with (10, 10) inside and (20, 20) outside.
    image.SetXOffset(5);
    image.SetYOffset(5);
    auto bitmap = Filled(30, 30, kGreen);
    // Blue in this one pixel and green elsewhere tell the two possible backgrounds apart: a black
    // mask must show blue.
    bitmap->Canvas()->SetPixels(0, 0, kBlue);
    image.Draw(bitmap.get());
    EXPECT_EQ(At(bitmap.get(), 10, 10), c.inside) << c.maskWidth << " " << c.mask;
    EXPECT_EQ(At(bitmap.get(), 20, 20), kGreen);
  }
}

TEST(ShareImage, EmptyPicturesAndEmptyBitmapsDrawNothing) {
  // The mosaic matters most here: tiles of size 0 would not advance across the bitmap, so an empty
  // picture has to be turned away before tiling begins.
  for (TKytViewMode mode : {pvmTitle, pvmStretch, pvmMosaic}) {
    TKytShareImage image(nullptr);
    image.SetViewMode(mode);
    auto bitmap = Filled(20, 20, kGreen);
    TCanvasRecorder recorder;
    image.Draw(bitmap.get());  // no picture, no mask: equal sizes, nothing composed
    EXPECT_TRUE(recorder.Named("Draw").empty());
    EXPECT_TRUE(recorder.Named("StretchDraw").empty());
    EXPECT_EQ(At(bitmap.get(), 10, 10), kGreen);

    SetPicture(image.Picture(), 10, 10, kRed);
    // A new bitmap is 0 by 0. The recorder is still listening, so a draw onto it would be noticed.
    TBitmap nothing;
    image.Draw(&nothing);
    EXPECT_TRUE(recorder.Named("Draw").empty());
  }
}

TEST(ShareImage, ChangesAreAnnouncedToTheOwnerFormsDirectChildrenOnly) {
  auto form = ShownForm();
  auto* image = new TKytShareImage(form.get());
  auto* outer = new TPanel(form.get());
  outer->SetParent(form.get());
  auto* inner = new TPanel(form.get());
  // Owned by the form but placed on the outer panel: owning alone must not make it a receiver.
  inner->SetParent(outer);
  MessageLog outerLog(outer), innerLog(inner);

  // Both values are the defaults, and a setter given the value it already has announces nothing.
  image->SetViewMode(pvmTitle);  // unchanged
  image->SetXOffset(0);
  EXPECT_EQ(outerLog.Count(MSG_SHAREIMAGE), 0);

  image->SetViewMode(pvmMosaic);
  ASSERT_EQ(outerLog.Count(MSG_SHAREIMAGE), 1);
  const auto message = std::find_if(outerLog.Heard.begin(), outerLog.Heard.end(),
                                    [](const TMessage& m) { return m.Msg == MSG_SHAREIMAGE; });
  // The sender passes its own address, so a receiver can tell which image changed.
  EXPECT_EQ(message->WParam, reinterpret_cast<WPARAM>(image));
  EXPECT_EQ(message->LParam, 0);
  EXPECT_EQ(innerLog.Count(MSG_SHAREIMAGE), 0);

  TPicture picture;
  // Another picture object counts as a change even though it is empty, which brings the total to
  // 2.
  image->SetPicture(&picture);
  image->SetMaskPicture(image->MaskPicture());  // its own object: nothing
  EXPECT_EQ(outerLog.Count(MSG_SHAREIMAGE), 2);

  // Has no owner, so the change must go through without looking for a form, and the panel's count
  // stays as it was.
  TKytShareImage unowned(nullptr);
  unowned.SetViewMode(pvmStretch);  // no form to tell
  EXPECT_EQ(outerLog.Count(MSG_SHAREIMAGE), 2);
}
