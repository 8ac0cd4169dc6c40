// The "Select Color" window shown offscreen: the hex field, the spins and the cube, the grids and
// the name list, the fade-in, Enter and the screen pipette with a recording magnifier.

#include <memory>

#include "kyt/base/KytColorNames.h"
#include "kyt/tests/ColorDialogTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

// The text is read as one hex number with blue in the low byte, so "ff" is 0x0000FF, pure blue. A
// seventh digit is cut off, an empty field means black, and text that is no hex number stays
// visible while the start colour is kept. Swatch, spins and cube have to agree at once, as no
// clock is run.
TEST(KytColorDialogForm, TheHexField) {
  const struct {
    const char16_t* text;
    TColor color;
    const char16_t* shown;
  } cases[] = {{u"ff", Rgb(0, 0, 255), u"ff"},
               {u"FF8000", Rgb(255, 128, 0), u"FF8000"},
               {u"1234567", Rgb(0x12, 0x34, 0x56), u"123456"},
               {u"", clBlack, u""},
               {u"GG", Rgb(10, 20, 30), u"GG"}};
  for (const auto& c : cases) {
    ColorForm f(Rgb(10, 20, 30));
    f.form->FixedHex->SetText(c.text);
    EXPECT_EQ(f.form->FixedHex->Text(), c.shown);
    EXPECT_EQ(f.NewColor(), c.color) << f.form->FixedHex->Text().size();
    EXPECT_EQ(f.Spins(), c.color);
    EXPECT_EQ(f.form->RGBModelFrame->GetMyColor(), c.color);
  }
}

TEST(KytColorDialogForm, TypingInTheHexFieldKeepsSixDigits) {
  ColorForm f(Rgb(10, 20, 30));
  EXPECT_EQ(f.form->FixedHex->Text(), u"0A141E");
  f.form->FixedHex->SetFocus();
  f.form->FixedHex->InnerEdit()->SelectAll();
  InjectKey('G', {}, u"g");  // no hex digit: dropped
  EXPECT_EQ(f.form->FixedHex->Text(), u"0A141E");
  InjectKey('F', {}, u"f");  // replaces the selection
  EXPECT_EQ(f.form->FixedHex->Text(), u"f");
  // A single digit fills the lowest place: f is 0x00000F, so blue becomes 15 and red and green
  // drop to 0.
  EXPECT_EQ(f.NewColor(), Rgb(0, 0, 15));
  // With one digit already there, 1 to 5 fill the field and 6 is dropped.
  for (const char16_t* digit : {u"1", u"2", u"3", u"4", u"5", u"6"}) InjectKey(digit[0], {}, digit);
  EXPECT_EQ(f.form->FixedHex->Text(), u"f12345");  // the seventh digit has no room
  InjectKey(VK_BACK, {}, u"\b");
  EXPECT_EQ(f.form->FixedHex->Text(), u"f1234");
}

TEST(KytColorDialogForm, EnterInTheHexFieldConfirms) {
  ColorForm f(Rgb(10, 20, 30));
  f.form->FixedHex->SetText(u"FF8000");
  f.form->FixedHex->SetFocus();
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(f.form->ModalResult(), mrOk);
  EXPECT_EQ(f.form->FColor, Rgb(255, 128, 0));
}

// A typed digit sets the cube without a glide. The test clock is never advanced here, so the
// colour has to be in place directly after the key, with the cube's timer off.
TEST(KytColorDialogForm, KeysInASpinMakeTheCubeJump) {
  Clocked clock;
  ColorForm f(clBlack);
  f.form->FixedG->SetFocus();
  f.form->FixedG->InnerEdit()->SelectAll();
  InjectKey('9', {}, u"9");
  EXPECT_EQ(f.form->RGBModelFrame->GetMyColor(), Rgb(0, 9, 0));
  EXPECT_EQ(f.NewColor(), Rgb(0, 9, 0));
  EXPECT_EQ(f.form->FixedHex->Text(), u"000900");
  EXPECT_FALSE(f.form->RGBModelFrame->Timer()->Enabled());
}

TEST(KytColorDialogForm, TheSpinButtonsMakeTheCubeGlideAndTheSpinsFollow) {
  Clocked clock;
  ColorForm f(clBlack);
  TKytSpinButton* arrows = f.form->FixedR->SpinButton();
  // Two pixels from the top lies on the upper arrow, which counts up from 0 to 1.
  InjectClick(arrows, arrows->Width() / 2, 2);
  EXPECT_EQ(f.form->FixedR->GetValue(), 1);
  clock.Run(100);
  EXPECT_EQ(f.form->RGBModelFrame->GetMyColor(), Rgb(1, 0, 0));
  // Set as the arrow buttons set it: no key held, so the cube glides in steps.
  f.form->FixedR->SetValue(200);
  // No time has passed since SetValue, so the cube still lags behind the spin.
  EXPECT_NE(f.form->RGBModelFrame->GetMyColor(), Rgb(200, 0, 0));
  clock.Run(40);
  // The glide writes its intermediate colour back into the spin, so the 200 just set gives way to
  // a value on the way there. The exact step is left open; only the swatch and the cube have to
  // match.
  const std::int64_t between = f.form->FixedR->GetValue();
  EXPECT_GT(between, 1);
  EXPECT_LT(between, 200);
  EXPECT_EQ(f.NewColor(), f.form->RGBModelFrame->GetMyColor());
  clock.Run(1000);
  EXPECT_EQ(f.form->FixedR->GetValue(), 200);
  EXPECT_EQ(f.NewColor(), Rgb(200, 0, 0));
}

TEST(KytColorDialogForm, SystemColoursByNameGiveTheValueByGridTheReference) {
  ColorForm f(clWhite);
  const auto names = f.Names();
  // A name that isn't listed gives names.size(), which the assertion stops before it can serve as
  // an item index.
  const int index =
      static_cast<int>(std::find(names.begin(), names.end(), u"clButtonFace") - names.begin());
  ASSERT_LT(index, static_cast<int>(names.size()));
  f.form->FixedName->SetItemIndex(index);
  // The handler is called directly, so the test doesn't depend on whether SetItemIndex raises
  // OnClick.
  f.form->FixedName->OnClick(f.form->FixedName);
  const auto face = static_cast<TColor>(ColorToRGB(clBtnFace));
  EXPECT_EQ(f.NewColor(), face);
  EXPECT_EQ(f.Spins(), face);
  // The swatch now holds the resolved RGB value, yet the grid still marks the cell of the system
  // colour itself.
  EXPECT_EQ(f.form->SysColorGridModel->GetColor(), clBtnFace);

  f.form->PageControl1->SetActivePage(f.form->SystemTabSheet);
  TKytColorGrid* grid = f.form->SysColorGridModel;
  // Cells are 35 pixels wide, so x = 115 falls in column 3, row 0.
  InjectClick(grid, 3 * 35 + 10, 10);  // the button face cell
  EXPECT_EQ(f.NewColor(), clBtnFace);
  // Spins show components, so the reference is resolved for them, while the swatch and, after OK,
  // FColor keep clBtnFace.
  EXPECT_EQ(f.Spins(), face);
  InjectClick(f.form->btnOk, 10, 10);
  EXPECT_EQ(f.form->FColor, clBtnFace);
}

TEST(KytColorDialogForm, TheFixedGridChoosesAndTheListFollows) {
  ColorForm f(clWhite);
  InjectClick(f.form->ColorGridModel, 3, 3);
  // Reading the colour back from the grid keeps the test independent of the palette's order.
  const TColor chosen = f.form->ColorGridModel->GetColor();
  EXPECT_EQ(f.NewColor(), chosen);
  EXPECT_EQ(f.Spins(), chosen);
  // GetMyColor2 is the colour the cube is heading for; GetMyColor may still be gliding there.
  EXPECT_EQ(f.form->RGBModelFrame->GetMyColor2(), chosen);
}

TEST(KytColorDialogForm, AColourOutsideTheListShowsCustomWithItsSwatch) {
  const TColor start = Rgb(1, 2, 3);
  ColorForm f(start);
  EXPECT_EQ(f.form->FixedName->ItemIndex(), -1);
  // The recorder has to exist before Shot paints the list, or the text call would be missed.
  TCanvasRecorder recorder;
  std::unique_ptr<TBitmap> shot = Shot(f.form->FixedName);
  bool custom = false;
  for (const TRecordedCall& call : recorder.Named("DrawTextW"))
    if (call.Text == u"Custom" && (call.Flags & DT_NOPREFIX)) custom = true;
  EXPECT_TRUE(custom);
  EXPECT_EQ(At(shot.get(), 10, 10), start);
  // A listed start colour selects its entry.
  ColorForm white(clWhite);
  EXPECT_EQ(white.form->FixedName->Text(), u"White");
}

TEST(KytColorDialogForm, TheNameListRunsFromWhiteToBlackThenTheSystemColours) {
  ColorForm f(clWhite);
  const auto names = f.Names();
  ASSERT_EQ(names.size(), 165u);
  EXPECT_EQ(names.front(), u"White");
  EXPECT_EQ(names[139], u"Black");
  TStrings* items = f.form->FixedName->GetItems();
  // 140 colours make 139 neighbouring pairs, the last being items 138 and 139. Equal keys may
  // follow each other. An item's colour is stored in its object pointer and cast back here.
  for (int i = 0; i + 1 < 140; ++i) {
    const auto a = static_cast<TColor>(reinterpret_cast<std::intptr_t>(items->Objects(i)));
    const auto b = static_cast<TColor>(reinterpret_cast<std::intptr_t>(items->Objects(i + 1)));
    EXPECT_GE(ColorLuminanceKey(a), ColorLuminanceKey(b)) << i;
  }
}

// The list is put together from 140 fixed and 25 system names, 165 with both; the models page adds
// none.
TEST(KytColorDialogForm, PageSwitchesChooseTheListedNames) {
  const struct {
    bool fixed, system, models;
    std::size_t count;
    const char16_t* first;
  } cases[] = {{false, true, false, 25, nullptr},
               {true, false, true, 140, u"White"},
               {true, true, true, 165, u"White"}};
  for (const auto& c : cases) {
    // Built hidden, so that the flags are in place before Show.
    ColorForm f(clWhite, false);
    f.form->FFixedEnabled = c.fixed;
    f.form->FSystemEnabled = c.system;
    f.form->FModelsEnabled = c.models;
    f.form->Show();
    const auto names = f.Names();
    EXPECT_EQ(names.size(), c.count);
    // With nullptr no first name is prescribed and this compares the name with itself; the "cl"
    // prefix check below then tells the system list from the others.
    EXPECT_EQ(names.front(), c.first ? String(c.first) : names.front());
    EXPECT_EQ(names.front().substr(0, 2) == u"cl", c.count == 25);
  }
}

// Show starts fully transparent with the timer running. A single tick goes straight to 255, then
// blending and the timer are both off.
TEST(KytColorDialogForm, TheFadeInEndsOpaqueAfterTheFirstTick) {
  Clocked clock;
  ColorForm f(clWhite, false);
  f.form->FAlphaBlendShow = true;
  f.form->Show();
  EXPECT_TRUE(f.form->AlphaBlend());
  EXPECT_EQ(f.form->AlphaBlendValue(), 0);
  EXPECT_TRUE(f.form->AlphaBlandTimer->Enabled());
  clock.Run(10);
  EXPECT_FALSE(f.form->AlphaBlend());
  EXPECT_EQ(f.form->AlphaBlendValue(), 255);
  EXPECT_FALSE(f.form->AlphaBlandTimer->Enabled());
}

TEST(KytColorDialogForm, ThePipetteMagnifiesAndPicksFromTheCapturedScreen) {
  ColorForm f(clWhite);
  f.form->pnlPicker->SetVisible(true);
  EXPECT_EQ(f.pickers.Log, (std::vector<std::string>{"ShowBorder 0", "WindowStyle 0"}));
  f.pickers.Log.clear();
  // One odd pixel at (120, 90) on a plain ground shows whether the pipette reads the exact spot.
  auto screen = Filled(400, 300, Rgb(0, 0, 80));
  screen->Canvas()->SetPixels(120, 90, Rgb(250, 20, 10));
  SetScreenPicture(screen.get());
  // Screen is global, so its real bounds are kept here and put back at the end for the tests that
  // follow.
  const TRect bounds = Rect(0, 0, Screen->Width(), Screen->Height());
  const TRect work = Screen->WorkAreaRect();
  Screen->SetBounds(Rect(0, 0, 400, 300), Rect(0, 0, 400, 300));
  TKytButton* button = f.form->btnPicker;
  // Injected positions are relative to the button; subtracting its screen origin turns a screen
  // point into such a position.
  const TPoint origin = button->ClientToScreen(TPoint{0, 0});

  InjectMouse(button, TestMouse::Move, 5, 5);  // passing over: the view is emptied
  EXPECT_EQ(f.pickers.Log, std::vector<std::string>{"SetImage none"});
  InjectMouse(button, TestMouse::Down, 5, 5);
  // The press captures the screen's pixels; the drag reads from them until the release drops them.
  EXPECT_NE(f.form->ScreenPixels(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crKytPipette);
  f.pickers.Log.clear();
  InjectMouse(button, TestMouse::Move, 120 - origin.X, 90 - origin.Y, {ssLeft});
  EXPECT_EQ(f.pickers.Log, (std::vector<std::string>{"SetImage 50x24", "ZoomToFit"}));
  EXPECT_EQ(f.pickers.Last->Centre, Rgb(250, 20, 10));
  EXPECT_EQ(f.NewColor(), Rgb(250, 20, 10));
  EXPECT_EQ(f.Spins(), Rgb(250, 20, 10));
  // Beyond the screen the cut-out is shown, the colour stays.
  f.pickers.Log.clear();
  InjectMouse(button, TestMouse::Move, 410 - origin.X, 90 - origin.Y, {ssLeft});
  EXPECT_EQ(f.pickers.Log, (std::vector<std::string>{"SetImage 50x24", "ZoomToFit"}));
  // x = 410 is past the 400 pixel wide screen, so the centre of the cut-out is black. That black
  // must not count as a picked colour.
  EXPECT_EQ(f.pickers.Last->Centre, clBlack);
  EXPECT_EQ(f.NewColor(), Rgb(250, 20, 10));
  InjectMouse(button, TestMouse::Move, 10 - origin.X, 10 - origin.Y, {ssLeft});
  EXPECT_EQ(f.NewColor(), Rgb(0, 0, 80));
  f.pickers.Log.clear();
  InjectMouse(button, TestMouse::Up, 10 - origin.X, 10 - origin.Y);
  EXPECT_EQ(f.pickers.Log, std::vector<std::string>{"SetImage none"});
  EXPECT_EQ(f.form->ScreenPixels(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);

  Screen->SetBounds(bounds, work);
  SetScreenPicture(nullptr);
}

TEST(KytColorDialogForm, EveryWindowInstallsThePipetteCursorOnce) {
  ColorForm f(clWhite, false);
  // The window is never shown, so construction alone has to install the cursor. A lookup falling
  // back on the default cursor would pass this check, hence the second one.
  EXPECT_NE(Screen->Cursors(crKytPipette), nullptr);
  EXPECT_NE(Screen->Cursors(crKytPipette), Screen->Cursors(crDefault));
}
