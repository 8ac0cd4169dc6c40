// The Kyt radio button: groups per parent, the skinned indicator, the four plain indicators and
// the template picture they recolour.

#include <fstream>

#include "BuildPaths.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/ExtCtrls.h"

using namespace kyttest;

TEST(KytRadioButton, CheckingUnchecksTheCheckedSiblingsOfItsParentOnly) {
  ControlForm f;
  auto* panel = f.Add<TPanel>(0, 100, 300, 60);
  TKytRadioButton* onForm[3];
  for (int i = 0; i < 3; ++i) onForm[i] = f.Add<TKytRadioButton>(10, 10 + 20 * i, 120, 17);
  auto* onPanel = f.Add<TKytRadioButton>(10, 10, 120, 17, panel);
  // Checked before the buttons on the form, so it would lose its check if the group reached beyond
  // one parent.
  onPanel->SetChecked(true);
  onForm[0]->SetChecked(true);
  int clicks = 0;
  onForm[1]->OnClick = [&](TObject*) { ++clicks; };
  // A press and release inside the button is a full click: it checks this button, unchecks the
  // first and fires OnClick once.
  Press(onForm[1], mbLeft, 5, 5);
  Release(onForm[1], mbLeft, 5, 5);
  EXPECT_FALSE(onForm[0]->Checked());
  EXPECT_TRUE(onForm[1]->Checked());
  EXPECT_FALSE(onForm[2]->Checked());
  EXPECT_TRUE(onPanel->Checked());
  EXPECT_EQ(clicks, 1);
  Press(onForm[1], mbRight, 5, 5);  // a checked radio button: any release over it fires nothing
  Release(onForm[1], mbRight, 5, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(onForm[1]->Checked());
}

TEST(KytRadioButton, WithoutAParentCheckingSkipsTheGroup) {
  ControlForm f;
  // Made with no owner and never given a parent, so there are no siblings to go through, and both
  // settings must still take effect.
  TKytRadioButton radio(nullptr);
  radio.SetChecked(true);
  EXPECT_TRUE(radio.Checked());
  radio.SetChecked(false);
  EXPECT_FALSE(radio.Checked());
}

TEST(KytRadioButton, SkinnedIndicatorFollowsTheStateTable) {
  constexpr int kElement = 16;
  // The expected index is 0 at rest, 1 hot, 2 pressed and 3 disabled, with 4 added when checked:
  // hot and checked is 1 + 4 = 5, disabled and checked 3 + 4 = 7.
  struct Case {
    bool enabled, hot, checked, pressed;
    int index;
  } cases[] = {
      {true, false, false, false, 0}, {true, true, false, false, 1},
      {true, true, false, true, 2},   {false, false, false, false, 3},
      {true, true, true, false, 5},   {false, false, true, false, 7},
  };
  for (bool masked : {false, true}) {
    for (const Case& c : cases) {
      // A new form for each case keeps hover and press from carrying over to the next one.
      ControlForm f;
      f.Skin(IndicatorElement("TKytRadioButton", kElement, 8, masked));
      auto* radio = f.Add<TKytRadioButton>(10, 10, 120, 17);
      radio->SetSkinContainer(f.container);
      ASSERT_NE(radio->SkinElement(), nullptr);
      EXPECT_EQ(radio->TemplateSheet(), nullptr);  // bound: no template pictures
      radio->SetChecked(c.checked);
      radio->SetEnabled(c.enabled);
      // The message is sent directly, so the hot state does not depend on where the mouse pointer
      // is.
      if (c.hot) radio->Perform(CM_MOUSEENTER, 0, 0);
      // No release follows, so the button is still down and unchecked when the picture is taken.
      if (c.pressed) Press(radio, mbLeft, 5, 5);
      auto shot = Shot(radio);
      EXPECT_EQ(At(shot.get(), radio->CheckLeft() + 4, radio->CheckTop() + 4),
                PictureColor(kElement, c.index))
          << masked << " " << c.index;
    }
  }
  ControlForm f;
  f.Skin(IndicatorElement("TKytRadioButton", kElement, 8, false));
  auto* radio = f.Add<TKytRadioButton>(10, 10, 120, 17);
  radio->SetSkinContainer(f.container);
  // Removing the container must bring back what the plain styles need: the template sheet and the
  // 12-pixel indicator.
  radio->SetSkinContainer(nullptr);
  EXPECT_NE(radio->TemplateSheet(), nullptr);  // unbound: made anew
  EXPECT_EQ(radio->CheckSize(), 12);
}

namespace {

// One letter for each pixel of the 12 × 12 indicator when focused or pressed: s, d, l and W are
// the system shades matched in the switch below, F is the fill or the checked dot, and a full stop
// is the form showing through.
constexpr const char* kActiveCircle[12] = {
    "....ssss....", "..ssddddss..", ".sddFFFFddW.", ".sdFFFFFFlW.", "sdFFFFFFFFlW", "sdFFFFFFFFlW",
    "sdFFFFFFFFlW", "sdFFFFFFFFlW", ".sdFFFFFFlW.", ".sllFFFFllW.", "..WWllllWW..", "....WWWW...."};
// At rest the inner line of d and l is missing and the fill takes its place: the middle rows have
// ten F instead of eight.
constexpr const char* kRestingCircle[12] = {
    "....ssss....", "..ssFFFFss..", ".sFFFFFFFFW.", ".sFFFFFFFFW.", "sFFFFFFFFFFW", "sFFFFFFFFFFW",
    "sFFFFFFFFFFW", "sFFFFFFFFFFW", ".sFFFFFFFFW.", ".sFFFFFFFFW.", "..WWFFFFWW..", "....WWWW...."};

// The dot is a 4 × 4 block from 4 to 7 without its corners: rows of 2, 4, 4 and 2 pixels, 12 in
// all.
bool InDot(int x, int y) {
  return ((y == 4 || y == 7) && (x == 5 || x == 6)) || ((y == 5 || y == 6) && x >= 4 && x <= 7);
}

}  // namespace

TEST(KytRadioButton, ThreeDCircleGlyphsAndDot) {
  struct Case {
    const char* what;
    bool focused, pressed, checked;
    const char* const* glyph;
    TColor fill;
  } cases[] = {
      {"resting", false, false, false, kRestingCircle, clYellow},
      {"focused", true, false, true, kActiveCircle, clYellow},  // active glyph, normal colours
      {"pressed", true, true, false, kActiveCircle, clBtnFace},
  };
  for (const Case& c : cases) {
    ControlForm f;
    auto* radio = f.Add<TKytRadioButton>(10, 10, 120, 17);
    radio->SetFaceColor(clYellow);
    // Lime is expected in none of the cases, so a focused or pressed circle that took the active
    // face colour would fail.
    radio->SetActiveFaceColor(clLime);
    radio->SetCheckedColor(clRed);
    radio->SetChecked(c.checked);
    if (c.focused) radio->Perform(CM_ENTER, 0, 0);
    // The button is left down, since a release would end the pressed look before the shot. The
    // fill is then clBtnFace, not the yellow face colour.
    if (c.pressed) radio->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
    auto shot = Shot(radio);
    const int X = radio->CheckLeft(), Y = radio->CheckTop();
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        TColor expected = 0;
        switch (c.glyph[y][x]) {
          case 's':
            expected = ColorToRGB(clBtnShadow);
            break;
          case 'd':
            expected = ColorToRGB(cl3DDkShadow);
            break;
          case 'l':
            expected = ColorToRGB(cl3DLight);
            break;
          case 'W':
            expected = ColorToRGB(clWindow);
            break;
          case '.':
            expected = kFormColor;
            break;
          default:
            // The letter F covers the dot as well, so the dot's pixels are picked out by position,
            // and only when the case is checked.
            expected = ColorToRGB(c.checked && InDot(x, y) ? clRed : c.fill);
            break;
        }
        EXPECT_EQ(At(shot.get(), X + x, Y + y), expected) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(KytRadioButton, FlatSquaresShowAFourPixelDot) {
  for (TKytRadioStyle style : {sRect, sRoundRect}) {
    ControlForm f;
    auto* radio = f.Add<TKytRadioButton>(10, 10, 120, 17);
    radio->SetStyle(style);
    radio->SetFaceColor(clYellow);
    radio->SetCheckedColor(clRed);
    radio->SetChecked(true);
    auto shot = Shot(radio);
    const int X = radio->CheckLeft(), Y = radio->CheckTop();
    // Looks one pixel beyond the dot on each side, so a dot that is too large or shifted fails
    // too. Unlike the one in the 3D circle, this 4 × 4 dot keeps its corners.
    for (int y = 3; y <= 8; ++y)
      for (int x = 3; x <= 8; ++x) {
        const bool dot = x >= 4 && x <= 7 && y >= 4 && y <= 7;
        EXPECT_EQ(At(shot.get(), X + x, Y + y), dot ? clRed : clYellow)
            << style << " at " << x << "," << y;
      }
    EXPECT_EQ(At(shot.get(), X + 6, Y), ColorToRGB(clGray));  // the outline in BorderColor
  }
}

namespace {

// The template picture as the program loads it.
std::unique_ptr<TBitmap> Template() {
  // Each call loads a new bitmap, so it still has the original colours to compare with a sheet
  // that a button has recoloured.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(0, u"MY_BTNS24GRAY");
  return bitmap;
}

// Map of the 13 × 13 key cell: r is the ring, G the face in pure green, B the dot in pure blue and
// a full stop the fuchsia corner. It tells the tests which part of the indicator a pixel belongs
// to.
constexpr const char* kKeyCell[13] = {
    "....rrrrr....", "..rrrGGGrrr..", ".rrGGGGGGGrr.", ".rGGGGGGGGGr.", "rrGGGBBBGGGrr",
    "rGGGBBBBBGGGr", "rGGGBBBBBGGGr", "rGGGBBBBBGGGr", "rrGGGBBBGGGrr", ".rGGGGGGGGGr.",
    ".rrGGGGGGGrr.", "..rrrGGGrrr..", "....rrrrr...."};

// The positions of a template cell (column c of row 2) holding Colour.
std::vector<TPoint> Positions(TBitmap* Bitmap, int Column, TColor Colour) {
  // Points are relative to the cell, so one found here can be used in the same cell of another
  // sheet. Row 2 starts at y = 2 × 13 = 26.
  std::vector<TPoint> found;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x)
      if (At(Bitmap, 13 * Column + x, 26 + y) == Colour) found.emplace_back(x, y);
  return found;
}

}  // namespace

TEST(KytRadioButton, TemplatePictureHasTheKeyCellTransparentCornersAndTheRamp) {
  std::ifstream file(ZORB_SOURCE_DIR "/resources/MY_BTNS24GRAY.bmp", std::ios::binary);
  // In a Windows bitmap the 14-byte file header is followed by the info header, whose bit count is
  // at offset 14. That puts it at byte 28 and makes 30 bytes enough.
  char header[30] = {};
  file.read(header, sizeof header);
  EXPECT_EQ(header[28], 24);  // bits per pixel
  auto bitmap = Template();
  // Ten columns and four rows of 13-pixel cells.
  ASSERT_EQ(bitmap->Width(), 130);
  ASSERT_EQ(bitmap->Height(), 52);
  const TColor green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      // The key cell is column 2 of row 2, so both offsets are 26.
      const TColor key = At(bitmap.get(), 26 + x, 26 + y);
      const char role = kKeyCell[y][x];
      // The ring has no fixed colour in the key cell: it is whatever is neither fuchsia, green nor
      // blue.
      const bool ring = key != clFuchsia && key != green && key != blue;
      EXPECT_EQ(role == '.', key == clFuchsia) << x << "," << y;
      EXPECT_EQ(role == 'G', key == green) << x << "," << y;
      EXPECT_EQ(role == 'B', key == blue) << x << "," << y;
      EXPECT_EQ(role == 'r', ring) << x << "," << y;
      for (int column : {0, 1, 4, 5}) {
        const TColor pixel = At(bitmap.get(), 13 * column + x, 26 + y);
        // The corners must agree exactly with the key cell, or its map would not fit the picture
        // cells.
        EXPECT_EQ(pixel == clFuchsia, role == '.') << column << ": " << x << "," << y;
        if (role != 'r') continue;
        // A TColor is 0x00BBGGRR, so red is the low byte.
        const int r = pixel & 0xFF, g = pixel >> 8 & 0xFF,
                  b = pixel >> 16 & 0xFF;  // a shade of the ramp
        EXPECT_TRUE(r >= 27 && r <= 166 && g >= 80 && g <= 181 && b >= 127 && b <= 191)
            << column << ": " << x << "," << y;
      }
    }
  }
  // Columns 0 and 4 are the checked cells. They have the dot's shade as well as two of the ring's,
  // and the recolouring test below looks for these same three colours.
  for (int column : {0, 4}) {
    EXPECT_FALSE(Positions(bitmap.get(), column, RGB(124, 151, 176)).empty());
    EXPECT_FALSE(Positions(bitmap.get(), column, RGB(27, 80, 127)).empty());
    EXPECT_FALSE(Positions(bitmap.get(), column, RGB(53, 86, 141)).empty());
  }
  for (int column : {1, 5})
    EXPECT_TRUE(Positions(bitmap.get(), column, RGB(53, 86, 141)).empty());    // no dot
  for (int x = 0; x < 130; ++x) EXPECT_EQ(At(bitmap.get(), x, 0), clFuchsia);  // unused cells
}

TEST(KytRadioButton, FlatCircleRecoloursRingAndDotFromTheTemplateRamp) {
  ControlForm f;
  auto* radio = f.Add<TKytRadioButton>(10, 10, 120, 17);
  radio->SetColor(clWhite);
  radio->SetBorderColor(clBlack);
  radio->SetCheckedColor(clBlack);
  radio->SetChecked(true);
  // Set last, because colours reach the template sheet only in this style; switching to it applies
  // those set before.
  radio->SetStyle(sFlatCircle);
  // The sheet has already been recoloured, so the places of the old colours must be looked up in
  // an untouched copy.
  auto pristine = Template();
  TBitmap* sheet = radio->TemplateSheet();
  struct Case {
    TColor templatePixel, recoloured;
    bool dot;
  } cases[] = {
      {RGB(124, 151, 176), RGB(177, 179, 195), false},
      {RGB(27, 80, 127), clBlack, false},  // the darkest ring pixel is the border colour
      {RGB(53, 86, 141), RGB(26, 6, 14), true},
  };
  for (const Case& c : cases) {
    const std::vector<TPoint> at = Positions(pristine.get(), 0, c.templatePixel);
    ASSERT_FALSE(at.empty());
    for (const TPoint& p : at) {
      // A shade may occur in both ring and dot, which are recoloured differently, so the key cell
      // decides which pixels belong to the case.
      if ((kKeyCell[p.Y][p.X] == 'B') != c.dot) continue;
      EXPECT_EQ(At(sheet, p.X, 26 + p.Y), c.recoloured) << p.X << "," << p.Y;
    }
  }
  auto shot = Shot(radio);
  // Checked and at rest, the button draws column 0 of row 2, which spans x 0 to 13 and y 26 to 39.
  EXPECT_EQ(radio->CellRect(), Rect(0, 26, 13, 39));
  const TRect& place = radio->IndicatorRect();
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const TColor cell = At(sheet, x, 26 + y);
      // Fuchsia is the transparent colour: there the button's own white shows, and elsewhere the
      // cell is copied pixel for pixel.
      EXPECT_EQ(At(shot.get(), place.Left + x, place.Top + y), cell == clFuchsia ? clWhite : cell)
          << x << "," << y;
    }
}

TEST(KytRadioButton, FaceColourRecoloursAllFourCellsOnlyInTheFlatCircleStyle) {
  ControlForm f;
  auto* radio = f.Add<TKytRadioButton>(10, 10, 120, 17);
  radio->SetStyle(sFlatCircle);
  const TPoint face(6, 2);  // a face pixel of the key cell
  radio->SetFaceColor(clYellow);
  radio->SetActiveFaceColor(clYellow);
  for (int column : {0, 1, 4, 5})
    EXPECT_EQ(At(radio->TemplateSheet(), 13 * column + face.X, 26 + face.Y), clYellow);
  radio->SetStyle(sRect);
  radio->SetFaceColor(clLime);
  // In another style the sheet is left as it was, so column 1 still has the yellow from before.
  EXPECT_EQ(At(radio->TemplateSheet(), 13 + face.X, 26 + face.Y), clYellow);
  radio->SetStyle(sFlatCircle);
  // Returning to the flat circle applies the colour that was set in the meantime.
  EXPECT_EQ(At(radio->TemplateSheet(), 13 + face.X, 26 + face.Y), clLime);
  // Offset 52 is column 4, as 4 × 13 = 52.
  EXPECT_EQ(At(radio->TemplateSheet(), 52 + face.X, 26 + face.Y),
            clYellow);  // the active cells keep ActiveFaceColor
}
