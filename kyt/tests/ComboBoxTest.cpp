// The Kyt combo box on a shown offscreen form: stepping through items past separators, keys and
// wheel on the closed control, selecting by index and text with the events they raise, auto-fill
// and completion in the inner edit, and the drop-down list: where it opens, how big it is, the
// fade-in, choosing, and every way it closes.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytcombobox.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// Pairs the control with a log of its events in the order they were raised, so a test can compare
// whole sequences. The handlers capture this, so a Combo has to stay where it was built.
struct Combo {
  ControlForm f;
  TKytComboBox* c;
  std::vector<std::string> log;

  explicit Combo(std::vector<String> Items = {}, TKytCBStyle Style = sDrobDown) {
    f.form->Show();
    // Injected keys need the form in front, and the tests of activation rely on it as their
    // starting point.
    SetForegroundWindow(f.form->Handle());
    c = f.Add<TKytComboBox>(10, 10, 120, 21);
    c->SetStyle(Style);
    // Items go in before the handlers are set, so filling the list leaves the log empty.
    for (const String& item : Items) c->GetItems()->Add(item);
    c->OnChange = [this](TObject*) { log.push_back("change " + Narrow(c->Text())); };
    c->OnClick = [this](TObject*) { log.push_back("click " + std::to_string(c->ItemIndex())); };
    // Select records the row highlighted in the open list, while click records the chosen index.
    // The two differ until a choice is made.
    c->OnSelect = [this](TObject*) { log.push_back("select " + std::to_string(c->ActiveItem())); };
    c->OnDropDown = [this](TObject*) { log.push_back("dropdown"); };
    c->OnCloseUp = [this](TObject*) { log.push_back("closeup"); };
    Application->ProcessMessages();
  }
  // Narrows character by character, which is right for the plain ASCII texts used in these tests.
  static std::string Narrow(const String& Text) { return std::string(Text.begin(), Text.end()); }
  // Opens the list and forgets the events that took.
  void Open() {
    c->DropDown();
    Application->ProcessMessages();
    // DropDown raises its event twice, so without this each expected log would have to start with
    // both entries.
    log.clear();
  }
};

void Type(const String& Text) {
  // Windows key codes for letters are the capitals, so "a" is sent as key 'A' with the text "a".
  // The character itself travels in the last argument, and case is therefore kept.
  for (char16_t c : Text) InjectKey(static_cast<WORD>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c), {}, String(1, c));
}

}  // namespace

TEST(KytComboBox, GetNextIndexSkipsSeparatorsAndClampsItsStart) {
  // The include flag says whether the start itself may be the answer. In the third case the start
  // is allowed but is a separator, so the search goes on to 2. Clamping comes before the skip:
  // from -1 the start becomes 0, and going forward without include then gives 1.
  const struct {
    std::vector<String> items;
    int start;
    bool forward, include;
    int result;
  } cases[] = {
      {{u"A", u"-", u"B"}, 0, true, false, 2},
      {{u"A", u"-", u"B"}, 2, false, false, 0},
      {{u"A", u"-", u"B"}, 1, true, true, 2},
      {{u"-", u"-"}, 5, true, true, 1},   // all separators: the clamped start
      {{u"-", u"-"}, -3, false, false, 0},
      {{u"A", u"B"}, -1, true, false, 1},  // the clamped start 0 is skipped
      {{u"A", u"B"}, -1, false, false, 0},
      {{u"A"}, -1, true, false, 0},
      {{}, 7, true, false, 7},  // no items: the start unchanged
  };
  for (const auto& k : cases) {
    Combo b(k.items);
    EXPECT_EQ(b.c->GetNextIndex(k.start, k.forward, k.include), k.result) << k.start << k.forward << k.include;
  }
}

TEST(KytComboBox, KeysAndWheelOnTheClosedPickOnlyControlStepAndClick) {
  // With nothing chosen, a step down starts from the clamped index 0 and lands on 1, while a step
  // up stays on 0. Page down on the last item changes nothing and must raise nothing.
  const struct {
    std::vector<String> items;
    int from;
    WORD key;      // 0: the wheel
    int wheel;
    int to;
  } cases[] = {
      {{u"A", u"B", u"C"}, -1, VK_DOWN, 0, 1},
      {{u"A", u"B", u"C"}, -1, VK_UP, 0, 0},
      {{u"A", u"B", u"C"}, -1, 0, -120, 1},
      {{u"A", u"B", u"C"}, -1, 0, 120, 0},
      {{u"A"}, -1, VK_DOWN, 0, 0},
      {{u"A"}, -1, 0, 120, 0},
      {{u"A", u"-", u"B"}, 0, VK_RIGHT, 0, 2},
      {{u"A", u"-", u"B"}, 0, VK_END, 0, 2},
      {{u"A", u"-", u"B"}, 2, VK_HOME, 0, 0},
      {{u"A", u"B", u"C"}, 2, VK_NEXT, 0, 2},
      {{}, -1, VK_DOWN, 0, -1},
      {{}, -1, 0, -120, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from << " key " << k.key << " wheel " << k.wheel);
    Combo b(k.items, sDrobDownList);
    b.c->SetItemIndex(k.from);
    b.c->SetFocus();
    // Setting the start index may itself raise a change, so the log is emptied before the input
    // that is tested.
    b.log.clear();
    if (k.key)
      InjectKey(k.key);
    else
      InjectWheel(b.c, 5, 5, k.wheel);
    EXPECT_EQ(b.c->ItemIndex(), k.to);
    std::vector<std::string> expected;
    // Change comes before click, and both are missing when the index stays put. The condition also
    // protects the lookup: for an empty item list the target is -1, which equals the start.
    if (k.to != k.from) expected = {"change " + Combo::Narrow(k.items[static_cast<size_t>(k.to)]), "click " + std::to_string(k.to)};
    EXPECT_EQ(b.log, expected);
  }
}

TEST(KytComboBox, OtherKeysReachOnShortCutAndTabMovesOn) {
  Combo b({u"A", u"B"}, sDrobDownList);
  // A second combo box is there to receive the focus when Tab is pressed.
  auto* next = b.f.Add<TKytComboBox>(10, 50, 120, 21);
  b.c->SetFocus();
  std::vector<WORD> shortCuts, keyDowns;
  b.c->OnShortCut = [&](TObject*, TWMKey& Key) { shortCuts.push_back(Key.CharCode()); };
  b.c->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { keyDowns.push_back(Key); };
  InjectKey('X');
  // The key goes to both handlers and leaves the index alone, so typing a letter does not search
  // the items.
  EXPECT_EQ(shortCuts, std::vector<WORD>{'X'});
  EXPECT_EQ(keyDowns, std::vector<WORD>{'X'});
  EXPECT_EQ(b.c->ItemIndex(), -1);
  InjectKey(VK_TAB);
  // The focus lands in the inner edit, the window that takes the typing in the editable style,
  // which is the one this second box has by default.
  EXPECT_TRUE(next->InnerEdit()->Focused());
  // Alt+Down opens the list.
  b.c->SetFocus();
  InjectKey(VK_DOWN, {ssAlt});
  Application->ProcessMessages();
  EXPECT_TRUE(b.c->DroppedDown());
}

TEST(KytComboBox, SelectingByIndexAndByTextRaisesOnChangeThroughTheEdit) {
  for (TKytCBStyle style : {sDrobDown, sDrobDownList}) {
    SCOPED_TRACE(style);
    Combo b({u"One", u"Two"}, style);
    b.c->SetItemIndex(1);
    EXPECT_EQ(b.c->Text(), u"Two");
    b.c->SetItemIndex(1);  // unchanged edit text: no event
    // An index outside the items becomes -1 and the combo's text turns empty, but the inner edit
    // is not touched. That is why choosing index 0 afterwards is a change from "Two" to "One" and
    // raises an event.
    b.c->SetItemIndex(5);  // out of range: no text, the edit keeps its own, no event
    EXPECT_EQ(b.c->ItemIndex(), -1);
    EXPECT_EQ(b.c->Text(), u"");
    EXPECT_EQ(b.c->InnerEdit()->Text(), u"Two");
    b.c->SetItemIndex(0);
    // The editable style accepts any text and keeps index 0 although "free" is not an item. The
    // pick-only style ignores it, so neither text nor log changes.
    b.c->SetText(u"free");
    if (style == sDrobDown) {
      EXPECT_EQ(b.c->Text(), u"free");
      EXPECT_EQ(b.c->ItemIndex(), 0);
      EXPECT_EQ(b.log, (std::vector<std::string>{"change Two", "change One", "change free"}));
    } else {
      EXPECT_EQ(b.c->Text(), u"One");
      EXPECT_EQ(b.log, (std::vector<std::string>{"change Two", "change One"}));
    }
    // Clear empties the items as well as the text, unlike the out of range index above, which left
    // the items in place.
    b.c->Clear();
    EXPECT_EQ(b.c->GetItems()->Count(), 0);
    EXPECT_EQ(b.c->ItemIndex(), -1);
    EXPECT_EQ(b.c->Text(), u"");
  }
}

TEST(KytComboBox, ItemHeightAndDropDownCountKeepTheirFloors) {
  Combo b;
  // One value feeds both setters. Heights below 15 are raised to 15 and counts below 1 to 1, so 10
  // gives a height of 15 but a count of 10.
  const struct {
    int set, height, count;
  } cases[] = {{10, 15, 10}, {0, 15, 1}, {-4, 15, 1}, {20, 20, 20}};
  for (const auto& k : cases) {
    b.c->SetItemHeight(k.set);
    b.c->SetDropDownCount(k.set);
    EXPECT_EQ(b.c->ItemHeight(), k.height) << k.set;
    EXPECT_EQ(b.c->DropDownCount(), k.count) << k.set;
  }
}

TEST(KytComboBox, SetItemsCopiesTextsAndObjects) {
  Combo b;
  TStringList list;
  TObject marker;
  list.AddObject(u"one", &marker);
  list.Add(u"two");
  b.c->SetItems(&list);
  // Emptying the source shows that the combo holds its own strings. The object is carried over as
  // a pointer, so the same address must come back.
  list.Clear();
  ASSERT_EQ(b.c->GetItems()->Count(), 2);
  EXPECT_EQ(b.c->GetItems()->Objects(0), &marker);
  EXPECT_EQ(b.c->GetItems()->Strings(1), u"two");
}

TEST(KytComboBox, AutoFillCompletesTheTypedLetterFromTheItems) {
  for (bool caseSensitive : {false, true}) {
    Combo b({u"Alpha", u"alpine"});
    b.c->SetAutoFill(true);
    b.c->SetUpperCaseSensitive(caseSensitive);
    std::vector<char16_t> pressed;
    b.c->OnKeyPress = [&](TObject*, char16_t& Key) { pressed.push_back(Key); };
    b.c->InnerEdit()->SetFocus();
    Type(u"a");
    TEdit* edit = b.c->InnerEdit();
    // Ignoring case, "Alpha" is the first item that starts with the letter. When case counts it is
    // passed over, and "alpine" at index 1 matches.
    const String expected = caseSensitive ? u"alpine" : u"Alpha";
    EXPECT_EQ(edit->Text(), expected);
    // The caret stays behind the typed letter and the completed rest is selected, 4 characters for
    // "Alpha" and 5 for "alpine", so the next key typed replaces it.
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), static_cast<int>(expected.size()) - 1);
    EXPECT_EQ(b.c->ItemIndex(), caseSensitive ? 1 : 0);
    // The handler does run, but receives 0 in place of the letter because auto-fill has already
    // dealt with the key.
    EXPECT_EQ(pressed, std::vector<char16_t>{0});  // consumed
  }
}

TEST(KytComboBox, TypingCompletesFromTheRowsAndRaisesOnChangeTwice) {
  // Auto-fill is not switched on here, yet the text is still completed. In this mode the handler
  // sees the real character.
  Combo b({u"Beta", u"x.y"});
  std::vector<char16_t> pressed;
  b.c->OnKeyPress = [&](TObject*, char16_t& Key) { pressed.push_back(Key); };
  b.c->InnerEdit()->SetFocus();
  Type(u"B");
  EXPECT_EQ(b.c->InnerEdit()->Text(), u"Beta");
  EXPECT_EQ(b.c->InnerEdit()->SelStart(), 1);
  EXPECT_EQ(b.c->InnerEdit()->SelLength(), 3);
  // Both entries already carry the completed text: the handler reads the control's text when it
  // runs, and that is "Beta" each time.
  EXPECT_EQ(b.log, (std::vector<std::string>{"change Beta", "change Beta"}));
  // Backspace raises no OnKeyPress; a full stop is an ordinary character and completes too.
  InjectKey(VK_BACK, {}, u"\b");
  b.c->InnerEdit()->SetText(u"x");
  // The caret is put behind the "x" so that the full stop is appended. The edit then holds "x.",
  // which is the start of the second item.
  b.c->InnerEdit()->SetSelStart(1);
  Type(u".");
  EXPECT_EQ(pressed, (std::vector<char16_t>{u'B', u'.'}));
  EXPECT_EQ(b.c->InnerEdit()->Text(), u"x.y");
}

TEST(KytComboBox, LeavingTheEditSelectsAnExactRowOrKeepsTheText) {
  for (const String& typed : {String(u"Two"), String(u"Tw")}) {
    Combo b({u"One", u"Two"});
    auto* other = b.f.Add<TKytComboBox>(10, 50, 120, 21);
    std::vector<std::string> order;
    // The index is logged from inside OnExit, so the test also proves that an exact match is
    // selected before the event is raised.
    b.c->OnExit = [&](TObject*) { order.push_back("exit " + std::to_string(b.c->ItemIndex())); };
    b.c->InnerEdit()->SetFocus();
    // The text goes straight into the inner edit without a key press, so no completion runs and
    // "Tw" stays incomplete until the focus leaves.
    b.c->InnerEdit()->SetText(typed);
    other->InnerEdit()->SetFocus();
    // "Two" matches row 1 exactly. "Tw" is just the start of an item, which is not enough here:
    // the index stays -1 and the text is kept.
    EXPECT_EQ(order, std::vector<std::string>{"exit " + std::to_string(typed == u"Two" ? 1 : -1)});
    EXPECT_EQ(b.c->Text(), typed);
  }
}

TEST(KytComboBox, DropDownPlacesAndSizesTheList) {
  // A width of 0 follows the control, a positive one is taken as it is, and -1 fits the widest
  // text. The bar appears once there are more than 8 items, the default number of visible rows.
  const struct {
    int items, width;  // DropDownWidth
    int clientWidth;   // -1: the widest text + 7 (+ the bar), never narrower than the control
    bool bar;
  } cases[] = {{3, 0, 120, false}, {3, 150, 150, false}, {12, 0, 120, true}, {3, -1, -1, false}, {12, -1, -1, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.items << " " << k.width);
    std::vector<String> items;
    for (int i = 0; i < k.items; ++i) items.push_back(i == 1 ? String(u"a rather long item, wider than the combo") : u"item");
    Combo b(items);
    b.c->SetDropDownWidth(k.width);
    // The last item is chosen so that the list must open scrolled to its end when it has a bar.
    b.c->SetItemIndex(k.items - 1);
    b.Open();
    TKytListForm* list = b.c->ListForm();
    const TPoint corner = b.c->ClientToScreen({0, b.c->Height()});
    EXPECT_EQ(list->Left(), corner.X);
    EXPECT_EQ(list->Top(), corner.Y);
    TKytVScrollBar* bar = b.c->ListScrollBar();
    int expected = k.clientWidth;
    if (expected < 0)
      expected = std::max(TextSize(b.c->Font(), items[1]).cx + 7 + (k.bar ? bar->Width() : 0), 120);
    EXPECT_EQ(list->ClientWidth(), expected);
    // Three items give 3 * 15 + 2 = 47 pixels and twelve give 8 * 15 + 2 = 122; the 2 is the
    // border at top and bottom.
    EXPECT_EQ(list->ClientHeight(), std::min(k.items, 8) * 15 + 2);
    EXPECT_EQ(bar->Visible(), k.bar);
    if (k.bar) {
      // For 12 items the range ends at 4, the first row that still fills the list. The thumb is a
      // percentage cut to a whole number, 800 / 12 = 66, and the active row 11 is clamped to the
      // value 4.
      EXPECT_EQ(bar->Max(), k.items - 8);
      EXPECT_EQ(bar->LargeChange(), 8);
      EXPECT_EQ(bar->ThumbSize(), 8 * 100 / k.items);
      EXPECT_EQ(bar->Value(), k.items - 8);  // the active row, clamped
      EXPECT_EQ(bar->Left(), expected - bar->Width() - 1);
    }
    EXPECT_EQ(b.c->ActiveItem(), k.items - 1);
  }
}

TEST(KytComboBox, DropDownDoesNothingDisabledOrEmptyAndRaisesOnDropDownTwice) {
  Combo empty;
  empty.c->DropDown();
  EXPECT_FALSE(empty.c->DroppedDown());
  // Even with nothing to show, the call still moves the focus into the edit. It just opens no list
  // and raises no event.
  EXPECT_TRUE(empty.c->InnerEdit()->Focused());
  EXPECT_TRUE(empty.log.empty());

  Combo disabled({u"A"});
  disabled.c->SetEnabled(false);
  disabled.c->DropDown();
  EXPECT_FALSE(disabled.c->DroppedDown());

  Combo b({u"A"});
  b.c->DropDown();
  // One call raises the event twice, so a handler that fills the items has to cope with being run
  // again.
  EXPECT_EQ(b.log, (std::vector<std::string>{"dropdown", "dropdown"}));
  EXPECT_TRUE(b.c->ListForm()->Visible());
}

TEST(KytComboBox, NearTheBottomOfTheWorkAreaTheListOpensAboveTheControl) {
  const TRect bounds = Screen->WorkAreaRect();
  const TRect screen(0, 0, Screen->Width(), Screen->Height());
  for (int formTop : {100, 560}) {
    // The work area is cut to 600 pixels in height while the screen keeps its size, so the list
    // has to respect the former.
    Screen->SetBounds(screen, Rect(0, 0, screen.Width(), 600));
    Combo b({u"A", u"B", u"C"});
    b.f.form->SetTop(formTop);
    b.Open();
    const TPoint corner = b.c->ClientToScreen({0, b.c->Height()});
    // Three rows need 47 pixels. If these would pass 600, the list moves up by its own height and
    // the control's, so that its lower edge meets the control's upper one.
    const int top = corner.Y + 3 * 15 + 2 > 600 ? corner.Y - (3 * 15 + 2) - b.c->Height() : corner.Y;
    EXPECT_EQ(b.c->ListForm()->Top(), top) << formTop;
    EXPECT_EQ(b.c->ListForm()->Left(), corner.X);
    if (formTop == 560) EXPECT_LT(top, corner.Y);
  }
  // The screen is shared by the whole test program, so the work area is put back for the tests
  // that follow.
  Screen->SetBounds(screen, bounds);
}

TEST(KytComboBox, TheListFadesInOnTheClock) {
  // The test's clock stands in for real time, so the fade's sleeps advance it by exact amounts and
  // can be measured.
  Clocked clock;
  Combo b({u"A", u"B"});
  std::vector<int> alphas;
    TKytListForm* list = b.c->ListForm();
  const TWndMethod hook = list->WindowProc;
  // The list's window procedure is wrapped to note the opacity at each paint message, then the
  // message is passed on so that the list still paints.
  list->WindowProc = [&](TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
      alphas.push_back(list->AlphaBlendValue());
    }
    hook(Message);
  };
  const ULONGLONG start = clock.clock.Milliseconds();
  b.c->DropDown();
  EXPECT_EQ(list->AlphaBlendValue(), 255);
  EXPECT_EQ(clock.clock.Milliseconds() - start, 100u);  // ten sleeps of 10 ms
  // Paints from before the fade may be in the record too, so the last ten are compared. They go up
  // by 25 to 250; the final 255 is set after them with no further paint.
  std::vector<int> fading(alphas.end() - 10, alphas.end());
  EXPECT_EQ(fading, (std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250}));
  // The wrapper refers to local variables that are destroyed before the combo box, so it must be
  // taken off before the test ends.
  list->WindowProc = hook;
}

TEST(KytComboBox, MovingOverRowsHighlightsAndAClickChooses) {
  Combo b({u"A", u"-", u"C"});
  b.Open();
  TKytListForm* list = b.c->ListForm();
  // Rows start below a one pixel border, so y 34 falls in row 2 and y 19, used two moves later, in
  // row 1.
  InjectMouse(list, TestMouse::Move, 5, 1 + 15 * 2 + 3);
  InjectMouse(list, TestMouse::Move, 5, 1 + 15 * 2 + 4);  // the same row again
  InjectMouse(list, TestMouse::Move, 5, 1 + 15 + 3);
  // Moving within a row raises nothing new. A separator can be highlighted by the mouse, although
  // the next step shows that it cannot be chosen.
  EXPECT_EQ(b.log, (std::vector<std::string>{"select 2", "select 1"}));
  b.log.clear();
  InjectClick(list, 5, 1 + 15 + 3);  // the separator
  EXPECT_TRUE(b.c->DroppedDown());
  EXPECT_TRUE(b.log.empty());
  // The highlight is moved back to row 2 first and its select event dropped, so the log then holds
  // just what the click causes.
  InjectMouse(list, TestMouse::Move, 5, 1 + 15 * 2 + 3);
  b.log.clear();
  InjectClick(list, 5, 1 + 15 * 2 + 3);
  Application->ProcessMessages();
  EXPECT_FALSE(b.c->DroppedDown());
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(b.c->ItemIndex(), 2);
  EXPECT_EQ(b.c->Text(), u"C");
  // Hiding the list closes it before the choice is taken.
  EXPECT_EQ(b.log, (std::vector<std::string>{"closeup", "change C", "click 2"}));
}

TEST(KytComboBox, KeysInTheOpenListMoveTheRowChooseAndClose) {
  std::vector<String> items;
  // Row 3 is the separator and the other rows are letters by position, so row 4 holds "e". Twelve
  // rows are more than the eight that fit, which gives the list a scroll bar.
  for (int i = 0; i < 12; ++i) items.push_back(i == 3 ? String(u"-") : String(1, static_cast<char16_t>(u'a' + i)));
  Combo b(items);
  b.c->SetItemIndex(0);
  b.Open();
  TKytVScrollBar* bar = b.c->ListScrollBar();
  InjectKey(VK_END);
  EXPECT_EQ(b.c->ActiveItem(), 11);
  EXPECT_EQ(bar->Value(), 4);  // the active row in view
  InjectKey(VK_HOME);
  EXPECT_EQ(b.c->ActiveItem(), 0);
  EXPECT_EQ(bar->Value(), 0);
  // One wheel notch scrolls by three rows without moving the highlight: the next key press selects
  // row 1, counted from row 0 and not from the first row in view.
  InjectWheel(b.c->ListForm(), 5, 5, -120);
  EXPECT_EQ(bar->Value(), 3);
  InjectKey(VK_DOWN);
  InjectKey(VK_DOWN);
  InjectKey(VK_DOWN);  // past the separator
  EXPECT_EQ(b.c->ActiveItem(), 4);
  EXPECT_EQ(b.log, (std::vector<std::string>{"select 11", "select 0", "select 1", "select 2", "select 4"}));
  b.log.clear();
  InjectKey(VK_RETURN, {}, u"\r");
  Application->ProcessMessages();
  EXPECT_FALSE(b.c->DroppedDown());
  EXPECT_EQ(b.c->ItemIndex(), 4);
  // With Enter the text changes while the list is still open, so change comes before closeup. A
  // mouse click gives the opposite order.
  EXPECT_EQ(b.log, (std::vector<std::string>{"change e", "closeup", "click 4"}));

  // Escape keeps the index.
  b.Open();
  // The highlight moves on to the next row, but Escape throws it away and the index stays at 4.
  InjectKey(VK_DOWN);
  InjectKey(VK_ESCAPE, {}, u"\x1b");
  Application->ProcessMessages();
  EXPECT_FALSE(b.c->DroppedDown());
  EXPECT_EQ(b.c->ItemIndex(), 4);
}

TEST(KytComboBox, EveryLossOfActivationClosesTheListOnceAndTheFormIsActiveAgain) {
  enum class Way { AltArrow, OtherForm, SwitchWindow, Hide };
  for (TKytCBStyle style : {sDrobDown, sDrobDownList}) {
    for (Way way : {Way::AltArrow, Way::OtherForm, Way::SwitchWindow, Way::Hide}) {
      SCOPED_TRACE(testing::Message() << style << " way " << static_cast<int>(way));
      Combo b({u"A", u"B"}, style);
      TForm other(nullptr);
      other.SetBounds(400, 0, 100, 100);
      other.Show();
      // Showing the second form may have taken the activation, so the combo's form is brought back
      // to the front before the list opens.
      SetForegroundWindow(b.f.form->Handle());
      Application->ProcessMessages();
      b.Open();
      EXPECT_TRUE(b.c->ListForm()->Active());
      switch (way) {
        case Way::AltArrow:
          InjectKey(VK_UP, {ssAlt});
          break;
        case Way::OtherForm:
          InjectClick(&other, 5, 5);
          break;
        case Way::SwitchWindow:
          SetForegroundWindow(other.Handle());
          break;
        case Way::Hide:
          b.c->ListForm()->Hide();
          break;
      }
      Application->ProcessMessages();
      EXPECT_FALSE(b.c->DroppedDown());
      EXPECT_FALSE(b.c->ListForm()->Visible());
      // Hiding the list and losing activation can both lead to closing, so the log must hold
      // exactly one closeup however it was started.
      EXPECT_EQ(b.log, std::vector<std::string>{"closeup"});
      // When another window was activated on purpose, the form's state is left unchecked. After
      // the other two ways it has to be active again.
      if (way != Way::OtherForm && way != Way::SwitchWindow) EXPECT_TRUE(b.f.form->Active());
      // None of these ways counts as a choice, so the index remains unset.
      EXPECT_EQ(b.c->ItemIndex(), -1);
    }
  }
}
