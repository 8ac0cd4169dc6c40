// The Kyt panel and the picture panel: their frames (flat, classic, themed), the shared picture
// behind the caption, the skin element's settings, and the picture panel's picture, background
// answer and wheel notches.

#include "kyt/Kytpanel.h"
#include "kyt/Kytpicturepanel.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/UxThemeRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

using namespace kyttest;

namespace {

// Exercises two panels on a shown form by setting their properties, letting messages run and
// reading back pixels, recorded theme calls or paint counts. The panel's look comes from three
// sources that the tests take one at a time: its own style and bevels, a shared picture inside the
// frame, and a skin container that brings an element or theme drawing. The tests also delete the
// shared image and the container to see that the panel lets go of them. The two colours here tell
// face and border apart in the grabs.
constexpr TColor kFace = 0x00A0E0C0, kBorder = 0x00204080;

// Counts runs of Paint and still paints as usual, so a test can tell whether and when a repaint
// took place.
class TCountingPanel : public TKytPanel {
 public:
  using TKytPanel::TKytPanel;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TKytPanel::Paint();
  }
};

struct PanelWorld {
  std::unique_ptr<TForm> form = ShownForm();
  TKytPanel* panel = new TKytPanel(form.get());

  // The caption is emptied because a control may show its name or text in the middle, where pixels
  // are sampled.
  explicit PanelWorld(int Width = 100, int Height = 50) {
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, Width, Height);
    panel->SetColor(kFace);
    panel->SetBorderColor(kBorder);
    panel->SetCaption(u"");
  }
  // Messages run first so that property changes are painted before the grab. The caller owns the
  // bitmap.
  std::unique_ptr<TBitmap> Picture() {
    Application->ProcessMessages();
    return std::unique_ptr<TBitmap>(GrabControl(panel));
  }
};

// Sizes are compared first: it makes different sizes unequal and keeps the loops inside both
// bitmaps.
bool SamePixels(TBitmap* A, TBitmap* B) {
  if (A->Width() != B->Width() || A->Height() != B->Height()) return false;
  for (int y = 0; y < A->Height(); ++y)
    for (int x = 0; x < A->Width(); ++x)
      if (At(A, x, y) != At(B, x, y)) return false;
  return true;
}

}  // namespace

TEST(Panel, FlatStylesDrawTheFaceAndABorderLineOnlyWithBevels) {
  const struct Case {
    TKytBorderStyle style;
    TBevelCut outer, inner;
    // Expected at the four corners and the middle of each side. One bevel, outer or inner, is
    // enough for the border line; with neither, the face runs to the edge.
    TColor edge;
  } cases[] = {
      {sFlatRect, bvRaised, bvNone, kBorder},
      {sFlatRect, bvNone, bvLowered, kBorder},
      {sFlatRect, bvNone, bvNone, kFace},
      {sFlatRoundRect, bvRaised, bvNone, kBorder},
  };
  for (const Case& c : cases) {
    PanelWorld world;
    world.panel->SetStyle(c.style);
    world.panel->SetBevelOuter(c.outer);
    world.panel->SetBevelInner(c.inner);
    auto picture = world.Picture();
    for (auto [x, y] :
         {std::pair{0, 0}, {99, 0}, {0, 49}, {99, 49}, {50, 0}, {0, 25}, {99, 25}, {50, 49}})
      EXPECT_EQ(At(picture.get(), x, y), c.edge) << c.style << " " << x << "," << y;
    // (1, 1) is already face, so the line is one pixel thick.
    EXPECT_EQ(At(picture.get(), 1, 1), kFace);
    EXPECT_EQ(At(picture.get(), 50, 25), kFace);
  }
}

TEST(Panel, RoundFlatStyleDrawsExactlyTheSquareOne) {
  PanelWorld square, round;
  square.panel->SetStyle(sFlatRect);
  round.panel->SetStyle(sFlatRoundRect);
  EXPECT_TRUE(SamePixels(square.Picture().get(), round.Picture().get()));
}

TEST(Panel, ClassicBevelsShadeTopLeftAndBottomRight) {
  PanelWorld world;
  world.panel->SetBevelOuter(bvLowered);
  world.panel->SetBevelWidth(2);
  auto picture = world.Picture();
  const TColor shadow = Rgb(clBtnShadow), light = Rgb(clBtnHighlight);
  // The bevel is two wide, so i covers both rows and columns from the outside in: rows 0 and 1 are
  // shadow, rows 49 and 48 light. Sampling mid-side stays clear of the corners, where the two
  // shades meet.
  for (int i : {0, 1}) {
    EXPECT_EQ(At(picture.get(), 50, i), shadow) << i;
    EXPECT_EQ(At(picture.get(), i, 25), shadow) << i;
    EXPECT_EQ(At(picture.get(), 50, 49 - i), light) << i;
    EXPECT_EQ(At(picture.get(), 99 - i, 25), light) << i;
  }
  EXPECT_EQ(At(picture.get(), 2, 25), kFace);
}

TEST(Panel, NarrowFlatPanelsAreAllBorder) {
  // One pixel across, opposite border lines fall together and no room is left for the face.
  for (auto [width, height] : {std::pair{1, 7}, {7, 1}}) {
    PanelWorld world(width, height);
    world.panel->SetStyle(sFlatRect);
    auto picture = world.Picture();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(At(picture.get(), x, y), kBorder) << width << "x" << height;
  }
}

TEST(Panel, ThemedPanelDrawsTheEditFrameAndInsetsTheFace) {
  // Declared before the panel, so it is recording by the time anything can draw with a theme.
  UxThemeRecorder recorder;
  PanelWorld world;
  auto* manager = new TZorbThemeManager(world.form.get());
  auto* container = new TKytSkinContainer(world.form.get());
  container->SetThemeManager(manager);
  container->SetUseThema(true);
  world.panel->SetSkinContainer(container);  // no skin file: no element
  world.panel->SetStyle(sRect3D);
  // Drops calls made during the set-up; what follows belongs to the repaint.
  recorder.ClearCalls();
  auto picture = world.Picture();
  // The checks inside the loop would pass without a single call, so the flag proves that one was
  // made.
  bool drawn = false;
  for (const UxThemeCall& call : recorder.Calls())
    if (call.function == "DrawThemeBackground") {
      drawn = true;
      EXPECT_EQ(call.part, 11);
      EXPECT_EQ(call.state, 11);
      EXPECT_EQ(call.rect.right, 100);
      EXPECT_EQ(call.rect.bottom, 50);
    }
  EXPECT_TRUE(drawn);
  EXPECT_EQ(At(picture.get(), 1, 1), kFace);
  EXPECT_NE(At(picture.get(), 0, 25), kBorder);  // no border line of its own
  EXPECT_NE(At(picture.get(), 0, 25), Rgb(clBtnHighlight));

  container->SetUseThema(false);
  recorder.ClearCalls();
  // The bitmap is discarded; the call is here to run pending paints, which must no longer use the
  // theme.
  world.Picture();
  EXPECT_EQ(recorder.Count("DrawThemeBackground"), 0);
}

TEST(Panel, SharedPictureFillsTheInsideOfTheFrame) {
  PanelWorld world;
  world.panel->SetStyle(sFlatRect);
  auto* image = new TKytShareImage(world.form.get());
  TPicture red;
  red.SetGraphic(Filled(4, 4, kRed).get());
  image->SetPicture(&red);
  image->SetViewMode(pvmStretch);
  world.panel->SetShareImage(image);
  TBitmap scratch;
  world.panel->Draw(&scratch);
  // The one-pixel frame takes two from each dimension: 100 - 2 = 98 and 50 - 2 = 48. Draw sizes
  // the bitmap it is given to that inside area.
  EXPECT_EQ(scratch.Width(), 98);
  EXPECT_EQ(scratch.Height(), 48);
  auto picture = world.Picture();
  EXPECT_EQ(At(picture.get(), 1, 1), kRed);
  // The last pixel inside the frame; the stretched 4 × 4 picture has to reach it.
  EXPECT_EQ(At(picture.get(), 98, 48), kRed);
  EXPECT_EQ(At(picture.get(), 0, 0), kBorder);
  EXPECT_EQ(At(picture.get(), 99, 49), kBorder);

  // The panel does not own the image, so it must drop its pointer when the image goes first.
  delete image;  // the panel forgets it
  EXPECT_EQ(world.panel->ShareImage(), nullptr);
}

TEST(Panel, RepaintsOnlyForItsOwnSharedImage) {
  auto form = ShownForm();
  auto* panel = new TCountingPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 60, 30);
  auto* mine = new TKytShareImage(form.get());
  auto* other = new TKytShareImage(form.get());
  // Gets the initial painting out of the way, so the counter starts from a quiet state.
  Application->ProcessMessages();
  panel->Paints = 0;
  other->SetViewMode(pvmMosaic);
  mine->SetViewMode(pvmMosaic);  // not yet its image
  EXPECT_EQ(panel->Paints, 0);
  panel->SetShareImage(mine);
  // Attaching the image may itself cause a repaint, which is flushed before counting again.
  Application->ProcessMessages();
  panel->Paints = 0;
  other->SetViewMode(pvmStretch);
  EXPECT_EQ(panel->Paints, 0);
  // No messages run between this change and the check, so a repaint that was merely requested
  // would not be counted.
  mine->SetViewMode(pvmStretch);
  EXPECT_EQ(panel->Paints, 1);  // at once
}

TEST(Panel, ElementSetsBorderStyleColourAndFont) {
  kytskin::ElementSpec full =
      PictureElement("TKytPanel", {}, {0x00102030, 0x00405060}, {0, 0, 0x101});
  full.fonts.push_back(kytskin::MakeFont(0x000080, -17, 700, 0, "Tahoma"));
  const struct Case {
    // The postfix is appended to the class name to find the element: "Bare" leads to
    // TKytPanelBare.
    const char16_t* postfix;
    TKytBorderStyle style;
    bool parentColor, parentFont;
    TColor color, border;
    int fontHeight;
  } cases[] = {
      {u"", sFlatRect, false, false, 0x00102030, 0x00405060, -17},
      {u"Bare", sFlatRect, true, true, kFace, 0x00706050, -9},  // no data words
      {u"Kept", sRect3D, false, false, kFace, 0x00706050, -9},  // -1 keeps; style from 0x200
  };
  auto form = ShownForm();
  // Three heights tell the fonts apart: -13 is the form's, -9 the panel's own and -17 the skin's.
  form->Font()->SetHeight(-13);
  auto* container = LoadedContainer(
      form.get(), {full, PictureElement("TKytPanelBare", {}, {0, 0x00706050}),
                   PictureElement("TKytPanelKept", {}, {0, 0x00706050}, {-1, -1, 0x200})});
  for (const Case& c : cases) {
    auto* panel = new TKytPanel(form.get());
    panel->SetParent(form.get());
    panel->SetColor(kFace);
    panel->SetParentFont(false);
    panel->Font()->SetHeight(-9);
    panel->SetSkinPostfix(c.postfix);
    panel->SetSkinContainer(container);
    ASSERT_NE(panel->Element(), nullptr) << StringToUtf8(c.postfix);
    EXPECT_EQ(panel->Style(), c.style) << StringToUtf8(c.postfix);
    EXPECT_EQ(panel->ParentColor(), c.parentColor);
    EXPECT_EQ(panel->BorderColor(), c.border);
    // With ParentColor on, the panel shows the form's colour and the table's value does not apply.
    if (!c.parentColor) {
      EXPECT_EQ(panel->Color(), c.color);
    }
    EXPECT_EQ(panel->ParentFont(), c.parentFont);
    // With ParentFont the parent's font.
    EXPECT_EQ(panel->Font()->Height(), c.parentFont ? form->Font()->Height() : c.fontHeight);
    // Deleted while the container lives on, so the next case starts without an earlier panel
    // attached.
    delete panel;
  }
  auto* panel = new TKytPanel(form.get());
  // The reverse of the loop's order: the container comes first, so the later postfix has to
  // trigger the binding again.
  panel->SetSkinContainer(container);
  panel->SetSkinPostfix(u"Bare");  // re-binds under the new name
  EXPECT_TRUE(panel->ParentColor());
  container->Refresh();
  EXPECT_NE(panel->Element(), nullptr);
  // The panel outlives its container here and must let go of both the container and the element
  // that came from it.
  delete container;
  EXPECT_EQ(panel->SkinContainer(), nullptr);
  EXPECT_EQ(panel->Element(), nullptr);
}

TEST(PicturePanel, WheelNotchesAreTheDeltaDividedBy120) {
  auto form = ShownForm();
  auto* panel = new TKytPicturePanel(form.get());
  panel->SetParent(form.get());
  std::vector<int> notches;
  panel->OnMouseWheel = [&](TObject*, int Index) { notches.push_back(Index); };
  // The delta travels as a 16-bit word in the high half of wParam, so a negative one has to be
  // read back as signed. Division drops the remainder: 240 gives 2, -360 gives -3, and 60 gives 0,
  // which is still reported.
  for (int delta : {240, -120, 60, -360})
    panel->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
  EXPECT_EQ(notches, (std::vector<int>{2, -1, 0, -3}));
}

TEST(PicturePanel, PaintsAndAnswersBackgroundRequestsWithTheStretchedPicture) {
  auto form = ShownForm();
  auto* panel = new TKytPicturePanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 40, 20);
  int paints = 0;
  panel->OnPaint = [&](TObject*) { ++paints; };
  Application->ProcessMessages();
  EXPECT_EQ(paints, 0);  // an empty picture paints nothing

  // Two pixels stretched over 40 columns give 20 red and 20 blue. Columns 3 and 36 are far from
  // the seam, so blending there would not disturb the check.
  auto source = Filled(2, 1, kRed);
  source->Canvas()->SetPixels(1, 0, kBlue);
  TPicture picture;
  picture.SetGraphic(source.get());
  panel->SetPicture(&picture);
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> shown(GrabControl(panel));
  EXPECT_GT(paints, 0);
  // White is neither of the picture's colours, so a request that goes unanswered fails below.
  auto background = Filled(40, 20, clWhite);
  panel->Perform(WM_GETBKGRND, reinterpret_cast<WPARAM>(background->Canvas()), 0);
  for (auto [x, color] : {std::pair{3, kRed}, {36, kBlue}}) {
    EXPECT_EQ(At(shown.get(), x, 10), color) << x;
    EXPECT_EQ(At(background.get(), x, 10), color) << x;
  }
  EXPECT_EQ(panel->Perform(WM_ERASEBKGND, 0, 0), 1);
}
