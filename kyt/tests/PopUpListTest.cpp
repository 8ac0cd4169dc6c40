// The Kyt pop-up list on a shown offscreen form: its size, the items and footer it paints in both
// styles, the scroll bar and the keys and wheel that move it, the resize grip, choosing and
// closing, activation, the fade-in on the test clock and the skin it takes.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytpopuplist.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Messages.h"

using namespace kyttest;

namespace {

// Fixture that owns the form, and through it the list, so l needs no delete. Each OnClick adds its
// index to clicks, which lets a test check both how many choices were reported and which.
struct List {
  ControlForm f;
  TKytPopUpList* l;
  std::vector<int> clicks;

  explicit List(int Count, TKytPopupListStyle Style = psUndoRedo) {
    f.form->Show();
    // The owner must be the active window before the list opens, because several tests compare the
    // activation with it afterwards.
    SetForegroundWindow(f.form->Handle());
    l = new TKytPopUpList(f.form);
    l->SetPopupListStyle(Style);
    l->SetTextItem(u"Step");
    l->SetTextOf(u"of");
    // Labels count from 1 but rows and reported indices from 0, so index 3 is "Item 4".
    for (int i = 0; i < Count; ++i) l->GetItems()->Add(u"Item " + IntToStr(i + 1));
    l->OnClick = [this](TObject*, int Index) { clicks.push_back(Index); };
    Application->ProcessMessages();
  }
  TKytListForm* Form() const { return l->PopupForm(); }
  // Thickness of the frame above the first row: three lines for the bevel, one for the flat
  // styles.
  int Inset() const { return l->BorderStyle() == sRect3D ? 3 : 1; }
  // A VCL font height is usually negative, hence the abs: a height of -11 gives a footer of 13
  // pixels.
  int Footer() const { return std::abs(l->GetFont()->Height()) + 2; }
  // A point inside item Row of the window.
  int RowY(int Row) const { return Inset() + Row * l->ItemHeight() + l->ItemHeight() / 2; }
  // Processing the queue lets the posted messages that follow the opening arrive before a test
  // looks at the list.
  void Open(int Width = 120) {
    l->PopUp(100, 100, Width);
    Application->ProcessMessages();
  }
  // The texts the list draws, and the background each is drawn on.
  std::vector<std::pair<std::string, COLORREF>> Texts() {
    // The recorder has to exist before Repaint, which paints at once, or the drawing calls would
    // go unrecorded.
    TCanvasRecorder recorder;
    Form()->Repaint();
    std::vector<std::pair<std::string, COLORREF>> texts;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      texts.emplace_back(std::string(call.Text.begin(), call.Text.end()), call.BkColor);
    return texts;
  }
};

// Gives the first text that begins with Start. With no match the result is empty, so a footer that
// was not drawn fails the caller's comparison.
std::string Text(const std::vector<std::pair<std::string, COLORREF>>& Texts, const std::string& Start) {
  for (const auto& [text, colour] : Texts)
    if (text.rfind(Start, 0) == 0) return text;
  return {};
}

}  // namespace

TEST(KytPopUpList, AWidthUnder26Becomes26AndNoWidthFollowsTheWidestText) {
  List b(3);
  b.l->GetItems()->Add(u"A much longer item than the others");
  b.Open(10);
  EXPECT_EQ(b.Form()->Width(), 26);
  b.l->Hide();
  b.Open(0);
  TFont* font = b.l->GetFont();
  // The footer text counts with 10 pixels more than its own width, an item with its bare width;
  // the larger of the two sets the window's width.
  const int widest = std::max(TextSize(font, u"Step 4 of 4").cx + 10, TextSize(font, u"A much longer item than the others").cx);
  EXPECT_EQ(b.Form()->ClientWidth(), b.l->ScrollBar()->Width() + widest + 10);
  // Four items fit: no scroll bar; the height holds them, the footer and the frame.
  EXPECT_FALSE(b.l->ScrollBar()->Visible());
  // The 9 pixels are the 3 of the frame above the items plus 6 around the footer: the bar over it
  // and the frame below.
  EXPECT_EQ(b.Form()->ClientHeight(), 4 * b.l->ItemHeight() + b.Footer() + 9);
}

TEST(KytPopUpList, HoveringAHistoryItemSelectsItAndEveryNewerOneAndAClickReportsIt) {
  List b(10);
  // All ten items must fit without scrolling, so that a row number is also an item index.
  b.l->SetDropDownCount(10);
  b.Open();
  InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(3));
  EXPECT_EQ(b.l->ActiveItem(), 3);
  TCanvasRecorder recorder;
  b.Form()->Repaint();
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW")) {
    const std::string text(call.Text.begin(), call.Text.end());
    if (text.rfind("Item ", 0) != 0) continue;
    // Hovering index 3 selects indices 0 to 3, which are the labels 1 to 4.
    const bool selected = std::stoi(text.substr(5)) <= 4;
    EXPECT_EQ(call.BkColor, ColorToRGB(selected ? clHighlight : clWindow)) << text;
    EXPECT_EQ(call.TextColor, ColorToRGB(selected ? clHighlightText : clWindowText)) << text;
  }
  // One focus rectangle is expected, around the hovered row alone and not around the whole
  // selection. Row 3 begins three item heights below the 3-pixel frame.
  const auto focus = recorder.Named("DrawFocusRect");
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].Rect.top, 3 + 3 * b.l->ItemHeight());
  EXPECT_EQ(focus[0].Rect.bottom, 3 + 4 * b.l->ItemHeight());
  recorder.Clear();
  // The footer shows the number of selected items, index 3 + 1 = 4, out of all ten.
  EXPECT_EQ(Text(b.Texts(), "Step"), "Step 4 of 10");
  InjectClick(b.Form(), 10, b.RowY(3));
  Application->ProcessMessages();
  // The event carries the index from 0, not the 4 shown in the footer.
  EXPECT_EQ(b.clicks, std::vector<int>{3});
  EXPECT_FALSE(b.l->Popuped());
}

TEST(KytPopUpList, TheManualFooterCountsTheItemsWhateverIsHovered) {
  List b(5, psListManual);
  b.l->SetTextOf(u"items");
  b.Open();
  for (int row : {0, 3}) {
    InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(row));
    const auto texts = b.Texts();
    // The prefix "5 " can't match the label "Item 5", since Text compares from the first
    // character.
    EXPECT_EQ(Text(texts, "5 "), "5 items");
    // Only the hovered item is selected.
    for (const auto& [text, colour] : texts) {
      // The footer has to be skipped here, because stoi would throw on a text without a number at
      // that place.
      if (text.rfind("Item ", 0) != 0) continue;
      EXPECT_EQ(colour, ColorToRGB(std::stoi(text.substr(5)) == row + 1 ? clHighlight : clWindow)) << text;
    }
  }
}

TEST(KytPopUpList, ALongListScrollsByPagesKeysAndTheWheel) {
  List b(20);
  b.Open();
  TKytVScrollBar* bar = b.l->ScrollBar();
  EXPECT_TRUE(bar->Visible());
  // With 8 of 20 items in view, 20 - 8 = 12 is the last possible first row. The thumb size of 40
  // is 8 / 20 in per cent.
  EXPECT_EQ(bar->Max(), 12);
  EXPECT_EQ(bar->ThumbSize(), 40);
  EXPECT_EQ(bar->LargeChange(), 8);
  // The active item goes from 0 to 8, one past the last visible row, and the list scrolls just far
  // enough to show it: first row 1, last row 8.
  InjectKey(VK_NEXT);
  EXPECT_EQ(b.l->ActiveItem(), 8);
  EXPECT_EQ(bar->Value(), 1);
  // The last item, 19, is at the bottom when the first visible one is 12.
  InjectKey(VK_END);
  EXPECT_EQ(b.l->ActiveItem(), 19);
  EXPECT_EQ(bar->Value(), 12);
  InjectKey(VK_HOME);
  EXPECT_EQ(bar->Value(), 0);
  // One notch moves the first visible item by three, from 0 to 3.
  InjectWheel(b.Form(), 10, 10, -120);  // one notch toward the user
  EXPECT_EQ(bar->Value(), 3);
  // The hovered row counts from the first visible item.
  InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(1));
  // Row 1 of the window plus the 3 items scrolled away gives item 4.
  EXPECT_EQ(b.l->ActiveItem(), 4);
}

TEST(KytPopUpList, DraggingTheGripToOneItemLeavesTwoRows) {
  List b(6);
  b.Open();
  const int w = b.Form()->ClientWidth(), h = b.Form()->ClientHeight();
  InjectMouse(b.Form(), TestMouse::Down, w - 5, h - 5, {ssLeft});
  // The pointer stops where the height has room for the footer and about one item, yet the list is
  // expected to keep two rows.
  InjectMouse(b.Form(), TestMouse::Move, w - 5, b.Inset() + b.Footer() + b.l->ItemHeight(), {ssLeft});
  EXPECT_EQ(b.l->DropDownCount(), 2);
  // Six items no longer fit in two rows, so the scroll bar appears while the button is still down.
  EXPECT_TRUE(b.l->ScrollBar()->Visible());
  InjectMouse(b.Form(), TestMouse::Up, w - 5, b.Inset() + b.Footer() + b.l->ItemHeight());
  Application->ProcessMessages();
  // The release ends the resizing and must not count as choosing the item under the pointer.
  EXPECT_TRUE(b.clicks.empty());
  // The final height is a whole number of rows, not the height at which the pointer was let go.
  EXPECT_EQ(b.Form()->ClientHeight(), 2 * b.l->ItemHeight() + b.Footer() + 9);
}

TEST(KytPopUpList, APressInTheFooterAndAReleaseOverAnItemChooseNothing) {
  List b(4);
  b.Open();
  const int h = b.Form()->ClientHeight();
  // At x = 10 the press lands in the footer but far from the grip, which is at the right end, so
  // this starts no resizing.
  InjectMouse(b.Form(), TestMouse::Down, 10, h - 5, {ssLeft});
  InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(1), {ssLeft});
  InjectMouse(b.Form(), TestMouse::Up, 10, b.RowY(1));
  Application->ProcessMessages();
  // The release over item 1 is ignored because the press did not begin on an item, and the list
  // stays open.
  EXPECT_TRUE(b.clicks.empty());
  EXPECT_TRUE(b.l->Popuped());
  // The next click chooses again.
  InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(2));
  InjectClick(b.Form(), 10, b.RowY(2));
  EXPECT_EQ(b.clicks, std::vector<int>{2});
}

TEST(KytPopUpList, EnterReportsTheActiveItemEscapeNothingAndTheOwnerIsActiveAgain) {
  for (WORD key : {VK_RETURN, VK_ESCAPE}) {
    List b(4);
    b.Open();
    EXPECT_TRUE(b.l->Focused());
    // Moves from item 0 to item 1, so that the index reported by Enter differs from the one the
    // list opens with.
    InjectKey(VK_DOWN);
    InjectKey(key, {}, String(1, key == VK_RETURN ? u'\r' : u'\x1b'));
    Application->ProcessMessages();
    EXPECT_FALSE(b.l->Popuped());
    EXPECT_EQ(b.clicks, key == VK_RETURN ? std::vector<int>{1} : std::vector<int>{});
    // After either key the activation must be back with the owner, which lost it when the list
    // took the focus.
    EXPECT_EQ(GetActiveWindow(), b.f.form->Handle());
  }
}

TEST(KytPopUpList, AnEmptyListShowsTheFooterAndReportsMinusOne) {
  List b(0);
  b.Open();
  EXPECT_EQ(b.l->ActiveItem(), -1);
  // No rows are left: the height is the footer and the same 9 pixels as in a filled list.
  EXPECT_EQ(b.Form()->ClientHeight(), b.Footer() + 9);
  InjectKey(VK_RETURN, {}, u"\r");
  // Enter fires OnClick even with nothing to choose, so a handler has to expect -1.
  EXPECT_EQ(b.clicks, std::vector<int>{-1});
}

TEST(KytPopUpList, OnlyTheHistoryStyleHidesWhenAnotherWindowIsActivated) {
  for (TKytPopupListStyle style : {psUndoRedo, psListManual}) {
    List b(4, style);
    TForm other(nullptr);
    other.SetBounds(400, 0, 100, 100);
    other.Show();
    // Showing the second form may have activated it. The owner gets the activation back first, so
    // that the later switch is a real change.
    SetForegroundWindow(b.f.form->Handle());
    b.Open();
    SetForegroundWindow(other.Handle());
    Application->ProcessMessages();
    EXPECT_EQ(b.l->Popuped(), style == psListManual) << style;
    // When another window caused the closing, the list must not hand the activation to its owner
    // as it does after Enter or Escape.
    EXPECT_EQ(GetActiveWindow(), other.Handle()) << style;
  }
}

TEST(KytPopUpList, TheManualStyleLeavesTheFocusInTheOwnersEdit) {
  List b(10, psListManual);
  auto* edit = b.f.Add<TEdit>(10, 10, 100, 22);
  edit->SetFocus();
  std::vector<int> shown;
  // Reading ActiveItem inside the event checks that item 0 is already active when OnPopUp fires.
  b.l->OnPopUp = [&](TObject*) { shown.push_back(b.l->ActiveItem()); };
  b.Open();
  EXPECT_EQ(shown, std::vector<int>{0});
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(b.l->Focused());
  EXPECT_EQ(GetActiveWindow(), b.f.form->Handle());
  // The edit keeps the focus, so keys reach the list through SendKeyPress. Down goes from 0 to 1,
  // the page key adds 8 to make 9, and showing item 9 in the last of 8 rows puts item 2 first.
  b.l->SendKeyPress(VK_DOWN);
  b.l->SendKeyPress(VK_NEXT);
  EXPECT_EQ(b.l->ActiveItem(), 9);
  EXPECT_EQ(b.l->ScrollBar()->Value(), 2);
  EXPECT_TRUE(edit->Focused());
  // A click on an item chooses without taking the activation.
  InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(0));
  InjectClick(b.Form(), 10, b.RowY(0));
  // Row 0 is item 2 because the list is still scrolled by two.
  EXPECT_EQ(b.clicks, std::vector<int>{2});
  EXPECT_EQ(GetActiveWindow(), b.f.form->Handle());
  // Hidden, the list takes no keys.
  b.l->SendKeyPress(VK_UP);
  EXPECT_EQ(b.l->ActiveItem(), 2);
}

TEST(KytPopUpList, TheHistoryListFadesInOnTheClock) {
  // The test clock must be in place before the list opens, since the fade is measured on it.
  Clocked clock;
  List b(3);
  std::vector<int> alphas;
  TKytListForm* form = b.Form();
  const TWndMethod hook = form->WindowProc;
  form->WindowProc = [&](TMessage& Message) {
    // The alpha is noted before the message goes on, so each entry is the value in force when that
    // paint began.
    if (Message.Msg == WM_PAINT) alphas.push_back(form->AlphaBlendValue());
    hook(Message);
  };
  const ULONGLONG start = clock.clock.Milliseconds();
  b.l->PopUp(100, 100, 120);
  // PopUp returns only when the fade is over: 100 ms have passed on the clock and the window is
  // opaque.
  EXPECT_EQ(clock.clock.Milliseconds() - start, 100u);
  EXPECT_EQ(form->AlphaBlendValue(), 255);
  // Opening may cause further paints beforehand, so the fade is counted from the end: one paint at
  // 0, then ten in steps of 25. The final 255 brings no paint of its own.
  ASSERT_GE(alphas.size(), 11u);
  EXPECT_EQ(alphas[alphas.size() - 11], 0);
  const std::vector<int> fading(alphas.end() - 10, alphas.end());
  EXPECT_EQ(fading, (std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250}));
  // The hook refers to locals that are destroyed before the list, so it has to come off here.
  form->WindowProc = hook;

  // The manual style shows at once.
  b.l->Hide();
  b.l->SetPopupListStyle(psListManual);
  const ULONGLONG manual = clock.clock.Milliseconds();
  b.l->PopUp(100, 100, 120);
  EXPECT_EQ(clock.clock.Milliseconds(), manual);
}

TEST(KytPopUpList, ThePlainBevelledFrameAndFooter) {
  List b(3);
  b.Open();
  std::unique_ptr<TBitmap> shot(GrabControl(b.Form()));
  const int w = shot->Width(), h = shot->Height(), fh = b.Footer();
  // Captures shot by reference, so after the reset below it reads the new picture.
  auto at = [&](int X, int Y) { return ColorToRGB(shot->Canvas()->Pixels(X, Y)); };
  // From the outside in, the top edge is light, face and shadow, while the right edge ends in
  // shadow. Sampling at half the width stays clear of the corners.
  EXPECT_EQ(at(w / 2, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(w / 2, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(at(w / 2, 2), ColorToRGB(clBtnShadow));
  EXPECT_EQ(at(w - 1, h / 2), ColorToRGB(clBtnShadow));
  EXPECT_EQ(at(w / 2, h - fh - 6), ColorToRGB(clBtnHighlight));  // under the items
  EXPECT_EQ(at(4, h - 4), ColorToRGB(clBtnFace));                  // the footer
  // Flat: a one-pixel outline and the bar above the footer in the border colour.
  b.l->Hide();
  b.l->SetBorderStyle(sFlatRect);
  b.l->SetActBorderColor(clRed);
  b.Open();
  shot.reset(GrabControl(b.Form()));
  EXPECT_EQ(at(w / 2, 0), ColorToRGB(clRed));
  EXPECT_EQ(at(0, 5), ColorToRGB(clRed));
  // Below the bar are the footer's fh lines and one line of outline, hence the 2. The height is
  // read from the new picture, as h belongs to the bevelled one.
  EXPECT_EQ(at(w / 2, shot->Height() - fh - 2), ColorToRGB(clRed));
}

TEST(KytPopUpList, ASkinnedListTakesItsFrameFaceAndFontFromTheElement) {
  {
    List b(3);
    b.f.Skin();
    b.l->SetSkinContainer(b.f.container);
    TKytSkinElement* element = b.l->Element();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(b.l->BorderStyle(), sFlatRect);  // word 0 is 7600
    EXPECT_EQ(b.l->FaceColor(), element->GetColor(0));
    EXPECT_EQ(b.l->GetFont()->Color(), element->GetFont(0)->Color());
    // The scroll bar is a control of its own and must be given the same container.
    EXPECT_EQ(b.l->ScrollBar()->SkinContainer(), b.f.container);
    b.Open();
    InjectMouse(b.Form(), TestMouse::Move, 10, b.RowY(0));
    for (const auto& [text, colour] : b.Texts()) {
      if (text != "Item 1") continue;
      // Colour 4 is the background of a selected item; hovering row 0 selects "Item 1".
      EXPECT_EQ(colour, ColorToRGB(element->GetColor(4)));
    }
  }
  // Word 0 by value; a missing word keeps the style.
  const struct {
    std::vector<std::int32_t> data;
    TKytBorderStyle style;
  } cases[] = {{{0}, sRect3D}, {{1}, sFlatRect}, {{2}, sFlatRoundRect}, {{3}, sFlatRect}, {{}, sFlatRoundRect}};
  // Word 3 ends in sFlatRect although the list starts as sFlatRoundRect, so an unlisted value
  // picks a style and only a missing word leaves the old one.
  for (const auto& c : cases) {
    List b(3);
    kytskin::ElementSpec element;
    element.name = "TKytPopUpList";
    element.data = c.data;
    element.colors = {0x123456};
    b.f.Skin(element);
    // Must come before the container is set, because binding is what applies word 0 over this
    // style.
    b.l->SetBorderStyle(sFlatRoundRect);
    b.l->SetSkinContainer(b.f.container);
    EXPECT_EQ(b.l->BorderStyle(), c.style) << c.data.size();
    EXPECT_EQ(b.l->FaceColor(), static_cast<TColor>(0x123456));
  }
}
