// The tree view on an offscreen form: focus hand-over, sorting, AutoExpand, layout and the bars,
// hit testing, the mouse, the keys and the in-place editor on a test clock, and the plain,
// themed and skinned looks by pixels at computed places and by recorded theme calls.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kyttreeview.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/Lists.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"

using namespace kyttest;

namespace {

// A view on a form; rows and columns as the view lays them out with its default border.
struct View {
  ControlForm f;
  TKytTreeView* tree;

  // Themes are off by default, so the expected borders and colours are those of plain drawing. The
  // drawing tests that need theme calls pass true and attach a container themselves.
  explicit View(int Width = 200, int Height = 150, bool WithThemeManager = false) : f(WithThemeManager) {
    tree = f.Add<TKytTreeView>(10, 10, Width, Height);
    f.form->Show();  // focus needs a shown window
    Application->ProcessMessages();
  }
  // A null Parent makes a root node.
  TKytTreeNode* Add(TKytTreeNode* Parent, const String& Text) { return tree->Items()->AddChild(Parent, Text); }
  // A root "r<i>" with Children children "r<i>.<k>" each.
  std::vector<TKytTreeNode*> Roots(int Count, int Children = 0) {
    std::vector<TKytTreeNode*> roots;
    for (int i = 0; i < Count; ++i) {
      roots.push_back(Add(nullptr, u"r" + IntToStr(i)));
      for (int k = 0; k < Children; ++k) Add(roots.back(), u"r" + IntToStr(i) + u"." + IntToStr(k));
    }
    return roots;
  }
  int Rh() const { return tree->RowHeight(); }
  // Client coordinates of a visible row k (0 the top row), at its middle.
  int RowY(int k) const { return k * Rh() + 3 + Rh() / 2; }
  // The middle of the nine pixel button box. The box starts 3 pixels after the border of 2 plus
  // the level's indent, so at level 0 it covers x 5 to 13 and the middle is 9. With Indent 16,
  // level 1 gives 25.
  int ButtonX(int Level) const { return 2 + Level * tree->Indent() + 7; }
  // A point 3 pixels into the text of a node without an image. With Indent 16 the text of level 0
  // starts at 2 + 16 + 4 = 22, so this gives 25. With an image list set the text starts elsewhere
  // and this does not hold.
  int TextX(int Level) const { return 2 + Level * tree->Indent() + tree->Indent() + 4 + 3; }
  void Click(int X, int Y, bool Right = false) {
    InjectMouse(tree, TestMouse::Down, X, Y, {}, Right);
    InjectMouse(tree, TestMouse::Up, X, Y, {}, Right);
  }
  void Key(WORD Code, TShiftState Shift = {}) { InjectKey(Code, Shift); }
  // Sends the modifier's own key message straight to the tree. The gesture tests wrap their keys
  // in Hold and Release and also pass the shift state with each key, so the view meets the
  // modifier both ways, and Release must follow or the modifier stays down for the next step.
  void Hold(WORD Modifier) { tree->Perform(WM_KEYDOWN, Modifier, 0); }
  void Release(WORD Modifier) { tree->Perform(WM_KEYUP, Modifier, 0); }
  // Reads one level only, in its current order: the children of Parent, or the roots when Parent
  // is null.
  std::vector<String> Texts(TKytTreeNode* Parent) {
    std::vector<String> texts;
    const int count = Parent ? Parent->GetCount() : tree->Items()->GetCount();
    for (int i = 0; i < count; ++i) texts.push_back(Parent ? (*Parent)[i]->Text() : (*tree->Items())[i]->Text());
    return texts;
  }
  // Keeps the order of the selection list, which need not be tree order: selecting r2 and then r0
  // is expected back as r2, r0.
  std::vector<String> Selected() {
    std::vector<String> texts;
    for (TKytTreeNode* n : tree->SelectionList()) texts.push_back(n->Text());
    return texts;
  }
};

}  // namespace

TEST(KytTreeView, AnEmptyTreeShowsNoBarsAndScrollsNowhere) {
  View v;
  EXPECT_FALSE(v.tree->VScrollBar()->Visible());
  EXPECT_FALSE(v.tree->HScrollBar()->Visible());
  EXPECT_EQ(v.tree->TopNode(), nullptr);
  v.tree->ScrollTo(nullptr);
  TKytNodeParts part = npText;
  EXPECT_EQ(v.tree->GetNodeAt(30, 10, part), nullptr);
  v.tree->SetFocus();
  v.Key(VK_DOWN);  // goes to OnShortCut
}

TEST(KytTreeView, AnEmptyTreeWithoutWindowOrSizeLaysOutWithoutAVerticalBar) {
  // A host that binds the skin before placing its tree lays out a tree of no size and no rows.
  TKytTreeView tree(nullptr);
  tree.SetBounds(0, 0, 0, 0);
  tree.ReSize();
  EXPECT_FALSE(tree.VScrollBar()->Visible());
}

TEST(KytTreeView, DeletingTheFocusedNodeHandsTheFocusOn) {
  View v;
  auto roots = v.Roots(3, 2);
  roots[1]->SetExpanded(true);
  // A node in the middle: the next visible node.
  v.tree->SetFocusedItem((*roots[1])[0]);
  (*roots[1])[0]->Delete();
  // The index is the same as before the deletion, but the node is not: r1.0 is gone and r1.1 has
  // moved up to index 0.
  EXPECT_EQ(v.tree->FocusedNode(), (*roots[1])[0]);
  EXPECT_TRUE((*roots[1])[0]->Selected());
  // The last node: the previous one.
  v.tree->SetFocusedItem(roots[2]);
  roots[2]->Delete();
  // r1 is still expanded with one child left, so the visible node before r2 is that child and not
  // r1 itself.
  EXPECT_EQ(v.tree->FocusedNode(), (*roots[1])[0]);
  // A parent whose child holds the focus: the parent first, then the next visible node.
  TKytTreeNode* child = (*roots[1])[0];
  v.tree->SetFocusedItem(child);
  roots[1]->Delete();
  // r1 takes its focused child with it and nothing visible follows, so the focus falls back to r0,
  // the only node left. The selection must go along and hold no deleted node.
  EXPECT_EQ(v.tree->FocusedNode(), roots[0]);
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r0"}));
  roots[0]->Delete();
  EXPECT_EQ(v.tree->FocusedNode(), nullptr);
  EXPECT_TRUE(v.tree->SelectionList().empty());
}

TEST(KytTreeView, CollapsingAnAncestorOfTheFocusedNodeMovesTheFocusToIt) {
  View v;
  auto roots = v.Roots(1, 2);
  roots[0]->SetExpanded(true);
  v.tree->SetFocusedItem((*roots[0])[1]);
  roots[0]->Collapse(false);
  EXPECT_EQ(v.tree->FocusedNode(), roots[0]);
}

TEST(KytTreeView, SortsByteWiseAndKeepsEachLevelSortedOnAdding) {
  View v;
  v.tree->SetSortType(sText);
  TKytTreeNode* p = v.Add(nullptr, u"p");
  for (const char16_t* t : {u"b", u"B", u"a"}) v.Add(p, t);
  // By code value B (0x42) comes before a (0x61) and b (0x62). A comparison by language rules or
  // without case would put a first.
  EXPECT_EQ(v.Texts(p), (std::vector<String>{u"B", u"a", u"b"}));
  v.Add(nullptr, u"A");
  EXPECT_EQ(v.Texts(nullptr), (std::vector<String>{u"A", u"p"}));
  // A level put out of order by a later text is sorted whole at the next add.
  (*p)[0]->SetText(u"z");
  v.Add(p, u"c");
  // The rename left the level as z, a, b. Placing c by a search that trusts the order would go
  // wrong here, so the whole level has to be sorted.
  EXPECT_EQ(v.Texts(p), (std::vector<String>{u"a", u"b", u"c", u"z"}));
  // Equal texts stay in the order they were added.
  int first = 0, second = 0;
  // The texts are equal, so the data pointers tell the nodes apart. The level becomes a, b, c, c,
  // c, z: the earlier c keeps index 2 and the two new ones take 3 and 4.
  v.tree->Items()->AddChildObject(p, u"c", &first);
  v.tree->Items()->AddChildObject(p, u"c", &second);
  EXPECT_EQ((*p)[3]->Data(), &first);
  EXPECT_EQ((*p)[4]->Data(), &second);

  // A comparison that puts every node after every other, the pivot after itself included.
  View w;
  w.tree->OnCompare = [](TObject*, TKytTreeNode*, TKytTreeNode*, int, int& Compare) { Compare = -1; };
  auto roots = w.Roots(7);
  w.tree->SetSortType(sData);
  // Such a comparison defines no order, so none is checked. What matters is that the sort comes to
  // an end and that all seven nodes are still in the level.
  EXPECT_EQ(w.tree->Items()->GetCount(), 7);
  for (TKytTreeNode* r : roots) EXPECT_GE(r->GetIndex(), 0);
}

// Each round adds to the level once it has been disturbed, first by a new text and then by a move.
// A view that remembers a level as sorted must drop that knowledge on both, or the next add goes
// to a wrong place.
TEST(KytTreeView, ALevelJustAddedToIsSortedAgainAfterARenameOrAMove) {
  View v;
  v.tree->SetSortType(sText);
  TKytTreeNode* p = v.Add(nullptr, u"p");
  for (const char16_t* t : {u"b", u"d", u"f"}) v.Add(p, t);
  (*p)[0]->SetText(u"x");
  // The level stands as x, d, f at this moment, with the renamed node still in front.
  v.Add(p, u"a");
  EXPECT_EQ(v.Texts(p), (std::vector<String>{u"a", u"d", u"f", u"x"}));
  (*p)[3]->Move(0);
  // The move put x in front again, giving x, a, d, f, so adding e has to bring back the full
  // order.
  v.Add(p, u"e");
  EXPECT_EQ(v.Texts(p), (std::vector<String>{u"a", u"d", u"e", u"f", u"x"}));
}

TEST(KytTreeView, AutoExpandFollowsTheFocusFromBranchToBranch) {
  View v;
  TKytTreeNode* a = v.Add(nullptr, u"a");
  TKytTreeNode* a1 = v.Add(a, u"a1");
  TKytTreeNode* a11 = v.Add(a1, u"a11");
  v.Add(a11, u"a111");
  TKytTreeNode* a2 = v.Add(a, u"a2");
  v.Add(a2, u"a21");
  // The focus is set before AutoExpand is switched on, so the first check covers a branch that is
  // opened by the switch itself and not by a change of focus.
  v.tree->SetFocusedItem(a11);
  v.tree->SetAutoExpand(true);  // collapses everything, then opens the focused branch
  EXPECT_TRUE(a->Expanded() && a1->Expanded() && a11->Expanded());
  EXPECT_FALSE(a2->Expanded());
  // From a11 to a2 the branches part at a: a1 and a11 close, a stays, and a2 opens because the
  // focused node is itself expanded, not just its ancestors.
  v.tree->SetFocusedItem(a2);
  EXPECT_FALSE(a11->Expanded());
  EXPECT_FALSE(a1->Expanded());
  EXPECT_TRUE(a->Expanded());  // the common ancestor stays open
  EXPECT_TRUE(a2->Expanded());
}

TEST(KytTreeView, BarsFollowTheExtentOfTheTree) {
  View v(200, 150);
  const int rh = v.Rh();
  auto roots = v.Roots(30);
  const int height = 150;
  EXPECT_TRUE(v.tree->VScrollBar()->Visible());
  EXPECT_FALSE(v.tree->HScrollBar()->Visible());
  EXPECT_EQ(v.tree->FullHeight(), 30 * rh);
  // Borders 2, lowered by one for the bars' placing.
  EXPECT_EQ(v.tree->VScrollBar()->Max(), 30 * rh + 1 + 1 - height + 2);
  EXPECT_EQ(v.tree->VScrollBar()->Height(), height - 2);
  // The bar is 17 wide and stands one pixel in from the right edge, so it starts at 182.
  EXPECT_EQ(v.tree->VScrollBar()->Left(), 200 - 17 - 1);
  EXPECT_EQ(v.tree->VScrollBar()->SmallChange(), rh);

  // A single long text is enough to bring the horizontal bar, without an explicit layout call. The
  // vertical bar is already there, so the width left for the horizontal one is 200 - 17 - 1 = 182,
  // its own width is 181 and its large change 91.
  roots[0]->SetText(String(80, u'W'));
  EXPECT_TRUE(v.tree->HScrollBar()->Visible());
  const int avail = 200 - 17 - 1;
  EXPECT_EQ(v.tree->HScrollBar()->Width(), avail - 1);
  EXPECT_EQ(v.tree->HScrollBar()->Max(), v.tree->FullWidth() + 1 - (200 - 17));
  EXPECT_EQ(v.tree->HScrollBar()->LargeChange(), avail / 2);
  v.tree->Items()->Clear();
  EXPECT_FALSE(v.tree->VScrollBar()->Visible());
  EXPECT_FALSE(v.tree->HScrollBar()->Visible());
}

TEST(KytTreeView, SettingsAreCheckedSilently) {
  // Asks for less than the smallest size; the view comes out at 45 by 55 instead of 30 by 20.
  View v(30, 20);
  EXPECT_EQ(v.tree->Width(), 45);
  EXPECT_EQ(v.tree->Height(), 55);
  // Indent is pulled to the nearest end of its range, 16 to 100.
  v.tree->SetIndent(5);
  EXPECT_EQ(v.tree->Indent(), 16);
  v.tree->SetIndent(500);
  EXPECT_EQ(v.tree->Indent(), 100);
  v.tree->SetChangeDelay(300);
  // Unlike Indent, a delay out of range is not pulled to a limit: the call is ignored and the
  // earlier 300 stays.
  v.tree->SetChangeDelay(2000);
  EXPECT_EQ(v.tree->ChangeDelay(), 300);
}

TEST(KytTreeView, WheelAndScrollToMoveTheTopRow) {
  View v(200, 150);
  auto roots = v.Roots(40);
  const int rh = v.Rh();
  // A wheel turn of -120 is one notch towards the user and moves the view down by exactly one row.
  InjectWheel(v.tree, 50, 50, -120);
  EXPECT_EQ(v.tree->VScrollBar()->Value(), rh);
  EXPECT_EQ(v.tree->TopNode(), roots[1]);
  EXPECT_EQ(v.tree->TopIndex(), 1);
  v.tree->SetFocusedItem(roots[0]);
  v.tree->ScrollTo(roots[30]);  // below: becomes the bottom row
  const int client = 150 - 4;
  // The lower edge of row 30 lies at 31 row heights and has to meet the end of the client area.
  // With a row height of 16 that is 496 - 146 = 350.
  EXPECT_EQ(v.tree->VScrollBar()->Value(), 30 * rh + rh - client);
  v.tree->ScrollTo(roots[2]);  // above: becomes the top row
  EXPECT_EQ(v.tree->VScrollBar()->Value(), 2 * rh);
  EXPECT_EQ(v.tree->TopNode(), roots[2]);

  View w(100, 150);
  w.Roots(2)[0]->SetText(String(60, u'W'));
  // Two rows fit, so there is no vertical bar and the wheel has to turn to the horizontal one,
  // which moves by 5 a notch.
  ASSERT_FALSE(w.tree->VScrollBar()->Visible());
  InjectWheel(w.tree, 50, 50, -120);
  EXPECT_EQ(w.tree->HScrollBar()->Value(), 5);
}

TEST(KytTreeView, ExpandingNearTheBottomBringsTheNewChildrenIntoView) {
  View v(200, 150);
  const int rh = v.Rh();
  auto roots = v.Roots(20, 3);
  const int client = 150 - 4;
  // Index of the last row that fits completely. With a row height of 16, 146 / 16 gives 9 full
  // rows, so the index is 8.
  const int lastFull = client / rh - 1;
  TKytTreeNode* node = roots[lastFull];
  roots[lastFull]->SetExpanded(true);
  // The layout must run first so that the bar's range already covers the new rows; only then can
  // the view scroll to them.
  v.tree->ReSize();
  v.tree->CheckExpandVisible(node);
  // Three rows more are wanted below the node: the view scrolls so the last child is the
  // bottom row.
  const int bottom = rh * (lastFull + 3);
  // With a row height of 16 and lastFull 8, the last child is row 11, ending at 192, and 192 - 146
  // gives a scroll value of 46.
  EXPECT_EQ(v.tree->VScrollBar()->Value(), bottom + rh - client);
  // A node at the top never scrolls above it.
  View w(200, 80);
  auto r = w.Roots(10, 30);
  r[0]->SetExpanded(true);
  w.tree->ReSize();
  w.tree->CheckExpandVisible(r[0]);
  // Thirty children cannot fit in a view 80 high. Scrolling to the last one would push the
  // expanded node out at the top, so the view stays where it is.
  EXPECT_EQ(w.tree->VScrollBar()->Value(), 0);
}

TEST(KytTreeView, SelectionOperations) {
  View v;
  v.tree->SetMultiSelect(true);
  auto roots = v.Roots(4, 1);
  TList list;
  list.Add(roots[2]);
  list.Add(roots[0]);
  v.tree->Select(&list);
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r2", u"r0"}));
  TKytTreeNode* pair[] = {roots[1], roots[3]};
  // Both forms of Select replace the selection instead of adding to it, which is why r0 and r2 are
  // gone afterwards.
  v.tree->Select(pair, 2);
  EXPECT_FALSE(roots[0]->Selected());
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r1", u"r3"}));
  // With several nodes selected, GetSelected gives the first of the list.
  EXPECT_EQ(v.tree->GetSelected(), roots[1]);
  v.tree->UnselectAll();
  EXPECT_TRUE(v.Selected().empty());
  v.tree->FullExpand();
  // Four roots and their four children. The count is of nodes whose ancestors are all expanded, so
  // collapsing brings it back to 4.
  EXPECT_EQ(v.tree->VisibleCount, 8);
  v.tree->FullCollapse();
  EXPECT_EQ(v.tree->VisibleCount, 4);
}

TEST(KytTreeView, HitTestingNamesThePartOfTheRow) {
  View v;
  auto roots = v.Roots(2, 1);
  // The visible rows are now r0, r0.0 and r1, so row 1 is a leaf at level 1 and row 5 lies below
  // everything.
  roots[0]->SetExpanded(true);
  const int textX = v.TextX(0);
  struct Case {
    const char* name;
    int x, row;
    bool rowSelect;
    TKytTreeNode* node;
    // Compared only when a node is expected. In the rows with a null node the value just fills the
    // place.
    TKytNodeParts part;
  } cases[] = {
      {"button", v.ButtonX(0), 0, false, roots[0], npButton},
      {"text", textX + 2, 0, false, roots[0], npText},
      {"child text", v.TextX(1) + 2, 1, false, (*roots[0])[0], npText},
      {"no button on a leaf", v.ButtonX(1), 1, false, nullptr, npButton},
      {"right of the text", 180, 0, false, nullptr, npButton},
      {"row with RowSelect", 180, 0, true, roots[0], npImage},
      {"below the rows", textX, 5, false, nullptr, npButton},
  };
  for (const Case& c : cases) {
    v.tree->SetRowSelect(c.rowSelect);
    TKytNodeParts part = npButton;
    EXPECT_EQ(v.tree->GetNodeAt(c.x, v.RowY(c.row), part), c.node) << c.name;
    if (c.node) EXPECT_EQ(part, c.part) << c.name;
  }
}

TEST(KytTreeView, APressOnTheButtonTogglesWithoutSelecting) {
  View v;
  auto roots = v.Roots(2, 2);
  // Puts focus and selection on r1 first, so that the press on r0's button can be seen to leave
  // both alone.
  v.Click(v.TextX(0) + 2, v.RowY(1));
  EXPECT_EQ(v.tree->FocusedNode(), roots[1]);
  v.Click(v.ButtonX(0), v.RowY(0));
  EXPECT_TRUE(roots[0]->Expanded());
  EXPECT_EQ(v.tree->FocusedNode(), roots[1]);
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r1"}));
  // A double click on the text toggles once more; on the button only the press toggles.
  InjectMouse(v.tree, TestMouse::DoubleClick, v.TextX(0) + 2, v.RowY(0));
  EXPECT_FALSE(roots[0]->Expanded());
  // The full message sequence of a double click: press, release, double click, release. The first
  // press opens r0; if the double click toggled as well, r0 would be closed again at the end.
  InjectMouse(v.tree, TestMouse::Down, v.ButtonX(0), v.RowY(0));
  InjectMouse(v.tree, TestMouse::Up, v.ButtonX(0), v.RowY(0));
  InjectMouse(v.tree, TestMouse::DoubleClick, v.ButtonX(0), v.RowY(0));
  InjectMouse(v.tree, TestMouse::Up, v.ButtonX(0), v.RowY(0));
  EXPECT_TRUE(roots[0]->Expanded());
}

TEST(KytTreeView, AClickOnTheFocusedTextEditsAfterHalfASecond) {
  // Declared before the view, so the test clock is in place before the view is made and outlives
  // it.
  Clocked time;
  View v;
  auto roots = v.Roots(3);
  std::vector<std::string> log;
  v.tree->OnEdited = [&](TObject*, TKytTreeNode*, String& S) { log.push_back("edited " + StringToUtf8(S)); };
  v.tree->OnEditEnd = [&](TObject*, TKytTreeNode*, String& S) { log.push_back("end " + StringToUtf8(S)); };
  const int x = v.TextX(0) + 2;
  // The click that gives the view the focus must not count as a click on a focused text, so even
  // well past half a second no editor appears.
  v.Click(x, v.RowY(1));  // an unfocused view: only focuses
  time.Run(600);
  EXPECT_FALSE(v.tree->IsEditing());
  v.Click(x, v.RowY(1));
  // 490 ms is still short of the half second and the next 20 ms cross it, which pins the delay
  // from both sides.
  time.Run(490);
  EXPECT_FALSE(v.tree->IsEditing());
  time.Run(20);
  ASSERT_TRUE(v.tree->IsEditing());
  EXPECT_EQ(v.tree->Editor()->Text(), u"r1");
  // The editor starts one pixel left of the text: the text is at 2 + 16 + 4 = 22, the editor at
  // 21.
  EXPECT_EQ(v.tree->Editor()->Left(), 2 - 1 + 16 + 4);
  v.tree->Editor()->SetText(u"changed");
  InjectKey(VK_ESCAPE, {}, u"\x1b");
  EXPECT_FALSE(v.tree->IsEditing());
  EXPECT_EQ(roots[1]->Text(), u"r1");
  // A cancelled edit raises OnEditEnd alone, with the unchanged text; OnEdited belongs to a
  // commit.
  EXPECT_EQ(log, (std::vector<std::string>{"end r1"}));

  // A double click within the half second cancels the edit.
  v.Click(x, v.RowY(1));
  // The double click arrives while the edit is still waiting for its half second and has to stop
  // that wait, or the editor would open at 500 ms.
  InjectMouse(v.tree, TestMouse::DoubleClick, x, v.RowY(1));
  InjectMouse(v.tree, TestMouse::Up, x, v.RowY(1));
  time.Run(600);
  EXPECT_FALSE(v.tree->IsEditing());

  // F2 edits at once; Enter commits.
  v.Key(VK_F2);
  ASSERT_TRUE(v.tree->IsEditing());
  v.tree->Editor()->SetText(u"new");
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(roots[1]->Text(), u"new");
  // On a commit OnEdited comes first with the new text, then OnEditEnd, which is still given the
  // old text r1 although the node already reads new.
  EXPECT_EQ(log.back(), "end r1");
  EXPECT_EQ(log[log.size() - 2], "edited new");
}

TEST(KytTreeView, KeysMoveTheFocusThroughVisibleNodes) {
  View v(200, 100);
  auto roots = v.Roots(12, 2);
  roots[0]->SetExpanded(true);
  v.tree->SetFocus();
  // Full rows on one page, and the number of rows Page Down has to move. With a row height of 16
  // it is 96 / 16 = 6.
  const int page = (100 - 4) / v.Rh();
  struct Step {
    WORD key;
    TKytTreeNode* focused;
  } steps[] = {
      {VK_DOWN, (*roots[0])[0]},     // no focused node: the first root takes it, Down goes on from there
      {VK_DOWN, (*roots[0])[1]},
      {VK_LEFT, roots[0]},           // to the parent
      {VK_LEFT, roots[0]},           // collapses
      {VK_RIGHT, roots[0]},          // expands
      {VK_RIGHT, (*roots[0])[0]},    // to the first child
      {VK_END, roots[11]},
      {VK_HOME, roots[0]},
      {VK_NEXT, nullptr},
      {VK_PRIOR, roots[0]},
  };
  for (const Step& s : steps) {
    v.Key(s.key);
    // A null entry means the key is sent without a check. Page Down is checked after the loop,
    // where the target can be worked out from the page size.
    if (s.focused) EXPECT_EQ(v.tree->FocusedNode(), s.focused) << s.key;
  }
  EXPECT_TRUE(roots[0]->Expanded());
  v.Key(VK_NEXT);
  // Walks the visible nodes as the key should, counting the open children too. With a page of 6
  // the steps from r0 are r0.0, r0.1, r1, r2, r3 and r4.
  TKytTreeNode* expected = roots[0];
  for (int i = 0; i < page; ++i) expected = expected->GetNextVisible();
  EXPECT_EQ(v.tree->FocusedNode(), expected);
  EXPECT_EQ(v.Selected(), (std::vector<String>{expected->Text()}));
}

TEST(KytTreeView, TheEditorStartsAfterTheNodesImage) {
  View v;
  auto images = SolidImages(16, 16, {clRed});
  v.tree->SetImages(images.get());
  ASSERT_EQ(v.tree->Indent(), 16);
  TKytTreeNode* pictured = v.Add(nullptr, u"pictured");
  pictured->SetImageIndex(0);
  TKytTreeNode* child = v.Add(pictured, u"child");
  child->SetImageIndex(0);
  TKytTreeNode* plain = v.Add(nullptr, u"plain");
  pictured->SetExpanded(true);
  const int rh = v.Rh();
  TBitmap measure;
  // A separate bitmap with the view's font gives the text height the editor's place is worked out
  // from.
  measure.Canvas()->SetFont(v.tree->Font());
  // The image column: Indent 16 is below 16 / 2 + 9, so it takes image width + 9 = 25.
  const struct {
    TKytTreeNode* node;
    // The expected left edges come to 36, 52 and 17. The child is one Indent of 16 further right
    // than its parent; the plain node does not keep the image's 16 pixels free.
    int row, left;
  } cases[] = {
      {pictured, 0, 2 - 1 + 25 + 10},
      {child, 1, 2 + 16 - 1 + 25 + 10},
      {plain, 2, 2 - 1 + 25 + 7 - 16},  // no image of its own
  };
  v.tree->SetFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.node->Text()));
    v.tree->SetFocusedItem(c.node);
    v.Key(VK_F2);
    ASSERT_TRUE(v.tree->IsEditing());
    const int th = measure.Canvas()->TextHeight(c.node->Text());
    const TEdit* editor = v.tree->Editor();
    EXPECT_EQ(editor->Left(), c.left);
    EXPECT_EQ(editor->Top(), c.row * rh + 2 + 1 + (rh - th) / 2 - 1);
    // Top and height together always end at (row + 1) * rh + 3, where the next row begins,
    // whatever the text height. With rh 16 and th 13, row 0 gives top 3 and height 16, ending at
    // 19.
    EXPECT_EQ(editor->Height(), rh - (rh - th) / 2 + 1);
    InjectKey(VK_ESCAPE, {}, u"\x1b");
    ASSERT_FALSE(v.tree->IsEditing());
  }
}

TEST(KytTreeView, F5LaysOutAgainAndOtherKeysGoOnOnlyWithResultSeven) {
  View v(200, 100);
  auto roots = v.Roots(2);
  v.tree->SetFocus();
  v.tree->SetFocusedItem(roots[1]);
  Application->ProcessMessages();
  v.tree->Items()->BeginUpdate();
  for (int i = 0; i < 20; ++i) v.Add(nullptr, u"more " + IntToStr(i));
  // Closes the update without a layout, so the tree holds 22 roots while the bars still belong to
  // two. That stale state is what F5 has to put right.
  v.tree->Items()->EndUpdate_NoRefresh();
  ASSERT_FALSE(v.tree->VScrollBar()->Visible());  // not laid out since
  std::vector<WORD> shortCuts;
  // The handler reads this by reference, so changing it between two keys changes the answer for
  // the second one only.
  int result = 0;
  v.tree->OnShortCut = [&](TObject*, TWMKey& Key) {
    shortCuts.push_back(Key.CharCode());
    Key.Result = result;
  };
  int formShortCuts = 0;
  v.f.form->OnShortCut = [&](TWMKey&, bool&) { ++formShortCuts; };
  v.Key(VK_F5);
  EXPECT_TRUE(v.tree->VScrollBar()->Visible());
  EXPECT_EQ(v.tree->FocusedNode(), roots[1]);
  EXPECT_EQ(v.tree->Items()->UpdateCount(), 0);
  EXPECT_TRUE(shortCuts.empty());
  // With result 0 the key ends at the tree's handler. With 7 the next key is handed on and reaches
  // the form as well, so the form counts one of the two.
  InjectKey('A', {}, u"a");
  result = 7;
  InjectKey('B', {}, u"b");
  EXPECT_EQ(shortCuts, (std::vector<WORD>{'A', 'B'}));
  EXPECT_EQ(formShortCuts, 1);  // only the key given back
  EXPECT_EQ(v.tree->FocusedNode(), roots[1]);
}

TEST(KytTreeView, ShiftAndCtrlGesturesBuildTheSelection) {
  View v;
  v.tree->SetMultiSelect(true);
  v.tree->SetMultiSelectStyle({sSiblingOnly});
  auto roots = v.Roots(3, 2);
  v.tree->FullExpand();
  v.tree->SetFocus();
  v.tree->SetFocusedItem(roots[0]);
  // With MultiSelect on, setting the focused item does not select it, so the node the range starts
  // from is selected explicitly.
  roots[0]->SetSelected(true);
  v.Hold(VK_SHIFT);
  // All nodes are open, so three steps down from r0 pass r0.0 and r0.1 and reach r1.
  for (int i = 0; i < 3; ++i) v.Key(VK_DOWN, {ssShift});
  v.Release(VK_SHIFT);
  EXPECT_EQ(v.tree->FocusedNode(), roots[1]);
  // The children between are not siblings of the target.
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r0", u"r1"}));

  v.Hold(VK_CONTROL);
  v.Key(VK_DOWN, {ssCtrl});  // the focus only
  EXPECT_EQ(v.tree->FocusedNode(), (*roots[1])[0]);
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r0", u"r1"}));
  std::vector<WORD> shortCuts;
  v.tree->OnShortCut = [&](TObject*, TWMKey& Key) { shortCuts.push_back(Key.CharCode()); };
  // Ctrl+Space is not used up by the view as a selection key here; it arrives at OnShortCut.
  v.Key(VK_SPACE, {ssCtrl});
  v.Release(VK_CONTROL);
  EXPECT_EQ(shortCuts, std::vector<WORD>{VK_SPACE});

  // Visible-only ranges take every visible node between.
  v.tree->SetMultiSelectStyle({sVisibleOnly});
  v.tree->SetFocusedItem(roots[0]);
  // Clears what the first part selected, then selects r0 again as the start of the new range.
  // Focus and selection must both be on r0 before Shift goes down.
  v.tree->UnselectAll();
  roots[0]->SetSelected(true);
  v.Hold(VK_SHIFT);
  v.Key(VK_DOWN, {ssShift});
  v.Key(VK_DOWN, {ssShift});
  v.Release(VK_SHIFT);
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r0", u"r0.0", u"r0.1"}));
}

TEST(KytTreeView, ARightPressShowsTheNodeSelectedUntilRelease) {
  View v;
  auto roots = v.Roots(3);
  v.tree->SetFocusedItem(roots[0]);
  // The press alone, without the release, so that the state in between can be seen: r2 is shown
  // selected while the focus stays on r0. The release puts the earlier selection back.
  InjectMouse(v.tree, TestMouse::Down, v.TextX(0) + 2, v.RowY(2), {}, true);
  EXPECT_TRUE(roots[2]->Selected());
  EXPECT_FALSE(roots[0]->Selected());
  EXPECT_EQ(v.tree->FocusedNode(), roots[0]);
  InjectMouse(v.tree, TestMouse::Up, v.TextX(0) + 2, v.RowY(2), {}, true);
  EXPECT_FALSE(roots[2]->Selected());
  EXPECT_TRUE(roots[0]->Selected());
  EXPECT_EQ(v.Selected(), (std::vector<String>{u"r0"}));
}

TEST(KytTreeView, AClippedTextGetsATooltipAndAVisibleOneNone) {
  View v(120, 100);
  auto roots = v.Roots(2);
  // Forty wide letters run far past a view 120 wide, while r0 fits. The pointer goes short, long,
  // short to show that the tooltip also disappears again.
  roots[1]->SetText(String(40, u'W'));
  InjectMouse(v.tree, TestMouse::Move, v.TextX(0) + 2, v.RowY(0));
  EXPECT_EQ(v.tree->ToolTipWindow(), nullptr);
  InjectMouse(v.tree, TestMouse::Move, v.TextX(0) + 2, v.RowY(1));
  EXPECT_NE(v.tree->ToolTipWindow(), nullptr);
  EXPECT_EQ(v.tree->ToolTipText(), String(40, u'W'));
  InjectMouse(v.tree, TestMouse::Move, v.TextX(0) + 2, v.RowY(0));
  EXPECT_EQ(v.tree->ToolTipWindow(), nullptr);
}

// --- Drawing -------------------------------------------------------------------------------------

TEST(KytTreeView, PlainButtonsAreNinePixelBoxesWithPlusAndMinus) {
  View v;
  auto roots = v.Roots(2, 1);
  // r0 stays collapsed, so r1 remains row 1 and the two rows show a plus and a minus.
  roots[1]->SetExpanded(true);
  auto shot = Shot(v.tree);
  const int rh = v.Rh();
  for (int row : {0, 1}) {
    // The box's top-left as the view places it: border 2, X + 3, centred in the row.
    const int x = 2 + 3, y = 2 + 1 + row * rh + (rh - 9) / 2;
    const TColor frame = ColorToRGB(cl3DDkShadow);
    EXPECT_EQ(At(shot.get(), x, y + 4), frame) << row;
    EXPECT_EQ(At(shot.get(), x + 8, y + 4), frame) << row;
    EXPECT_EQ(At(shot.get(), x + 4, y + 4), ColorToRGB(clWindowText)) << row;  // the bar
    // Two pixels above the middle lies the upright stroke of the plus. On the expanded node the
    // same place shows the background.
    EXPECT_EQ(At(shot.get(), x + 4, y + 2), row == 0 ? ColorToRGB(clWindowText) : ColorToRGB(clWindow)) << row;
  }
}

TEST(KytTreeView, FlatRoundRectButtonsHaveRoundedCorners) {
  for (TKytBorderStyle style : {sRect3D, sFlatRoundRect}) {
    View v;
    v.tree->SetBorderStyle(style);
    v.Roots(1, 1);
    auto shot = Shot(v.tree);
    // The border is asked from the view because the two styles need not have the same one; the
    // plain constant 2 would tie the test to the default.
    const int x = v.tree->GetBorderWidth(-1) + 3, y = v.tree->GetBorderHeight(-1) + 1 + (v.Rh() - 9) / 2;
    const TColor frame = ColorToRGB(cl3DDkShadow);
    EXPECT_EQ(At(shot.get(), x, y + 4), frame) << style;  // the sides stay straight
    EXPECT_EQ(At(shot.get(), x + 4, y), frame) << style;
    EXPECT_EQ(At(shot.get(), x + 8, y + 4), frame) << style;
    // The same four pixels are checked for both styles: they must have the frame colour for
    // sRect3D and must not have it for sFlatRoundRect.
    for (TPoint corner : {TPoint(x, y), TPoint(x + 8, y), TPoint(x, y + 8), TPoint(x + 8, y + 8)})
      EXPECT_EQ(At(shot.get(), corner.X, corner.Y) == frame, style == sRect3D) << style << " " << corner.X << "," << corner.Y;
  }
}

TEST(KytTreeView, TheFocusRectangleInvertsAndShowsOnlyWhileFocused) {
  View v;
  v.tree->SetShowLines(false);
  v.tree->SetMultiSelect(true);  // focused without being selected: no selection fill
  auto roots = v.Roots(2);
  v.tree->SetFocusedItem(roots[0]);
  ASSERT_FALSE(roots[0]->Selected());
  // Both back colours are black, so gaining the focus does not change the background and a white
  // pixel can only come from the inverted rectangle.
  v.tree->SetColorBack(clBlack);
  v.tree->SetColorBackActive(clBlack);
  auto unfocused = Shot(v.tree);
  v.tree->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(v.tree->HasFocus());
  auto focused = Shot(v.tree);
  // The text box's top-left corner: P - 1, and the row's top plus DY - 1.
  TBitmap measure;
  measure.Canvas()->SetFont(v.tree->Font());
  const int th = measure.Canvas()->TextHeight(u"r0");
  // The text starts at x 22 and the rectangle one pixel outside it, at 21; the same goes for the
  // top.
  const int left = 2 + 16 + 4 - 1, top = 3 + (v.Rh() - th) / 2 - 1;
  EXPECT_EQ(At(unfocused.get(), left, top), TColor(0));
  EXPECT_EQ(At(focused.get(), left, top), TColor(0xFFFFFF));      // black inverted
  EXPECT_EQ(At(focused.get(), left + 1, top), TColor(0));         // every other pixel
  EXPECT_EQ(At(focused.get(), left + 2, top), TColor(0xFFFFFF));
  EXPECT_EQ(At(focused.get(), left, top + 2), TColor(0xFFFFFF));  // the left side
}

TEST(KytTreeView, LinesOfAScrolledTreeMatchTheSameRowsUnscrolled) {
  View a(200, 120), b(200, 120);
  for (View* v : {&a, &b}) {
    auto roots = v->Roots(3, 6);
    for (TKytTreeNode* r : roots) r->SetExpanded(true);
    v->tree->SetColorBack(clWhite);
    v->tree->SetColorBackActive(clWhite);
  }
  const int rh = a.Rh();
  // Scrolls by whole rows, so the two pictures differ by an exact shift of 5 * rh. A line pattern
  // counted from the window's edge instead of the tree's start would not match whenever that shift
  // breaks the pattern.
  b.tree->VScrollBar()->SetValue(5 * rh);
  ASSERT_EQ(b.tree->TopIndex(), 5);
  auto top = Shot(a.tree), scrolled = Shot(b.tree);
  // Row r of the scrolled view is row r + 5 of the other: compare the line columns of both
  // levels over rows 0..1 of the scrolled view.
  int compared = 0;
  for (int x : {2 + 7, 2 + 16 + 7})
    for (int y = 3; y < 3 + 2 * rh; ++y, ++compared)
      EXPECT_EQ(At(scrolled.get(), x, y), At(top.get(), x, y + 5 * rh)) << x << "," << y;
  EXPECT_GT(compared, 0);
}

TEST(KytTreeView, ThemedDrawingGoesThroughTheVisualStyle) {
  View v(200, 150, true);
  v.f.Theme();
  v.tree->SetSkinContainer(v.f.container);
  ASSERT_TRUE(v.tree->Themed());
  auto roots = v.Roots(30, 1);
  roots[0]->SetExpanded(true);
  // The wide text brings the horizontal bar and 30 roots bring the vertical one, so there is a
  // corner between them to draw.
  roots[1]->SetText(String(60, u'W'));
  v.tree->SetFocusedItem(roots[2]);
  v.tree->SetFocus();
  // The picture itself is dropped; drawing it makes the view issue the theme calls that the
  // recorder keeps.
  Shot(v.tree);
  // A draw call is tied to its class only through its handle, so the handles opened for the class
  // are gathered first and then a draw with one of them, and the right part and state, is looked
  // for.
  auto drawn = [&](const std::u16string& Class, int Part, int State) {
    std::vector<HTHEME> handles;
    for (const UxThemeCall& call : v.f.recorder->Calls())
      if (call.function == "OpenThemeData" && call.text == Class) handles.push_back(call.theme);
    for (const UxThemeCall& call : v.f.recorder->Calls())
      if (call.function == "DrawThemeBackground" && call.part == Part && call.state == State &&
          std::find(handles.begin(), handles.end(), call.theme) != handles.end())
        return true;
    return false;
  };
  EXPECT_TRUE(drawn(u"treeview", 11, 10));  // background and the bar corner
  EXPECT_TRUE(drawn(u"treeview", 2, 1));    // a collapsed button
  EXPECT_TRUE(drawn(u"treeview", 2, 2));    // an expanded one
  EXPECT_TRUE(drawn(u"windows", 5, 0));     // the focused text
  // Themed drawing has a border of 1, not the 2 of the plain look that View's coordinate helpers
  // assume. Those helpers would be a pixel off here.
  EXPECT_EQ(v.tree->GetBorderWidth(-1), 1);
}

TEST(KytTreeView, AThemedRowSelectionTakesTheSelectionPartOverTheWholeRow) {
  View v(200, 150, true);
  v.f.Theme();
  v.tree->SetSkinContainer(v.f.container);
  ASSERT_TRUE(v.tree->Themed());
  v.tree->SetShowLines(false);  // with lines the view switches RowSelect off
  v.tree->SetRowSelect(true);
  auto roots = v.Roots(3);
  v.tree->SetFocus();
  v.tree->SetFocusedItem(roots[1]);
  roots[1]->SetSelected(true);
  Shot(v.tree);
  std::vector<HTHEME> windows;
  for (const UxThemeCall& call : v.f.recorder->Calls())
    if (call.function == "OpenThemeData" && call.text == u"windows") windows.push_back(call.theme);
  std::vector<RECT> rows;
  for (const UxThemeCall& call : v.f.recorder->Calls())
    if (call.function == "DrawThemeBackground" && call.part == 2 && call.state == 0 &&
        std::find(windows.begin(), windows.end(), call.theme) != windows.end())
      rows.push_back(call.rect);
  // Must hold before back() is used, which needs at least one recorded rectangle.
  ASSERT_FALSE(rows.empty());
  // From 0 to 200 is the full width of the view, not just the text or the client area inside the
  // borders, and the height is one row.
  EXPECT_EQ(rows.back().left, 0);
  EXPECT_EQ(rows.back().right, 200);
  EXPECT_EQ(rows.back().bottom - rows.back().top, v.Rh());
  EXPECT_TRUE(v.tree->RowSelect());
}

TEST(KytTreeView, ASkinDrawsItsFrameAndAShortElementCountsAsNone) {
  View v;
  v.f.Skin();
  v.tree->SetSkinPostfix(u"Masked");  // the plain test pictures are solid, hence all transparent
  v.tree->SetSkinContainer(v.f.container);
  ASSERT_NE(v.tree->Element(), nullptr);
  ASSERT_TRUE(v.tree->Element()->Masked);
  const int left = v.tree->GetBorderWidth(-1);
  EXPECT_GT(left, 0);
  v.Roots(3, 1);
  InjectMouseLeave(v.tree);  // an earlier test may have left the pointer over the form
  Application->ProcessMessages();
  ASSERT_FALSE(v.tree->MouseInside());
  // Samples the middle of the left border, halfway down no row in particular, so only the skin's
  // frame is compared and not the tree's content.
  const TColor normal = At(Shot(v.tree).get(), left / 2, 20);
  v.tree->SetFocus();
  Application->ProcessMessages();
  EXPECT_NE(At(Shot(v.tree).get(), left / 2, 20), normal);  // the active left edge

  View s;
  // The element here is only 17 values long. The view must treat it as no element at all and fall
  // back to plain drawing with its border of 2.
  s.f.Skin(PictureElement("TKytTreeView", std::vector<std::uint32_t>(17, 0x00FF0000)));
  s.tree->SetSkinContainer(s.f.container);
  EXPECT_EQ(s.tree->Element(), nullptr);
  EXPECT_EQ(s.tree->GetBorderWidth(-1), 2);
  s.Roots(2);
  Shot(s.tree);  // draws plain
}

TEST(KytTreeView, AnEmptyViewPaintsItsBackgroundAndBorder) {
  View v;
  // A pointer left over the view would count as hovering, and the background could then be the
  // active colour instead of ColorBack.
  InjectMouseLeave(v.tree);
  Application->ProcessMessages();
  v.tree->SetColorBack(clYellow);
  auto shot = Shot(v.tree);
  EXPECT_EQ(At(shot.get(), 0, 0), ColorToRGB(clBtnShadow));        // outer top-left, sunken
  // The last pixel of a view of 200 by 150.
  EXPECT_EQ(At(shot.get(), 199, 149), ColorToRGB(clBtnHighlight));  // outer bottom-right
  EXPECT_EQ(At(shot.get(), 1, 1), ColorToRGB(clYellow));            // the inner line takes ColorBack
  EXPECT_EQ(At(shot.get(), 198, 75), ColorToRGB(clBtnFace));        // no vertical bar: face colour
  EXPECT_EQ(At(shot.get(), 100, 75), ColorToRGB(clYellow));
}

TEST(KytTreeView, TheCornerBetweenBothBarsTakesTheBackground) {
  View v(120, 80);
  InjectMouseLeave(v.tree);
  Application->ProcessMessages();
  v.tree->SetColorBack(clYellow);
  v.Roots(20)[0]->SetText(String(40, u'W'));
  ASSERT_TRUE(v.tree->VScrollBar()->Visible() && v.tree->HScrollBar()->Visible());
  // The corner is 17 pixels square and starts at 102, 62, so the point tested, 110, 70, is near
  // its middle.
  auto shot = Shot(v.tree);
  // The corner's square, less one pixel of each border.
  EXPECT_EQ(At(shot.get(), 120 - 1 - 17 + 8, 80 - 1 - 17 + 8), ColorToRGB(clYellow));
}

TEST(KytTreeView, MaskedImagesComposeOverTheBackOfTheMoment) {
  View v;
  InjectMouseLeave(v.tree);
  Application->ProcessMessages();
  auto images = SolidImages(16, 16, {clRed});
  // Grey masks let part of the background through, so the pixel becomes a mix of red and the back
  // colour. That makes it possible to see which back colour the image was composed over.
  auto masks = SolidImages(16, 16, {clGray});
  v.tree->SetColorBack(clYellow);
  v.tree->SetColorBackActive(clLime);
  v.tree->SetImages(images.get());
  v.Roots(1)[0]->SetImageIndex(0);
  // The image's middle: P = X + 7 + 9 (Indent 16 < 16 / 2 + 9), centred in the row.
  const int x = 2 + 16 + 8, y = 3 + v.Rh() / 2;
  // Without masks the image is opaque and its pixel is pure red on any background.
  EXPECT_EQ(At(Shot(v.tree).get(), x, y), ColorToRGB(clRed));
  v.tree->SetMaskImages(masks.get());
  const TColor normal = At(Shot(v.tree).get(), x, y);
  EXPECT_NE(normal, ColorToRGB(clRed));
  EXPECT_NE(normal, ColorToRGB(clYellow));
  v.tree->SetFocus();
  Application->ProcessMessages();
  const TColor active = At(Shot(v.tree).get(), x, y);
  EXPECT_NE(active, normal);
  EXPECT_NE(active, ColorToRGB(clLime));
  // Equal back colours: only the normal list is made and used.
  v.tree->SetColorBackActive(clYellow);
  // The view still has the focus here, yet the pixel equals the unfocused one, because both states
  // now compose over yellow.
  EXPECT_EQ(At(Shot(v.tree).get(), x, y), normal);
  v.tree->SetImages(nullptr);  // masks without images: nothing masked, no picture
  EXPECT_EQ(At(Shot(v.tree).get(), x, y), ColorToRGB(clYellow));
}

TEST(KytTreeView, HoveringASkinnedViewSwitchesToTheActiveButtons) {
  View v;
  v.f.Skin();
  v.tree->SetSkinPostfix(u"Masked");
  v.tree->SetSkinContainer(v.f.container);
  ASSERT_NE(v.tree->Element(), nullptr);
  v.Roots(1, 1);
  InjectMouseLeave(v.tree);
  Application->ProcessMessages();
  // A point two pixels inside the button's left edge, at the middle of the row. The borders come
  // from the view because the skin sets them.
  const int x = v.tree->GetBorderWidth(-1) + 3 + 2, y = v.tree->GetBorderHeight(-1) + 1 + v.Rh() / 2;
  const TColor normal = At(Shot(v.tree).get(), x, y);
  // Sends the enter message directly, so the result does not depend on where the real pointer is.
  v.tree->Perform(CM_MOUSEENTER, 0, 0);
  ASSERT_TRUE(v.tree->MouseInside());
  const TColor hovered = At(Shot(v.tree).get(), x, y);
  EXPECT_NE(hovered, normal);
  // The pixel must not simply be the active background, which would mean that the background
  // changed but no button was drawn there.
  EXPECT_NE(hovered, ColorToRGB(v.tree->ColorBackActive()));
}

TEST(KytTreeView, TheTooltipGoesExactlyOverTheNodeText) {
  View v(120, 100);
  v.Roots(1)[0]->SetText(String(40, u'W'));
  InjectMouse(v.tree, TestMouse::Move, v.TextX(0) + 2, v.RowY(0));
  HWND tip = v.tree->ToolTipWindow();
  ASSERT_NE(tip, nullptr);
  NMHDR show{tip, 0, TTN_SHOW};
  // The answer 1 tells the tooltip control that its window has been placed by the handler; with 0
  // it would go to its default position.
  EXPECT_EQ(v.tree->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&show)), 1);
  TBitmap measure;
  measure.Canvas()->SetFont(v.tree->Font());
  const int th = measure.Canvas()->TextHeight(String(40, u'W'));
  const TPoint at = v.tree->ClientToScreen({2 + 16 + 4, 3 + (v.Rh() - th) / 2});
  RECT expected{at.X, at.Y, at.X + 100, at.Y + 100};
  // Turns a text rectangle into the window rectangle around it, margins included. The size of 100
  // is arbitrary, since only left and top are compared.
  SendMessageW(tip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&expected));
  RECT placed{};
  GetWindowRect(tip, &placed);
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top);
}

TEST(KytTreeView, TabMovesTheFocusToTheNextControl) {
  View v;
  v.Roots(2);
  // Created after the tree, so it follows it in the tab order, and placed below the tree's lower
  // edge at 160.
  auto* edit = v.f.Add<TEdit>(10, 170, 100, 20);
  v.tree->SetFocus();
  Application->ProcessMessages();
  v.Key(VK_TAB);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->Focused());
}
