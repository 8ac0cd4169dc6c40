// The spin button on an offscreen form: which half a press holds and which one a release leaves
// hot (read through the themed look's recorded states), the events it raises or keeps back, the
// messages it hands to its parent, and its three looks by pixels at computed points.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "kyt/Kytspinbutton.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// A button 15 × 21 (M = 10) on a themed form, so that the drawn states tell which half is hot
// or held.
struct Spin {
  ControlForm f{true};
  TKytSpinButton* spin;
  std::vector<std::string> events;

  explicit Spin(int Width = 15, int Height = 21) {
    f.Theme();
    spin = f.Add<TKytSpinButton>(100, 10, Width, Height);
    spin->SetSkinContainer(f.container);
    spin->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); };
    spin->OnMouseMove = [this](TObject*, TShiftState, int, int) { events.push_back("move"); };
    spin->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
    spin->OnClick = [this](TObject*) { events.push_back("click"); };
  }
  void Move(int Y) { spin->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, Y)); }
  // The themed states of the upper and lower half: 1 normal, 2 hot, 3 held, 4 disabled.
  std::pair<int, int> States() {
    f.recorder->ClearCalls();
    spin->Refresh();
    std::vector<int> states;
    for (const UxThemeCall& call : f.recorder->Calls())
      if (call.function == "DrawThemeBackground") states.push_back(call.state);
    return states.size() == 2 ? std::pair{states[0], states[1]} : std::pair{-1, -1};
  }
};

}  // namespace

TEST(KytSpinButton, APressHoldsTheHalfOrTheBandOfItsRow) {
  const struct Case {
    bool separate;
    int y, inButton;
    TCursor cursor;
  } cases[] = {
      {false, 10, 1, crDefault},  // the middle row belongs to the upper half
      {false, 11, -1, crDefault},
      {false, 0, 1, crDefault},
      {true, 8, 1, crDefault},
      {true, 9, 0, crKytVSplit},  // rows M - 1 to M + 1 are the band
      {true, 10, 0, crKytVSplit},
      {true, 11, 0, crKytVSplit},
      {true, 12, -1, crDefault},
  };
  for (const Case& c : cases) {
    Spin s;
    s.spin->SetSeparateButton(c.separate);
    Press(s.spin, mbLeft, 5, c.y);
    EXPECT_EQ(s.spin->InButton(), c.inButton) << c.separate << " row " << c.y;
    EXPECT_EQ(s.spin->Cursor(), c.cursor) << c.separate << " row " << c.y;
    EXPECT_EQ(s.events, std::vector<std::string>{"down"});
    Release(s.spin, mbLeft, 5, c.y);
    EXPECT_EQ(s.spin->InButton(), 0);
  }
}

TEST(KytSpinButton, AReleaseLeavesHotTheHalfOrBandUnderThePointer) {
  const struct Case {
    bool separate;
    int y;
    std::pair<int, int> states;
    TCursor cursor;
  } cases[] = {
      {false, 9, {2, 1}, crDefault},
      {false, 10, {1, 2}, crDefault},  // unlike the press: the middle row is the lower half's here
      {false, 40, {1, 1}, crDefault},  // outside the button: nothing stays hot
      {true, 7, {2, 1}, crDefault},
      {true, 8, {1, 1}, crKytVSplit},  // rows M - 2 to M + 1 are the band at a release
      {true, 11, {1, 1}, crKytVSplit},
      {true, 12, {1, 2}, crDefault},
  };
  for (const Case& c : cases) {
    Spin s;
    s.spin->SetSeparateButton(c.separate);
    Press(s.spin, mbLeft, 5, 2);
    EXPECT_EQ(s.States(), (std::pair{3, 1}));
    Release(s.spin, mbLeft, 5, c.y);
    EXPECT_EQ(s.States(), c.states) << c.separate << " row " << c.y;
    EXPECT_EQ(s.spin->Cursor(), c.cursor) << c.separate << " row " << c.y;
  }
}

TEST(KytSpinButton, MovesLightAHalfOnlyWhileNothingIsHeld) {
  Spin s;
  s.spin->SetSeparateButton(true);
  s.Move(15);
  EXPECT_EQ(s.States(), (std::pair{1, 2}));
  s.Move(10);  // the band: neither half, cursor 5
  EXPECT_EQ(s.States(), (std::pair{1, 1}));
  EXPECT_EQ(s.spin->Cursor(), crKytVSplit);
  s.Move(2);
  EXPECT_EQ(s.States(), (std::pair{2, 1}));
  EXPECT_EQ(s.spin->Cursor(), crDefault);
  Press(s.spin, mbLeft, 5, 2);
  s.Move(15);  // held: the lower half does not light
  EXPECT_EQ(s.States(), (std::pair{3, 1}));
  EXPECT_EQ(s.events, (std::vector<std::string>{"move", "move", "move", "down", "move"}));
}

TEST(KytSpinButton, ARightPressHoldsNothingButIsReported) {
  Spin s;
  Press(s.spin, mbRight, 5, 2);
  EXPECT_EQ(s.spin->InButton(), 0);
  EXPECT_EQ(s.States(), (std::pair{1, 1}));
  EXPECT_EQ(s.events, std::vector<std::string>{"down"});
}

TEST(KytSpinButton, ADisabledButtonNeitherLightsNorHoldsNorReports) {
  Spin s;
  s.spin->SetSeparateButton(true);
  s.spin->SetEnabled(false);
  s.Move(2);
  Press(s.spin, mbLeft, 5, 2);
  EXPECT_EQ(s.spin->InButton(), 0);
  EXPECT_EQ(s.States(), (std::pair{4, 4}));
  s.Move(10);
  EXPECT_EQ(s.spin->Cursor(), crDefault);
  Release(s.spin, mbLeft, 5, 2);
  s.spin->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(s.events.empty());
}

TEST(KytSpinButton, MouseEntryAndExitReachTheParentWithTheirLParam) {
  Spin s;
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> heard;
  TWndMethod previous = s.f.form->WindowProc;
  s.f.form->WindowProc = [&](TMessage& Message) {
    if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE)
      heard.emplace_back(Message.Msg, Message.WParam, Message.LParam);
    previous(Message);
  };
  s.spin->Perform(CM_MOUSEENTER, 7, 0x1234);
  s.Move(2);
  EXPECT_EQ(s.States(), (std::pair{2, 1}));
  s.spin->Perform(CM_MOUSELEAVE, 7, 0x5678);
  EXPECT_EQ(s.States(), (std::pair{1, 1}));
  const std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected{{CM_MOUSEENTER, 0, 0x1234},
                                                               {CM_MOUSELEAVE, 0, 0x5678}};
  EXPECT_EQ(heard, expected);
  s.f.form->WindowProc = previous;
}

TEST(KytSpinButton, ThemedHalvesAreTheSpinPartsUpAndDown) {
  Spin s;
  s.f.recorder->ClearCalls();
  s.spin->Refresh();
  std::vector<UxThemeCall> drawn;
  for (const UxThemeCall& call : s.f.recorder->Calls())
    if (call.function == "DrawThemeBackground") drawn.push_back(call);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].part, 1);
  EXPECT_EQ(drawn[0].rect.bottom, 10);
  EXPECT_EQ(drawn[1].part, 2);
  EXPECT_EQ(drawn[1].rect.top, 10);
  EXPECT_EQ(drawn[1].rect.bottom, 21);
  EXPECT_EQ(drawn[1].rect.right, 15);
}

namespace {

// A plain button on an unthemed form, 15 × 20 (M = 10, glyph at (6, 3) in each half).
struct PlainSpin {
  ControlForm f;
  TKytSpinButton* spin = f.Add<TKytSpinButton>(10, 10, 15, 20);
  TColor At(int X, int Y) {
    auto shot = Shot(spin);
    return kyttest::At(shot.get(), X, Y);
  }
};

}  // namespace

TEST(KytSpinButton, PlainHalvesAreRaisedSunkenOrLitWithTheirTriangles) {
  PlainSpin p;
  p.spin->SetFaceColor(0x102030);
  p.spin->SetActiveFaceColor(0x405060);
  p.spin->SetDownFaceColor(0x708090);
  const struct Probe {
    int x, y;
    TColor color;
  } normal[] = {
      {0, 0, clBtnHighlight}, {0, 5, clBtnHighlight}, {14, 0, clBtnHighlight},  // the outline
      {14, 5, clBtnShadow},   {5, 9, clBtnShadow},    {13, 5, 0x102030},        // right and bottom edges
      {7, 3, clBtnText},      {6, 3, 0x102030},       {5, 5, clBtnText}, {4, 5, 0x102030},  // up
      {5, 13, clBtnText},     {9, 13, clBtnText},     {7, 15, clBtnText}, {6, 15, 0x102030},  // down
  };
  for (const Probe& probe : normal) EXPECT_EQ(p.At(probe.x, probe.y), Rgb(probe.color)) << probe.x << "," << probe.y;

  p.spin->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 2));  // hot: an inner shadow, a darker edge
  const Probe hot[] = {{13, 5, clBtnShadow}, {5, 8, clBtnShadow}, {14, 5, cl3DDkShadow},
                       {5, 9, cl3DDkShadow}, {5, 4, 0x405060},    {7, 3, clBtnText}};
  for (const Probe& probe : hot) EXPECT_EQ(p.At(probe.x, probe.y), Rgb(probe.color)) << probe.x << "," << probe.y;

  Press(p.spin, mbLeft, 5, 2);  // hot and held: sunken, the glyph one pixel down and right
  const Probe held[] = {{5, 0, clBtnShadow}, {0, 5, clBtnShadow}, {14, 5, clBtnHighlight},
                        {8, 4, clBtnText},   {7, 3, 0x708090},    {7, 13, clBtnText}};
  for (const Probe& probe : held) EXPECT_EQ(p.At(probe.x, probe.y), Rgb(probe.color)) << probe.x << "," << probe.y;
  Release(p.spin, mbLeft, 5, 40);

  p.spin->SetEnabled(false);
  EXPECT_EQ(p.At(7, 3), Rgb(clGrayText));
  EXPECT_EQ(p.At(7, 15), Rgb(clGrayText));
}

TEST(KytSpinButton, FlatRoundHalvesCutTheirOuterCornersAndTakeTheBorderColours) {
  PlainSpin p;
  p.spin->SetStyle(sFlatRoundRect);
  p.spin->SetBorderColor(0x0000C0);
  p.spin->SetActiveBorderColor(0x00C000);
  for (auto [x, y] : {std::pair{1, 1}, {5, 0}, {0, 5}, {14, 5}, {5, 9}, {13, 1}, {1, 18}, {5, 19}, {5, 10}})
    EXPECT_EQ(p.At(x, y), 0x0000C0) << x << "," << y;
  EXPECT_EQ(p.At(0, 0), kFormColor);  // the cut corners show the parent
  EXPECT_EQ(p.At(14, 0), kFormColor);
  EXPECT_EQ(p.At(0, 19), kFormColor);
  EXPECT_EQ(p.At(0, 10), 0x0000C0);  // the inner corners stay square
  p.spin->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 15));
  EXPECT_EQ(p.At(5, 19), 0x00C000);
  EXPECT_EQ(p.At(5, 0), 0x0000C0);
}

TEST(KytSpinButton, GradientFacesRunTopToBottom) {
  PlainSpin p;
  p.spin->SetStyle(sFlatRect);
  p.spin->SetGradient(true);
  p.spin->SetFaceColor(0x000000);
  p.spin->SetFaceColorEnd(0x0000A0);  // 16 a row over the 10 rows of a half
  EXPECT_EQ(p.At(3, 1), 0x000010);
  EXPECT_EQ(p.At(3, 8), 0x000080);
  EXPECT_EQ(p.At(3, 11), 0x000010);
}

namespace {

constexpr int kCap = 3, kMiddle = 2, kGlyphW = 6, kGlyphH = 4, kSkinWidth = 12;

TColor PictureOf(int Index) { return static_cast<TColor>(0x10 * (Index + 1)); }

// A spin button element: four blocks of top cap, middle, bottom cap, up and down glyph, each
// picture solid in PictureOf(i), the top caps with a clFuchsia corner; masked, every block's five
// masks follow it, black over the left half (the background shows) and white over the right.
kytskin::ElementSpec SpinElement(bool Masked, int Pictures = -1) {
  kytskin::ElementSpec element;
  element.name = "TKytSpinButton";
  element.masked = Masked ? 1 : 0;
  const int count = Pictures >= 0 ? Pictures : Masked ? 40 : 20;
  const int block = Masked ? 10 : 5;
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < count; ++i) {
    const int piece = i % block;
    const int index = piece % 5;
    const int w = index < 3 ? kSkinWidth : kGlyphW, h = index == 1 ? kMiddle : index < 3 ? kCap : kGlyphH;
    if (piece < 5) {
      pictures.push_back(SolidPicture(w, h, static_cast<std::uint32_t>(PictureOf(i)), index == 0 && !Masked));
    } else {
      bmp::Pixels mask = SolidPicture(w, h, 0xFFFFFF, false);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) mask.words[static_cast<size_t>(y) * w + x] = 0;
      pictures.push_back(mask);
    }
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  return element;
}

}  // namespace

TEST(KytSpinButton, SkinnedButtonsTakeTheWidthOfPictureZeroKeepingTheRightEdge) {
  ControlForm f;
  auto* spin = f.Add<TKytSpinButton>(100, 10, 20, 40);
  f.Skin(SpinElement(false));
  spin->SetSkinContainer(f.container);
  ASSERT_NE(spin->Element(), nullptr);
  EXPECT_EQ(spin->Width(), kSkinWidth);
  EXPECT_EQ(spin->Left(), 108);
}

TEST(KytSpinButton, SkinnedHalvesUseThreePartsOrQuartersAndTheBlockOfTheirState) {
  ControlForm f;
  f.Skin(SpinElement(false));
  auto* tall = f.Add<TKytSpinButton>(10, 10, kSkinWidth, 40);  // 2 × (3 + 3) < 40
  tall->SetSkinContainer(f.container);
  // M = 20; the glyphs at (3, 8) and (3, 28).
  const struct Probe {
    int x, y, picture;
  } normal[] = {{2, 1, 0}, {1, 10, 1}, {1, 18, 2}, {5, 9, 3}, {2, 21, 0}, {1, 30, 1}, {5, 29, 4}, {1, 38, 2}};
  auto shot = Shot(tall);
  for (const Probe& p : normal) EXPECT_EQ(At(shot.get(), p.x, p.y), PictureOf(p.picture)) << p.x << "," << p.y;
  EXPECT_EQ(At(shot.get(), 0, 0), kFormColor);  // the key colour shows the parent
  EXPECT_EQ(At(shot.get(), 1, 21), kFormColor);
  tall->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 2));
  Press(tall, mbLeft, 5, 30);  // the upper half stays hot (block 5), the lower one is held (block 10)
  shot = Shot(tall);
  EXPECT_EQ(At(shot.get(), 1, 10), PictureOf(6));
  EXPECT_EQ(At(shot.get(), 5, 9), PictureOf(8));
  EXPECT_EQ(At(shot.get(), 1, 30), PictureOf(11));
  EXPECT_EQ(At(shot.get(), 5, 29), PictureOf(14));
  Release(tall, mbLeft, 5, 60);
  tall->SetEnabled(false);  // block 15
  shot = Shot(tall);
  EXPECT_EQ(At(shot.get(), 1, 10), PictureOf(16));
  EXPECT_EQ(At(shot.get(), 1, 30), PictureOf(16));

  auto* low = f.Add<TKytSpinButton>(40, 10, kSkinWidth, 10);  // quarters: rows 0-1, 2-4, 5-6, 7-9
  low->SetSkinContainer(f.container);
  shot = Shot(low);
  const Probe quarters[] = {{10, 0, 0}, {10, 1, 0}, {10, 3, 2}, {10, 5, 0}, {10, 8, 2}, {5, 1, 3}, {5, 6, 4}};
  for (const Probe& p : quarters) EXPECT_EQ(At(shot.get(), p.x, p.y), PictureOf(p.picture)) << p.x << "," << p.y;
}

TEST(KytSpinButton, AMaskedElementComposesOverACachedBackgroundRebuiltAfterMovesAndSizes) {
  for (UINT message : {UINT{WM_MOVE}, UINT{WM_SIZE}, UINT{MSG_REFRESHBKGRND}}) {
    ControlForm f;
    f.Skin(SpinElement(true));
    auto* spin = f.Add<TKytSpinButton>(10, 10, kSkinWidth, 40);
    spin->SetSkinContainer(f.container);
    ASSERT_NE(spin->Element(), nullptr);
    auto shot = Shot(spin);
    EXPECT_EQ(At(shot.get(), 1, 10), kFormColor);      // black mask: the parent shows
    EXPECT_EQ(At(shot.get(), 9, 10), PictureOf(1));    // white mask: the picture
    EXPECT_EQ(At(shot.get(), 10, 38), PictureOf(2));
    f.form->SetColor(0x00A000);
    shot = Shot(spin);
    EXPECT_EQ(At(shot.get(), 1, 10), kFormColor);  // still the cached background
    spin->Perform(message, 0, 0);
    shot = Shot(spin);
    EXPECT_EQ(At(shot.get(), 1, 10), 0x00A000) << message;
  }
}

TEST(KytSpinButton, AnElementWithTooFewPicturesForItsLayoutDrawsPlain) {
  for (bool masked : {false, true}) {
    ControlForm f;
    f.Skin(SpinElement(masked, masked ? 39 : 19));
    auto* spin = f.Add<TKytSpinButton>(100, 10, 20, 40);
    spin->SetSkinContainer(f.container);
    EXPECT_EQ(spin->Element(), nullptr);
    EXPECT_EQ(spin->Width(), 20);
    auto shot = Shot(spin);
    EXPECT_EQ(At(shot.get(), 0, 0), Rgb(clBtnHighlight));
  }
}

TEST(KytSpinButton, TheBandCursorIsOurVerticalSplitWithItsHotSpotAtItsCentre) {
  ControlForm f;
  f.Add<TKytSpinButton>(10, 10, 15, 20);
  TIcon icon;
  icon.SetHandle(LoadCursor(nullptr, u"MY_VSPLIT"));
  ASSERT_FALSE(icon.Empty());
  EXPECT_EQ(icon.Width(), 32);
  EXPECT_EQ(icon.Height(), 32);
  auto picture = Filled(32, 32, clFuchsia);
  picture->Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(At(picture.get(), 17, 16), clBlack);  // the bar
  EXPECT_EQ(At(picture.get(), 17, 14), clWhite);  // its edge
  EXPECT_EQ(At(picture.get(), 17, 8), clBlack);   // the upper triangle
  EXPECT_EQ(At(picture.get(), 0, 0), clFuchsia);
  // The hot spot as the file gives it.
  std::FILE* file = std::fopen(ZORB_SOURCE_DIR "/resources/MY_VSPLIT.cur", "rb");
  ASSERT_NE(file, nullptr);
  unsigned char head[14] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
  std::fclose(file);
  EXPECT_EQ(head[10] | head[11] << 8, 17);
  EXPECT_EQ(head[12] | head[13] << 8, 16);
  EXPECT_NE(Screen->Cursors(crKytVSplit), Screen->Cursors(crDefault));
}
