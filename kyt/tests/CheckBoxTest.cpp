// The Kyt check box on an offscreen form: layout, state machine, input, the skinned strip, the
// themed states and the plain box, tick and caption.

#include "kyt/Kytcheckbox.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/CanvasRecorder.h"

using namespace kyttest;

namespace {

// A line's height in the control's font, as the layer measures it.
int LineHeight(TControl* Control) { return TextSize(Control->Font(), u"KytCheckBox").cy; }

}  // namespace

// The expected tops are computed from the measured line height, because that height depends on the
// font the machine supplies, while the horizontal values are fixed numbers.
TEST(KytCheckBox, DefaultLayoutPutsTheBoxLeftAndTheCaptionBesideIt) {
  ControlForm f;
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
  Shot(box);
  const int h0 = LineHeight(box);
  // The 13 pixel box is centred on the caption line below a margin of 2. A line lower than the box
  // would lift the box above that margin, so the box is clamped to 2 and the caption moves down by
  // the same amount. With a line height of 11, checkTop is -1 + 2 = 1, so the box goes to 2 and
  // the caption to 3.
  int checkTop = (h0 - 13) / 2 + 2, textTop = 2;
  if (checkTop < 2) textTop += 2 - checkTop, checkTop = 2;
  EXPECT_EQ(box->CheckLeft(), 4);
  EXPECT_EQ(box->CheckTop(), checkTop);
  // The box's left edge at 4, its width of 13 and the separator of 5 add up to 22. The right end,
  // 118, is the control's width of 120 less a margin of 2.
  EXPECT_EQ(box->TextLeft(), 22);
  EXPECT_EQ(box->TextTop(), textTop);
  EXPECT_EQ(box->TextRight(), 118);
}

// Rebuilds the layout arithmetic next to the control and compares all five coordinates. The font
// heights vary so that the bottom alignment is tried with a small and a larger caption line.
TEST(KytCheckBox, LayoutByCaptionPositionAndAlignment) {
  struct Case {
    TKytPositionImage position;
    TKytPositionCheck align;
    int fontHeight;  // TFont height in pixels, negative: character height
  } cases[] = {
      {sLeft, pcLeftTop, -11}, {sRight, pcBottomRight, -7}, {sRight, pcBottomRight, -16},
      {sRight, pcCenter, -11}, {sTop, pcCenter, -11},       {sBottom, pcBottomRight, -11},
  };
  for (const Case& c : cases) {
    ControlForm f;
    auto* box = f.Add<TKytCheckBox>(10, 10, 100, 40);
    box->Font()->SetHeight(c.fontHeight);
    box->SetPositionCaption(c.position);
    box->SetCheckAlign(c.align);
    Shot(box);
    // W and H repeat the size given to Add, and T is one line height because the caption has a
    // single line.
    const int W = 100, H = 40, S = 13, Sep = 5, h0 = LineHeight(box), T = h0;
    int checkTop = 0, textTop = 0, checkLeft = 0, textLeft = 2, textRight = W - 2;
    if (c.position == sTop) {
      // Box and caption are stacked here, so the vertical place comes from the caption position
      // alone and the alignment only acts horizontally. With a line height of 13 the lower of the
      // two starts at 13 + 5 + 2 = 20.
      textTop = 2, checkTop = T + Sep + 2;
    } else if (c.position == sBottom) {
      textTop = S + Sep + 2, checkTop = 2;
    } else if (c.align == pcLeftTop) {
      textTop = 2, checkTop = (h0 - S) / 2 + 2;
      if (checkTop < 2) textTop += 2 - checkTop, checkTop = 2;
    } else if (c.align == pcBottomRight) {
      // The mirror image of the top alignment, measured from the lower edge. With a line height of
      // 9, checkTop is 40 + 2 - 13 - 2 = 27, which is past the limit of 25, so the box moves up by
      // 2 and the caption goes from 31 to 29. With a line height of 19 the box lands on 22 and
      // nothing is clamped.
      textTop = H - h0, checkTop = H - (h0 - S) / 2 - S - 2;
      if (checkTop > H - S - 2) textTop -= checkTop - (H - S - 2), checkTop = H - S - 2;  // clamped
    } else {
      textTop = (H - h0) / 2, checkTop = (H - S) / 2;
    }
    // Beside the caption, the box keeps 4 pixels from its edge and the caption gives up the box
    // and separator on that side: sRight gives 4 and 22, sLeft gives a box at 83 and a caption
    // ending at 78. Stacked, the alignment picks the left, middle or right, and the centred box
    // starts at 87 / 2 = 43.
    if (c.position == sRight)
      checkLeft = 4, textLeft = 4 + Sep + S;
    else if (c.position == sLeft)
      checkLeft = W - S - 4, textRight = W - S - Sep - 4;
    else
      checkLeft = c.align == pcLeftTop ? 2 : c.align == pcCenter ? (W - S) / 2 : W - S - 2;
    const std::string what =
        std::to_string(c.position) + "/" + std::to_string(c.align) + " h0 " + std::to_string(h0);
    EXPECT_EQ(box->CheckTop(), checkTop) << what;
    EXPECT_EQ(box->TextTop(), textTop) << what;
    EXPECT_EQ(box->CheckLeft(), checkLeft) << what;
    EXPECT_EQ(box->TextLeft(), textLeft) << what;
    EXPECT_EQ(box->TextRight(), textRight) << what;
  }
}

// Works the clamped bottom alignment through on a control only 20 pixels high, with a font small
// enough to force the clamp.
TEST(KytCheckBox, BottomRightAlignmentKeepsTheBoxInsideAndMovesTheCaptionUpWithIt) {
  ControlForm f;
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 20);
  box->Font()->SetHeight(-8);
  box->SetCheckAlign(pcBottomRight);
  Shot(box);
  const int h0 = LineHeight(box);
  // At 12 the integer division (12 - 13) / 2 truncates to 0 and the box already fits, so only a
  // line of 11 or less reaches the clamp.
  ASSERT_LT(h0, 12) << "the line must be lower than the box for this case";
  EXPECT_EQ(box->CheckTop(), 20 - 13 - 2);
  // The bracket is the distance the box was moved up. With a line height of 9 it is 20 + 2 - 13 -
  // 2 - 5 = 2, so the caption's top is 20 - 9 - 2 = 9.
  EXPECT_EQ(box->TextTop(), 20 - h0 - (20 - (h0 - 13) / 2 - 13 - 2 - 5));
}

// Clicking leaves the grayed state for good: after the first click the box alternates between
// checked and unchecked.
TEST(KytCheckBox, ClicksRunGrayedToCheckedToUncheckedWithOnClickBeforeOnMouseUp) {
  ControlForm f;
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->Checked());
  std::vector<std::string> events;
  // Recording the state inside the handler proves that it has already changed when OnClick runs.
  box->OnClick = [&](TObject*) { events.push_back("click " + std::to_string(box->State())); };
  box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
  const TCheckBoxState expected[] = {cbChecked, cbUnchecked, cbChecked};
  for (TCheckBoxState state : expected) {
    Press(box, mbLeft, 5, 5);
    Release(box, mbLeft, 5, 5);
    EXPECT_EQ(box->State(), state);
    EXPECT_EQ(box->Checked(), state == cbChecked);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"click 1", "up", "click 0", "up", "click 1", "up"}));
  // The press starts inside, but the release at x 130 is beyond the width of 120, so the click is
  // dropped and the state from the last loop pass stays.
  Press(box, mbLeft, 5, 5);
  Release(box, mbLeft, 130, 5);  // outside: no change
  EXPECT_EQ(box->State(), cbChecked);
}

// The state changes on key up, not key down: holding Space only gives the pressed look. The steps
// share one box, so the right click at the end takes it from checked back to unchecked.
TEST(KytCheckBox, SpaceTogglesEnterDoesNothingAndTheRightButtonTogglesWithoutThePressedLook) {
  ControlForm f;
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
  box->Perform(WM_KEYDOWN, VK_RETURN, 0);
  box->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_FALSE(box->Checked());
  box->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(box->KeyPressed());
  EXPECT_TRUE(box->Pressed());
  box->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(box->Checked());
  EXPECT_FALSE(box->Pressed());
  Press(box, mbRight, 5, 5);
  EXPECT_FALSE(box->Pressed());
  Release(box, mbRight, 5, 5);
  EXPECT_FALSE(box->Checked());
}

TEST(KytCheckBox, SizeSeparatorBelowZeroStoresZeroAndAlignTextSetsTheFormat) {
  TKytCheckBox box(nullptr);
  box.SetSizeSeparator(-4);
  EXPECT_EQ(box.SizeSeparator(), 0);
  // pLeft comes last so that its plain DT_SINGLELINE also shows that the flag of the previous
  // alignment was removed, not just added to.
  const std::pair<TKytPositionCaption, UINT> formats[] = {{pRight, DT_SINGLELINE | DT_RIGHT},
                                                          {pCenter, DT_SINGLELINE | DT_CENTER},
                                                          {pLeft, DT_SINGLELINE}};
  for (const auto& [align, format] : formats) {
    box.SetTextAlign(align);
    EXPECT_EQ(box.TextFormat(), format);
  }
}

// In the table a checked box uses the state of the unchecked one plus 4: 3 and 7 without the
// mouse, 2 and 6 under it, 4 and 8 when disabled.
TEST(KytCheckBox, ThemedIndicatorStates) {
  struct Case {
    bool enabled, hot, checked, pressed;
    int state;
  } cases[] = {
      {true, false, false, false, 3},  // the pressed state when the mouse is not over it
      {true, true, false, false, 2},  {true, false, true, false, 7},
      {true, true, true, false, 6},   {false, false, false, false, 4},
      {false, false, true, false, 8}, {true, false, false, true, 3},
  };
  for (const Case& c : cases) {
    ControlForm f(true);
    f.Theme();
    auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
    box->SetSkinContainer(f.container);
    box->SetChecked(c.checked);
    box->SetEnabled(c.enabled);
    if (c.hot) box->Perform(CM_MOUSEENTER, 0, 0);
    if (c.pressed) Press(box, mbLeft, 5, 5);
    f.recorder->SetPartSize({13, 13});
    // Calls recorded during the set-up are dropped, so the count below covers the one paint in
    // Shot.
    f.recorder->ClearCalls();
    Shot(box);
    std::vector<UxThemeCall> draws;
    for (const UxThemeCall& call : f.recorder->Calls())
      if (call.function == "DrawThemeBackground") draws.push_back(call);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].part, 3);
    EXPECT_EQ(draws[0].state, c.state) << c.enabled << c.hot << c.checked << c.pressed;
    // The indicator is drawn one pixel to the right of CheckLeft and keeps the part's width of 13,
    // hence the right edge at 14.
    EXPECT_EQ(draws[0].rect.left, box->CheckLeft() + 1);
    EXPECT_EQ(draws[0].rect.right, box->CheckLeft() + 14);
    EXPECT_EQ(draws[0].rect.top, box->CheckTop());
  }
}

namespace {

// Passed both to the element builder and to PictureColor, so the expected colours belong to the
// element under test.
constexpr int kElement = 14;

kytskin::ElementSpec CheckElement(bool masked) {
  return IndicatorElement("TKytCheckBox", kElement, 10, masked);
}

}  // namespace

// Checked cells lie 5 after the unchecked ones: 0 and 5, 1 and 6, 4 and 9. Grayed has its own
// pair, 2 and 3, and a pressed unchecked box shares cell 2. Each row runs with and without a mask
// and must pick the same cell.
TEST(KytCheckBox, SkinnedIndicatorFollowsTheStateTable) {
  struct Case {
    bool enabled, hot, checked, grayed, pressed;
    int index;
  } cases[] = {
      {true, false, false, false, false, 0},
      {true, true, false, false, false, 1},
      {true, false, false, true, false, 2},
      {true, true, false, true, false, 3},
      {true, false, false, false, true, 2},
      {false, false, false, false, false, 4},
      {true, false, true, false, false, 5},
      {true, true, true, false, false, 6},  // checked and hot: cell 6
      {false, false, true, false, false, 9},
  };
  for (bool masked : {false, true}) {
    for (const Case& c : cases) {
      ControlForm f;
      f.Skin(CheckElement(masked));
      auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
      box->SetSkinContainer(f.container);
      ASSERT_NE(box->SkinElement(), nullptr);
      EXPECT_EQ(box->CheckSize(), 8);
      // The grayed rows need SetChecked(false) to leave a grayed box alone; if it cleared the
      // state, cell 0 would show instead of 2.
      if (c.grayed) box->SetState(cbGrayed);
      box->SetChecked(c.checked);
      box->SetEnabled(c.enabled);
      if (c.hot) box->Perform(CM_MOUSEENTER, 0, 0);
      if (c.pressed) Press(box, mbLeft, 5, 5);
      auto shot = Shot(box);
      const std::string what = (masked ? "masked " : "plain ") + std::to_string(c.index);
      EXPECT_EQ(box->MaskedPictures() != nullptr, masked) << what;
      EXPECT_EQ(At(shot.get(), box->CheckLeft() + 4, box->CheckTop() + 4),
                PictureColor(kElement, c.index))
          << what;
      // Masked: the mask's black column shows the back picture; plain: the picture's key corner
      // does.
      EXPECT_EQ(At(shot.get(), box->CheckLeft(), box->CheckTop() + 1), kFormColor) << what;
    }
  }
}

// The embossed look takes two passes: the highlight copy one pixel down and right, then the shadow
// copy at the true position. The order matters, since the later text covers the earlier where they
// overlap.
TEST(KytCheckBox, DisabledCaptionIsEmbossedInTheThreeDStyleOnly) {
  struct Case {
    TKytBorderStyle style;
    std::vector<std::pair<TColor, int>> colourAndShift;
  } cases[] = {
      {sRect3D, {{clBtnHighlight, 1}, {clBtnShadow, 0}}},
      {sFlatRect, {{clGrayText, 0}}},
  };
  for (const Case& c : cases) {
    ControlForm f;
    auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
    box->SetStyle(c.style);
    box->SetEnabled(false);
    TCanvasRecorder recorder;
    Shot(box);
    const std::vector<TRecordedCall> texts = recorder.Named("DrawTextW");
    // Stops the test on a wrong count, because the loop indexes the expected list by the recorded
    // calls.
    ASSERT_EQ(texts.size(), c.colourAndShift.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].Text, u"KytCheckBox");
      EXPECT_EQ(texts[i].TextColor, ColorToRGB(c.colourAndShift[i].first)) << i;
      EXPECT_EQ(texts[i].Rect.left, box->TextLeft() + c.colourAndShift[i].second);
      EXPECT_EQ(texts[i].Rect.top, box->TextTop() + c.colourAndShift[i].second);
      EXPECT_EQ(texts[i].Rect.right, box->TextRight() + c.colourAndShift[i].second);
      EXPECT_EQ(texts[i].Flags, static_cast<UINT>(DT_SINGLELINE));
    }
  }
}

// For the unchecked row the mark equals the face colour, which is how the test states that no tick
// is drawn.
TEST(KytCheckBox, PlainBoxAndTickByState) {
  struct Case {
    TCheckBoxState state;
    bool keyPressed;
    TColor face, mark;
  } cases[] = {
      {cbUnchecked, false, clYellow, clYellow},
      {cbChecked, false, clYellow, clRed},
      {cbGrayed, false, cl3DLight, clBlue},
      {cbChecked, true, cl3DLight, clBlue},  // Space held: the pressed face and the grey tick
  };
  for (const Case& c : cases) {
    ControlForm f;
    auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
    box->SetStyle(sFlatRect);
    // Normal and active colours are set alike, so a different face or tick can only come from the
    // grayed or pressed look.
    box->SetFaceColor(clYellow);
    box->SetActiveFaceColor(clYellow);
    box->SetCheckedColor(clRed);
    box->SetActiveCheckedColor(clRed);
    box->SetGrayedCheckedColor(clBlue);
    box->SetState(c.state);
    if (c.keyPressed) box->Perform(WM_KEYDOWN, VK_SPACE, 0);
    box->Perform(CM_EXIT, 0, 0);
    auto shot = Shot(box);
    const int X = box->CheckLeft(), Y = box->CheckTop();
    const TColor border =
        c.keyPressed ? cl3DDkShadow : clBtnShadow;  // ActiveBorderColor while Space is held
    EXPECT_EQ(At(shot.get(), X, Y), ColorToRGB(border)) << c.state;
    EXPECT_EQ(At(shot.get(), X + 10, Y + 10), ColorToRGB(c.face)) << c.state;
    for (const TPoint& p :
         {TPoint(X + 3, Y + 5), TPoint(X + 5, Y + 9), TPoint(X + 7, Y + 5), TPoint(X + 9, Y + 5)})
      EXPECT_EQ(At(shot.get(), p.X, p.Y), ColorToRGB(c.mark))
          << c.state << " at " << p.X - X << "," << p.Y - Y;
  }
}

// From the outside in, the top and left edges are shadow, the bottom and right ones highlight at
// offset 12 and light at offset 11. The inner top edge turns dark only while the mouse is over the
// box; otherwise the face shows there.
TEST(KytCheckBox, SunkenThreeDBoxEdges) {
  ControlForm f;
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
  box->SetFaceColor(clYellow);
  box->SetActiveFaceColor(clYellow);
  const struct {
    bool active;
    TColor innerTopLeft;
  } cases[] = {{false, clYellow}, {true, cl3DDkShadow}};
  for (const auto& c : cases) {
    box->Perform(c.active ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
    auto shot = Shot(box);
    const int X = box->CheckLeft(), Y = box->CheckTop(), S = 13;
    EXPECT_EQ(At(shot.get(), X + 5, Y), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(shot.get(), X, Y + 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(shot.get(), X + S - 2, Y + 5), ColorToRGB(cl3DLight));
    EXPECT_EQ(At(shot.get(), X + 5, Y + S - 2), ColorToRGB(cl3DLight));
    EXPECT_EQ(At(shot.get(), X + S - 1, Y + 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(At(shot.get(), X + 5, Y + S - 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(At(shot.get(), X + 5, Y + 1), ColorToRGB(c.innerTopLeft)) << c.active;
    EXPECT_EQ(At(shot.get(), X + 6, Y + 6), ColorToRGB(clYellow));
  }
}

// Pixel (1, 1) lies outside the indicator and the caption, so it shows the background alone.
TEST(KytCheckBox, TransparentBoxShowsTheParentAndAnOpaqueOneItsColour) {
  ControlForm f;
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
  box->SetColor(clLime);
  EXPECT_FALSE(box->ParentColor());
  auto opaque = Shot(box);
  EXPECT_EQ(At(opaque.get(), 1, 1), clLime);
  TControl* control = box;
  control->SetColor(clAqua);  // set through TControl, the colour replaces the kept background too
  EXPECT_EQ(At(Shot(box).get(), 1, 1), clAqua);
  box->SetTransparent(true);
  auto transparent = Shot(box);
  EXPECT_EQ(At(transparent.get(), 1, 1), kFormColor);
}

// The element is found, but all its lists are empty. Checked and hot asks for a later cell than
// the plain state does, so the lookup must cope with an index beyond the end of an empty list.
TEST(KytCheckBox, ShortElementsDrawNothingMissingAndMeasureZero) {
  ControlForm f;
  kytskin::ElementSpec element = TestElement("TKytCheckBox", kElement, true);
  element.bitmap = {};
  element.rects.clear();
  element.colors.clear();
  element.data.clear();
  element.fonts.clear();
  f.Skin(element);
  auto* box = f.Add<TKytCheckBox>(10, 10, 120, 17);
  box->SetSkinContainer(f.container);
  ASSERT_NE(box->SkinElement(), nullptr);
  EXPECT_EQ(box->CheckSize(), 0);
  box->Perform(CM_MOUSEENTER, 0, 0);
  box->SetChecked(true);
  auto shot = Shot(box);
  EXPECT_EQ(At(shot.get(), 4, 8), kFormColor);
}
