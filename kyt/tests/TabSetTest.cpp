// The tab set on an offscreen form: the tab list and its data words, the selection with the
// OnChange veto, the layout of the tab rectangles from the measured caption widths, scrolling,
// the mouse through the injector, messages, the skin element's settings and the cover program's
// flat look.

#include <memory>
#include <string>
#include <vector>

#include "kyt/KytCoverProgram.h"
#include "kyt/Kyttabset.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// A tab set 300 × 40 whose OnChange logs every NewTab asked and answers `allow`.
struct Strip {
  // The handler set in the constructor captures this, so a Strip must stay where it was built. It
  // also reads `allow` at the time of the call, so a test can change the answer midway.
  ControlForm f;
  TKytTabSet* t;
  std::vector<int> asked;
  bool allow = true;

  explicit Strip(int Width = 300, int Height = 40) {
    t = f.Add<TKytTabSet>(10, 10, Width, Height);
    t->OnChange = [this](TObject* Sender, int NewTab, bool& AllowChange) {
      EXPECT_EQ(Sender, t);
      // The request is logged before it is answered, so refused changes appear in the log too.
      asked.push_back(NewTab);
      AllowChange = allow;
    };
  }
  // Appends the captions one by one. This neither selects a tab nor calls OnChange, so TabIndex
  // stays at -1 until a test sets it.
  void Add(std::initializer_list<const char16_t*> Captions) {
    for (const char16_t* caption : Captions) t->Tabs()->Add(caption);
  }
  // Three tabs, the given one selected, the log emptied.
  void Three(int Selected) {
    Add({u"One", u"Two", u"Three"});
    t->SetTabIndex(Selected);
    // Selecting above may itself have asked OnChange, and that entry must not count in the test. A
    // Selected of -1 changes nothing.
    asked.clear();
  }
  // Measures with the control's own font, so the expected lengths hold whatever font the machine
  // supplies.
  int Width(const String& Caption) { return TextSize(t->Font(), Caption).cx; }
  int QH() { return TextSize(t->Font(), u"Q").cy; }
  void Move(int X, int Y) { InjectMouse(t, TestMouse::Move, X, Y); }
  void Down(int X, int Y) { InjectMouse(t, TestMouse::Down, X, Y); }
  void Up(int X, int Y) { InjectMouse(t, TestMouse::Up, X, Y); }
  // Reads the rectangle anew on each call, so the point follows scrolling and changes to the tabs.
  TPoint Middle(int Tab) {
    const TRect r = t->ItemRect(Tab);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

}  // namespace

TEST(KytTabList, DataWordsFollowTheirCaptionsThroughInsertDeleteAndClear) {
  TKytTabList list;  // no tab set: only strings and words
  list.Add(u"a");
  list.Add(u"b");
  // A list without a tab set marks its strings with kTabObjectFree; one that belongs to a tab set
  // uses kTabObjectOwned, as a later test shows.
  EXPECT_EQ(list.Objects(0), kTabObjectFree);
  list.SetData(0, 0x105);
  list.SetData(1, 0x206);
  // The words go from (0x105, 0x206) to (kNoImage, 0x105, 0x206). Deleting index 1 then takes out
  // 0x105 with its caption and moves 0x206 down to 1.
  list.Insert(0, u"new");
  EXPECT_EQ(list.GetData(0), TKytTabList::kNoImage);
  EXPECT_EQ(list.GetData(1), 0x105);
  list.Delete(1);
  EXPECT_EQ(list.GetData(1), 0x206);
  list.SetStrings(1, u"renamed");  // a caption's word stays with it
  EXPECT_EQ(list.GetData(1), 0x206);
  // Two strings are left, so 2 is the first index outside. Clear must drop the words as well, or
  // GetData(0) would still answer.
  EXPECT_THROW(list.GetData(2), EStringListError);
  list.Clear();
  EXPECT_THROW(list.GetData(0), EStringListError);
}

TEST(KytTabList, ExchangeAndSortLeaveTheWordsWhereTheyAreAndMoveStartsTheMovedWordAgain) {
  TKytTabList list;
  for (const char16_t* caption : {u"c", u"a", u"b"}) list.Add(caption);
  // Each word starts equal to its position, so any word that moves can be seen.
  for (int i = 0; i < 3; ++i) list.SetData(i, i);
  list.Exchange(0, 2);
  EXPECT_EQ(list.Strings(0), u"b");
  EXPECT_EQ(list.GetData(0), 0);
  // Sorting puts the captions in a new order but leaves the words at 0, 1, 2, so a word may
  // afterwards belong to another caption.
  list.Sort();
  EXPECT_EQ(list.Text(), u"a\r\nb\r\nc\r\n");
  EXPECT_EQ((std::vector<int>{list.GetData(0), list.GetData(1), list.GetData(2)}), (std::vector<int>{0, 1, 2}));
  // Move acts like a delete followed by an insert: word 0 goes with its caption, 1 and 2 shift
  // down, and the caption comes back at the end with the fresh word -1.
  list.Move(0, 2);
  EXPECT_EQ(list.Strings(2), u"a");
  EXPECT_EQ((std::vector<int>{list.GetData(0), list.GetData(1), list.GetData(2)}), (std::vector<int>{1, 2, -1}));
}

TEST(KytTabSet, AddAndAddStringsGiveEachTabTheMarkOrItsObjectAndNoImage) {
  Strip s;
  s.Add({u"One"});
  EXPECT_EQ(s.t->Tabs()->Objects(0), kTabObjectOwned);
  TStringList other;
  // A string that brings its own object keeps it through AddStrings; the mark is for strings added
  // without one.
  other.AddObject(u"Two", s.t);
  s.t->Tabs()->AddStrings(&other);
  EXPECT_EQ(s.t->Tabs()->Objects(1), s.t);
  EXPECT_EQ(s.t->Tabs()->GetData(1), TKytTabList::kNoImage);
  // Adding after the selection moves nothing and asks nothing.
  EXPECT_TRUE(s.asked.empty());
  EXPECT_EQ(s.t->TabIndex(), -1);
}

TEST(KytTabSet, TabIndexIsClampedAndAskedOnlyForAChange) {
  struct Case {
    int from, value, expected;
    std::vector<int> asked;
  };
  // The value is clamped before it is compared and before OnChange is asked. From -1, a 10 becomes
  // 2 and the handler sees 2. From 2, the same 10 is no change, so nothing is asked. Values below
  // -1 become -1, meaning no selection.
  for (const Case& c : std::vector<Case>{{-1, 10, 2, {2}}, {1, -5, -1, {-1}}, {1, 1, 1, {}}, {2, 10, 2, {}}, {0, 1, 1, {1}}}) {
    Strip s;
    s.Three(c.from);
    s.t->SetTabIndex(c.value);
    EXPECT_EQ(s.t->TabIndex(), c.expected) << c.from << " " << c.value;
    EXPECT_EQ(s.asked, c.asked) << c.from << " " << c.value;
  }
}

TEST(KytTabSet, ARefusingOnChangeKeepsTheTabForCodeAndForAPress) {
  Strip s;
  s.Three(0);
  s.allow = false;
  s.t->SetTabIndex(2);
  EXPECT_EQ(s.t->TabIndex(), 0);
  const TPoint third = s.Middle(2);
  s.Down(third.X, third.Y);
  s.Up(third.X, third.Y);
  EXPECT_EQ(s.t->TabIndex(), 0);
  // One request comes from SetTabIndex and one from the press, so a press and its release ask once
  // between them.
  EXPECT_EQ(s.asked, (std::vector<int>{2, 2}));
  s.allow = true;
  s.Down(third.X, third.Y);
  s.Up(third.X, third.Y);
  EXPECT_EQ(s.t->TabIndex(), 2);
}

TEST(KytTabSet, InsertAndDeleteKeepTheSelectedTab) {
  struct Case {
    const char* what;
    int selected;
    std::function<void(TKytTabList*)> change;
    int expected;
    // What OnChange must have been asked, which is the same whether it allows or refuses.
    std::vector<int> asked;
  };
  // An insert at or before the selected index moves the selection up by one, and a delete before
  // it moves it down by one; both ask with the new index. Deleting the selected tab 0 asks for -1.
  // Clear also ends at -1 but asks nothing.
  const std::vector<Case> cases = {
      {"insert before", 1, [](TKytTabList* l) { l->Insert(0, u"New"); }, 2, {2}},
      {"insert at", 1, [](TKytTabList* l) { l->Insert(1, u"New"); }, 2, {2}},
      {"insert after", 1, [](TKytTabList* l) { l->Insert(2, u"New"); }, 1, {}},
      {"delete before", 2, [](TKytTabList* l) { l->Delete(0); }, 1, {1}},
      {"delete selected 0", 0, [](TKytTabList* l) { l->Delete(0); }, -1, {-1}},
      {"delete after", 0, [](TKytTabList* l) { l->Delete(2); }, 0, {}},
      {"clear", 1, [](TKytTabList* l) { l->Clear(); }, -1, {}},
  };
  for (bool allow : {true, false}) {
    for (const Case& c : cases) {
      Strip s;
      s.Three(c.selected);
      // Set after Three, because a refusal would otherwise block the selection the case starts
      // from.
      s.allow = allow;
      c.change(s.t->Tabs());
      // The selection follows its tab even when OnChange refuses: the tab it named has moved.
      EXPECT_EQ(s.t->TabIndex(), c.expected) << c.what << " allow " << allow;
      EXPECT_EQ(s.asked, c.asked) << c.what;
    }
  }
}

TEST(KytTabSet, DeletingTheLastSelectedTabAgainstARefusalSelectsATabThatExists) {
  Strip s;
  s.Three(2);
  s.allow = false;
  s.t->Tabs()->Delete(2);
  // Index 2 no longer exists, so keeping it on a refusal would point past the end. The index drops
  // by one, from 2 to 1, just as deleting the selected tab 0 gives -1 in the table above.
  EXPECT_EQ(s.t->TabIndex(), 1);
  Shot(s.t);  // paints the two tabs that are left
}

TEST(KytTabSet, AssignedTabsSelectTheFirstThroughOnChange) {
  Strip s;
  s.Three(2);
  TStringList list;
  list.Add(u"A");
  list.Add(u"B");
  s.t->SetTabs(&list);
  EXPECT_EQ(s.t->TabIndex(), 0);
  // The selection goes from 2 to 0 with a single request; the clearing of the old tabs in between
  // is not reported.
  EXPECT_EQ(s.asked, std::vector<int>{0});
  EXPECT_EQ(s.t->Tabs()->Text(), u"A\r\nB\r\n");
  TStringList empty;
  // An empty list leaves nothing to select, so the index must return to -1.
  s.t->SetTabs(&empty);
  EXPECT_EQ(s.t->TabIndex(), -1);
}

TEST(KytTabSet, TabHeightAndStartMarginKeepTheirMinimum) {
  Strip s;
  s.t->SetTabHeight(10);
  // Heights below 17 are raised to 17, and larger ones are kept as given.
  EXPECT_EQ(s.t->TabHeight(), 17);
  s.t->SetTabHeight(30);
  EXPECT_EQ(s.t->TabHeight(), 30);
  s.t->SetStartMargin(-3);
  EXPECT_EQ(s.t->StartMargin(), 0);
}

TEST(KytTabSet, TabRectanglesFollowStyleAndDirection) {
  struct Case {
    TKytTabSetStyle style;
    TKytTabSetDirection direction;
    // The rectangle of a tab starting at P, Len long, on a control W × H with tab height 17.
    std::function<TRect(int P, int Len, int W, int H)> rect;
  };
  // Trapezoid tabs are 17 deep and lie against the base line: with H = 300, tsdTop gives rows 283
  // to 300. Pages take the full depth of the control, so their rectangles ignore the tab height.
  const std::vector<Case> cases = {
      {tssTabs, tsdBottom, [](int P, int Len, int, int) { return Rect(P, 0, P + Len, 17); }},
      {tssTabs, tsdTop, [](int P, int Len, int, int H) { return Rect(P, H - 17, P + Len, H); }},
      {tssTabs, tsdLeft, [](int P, int Len, int W, int) { return Rect(W - 17, P, W, P + Len); }},
      {tssTabs, tsdRight, [](int P, int Len, int, int) { return Rect(0, P, 17, P + Len); }},
      {tssPages, tsdBottom, [](int P, int Len, int, int H) { return Rect(P, 0, P + Len, H); }},
      {tssPages, tsdTop, [](int P, int Len, int, int H) { return Rect(P, 0, P + Len, H); }},
      {tssPages, tsdLeft, [](int P, int Len, int W, int) { return Rect(0, P, W, P + Len); }},
      {tssPages, tsdRight, [](int P, int Len, int W, int) { return Rect(0, P, W, P + Len); }},
  };
  for (const Case& c : cases) {
    Strip s(300, 300);
    s.t->SetStyle(c.style);
    s.t->SetDirection(c.direction);
    s.Add({u"Front", u"Inlay cover"});
    // Trapezoid tabs begin after the start margin of 5, pages at the very edge.
    const int first = c.style == tssTabs ? 5 : 0;
    // A tab is as long as its caption plus 12, and the next one begins exactly where it ends, so a
    // mistake in the first length would also shift the second rectangle.
    const int len0 = s.Width(u"Front") + 12, len1 = s.Width(u"Inlay cover") + 12;
    EXPECT_EQ(s.t->ItemRect(0), c.rect(first, len0, 300, 300)) << c.style << c.direction;
    EXPECT_EQ(s.t->ItemRect(1), c.rect(first + len0, len1, 300, 300)) << c.style << c.direction;
  }
}

TEST(KytTabSet, ItemRectOfNoTabsIsEmptyAndAnIndexOutsideTakesTheFirst) {
  Strip s;
  EXPECT_EQ(s.t->ItemRect(0), TRect{});
  s.Add({u"One", u"Two"});
  // An index outside falls back to tab 0, so a rectangle that is not empty does not prove that the
  // tab exists.
  EXPECT_EQ(s.t->ItemRect(7), s.t->ItemRect(0));
  EXPECT_EQ(s.t->ItemRect(-1), s.t->ItemRect(0));
}

TEST(KytTabSet, UprightLettersMakeSideTabsAsLongAsTheirLetters) {
  Strip s(60, 300);
  s.t->SetDirection(tsdLeft);
  s.t->SetVerText(true);
  auto images = SolidImages(10, 8, {clRed});
  s.t->SetImageList(images.get());
  s.Add({u"Abcd"});
  // This has to follow Add, since a position for a tab that does not exist is ignored.
  s.t->SetImagePos(0, 0, sTop);
  const int QW = s.Width(u"Q");
  // Four letters, and above them the image with its separator and 3 more.
  EXPECT_EQ(s.t->ItemRect(0).Height(), 4 * (QW + 3) + (8 + 4 + 3) + 12);
  // Without an image, as long as the letters.
  s.t->Tabs()->Add(u"Defgh");
  EXPECT_EQ(s.t->ItemRect(1).Height(), 5 * (QW + 3) + 12);
}

TEST(KytTabSet, TabsBeyondTheEdgeScrollOneAtATimeWithTheButtons) {
  for (TKytTabSetDirection direction : {tsdBottom, tsdLeft}) {
    const bool across = direction == tsdBottom;
    Strip s(across ? 150 : 40, across ? 40 : 150);
    s.t->SetDirection(direction);
    s.Add({u"First tab", u"Second tab", u"Third tab", u"Fourth tab"});
    // Tabs are measured against the side the strip runs along.
    int end = 5, fit = 0;
    for (const char16_t* caption : {u"First tab", u"Second tab", u"Third tab", u"Fourth tab"}) {
      end += s.Width(caption) + 12;
      if (end <= 150) ++fit;
    }
    // At least one tab must be hidden, or there are no buttons to press.
    ASSERT_LT(fit, 4);
    EXPECT_EQ(s.t->VisibleCount(), fit);
    // The forward button: the next tab starts at StartMargin.
    const TPoint forward = across ? TPoint{150 - 8, 9} : TPoint{9, 150 - 8};
    // The strip can scroll until the last tab is in view: with two tabs fitting, FirstTab goes to
    // 1 and then 2. The button is marked on the press, and FirstTab is read after the release.
    for (int first = 1; first <= 4 - fit; ++first) {
      s.Down(forward.X, forward.Y);
      EXPECT_EQ(s.t->PressedButton(), 1);
      s.Up(forward.X, forward.Y);
      EXPECT_EQ(s.t->FirstTab(), first);
      EXPECT_EQ(across ? s.t->ItemRect(first).Left : s.t->ItemRect(first).Top, 5);
    }
    // At the last position it no longer moves the strip.
    s.Down(forward.X, forward.Y);
    s.Up(forward.X, forward.Y);
    EXPECT_EQ(s.t->FirstTab(), 4 - fit);
    // The back button brings the tab before back.
    const TPoint back = across ? TPoint{150 - 20, 9} : TPoint{9, 150 - 20};
    s.Down(back.X, back.Y);
    s.Up(back.X, back.Y);
    EXPECT_EQ(s.t->FirstTab(), 3 - fit);
    EXPECT_EQ(s.t->TabIndex(), -1);  // the buttons select nothing
  }
}

TEST(KytTabSet, AnImageAboveOrBelowRaisesTheTabHeight) {
  struct Case {
    TKytPositionImage position;
    int height;    // expected tab height, from the image height IH = 20
    int extraLen;  // what the image adds to the length
  };
  // Serves just to measure the font height used in the table below.
  Strip probe;
  const int TH = probe.QH();
  // Above or below, caption and image heights add up: with TH = 13 the tab is 13 + 20 + 4 + 5 = 42
  // high and no longer than before. At the side the image needs 20 + 5 = 25 in height and adds its
  // width 16 and a gap of 4 to the length.
  for (const Case& c : std::vector<Case>{{sTop, TH + 20 + 4 + 5, 0}, {sBottom, TH + 20 + 4 + 5, 0}, {sLeft, 25, 16 + 4},
                                         {sRight, 25, 16 + 4}}) {
    Strip s;
    auto images = SolidImages(16, 20, {clRed});
    s.t->SetImageList(images.get());
    s.Add({u"Pictures"});
    s.t->SetImagePos(0, 0, c.position);
    EXPECT_EQ(s.t->TabHeight(), std::max(17, c.height)) << c.position;
    EXPECT_EQ(s.t->ItemRect(0).Width(), s.Width(u"Pictures") + 12 + c.extraLen) << c.position;
  }
}

TEST(KytTabSet, PagesWithImagesGrowTheControl) {
  Strip s(300, 20);
  s.t->SetStyle(tssPages);
  auto images = SolidImages(16, 20, {clRed});
  s.t->SetImageList(images.get());
  s.Add({u"Pictures"});
  s.t->SetImagePos(0, 0, sTop);
  // A page is as deep as the control, so the control itself has to grow from 20. With a font
  // height of 13 it becomes 42.
  EXPECT_EQ(s.t->Height(), s.QH() + 20 + 4 + 5);
  EXPECT_EQ(s.t->ItemRect(0).Height(), s.t->Height());
}

TEST(KytTabSet, ImagePositionsOutsideTheTabsOrTheFourPlacesAreIgnored) {
  Strip s;
  s.Add({u"One"});
  s.t->SetImagePos(0, 3, sRight);
  // A data word holds the image index in its low byte and the position times 256 above it: image 3
  // at sRight is 3 + 2 × 256 = 515.
  EXPECT_EQ(s.t->Tabs()->GetData(0), 3 + 2 * 256);
  s.t->SetImagePos(1, 1, sLeft);
  s.t->SetImagePos(-1, 1, sLeft);
  s.t->SetImagePos(0, 1, static_cast<TKytPositionImage>(7));
  EXPECT_EQ(s.t->Tabs()->GetData(0), 3 + 2 * 256);
  // SetImageIndexPos takes the word ready made and replaces both parts at once.
  s.t->SetImageIndexPos(0, 5 + 3 * 256);
  EXPECT_EQ(s.t->Tabs()->GetData(0), 5 + 3 * 256);
}

TEST(KytTabSet, TheHotTabFollowsTheMouseAndTheButtonAreaClearsIt) {
  Strip s(150);
  s.Add({u"First tab", u"Second tab", u"Third tab", u"Fourth tab"});
  const TPoint first = s.Middle(0);
  s.Move(first.X, first.Y);
  EXPECT_EQ(s.t->HotIndex(), 0);  // whatever HotTrack says
  // The point is in the back button's box. Moving there without a press clears the hot tab but
  // must not mark the button as pressed.
  s.Move(150 - 20, 9);
  EXPECT_EQ(s.t->HotIndex(), -1);
  EXPECT_EQ(s.t->PressedButton(), -1);
  s.Move(first.X, first.Y);
  s.t->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(s.t->HotIndex(), -1);
  s.Move(first.X, 35);  // below the tabs
  EXPECT_EQ(s.t->HotIndex(), -1);
}

TEST(KytTabSet, AHeldButtonStaysPressedOnlyWhileTheMouseIsOverIt) {
  Strip s(150);
  s.Add({u"First tab", u"Second tab", u"Third tab", u"Fourth tab"});
  s.t->SetTabIndex(0);
  // Scrolls forward once, so that there is a hidden tab to go back to. Otherwise a FirstTab
  // unchanged at the end would prove nothing about the release.
  s.Down(150 - 8, 9);
  s.Up(150 - 8, 9);
  ASSERT_EQ(s.t->FirstTab(), 1);
  s.Down(150 - 20, 9);
  EXPECT_EQ(s.t->PressedButton(), 0);
  // (126, 12) is still inside the back button's box, so the button stays pressed; (60, 30) is
  // outside it and below the tabs.
  s.Move(150 - 24, 12);
  EXPECT_EQ(s.t->PressedButton(), 0);
  s.Move(60, 30);
  EXPECT_EQ(s.t->PressedButton(), -1);
  s.Up(60, 30);
  // Had the release counted, FirstTab would be 0 again.
  EXPECT_EQ(s.t->FirstTab(), 1);  // released away from the button
  EXPECT_EQ(s.t->TabIndex(), 0);
}

TEST(KytTabSet, KeysDoNothingAndNoMouseEventIsRaised) {
  Strip s;
  s.Three(0);
  int raised = 0;
  s.t->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++raised; };
  s.t->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++raised; };
  s.t->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++raised; };
  s.t->OnClick = [&](TObject*) { ++raised; };
  s.t->SetTabStop(true);
  // The form has to be shown before the control can take the focus, and the injected keys go to
  // the control with the focus. Without this the key check would pass for the wrong reason.
  s.f.form->Show();
  s.t->SetFocus();
  InjectKey(VK_RIGHT);
  InjectKey(VK_END);
  EXPECT_EQ(s.t->TabIndex(), 0);
  const TPoint second = s.Middle(1);
  // The click still selects the tab, so the mouse is handled even though none of the four handlers
  // runs.
  InjectClick(s.t, second.X, second.Y);
  EXPECT_EQ(s.t->TabIndex(), 1);
  EXPECT_EQ(raised, 0);
}

TEST(KytTabSet, TheElementSetsTabHeightFontsAndBorderColorByDirection) {
  struct Case {
    TKytTabSetDirection direction;
    int picture;
    bool width;
  };
  // The 36 pictures come in four groups of nine, one per direction, and the first of a group sets
  // the tab height: by its height on a horizontal strip, by its width on a side.
  for (const Case& c : std::vector<Case>{{tsdBottom, 0, false}, {tsdTop, 9, false}, {tsdLeft, 18, true}, {tsdRight, 27, true}}) {
    Strip s;
    std::vector<std::pair<int, int>> sizes(36, {8, 8});
    // This one picture differs in size from the rest, and its width from its height. An 8 would
    // reveal the wrong picture, and 11 and 13 swapped the wrong dimension. Both are below 17, so
    // the usual minimum does not apply to a skin.
    sizes[c.picture] = {11, 13};
    kytskin::ElementSpec element = TestElement("TKytTabSet_tssTabs", 4, false);
    std::vector<bmp::Pixels> pictures;
    for (auto [w, h] : sizes) pictures.push_back(SolidPicture(w, h, PictureColor(4, 0)));
    kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
    element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
    element.rects = std::move(packed.rects);
    s.f.Skin(element);
    s.t->SetDirection(c.direction);
    s.t->SetSkinContainer(s.f.container);
    ASSERT_TRUE(s.t->Element());
    EXPECT_EQ(s.t->TabHeight(), c.width ? 11 : 13) << c.direction;
    EXPECT_EQ(s.t->BorderColor(), static_cast<TColor>(PictureColor(4, 200)));
    EXPECT_EQ(s.t->Font()->Color(), static_cast<TColor>(PictureColor(4, 100)));
    EXPECT_EQ(s.t->HotFont()->Height(), -12);
    EXPECT_EQ(s.t->HotFont()->Color(), static_cast<TColor>(PictureColor(4, 101)));
  }
}

TEST(KytTabSet, AnElementWithoutPicturesFontsOrColoursLeavesThoseSettings) {
  Strip s;
  s.t->SetTabHeight(21);
  s.t->SetBorderColor(clRed);
  s.t->Font()->SetHeight(-14);
  // This element has a name and nothing else, so it is found but offers no settings to take over.
  kytskin::ElementSpec bare;
  bare.name = "TKytTabSet_tssTabs";
  s.f.Skin(bare);
  s.t->SetSkinContainer(s.f.container);
  // Confirms that the element was found; otherwise the unchanged settings below would merely show
  // that no skin was applied.
  ASSERT_TRUE(s.t->Element());
  EXPECT_EQ(s.t->TabHeight(), 21);
  EXPECT_EQ(s.t->BorderColor(), clRed);
  EXPECT_EQ(s.t->Font()->Height(), -14);
}

TEST(KytTabSet, TheElementNameFollowsTheStyle) {
  Strip s;
  s.f.Skin();
  s.t->SetSkinContainer(s.f.container);
  ASSERT_TRUE(s.t->Element());
  EXPECT_EQ(s.t->Element()->Name, u"TKytTabSet_tssTabs");
  // The name is the class, the style and the postfix joined together, and it is looked up again as
  // soon as the style or the postfix changes.
  s.t->SetStyle(tssPages);
  ASSERT_TRUE(s.t->Element());
  EXPECT_EQ(s.t->Element()->Name, u"TKytTabSet_tssPages");
  s.t->SetSkinPostfix(u"Masked");
  ASSERT_TRUE(s.t->Element());
  EXPECT_EQ(s.t->Element()->Name, u"TKytTabSet_tssPagesMasked");
  s.t->SetSkinContainer(nullptr);
  EXPECT_FALSE(s.t->Element());
}

TEST(KytTabSet, TheCoverProgramGoesFlatWhileAThemeIsOpen) {
  for (bool cover : {false, true}) {
    ControlForm f(true);
    auto* t = f.Add<TKytTabSet>(10, 10, 200, 30);
    SetKytCoverProgram(cover);
    // The container is set before the theme opens, so the tab set has to react to the opening
    // itself.
    t->SetSkinContainer(f.container);
    f.Theme();
    EXPECT_EQ(t->BorderStyle(), cover ? sFlatRect : sRect3D);
    // While flat, a new style is kept for when the theme closes.
    t->SetBorderStyle(sFlatRoundRect);
    EXPECT_EQ(t->BorderStyle(), cover ? sFlatRect : sFlatRoundRect);
    f.container->SetUseThema(false);
    EXPECT_EQ(t->BorderStyle(), sFlatRoundRect);
    // The flag is global, so it is reset here to keep later tests from running flat. A failed
    // EXPECT does not leave the loop, so this line is still reached.
    SetKytCoverProgram(false);
  }
}
