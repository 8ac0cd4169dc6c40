// How the Kyt combo box lays out its inner edit and draws itself: plain frames and the drop
// button by pixels at computed places, the skinned frame and button pictures of each state,
// the recorded theme calls, and the face and list rows through recorded text and OnDrawItem.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytcombobox.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/EditSkinTesting.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// Both the packed pictures and the expected positions use this width. In skinned mode the button's
// left edge is the control's width less kFrameRight less these 11 pixels.
constexpr int kButtonWidth = 11;
constexpr TColor kTextColors[] = {0x102030, 0x203040, 0x304050, 0x405060, 0x50F0A0};

// The button's middle picture of state s.
TColor ButtonColor(int State) { return static_cast<TColor>(0x0A0B0C * (State + 1) + 0x400000); }

// "TKytComboBox": link 0 the frame of EditSkinTesting.h, four pictures a state (top, middle,
// bottom, arrow; kButtonWidth wide), data word 0 of 2, and text colours 0-4.
std::vector<kytskin::ElementSpec> ComboSkin(bool WithLink = true, bool Masked = false) {
  // With an empty link the control element names no frame, although the frame element is still put
  // in the skin below. That is how a test gets a combo element whose frame cannot be found.
  kytskin::ElementSpec combo = ControlElement("TKytComboBox", {2}, WithLink ? "KytFrame" : "");
  std::vector<bmp::Pixels> pictures;
  // Pictures go in state by state, so state s owns pictures 4s to 4s + 3. The middle one alone
  // changes colour with the state, which lets one pixel halfway down the button tell which state
  // was drawn.
  for (int s = 0; s < 4; ++s) {
    pictures.push_back(SolidPicture(kButtonWidth, 2, 0x101010, false));
    pictures.push_back(SolidPicture(kButtonWidth, 1, static_cast<std::uint32_t>(ButtonColor(s)), false));
    pictures.push_back(SolidPicture(kButtonWidth, 2, 0x202020, false));
    pictures.push_back(SolidPicture(3, 2, 0, false));
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  combo.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  combo.rects = std::move(packed.rects);
  for (TColor c : kTextColors) combo.colors.push_back(static_cast<std::int32_t>(c));
  return {combo, FrameElement("KytFrame", Masked)};
}

// Holds a shown form with one combo box on it, plus the means to skin it and read its pixels.
// Width and Height are requests: the control enlarges itself when they are too small for its edit.
struct Combo {
  ControlForm f;
  TKytComboBox* c;
  explicit Combo(bool Themed = false, int Width = 120, int Height = 25) : f(Themed) {
    f.form->Show();
    c = f.Add<TKytComboBox>(10, 10, Width, Height);
  }
  void Skin(bool WithLink = true, bool Masked = false) {
    // The container is filled before the combo is pointed at it, so the elements are already there
    // when the control looks them up.
    f.Skin(ComboSkin(WithLink, Masked));
    c->SetSkinContainer(f.container);
  }
  // Takes a new shot for each pixel read, so a state change between two calls is seen without an
  // explicit repaint. The temporary shot lives until the pixel has been read.
  TColor At(int X, int Y) { return kyttest::At(Shot(c).get(), X, Y); }
  // A VCL font height is negative when it gives the character height, hence the absolute value. A
  // height of -11 gives 12, the text height from which the plain layout derives its minimum sizes.
  int T() { return std::abs(c->Font()->Height()) + 1; }
};

}  // namespace

TEST(KytComboBoxLook, PlainLayoutKeepsMinimumSizesAndPlacesTheEdit) {
  for (TKytBorderStyle style : {sRect3D, sFlatRect}) {
    Combo b(false, 10, 5);
    b.c->SetBorderStyle(style);
    // The same small bounds are set again after the style, because the minimum height depends on
    // it: 6 pixels over the text height for the 3D frame and 4 for the flat one.
    b.c->SetBounds(10, 10, 10, 5);
    const int t = b.T();
    EXPECT_EQ(b.c->Width(), 20) << style;
    EXPECT_EQ(b.c->Height(), t + (style == sRect3D ? 6 : 4)) << style;
    b.c->SetBounds(10, 10, 150, 30);
    TEdit* edit = b.c->InnerEdit();
    // With a text height of 12 the edit would be 14 high and sit at (30 - 14) / 2 = 8. Its width
    // is 150 less the 17 pixel button and 6 pixels of margin, so 127.
    EXPECT_EQ(edit->Height(), t + 2);
    EXPECT_EQ(edit->Top(), (30 - edit->Height()) / 2);
    EXPECT_EQ(edit->Left(), 3);
    EXPECT_EQ(edit->Width(), 150 - 17 - 6);
  }
}

TEST(KytComboBoxLook, ASmallFontLeavesItemHeight12UntilTheListPaints) {
  Combo b;
  b.c->GetItems()->Add(u"A");
  b.c->Font()->SetHeight(-9);
  // The width differs from the 120 given at construction, so this is a real resize after the font
  // change. For height -9 the text height is 10 and the edit's two extra pixels make 12, below the
  // floor of 15 that SetItemHeight applies.
  b.c->SetWidth(130);
  EXPECT_EQ(b.c->ItemHeight(), 12);
  b.c->DropDown();
  Application->ProcessMessages();
  // The list painted its row 15 high; the combo's next paint lays the edit out at 12 again.
  EXPECT_EQ(b.c->ListForm()->ClientHeight(), 15 + 2);
}

TEST(KytComboBoxLook, SkinnedLayoutInsetsTheEditByTheFrameAndButton) {
  Combo b(false, 120, 8);
  b.Skin();
  ASSERT_NE(b.c->Element(), nullptr);
  TEdit* edit = b.c->InnerEdit();
  // The edit starts two pixels inside the frame's left edge, and the same two pixels are taken off
  // its width, so it ends exactly where the button begins.
  EXPECT_EQ(edit->Left(), kFrameLeft + 2);
  EXPECT_EQ(edit->Width(), 120 - kFrameLeft - kFrameRight - kButtonWidth - 2);
  EXPECT_EQ(b.c->Height(), edit->Height() + kFrameTop + kFrameBottom);  // grown to hold the edit
  EXPECT_EQ(edit->Top(), (b.c->Height() - edit->Height()) / 2);
}

TEST(KytComboBoxLook, AnElementWithoutItsFrameIsGivenUpAndThePlainLookDraws) {
  Combo b;
  b.Skin(false);
  EXPECT_EQ(b.c->Element(), nullptr);
  EXPECT_EQ(b.At(0, 10), Rgb(clBtnShadow));  // the plain sunken frame
  // The same control gets its element once the link is present, so giving the element up before
  // was not final.
  b.Skin(true);
  EXPECT_NE(b.c->Element(), nullptr);
}

TEST(KytComboBoxLook, PlainFramesAndTheDropButtonByPixels) {
  // Here s is the plain button's width. The skinned button has its own width, kButtonWidth.
  const int w = 120, h = 25, s = 17;
  // Sunken frame: the dark inner lines only while active and enabled.
  for (bool active : {false, true}) {
    for (bool enabled : {true, false}) {
      Combo b;
      b.c->SetEnabled(enabled);
      // Entering with the mouse is enough to make the control active; no focus is needed. A
      // disabled control gets the message too and must still draw the inactive inner line.
      if (active) b.c->Perform(CM_MOUSEENTER, 0, 0);
      EXPECT_EQ(b.At(0, 10), Rgb(clBtnShadow));
      EXPECT_EQ(b.At(10, 0), Rgb(clBtnShadow));
      EXPECT_EQ(b.At(1, 10), Rgb(active && enabled ? cl3DDkShadow : clWindow)) << active << enabled;
      EXPECT_EQ(b.At(w - 2, 10), Rgb(clBtnFace));
      EXPECT_EQ(b.At(10, h - 2), Rgb(clBtnFace));
      // The arrow's tip and its top row, 7 pixels wide.
      const int l = w - s - 2, cx = l + s / 2, cy = 2 + (h - 4) / 2 + 1;
      // With these sizes l is 101, cx is 109 and cy is 13. The tip is therefore at (109, 13) and
      // the top row runs from x 106 to 112 at y 10; the last two checks look just outside that
      // shape.
      const TColor arrow = Rgb(enabled ? clBtnText : clBtnShadow);
      EXPECT_EQ(b.At(cx, cy), arrow);
      EXPECT_EQ(b.At(cx - 3, cy - 3), arrow);
      EXPECT_EQ(b.At(cx + 3, cy - 3), arrow);
      EXPECT_NE(b.At(cx - 4, cy - 3), arrow);
      EXPECT_NE(b.At(cx, cy + 1), arrow);
    }
  }
  // Flat: the border colour all round; pressed and hot moves the arrow one pixel down and right.
  Combo b;
  b.c->SetBorderStyle(sFlatRect);
  b.c->SetBorderColor(0x00A000);
  EXPECT_EQ(b.At(0, 10), Rgb(0x00A000));
  EXPECT_EQ(b.At(w - s, 10), Rgb(0x00A000));
  // The flat button has no inset, so its left edge is 103 and the tip lies at (111, 13), against
  // (109, 13) for the sunken frame.
  const int cx = w - s + s / 2, cy = h / 2 + 1;
  EXPECT_EQ(b.At(cx, cy), Rgb(clBtnText));
  b.c->SetStyle(sDrobDownList);  // no items: the press opens nothing
  b.c->Perform(CM_MOUSEENTER, 0, 0);
  InjectMouse(b.c, TestMouse::Down, w - 5, 5);
  // The tip is now at (112, 14) and the top row at y 11, so the old top left corner at (108, 10)
  // must have gone back to the face colour.
  EXPECT_EQ(b.At(cx + 1, cy + 1), Rgb(clBtnText));
  EXPECT_NE(b.At(cx - 3, cy - 3), Rgb(clBtnText));
  EXPECT_NE(b.At(cx + 1, cy + 2), Rgb(clBtnText));
  InjectMouse(b.c, TestMouse::Up, w - 5, 5);
}

TEST(KytComboBoxLook, AFlatPressedButtonShowsTheDownGradientOnlyWithGradient) {
  for (bool gradient : {false, true}) {
    Combo b;
    b.c->SetStyle(sDrobDownList);
    b.c->SetBorderStyle(sFlatRect);
    b.c->SetGradient(gradient);
    // The press focuses the control: the lit face colours show.
    b.c->SetActBtnFaceColor(0x0000C0);
    // Start and end are the same colour in both pairs, so a gradient comes out uniform and the row
    // that is sampled does not matter.
    b.c->SetActBtnFaceColorEnd(0x0000C0);
    b.c->SetDownBtnFaceColor(0xC00000);
    b.c->SetDownBtnFaceColorEnd(0xC00000);
    InjectMouse(b.c, TestMouse::Down, 115, 5);
    // The sample at (105, 3) is two pixels inside the button and well above the arrow. Without a
    // gradient a pressed button keeps the lit face colour and the down colours go unused.
    EXPECT_EQ(b.At(120 - 17 + 2, 3), Rgb(gradient ? 0xC00000 : 0x0000C0)) << gradient;
    InjectMouse(b.c, TestMouse::Up, 115, 5);
  }
}

TEST(KytComboBoxLook, SkinnedFrameAndButtonOfEveryState) {
  const int w = 120, h = 25;
  enum class State { Normal, Hot, Pressed, Disabled };
  // The button has a picture for each of the four states, while the frame has two looks: hot and
  // pressed share the active one, normal and disabled the inactive one.
  const struct {
    State state;
    int button;
    bool activeFrame;
  } cases[] = {{State::Normal, 0, false}, {State::Hot, 1, true}, {State::Pressed, 2, true}, {State::Disabled, 3, false}};
  for (const auto& k : cases) {
    Combo b;
    b.c->SetStyle(sDrobDownList);
    b.Skin();
    if (k.state == State::Disabled) b.c->SetEnabled(false);
    // A press is prepared by a hover as well, so the pressed case passes through hot first, as
    // with a real mouse.
    if (k.state != State::Normal && k.state != State::Disabled) b.c->Perform(CM_MOUSEENTER, 0, 0);
    if (k.state == State::Pressed) InjectMouse(b.c, TestMouse::Down, w - 5, 5);
    EXPECT_EQ(b.At(0, 12), Rgb(FramePictureColor(k.activeFrame ? 14 : 6))) << k.button;
    EXPECT_EQ(b.At(w - 1, 12), Rgb(FramePictureColor(k.activeFrame ? 15 : 7))) << k.button;
    const int left = w - kFrameRight - kButtonWidth;
    EXPECT_EQ(b.At(left, h / 2), Rgb(ButtonColor(k.button))) << k.button;
    // One pixel to the left of the button the frame's own face must show, which pins the button's
    // left edge as well as the frame's state.
    EXPECT_EQ(b.At(left - 1, h / 2), Rgb(k.activeFrame ? kFrameActiveFace : kFrameFace)) << k.button;
    if (k.state == State::Pressed) InjectMouse(b.c, TestMouse::Up, w - 5, 5);
  }
}

TEST(KytComboBoxLook, AMaskedSkinSheetIsRebuiltWhenTheBackgroundChanges) {
  Combo b;
  b.Skin(true, true);
  ASSERT_NE(b.c->Element(), nullptr);
  // Column 1 of the frame's left edge is half background.
  for (UINT message : {static_cast<UINT>(WM_MOVE), MSG_REFRESHBKGRND}) {
    // Every round picks a colour the form did not have before. The old pixel is read after this
    // change but before the message, so the check fails unless it is the message that makes the
    // combo rebuild its sheet.
    b.f.form->SetColor(message == WM_MOVE ? 0x00FF00 : 0x0000FF);
    const TColor old = b.At(1, 12);
    b.c->Perform(message, 0, 0);
    EXPECT_NE(b.At(1, 12), old) << message;
  }
}

TEST(KytComboBoxLook, SkinnedFaceTextColours) {
  // Pick-only face text: colour 0 normally, 1 focused, 3 disabled; highlighted face in colour 4.
  const struct {
    bool focused, enabled;
    TColor text;
  } cases[] = {{false, true, kTextColors[0]}, {true, true, kTextColors[1]}, {false, false, kTextColors[3]}};
  for (const auto& k : cases) {
    Combo b;
    b.c->SetStyle(sDrobDownList);
    b.c->GetItems()->Add(u"Face");
    b.c->SetItemIndex(0);
    b.Skin();
    b.c->SetEnabled(k.enabled);
    if (k.focused) b.c->SetFocus();
    // The recorder has to exist before the shot, as it is the painting itself that is examined.
    // The picture Shot returns is thrown away.
    TCanvasRecorder recorder;
    Shot(b.c);
    bool drawn = false;
    for (const TRecordedCall& call : recorder.Calls()) {
      // Other text calls are skipped, so the drawn flag is needed: without it a face that painted
      // no text would pass with nothing checked.
      if (call.Text != u"Face") continue;
      drawn = true;
      EXPECT_EQ(call.TextColor, ColorToRGB(k.text)) << k.focused << k.enabled;
      if (k.focused) EXPECT_EQ(call.BkColor, ColorToRGB(kTextColors[4]));
    }
    EXPECT_TRUE(drawn);
  }
}

TEST(KytComboBoxLook, ThemedCallsForTheFaceAndTheButton) {
  const struct {
    bool enabled, hot, pressed;
    // The face keeps state 10 in all four cases; this value is the state expected of the button.
    int state;
  } cases[] = {{true, false, false, 1}, {true, true, false, 2}, {true, true, true, 3}, {false, false, false, 4}};
  for (const auto& k : cases) {
    Combo b(true);
    b.f.Theme();
    b.c->SetStyle(sDrobDownList);
    b.c->SetSkinContainer(b.f.container);
    b.c->SetEnabled(k.enabled);
    if (k.hot) b.c->Perform(CM_MOUSEENTER, 0, 0);
    if (k.pressed) InjectMouse(b.c, TestMouse::Down, 115, 5);
    // The fixed part size decides the button's width, so its rectangle must run from 101 to 120.
    // Clearing the calls next drops whatever the setup drew, leaving those of the one shot below.
    b.f.recorder->SetPartSize({19, 19});
    b.f.recorder->ClearCalls();
    Shot(b.c);
    std::vector<UxThemeCall> drawn;
    bool sized = false;
    for (const UxThemeCall& call : b.f.recorder->Calls()) {
      if (call.function == "DrawThemeBackground") drawn.push_back(call);
      if (call.function == "GetThemePartSize" && call.part == 1) sized = true;
    }
    EXPECT_TRUE(sized);
    // The order matters: the face is drawn first and the button over it.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].part, 11);
    EXPECT_EQ(drawn[0].state, 10);
    EXPECT_EQ(drawn[1].part, 1);
    EXPECT_EQ(drawn[1].state, k.state);
    EXPECT_EQ(drawn[1].rect.left, 120 - 19);
    EXPECT_EQ(drawn[1].rect.right, 120);
    if (k.pressed) InjectMouse(b.c, TestMouse::Up, 115, 5);
  }
}

TEST(KytComboBoxLook, PickOnlyFaceAndListRowsGoThroughOnDrawItem) {
  Combo b;
  b.c->SetStyle(sDrobDownList);
  for (const char16_t* item : {u"A", u"-", u"C"}) b.c->GetItems()->Add(item);
  struct Drawn {
    int index;
    TRect rect;
    bool selected;
    int mark;
  };
  std::vector<Drawn> drawn;
  // The mark is read inside the handler because it describes the drawing in progress: 0 while the
  // face is drawn and -1 for the list's rows. After the paint it could no longer be tied to a
  // call.
  b.c->OnDrawItem = [&](TCanvas*, int Index, const TRect& R, bool Selected) {
    drawn.push_back({Index, R, Selected, b.c->FaceDrawingMark()});
  };
  Shot(b.c);  // ItemIndex -1: the face is drawn empty
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].index, -1);
  // That is (3, 3) to (100, 22): the face leaves a margin of three pixels and stops three short of
  // the 17 pixel button.
  EXPECT_EQ(drawn[0].rect, Rect(3, 3, 120 - 17 - 3, 25 - 3));
  EXPECT_EQ(drawn[0].mark, 0);
  b.c->SetItemIndex(2);
  b.c->DropDown();
  Application->ProcessMessages();
  // Opening the list has already painted it and may have redrawn the face, so those calls are
  // dropped and one full repaint is counted.
  drawn.clear();
  b.c->ListForm()->Repaint();
  ASSERT_EQ(drawn.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].index, i);
    // Rows are 15 high inside a one pixel border, so row 2 covers y 31 to 46. The separator in row
    // 1 goes through the handler like any other row.
    EXPECT_EQ(drawn[i].rect, Rect(1, i * 15 + 1, 119, (i + 1) * 15 + 1));
    EXPECT_EQ(drawn[i].selected, i == 2);
    EXPECT_EQ(drawn[i].mark, -1);
  }
}

TEST(KytComboBoxLook, ListRowsSeparatorsAndTheHighlightedRow) {
  Combo b;
  for (const char16_t* item : {u"A", u"-", u"C"}) b.c->GetItems()->Add(item);
  b.c->SetItemIndex(2);
  b.c->DropDown();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> list(GrabControl(b.c->ListForm()));
  EXPECT_EQ(At(list.get(), 0, 5), Rgb(cl3DDkShadow));        // the border in ActBorderColor
  // Row 1 starts at y 16 and its line runs through the middle, at y 23. At x 2 the same row shows
  // the window colour, so the line stops short of the border.
  EXPECT_EQ(At(list.get(), 60, 15 + 1 + 7), Rgb(clWindowText));  // the separator line
  EXPECT_EQ(At(list.get(), 2, 15 + 1 + 7), Rgb(clWindow));
  // Row 2 starts at y 31, so y 32 is just inside it and above the letter. It is highlighted
  // because dropping down makes the item index the active row.
  EXPECT_EQ(At(list.get(), 60, 30 + 2), Rgb(clHighlight));   // the highlighted row
  TCanvasRecorder recorder;
  b.c->ListForm()->Repaint();
  bool found = false;
  for (const TRecordedCall& call : recorder.Calls())
    if (call.Text == u"C") {
      found = true;
      EXPECT_EQ(call.TextColor, ColorToRGB(clHighlightText));
    }
  EXPECT_TRUE(found);
}
