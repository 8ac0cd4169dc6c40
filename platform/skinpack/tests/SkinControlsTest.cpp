/*
 * Drives the skinned controls and the form skinner as a user would, with injected mouse and key
 * input or window messages, and checks pixels, events and state. The fixture writes a small skin
 * to a temporary folder, loads it into one TspSkinData and gives each test a 400 x 300 form. A
 * test creates its control with that form as owner, binds it to the skin data where the look
 * matters, and shows the form before it injects input or grabs pixels. Pixel colours are compared
 * with those the test skin defines for each tile.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinMenus.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/tests/SkinTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/Messages.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// The bitmap's word has red in bits 16 to 23 and blue in the low byte, while TColor has them the
// other way round. 0x00FF8000 becomes 0x0080FF: red FF moves to the bottom, green 80 stays, blue
// 00 goes to the top.
TColor PixelOf(TBitmap* picture, int x, int y) {
  const auto word = static_cast<const std::uint32_t*>(picture->ScanLine(y))[x];
  return static_cast<TColor>(((word >> 16) & 0xFF) | (word & 0xFF00) | ((word & 0xFF) << 16));
}

// Grabs the control afresh on each call, so it shows the state after the last injected event. The
// caller of GrabControl owns the bitmap.
TColor Pixel(TControl* control, int x, int y) {
  std::unique_ptr<TBitmap> grab(GrabControl(control));
  return PixelOf(grab.get(), x, y);
}

// The test skin with the sections the controls here use added.
class SkinnedControls : public testing::Test {
 protected:
  // Extends the skin's INI on disk first and loads it second. The inner block ends the INI
  // object's life before LoadFromFile reads the same path.
  void SetUp() override {
    const String ini = skintest::WriteTestSkin(folder.Path());
    {
      TMemIniFile file(ini);
      const std::pair<const char16_t*, const char16_t*> controls[] = {
          {u"3", u"form:form"}, {u"4", u"radiobox:checkradio"}, {u"5", u"hscrollbar:scrollbar"}, {u"6", u"speedbutton:speedbutton"}};
      // The test skin brings three controls, keys 0 to 2; the four added here take keys 3 to 6,
      // which makes 7.
      file.WriteInteger(u"SKINCONTROLS", u"count", 7);
      for (const auto& [key, entry] : controls) file.WriteString(u"SKINCONTROLS", key, entry);
      // The form's tile is 30 x 30 with its inner corners at 10 and 20, so each border is 10 wide.
      // The button rectangles are 10 x 10, and the hit test and client size tests below count on
      // both sizes.
      for (const char16_t* key : {u"pictureindex=0", u"skinrect=0,0,30,30", u"lefttoppoint=10,10", u"righttoppoint=20,10",
                                  u"leftbottompoint=10,20", u"rightbottompoint=20,20", u"clientrect=10,10,20,20",
                                  u"leftstretch=1", u"topstretch=1", u"rightstretch=1", u"bottomstretch=1",
                                  u"closebuttonrect=30,0,40,10", u"maxbuttonrect=60,0,70,10", u"minbuttonrect=90,0,100,10",
                                  u"restorebuttonrect=60,20,70,30"}) {
        // Cut at the first "=": "skinrect=0,0,30,30" gives the key "skinrect" and the value
        // "0,0,30,30".
        const String line = key;
        file.WriteString(u"form", line.substr(0, line.find(u'=')), line.substr(line.find(u'=') + 1));
      }
      file.WriteString(u"speedbutton", u"pictureindex", u"0");
      file.WriteString(u"speedbutton", u"skinrect", u"0,0,30,30");
      // Writes the changes out; until then they are only in memory and the load below would not
      // see them.
      file.UpdateFile();
    }
    ASSERT_TRUE(data.LoadFromFile(ini)) << StringToUtf8(data.LoadError());
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
  }

  // Members are destroyed in reverse order: the form with the controls it owns goes first, then
  // the skin data they are bound to, then the folder.
  TempFolder folder;
  TspSkinData data{nullptr};
  std::unique_ptr<TForm> form;
};

TEST_F(SkinnedControls, AButtonDrawsItsNineSlicesInEachState) {
  auto* button = new TspSkinButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(10, 10, 100, 40);
  button->SetSkinData(&data);
  form->Show();
  // The cases build on one another and must run in this order. The mouse goes down in "pressed"
  // and comes up only in "disabled", which also moves it off the button, so that the disabled look
  // is not mixed with a hot or pressed one.
  struct Case {
    const char* name;
    std::function<void()> act;
    int tile;
  } cases[] = {
      {"normal", [] {}, 0},
      {"hot", [&] { InjectMouse(button, TestMouse::Move, 50, 20); }, 1},
      {"pressed", [&] { InjectMouse(button, TestMouse::Down, 50, 20); }, 2},
      {"disabled", [&] { InjectMouse(button, TestMouse::Up, 50, 20), InjectMouseLeave(button), button->SetEnabled(false); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(Pixel(button, 2, 2), skintest::CornerColor(c.tile));
    // The tile's corners are 10 x 10 and are not stretched, so on a 100 x 40 button the bottom
    // right one covers 90 to 99 by 30 to 39.
    EXPECT_EQ(Pixel(button, 97, 37), skintest::CornerColor(c.tile));
    EXPECT_EQ(Pixel(button, 50, 2), skintest::EdgeColor(c.tile));   // top edge, stretched
    EXPECT_EQ(Pixel(button, 2, 20), skintest::EdgeColor(c.tile));   // left edge
    EXPECT_EQ(Pixel(button, 30, 25), skintest::MiddleColor(c.tile));  // the middle, away from the caption
  }
  // Without the skin: the plain face, none of the skin's colours.
  button->SetEnabled(true);
  button->SetSkinData(nullptr);
  EXPECT_NE(Pixel(button, 30, 25), skintest::MiddleColor(0));
  EXPECT_NE(Pixel(button, 2, 2), skintest::CornerColor(0));
}

// "panel" exists in the skin but is panel data, so a button must not draw with it; the second name
// is not there at all. Going back to "button" shows that the fallback is not permanent.
TEST_F(SkinnedControls, AnEntryOfAnotherClassOrNoneDrawsThePlainLook) {
  auto* button = new TspSkinButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(10, 10, 100, 40);
  button->SetSkinData(&data);
  form->Show();
  for (const char16_t* name : {u"panel", u"nosuchsection"}) {
    button->SetSkinDataName(name);
    EXPECT_NE(Pixel(button, 30, 25), skintest::MiddleColor(0)) << StringToUtf8(name);
  }
  button->SetSkinDataName(u"button");
  EXPECT_EQ(Pixel(button, 30, 25), skintest::MiddleColor(0));
  data.ClearAll();  // the control hears of it and draws plain
  EXPECT_NE(Pixel(button, 30, 25), skintest::MiddleColor(0));
}

TEST_F(SkinnedControls, FreeingTheSkinDataUnbindsTheControls) {
  auto* skin = new TspSkinData(nullptr);
  auto* button = new TspSkinButton(form.get());
  button->SetSkinData(skin);
  // Sets the same object once more, this time through the property's name. A single delete must
  // still clear the reference, however often it was set.
  ASSERT_TRUE(SetObjectProp(button, u"SkinData", skin));
  delete skin;
  EXPECT_EQ(button->SkinData(), nullptr);
}

// Buttons form a group by parent and group index, radio boxes by parent alone. The third radio box
// sits on a panel to show that the groups do not reach across parents.
TEST_F(SkinnedControls, GroupButtonsAndRadioButtonsAreExclusivePerParent) {
  std::vector<TspSkinButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TspSkinButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(10 + i * 60, 10, 50, 25);
    b->SetGroupIndex(1);
    buttons.push_back(b);
  }
  std::vector<TspSkinCheckRadioBox*> radios;
  auto* panel = new TspSkinPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 100, 300, 100);
  for (int i = 0; i < 3; ++i) {
    auto* r = new TspSkinCheckRadioBox(form.get());
    // Boxes 0 and 1 go on the form, box 2 on the panel.
    r->SetParent(i < 2 ? static_cast<TWinControl*>(form.get()) : panel);
    r->SetRadio(true);
    r->SetBounds(10, 50 + i * 20, 100, 18);
    radios.push_back(r);
  }
  form->Show();
  InjectClick(buttons[0], 5, 5);
  InjectClick(buttons[2], 5, 5);
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[2]->Down());
  int clicks = 0;
  radios[1]->OnClick = [&](TObject*) { ++clicks; };
  radios[0]->SetChecked(true);
  radios[2]->SetChecked(true);  // another parent: no effect on the first two
  InjectClick(radios[1], 5, 5);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_TRUE(radios[2]->Checked());
  InjectClick(radios[1], 5, 5);  // a radio button stays checked
  EXPECT_TRUE(radios[1]->Checked());
  // Both injected clicks on box 1 count, the second too, although it changed nothing. Setting the
  // other boxes from code adds none.
  EXPECT_EQ(clicks, 2);
  // The test never sets this name; the control chose it for its radio look.
  EXPECT_EQ(radios[1]->SkinDataName(), u"radiobox");
}

// The keys are sent to the form, not to a button, and a result of 1 means that a button took them.
// Escape goes first, so the modal result checked at the end is the one left by the OK button's
// click.
TEST_F(SkinnedControls, DefaultAndCancelButtonsAnswerEnterAndEscape) {
  auto* ok = new TspSkinButton(form.get());
  ok->SetParent(form.get());
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TspSkinButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetTop(40);
  cancel->SetCancel(true);
  std::vector<std::string> clicked;
  ok->OnClick = [&](TObject*) { clicked.push_back("ok"); };
  cancel->OnClick = [&](TObject*) { clicked.push_back("cancel"); };
  form->Show();
  EXPECT_EQ(form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1);
  EXPECT_EQ(form->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
  EXPECT_EQ(clicked, (std::vector<std::string>{"cancel", "ok"}));
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(SkinnedControls, PopupReturnsAfterTheChosenItemsClick) {
  auto* menu = new TspSkinPopupMenu(form.get());
  menu->SetSkinData(&data);
  std::vector<std::string> log;
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"Open Task");
  item->OnClick = [&](TObject*) { log.push_back("click"); };
  menu->Items()->Add(item);
  menu->OnPopup = [&](TObject*) { log.push_back("popup"); };
  menu->OnMenuClose = [&](TObject*) { log.push_back("close"); };
  // Installed before Popup because it runs while Popup is still open: it picks entry 0 from inside
  // the call, and the log then shows what happened before the call came back.
  SetMenuOpenedHandler([&](HMENU shown) { EXPECT_TRUE(ClickMenuItem(shown, 0)); });
  menu->Popup(50, 50);
  // The handler is not tied to this menu, so it is taken off before another test opens one.
  SetMenuOpenedHandler(nullptr);
  log.push_back("returned");
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "click", "close", "returned"}));
}

// Positions run from 0 to 99 - 10 + 1 = 90, since the page of 10 must still fit in the range at
// the end.
TEST_F(SkinnedControls, TheScrollBarMovesByArrowsPagesAndThumb) {
  auto* bar = new TspSkinScrollBar(form.get());
  bar->SetParent(form.get());
  bar->SetBounds(0, 0, 216, 16);  // arrows 16 each, a track of 184
  bar->SetSkinData(&data);
  bar->SetRange(0, 99, 10);       // positions 0..90
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  // x = 208 lies on the right arrow, which covers 200 to 215: one step, from 0 to 1.
  InjectClick(bar, 208, 8);
  EXPECT_EQ(bar->Position(), 1);
  InjectClick(bar, 150, 8);  // the track after the thumb: a page
  // A page is 10, so 1 becomes 11; the left arrow then takes it back to 10.
  EXPECT_EQ(bar->Position(), 11);
  InjectClick(bar, 4, 8);
  EXPECT_EQ(bar->Position(), 10);
  // Clamped to 90. It is also the fourth change, after the two arrows and the page, so setting the
  // position from code fires OnChange as well.
  bar->SetPosition(500);
  EXPECT_EQ(bar->Position(), 90);
  EXPECT_EQ(changes, 4);
  // Dragging the thumb from its start to the track's end reaches the last position.
  bar->SetPosition(0);
  // With the position at 0 the thumb starts where the track does, at 16, so 18 grabs it. The move
  // of 184 is the whole track's length, more than the thumb can travel, and must stop at the last
  // position.
  InjectMouse(bar, TestMouse::Down, 18, 8);
  InjectMouse(bar, TestMouse::Move, 18 + 184, 8);
  InjectMouse(bar, TestMouse::Up, 18 + 184, 8);
  EXPECT_EQ(bar->Position(), 90);
}

// The handler paints from 0,0 whichever entry it is given. Each entry can land in its own place
// only if the canvas origin was moved there before the call.
TEST_F(SkinnedControls, ComboEntriesAreDrawnByTheHandlerAtTheOriginInBothPlaces) {
  auto* combo = new TspSkinComboBox(form.get());
  combo->SetParent(form.get());
  combo->SetBounds(10, 10, 150, 22);
  for (const char16_t* text : {u"red", u"green", u"blue"}) combo->Items()->Add(text);
  const TColor colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
  std::vector<TPoint> origins;
  combo->OnComboBoxDrawItem = [&](TCanvas* canvas, int index, TSize size, TOwnerDrawState) {
    canvas->Brush()->SetColor(colors[index]);
    canvas->FillRect({0, 0, size.cx, size.cy});
  };
  std::vector<std::string> events;
  combo->OnChange = [&](TObject*) { events.push_back("change"); };
  combo->OnClick = [&](TObject*) { events.push_back("click"); };
  combo->SetItemIndex(1);  // from code: both events, as a choice by the user gives
  // The same index again is no change, so the events stay at one pair.
  combo->SetItemIndex(1);
  EXPECT_EQ(events, (std::vector<std::string>{"change", "click"}));
  form->Show();
  EXPECT_EQ(Pixel(combo, 10, 11), colors[1]);  // the closed box shows entry 1
  TBitmap list;
  list.SetSize(100, 60);
  for (int i = 0; i < 3; ++i) combo->DrawEntry(list.Canvas(), i, {0, i * 20, 100, (i + 1) * 20}, {}, true);
  // Entry i fills rows i * 20 to i * 20 + 19, and the sample is taken in the middle: rows 10, 30
  // and 50.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PixelOf(&list, 50, i * 20 + 10), colors[i]) << i;
  // With three entries, 7 is out of range and leaves nothing chosen rather than the last entry.
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetDroppedDown(true);
  EXPECT_TRUE(combo->DroppedDown());
  combo->SetDroppedDown(false);
  EXPECT_FALSE(combo->DroppedDown());
}

// The skinned edit wraps an inner edit box, and text has to pass both ways: set on the outside it
// shows in the inner box, and typed into the inner box it is read from the outside.
TEST_F(SkinnedControls, TheEditFollowsItsTextAndShowsDotsWhenMasked) {
  auto* edit = new TspSkinEdit(form.get());
  edit->SetParent(form.get());
  edit->SetSkinData(&data);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText(u"secret");
  EXPECT_EQ(edit->EditBox()->Text(), u"secret");
  edit->EditBox()->SetText(u"typed");
  EXPECT_EQ(edit->Text(), u"typed");
  EXPECT_GE(changes, 1);
  edit->SetMasked(true);
  EXPECT_EQ(edit->EditBox()->PasswordChar(), u'\u25CF');
  edit->SetReadOnly(true);
  EXPECT_TRUE(edit->EditBox()->ReadOnly());
}

// The form skinner on a form of the test skin: borders of 10 on every side.
TEST_F(SkinnedControls, TheSkinnedFormHasTheSkinsBordersAndClientSize) {
  auto* skin = new TspDynamicSkinForm(form.get());
  skin->SetSkinData(&data);
  skin->SetClientWidth(644);
  skin->SetClientHeight(432);
  form->Show();
  EXPECT_EQ(form->ClientWidth(), 644);
  EXPECT_EQ(form->ClientHeight(), 432);
  // 644 + 10 + 10 = 664, and below 432 + 10 + 10 = 452: the client size is what was asked for and
  // the window grows around it.
  EXPECT_EQ(form->Width(), 664);
  EXPECT_EQ(form->Height(), 452);
  EXPECT_EQ(skin->ClientWidth(), 644);
  std::unique_ptr<TBitmap> grab(GrabControl(form.get()));
  EXPECT_EQ(PixelOf(grab.get(), 2, 2), skintest::CornerColor(0));
  // The bottom border covers rows 442 to 451.
  EXPECT_EQ(PixelOf(grab.get(), 300, 448), skintest::EdgeColor(0));  // bottom border
  // Without a skin the form's own frame comes back; the client size was kept.
  data.ClearAll();
  EXPECT_NE(form->NonClientInsets(), TRect(10, 10, 10, 10));
}

TEST_F(SkinnedControls, BorderIconsAndSizeableChangeTheHitTest) {
  auto* skin = new TspDynamicSkinForm(form.get());
  skin->SetSkinData(&data);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  // WM_NCHITTEST carries screen coordinates, so the form's own position is added to the point
  // inside it.
  auto hit = [&](int x, int y) { return form->Perform(WM_NCHITTEST, 0, PointToLParam(form->Left() + x, form->Top() + y)); };
  // Buttons right to left from the top-right corner: close, maximise, minimise, 10 wide.
  EXPECT_EQ(hit(295, 5), HTCLOSE);
  EXPECT_EQ(hit(285, 5), HTMAXBUTTON);
  EXPECT_EQ(hit(275, 5), HTMINBUTTON);
  EXPECT_EQ(hit(100, 7), HTCAPTION);
  EXPECT_EQ(hit(1, 100), HTLEFT);
  EXPECT_EQ(hit(299, 199), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(150, 100), HTCLIENT);
  skin->SetBorderIcons({biSystemMenu});
  EXPECT_EQ(hit(295, 5), HTCLOSE);
  // With only the system menu left, the place of the maximise button belongs to the caption again.
  EXPECT_EQ(hit(285, 7), HTCAPTION);
  skin->SetSizeable(false);
  // The same point as before: the border is still there but no longer offers resizing.
  EXPECT_EQ(hit(1, 100), HTBORDER);
  skin->SetDraggable(false);
  EXPECT_EQ(hit(100, 7), HTBORDER);
}

TEST_F(SkinnedControls, TheSkinnedFormMaximisesAndRestoresItself) {
  auto* skin = new TspDynamicSkinForm(form.get());
  skin->SetSkinData(&data);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  std::vector<std::string> log;
  skin->OnMaximize = [&](TObject*) { log.push_back("max"); };
  skin->OnRestore = [&](TObject*) { log.push_back("restore"); };
  // The hit code goes straight into the message, so no mouse position is needed. The same message
  // maximises the first time and restores the second.
  form->Perform(WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
  EXPECT_EQ(skin->WindowState(), wsMaximized);
  EXPECT_EQ(form->BoundsRect(), Screen->WorkAreaRect());
  form->Perform(WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
  EXPECT_EQ(skin->WindowState(), wsNormal);
  // The rectangle is left, top, right, bottom: 100 + 300 = 400 and 100 + 200 = 300, the bounds
  // from before.
  EXPECT_EQ(form->BoundsRect(), TRect(100, 100, 400, 300));
  EXPECT_EQ(log, (std::vector<std::string>{"max", "restore"}));
}

// A key is offered a second time only when the first call leaves Handled false: the arrow key is
// seen twice, Escape once.
TEST_F(SkinnedControls, EachKeyReachesTheShortCutHandlerTwiceUnlessHandled) {
  auto* skin = new TspDynamicSkinForm(form.get());
  skin->SetSkinData(&data);
  std::vector<WORD> keys;
  skin->OnShortCut = [&](TWMKey& Msg, bool& Handled) {
    keys.push_back(Msg.CharCode());
    if (Msg.CharCode() == VK_ESCAPE) Handled = true;
  };
  form->Show();
  // Injected keys go to the window with the focus, so the form has to have it.
  form->SetFocus();
  InjectKey(VK_LEFT);
  EXPECT_EQ(keys, (std::vector<WORD>{VK_LEFT, VK_LEFT}));
  keys.clear();
  InjectKey(VK_ESCAPE);
  EXPECT_EQ(keys, (std::vector<WORD>{VK_ESCAPE}));
}

}  // namespace
