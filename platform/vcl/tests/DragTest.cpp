/*
 * Drags an entry from a list view to a tree view with injected mouse input and checks what each
 * side hears. The list begins the drag from its own OnMouseDown; the tree records the states and
 * points of OnDragOver and the drop itself; the list's OnEndDrag records the target. The accept
 * flag decides what the tree answers, so a test sets it before calling DragToTree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/VclTesting.h"

namespace {

// A list whose entries are dragged onto a tree beside it, as a file list's entries go into a
// folder: the drag starts on the first move past the threshold and the tree hears every step.
class Drag : public testing::Test {
 protected:
  Drag() {
    InitVclTesting();
    form.SetBounds(0, 0, 420, 220);
    list = new TListView(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 180, 180);
    list->SetViewStyle(vsList);
    for (const char16_t* name : {u"one", u"two"}) list->Items()->Add()->SetCaption(name);
    tree = new TTreeView(&form);
    tree->SetParent(&form);
    tree->SetBounds(220, 10, 180, 180);
    tree->Items()->Add(nullptr, u"root");
    form.Show();
    list->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
      // Not immediate: the drag waits until the mouse has moved more than 5 pixels, so a simple
      // click on an entry stays a click.
      if (Button == mbLeft) list->BeginDrag(false, 5);
    };
    list->OnEndDrag = [this](TObject*, TObject* Target, int, int) { ends.push_back(Target); };
    tree->OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState State,
                              bool& Accept) {
      EXPECT_EQ(Source, list);
      states.push_back(State);
      // Overwritten at each step, so after a drag it holds the last point, in the tree's own
      // coordinates.
      overAt = {X, Y};
      Accept = accept;
    };
    tree->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) {
      EXPECT_EQ(Source, list);
      drops.push_back({X, Y});
    };
  }
  // A point of the tree in the list's client coordinates.
  TPoint OverTree(int X, int Y) { return list->ScreenToClient(tree->ClientToScreen({X, Y})); }
  void DragToTree() {
    // The press lands on the first entry. The next move goes only 2 across and 1 down, under the
    // threshold of 5, so the tree must have heard nothing yet.
    const TRect first = list->Items()->Item(0)->DisplayRect(drBounds);
    InjectMouse(list, TestMouse::Down, first.Left + 5, first.Top + 3);
    InjectMouse(list, TestMouse::Move, first.Left + 7, first.Top + 4,
                {ssLeft});  // within the threshold
    EXPECT_TRUE(states.empty());
    // The mouse input keeps going to the list, even over the tree, so the target point is
    // converted to the list's coordinates. The first move there enters the tree at (20, 8), the
    // second moves within it to (21, 8), and the button is released at that point.
    const TPoint over = OverTree(20, 8);
    InjectMouse(list, TestMouse::Move, over.X, over.Y, {ssLeft});
    InjectMouse(list, TestMouse::Move, over.X + 1, over.Y, {ssLeft});
    InjectMouse(list, TestMouse::Up, over.X + 1, over.Y);
  }

  TForm form{nullptr};
  // Both views are owned by the form, so these pointers are borrowed.
  TListView* list;
  TTreeView* tree;
  bool accept = true;
  std::vector<TDragState> states;
  std::vector<TPoint> drops;
  std::vector<TObject*> ends;
  TPoint overAt;
};

TEST_F(Drag, AnAcceptedDragDropsOnTheItemViewUnderTheMouse) {
  DragToTree();
  EXPECT_EQ(states, (std::vector<TDragState>{dsDragEnter, dsDragMove}));
  EXPECT_EQ(overAt.X, 21);
  EXPECT_EQ(overAt.Y, 8);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].X, 21);
  EXPECT_EQ(drops[0].Y, 8);
  EXPECT_EQ(ends, std::vector<TObject*>{tree});
  EXPECT_FALSE(list->Dragging());
}

TEST_F(Drag, ARefusedOrCancelledDragDropsNothing) {
  accept = false;
  DragToTree();
  EXPECT_FALSE(states.empty());
  EXPECT_TRUE(drops.empty());
  // A null target tells the source that nothing took the drop.
  EXPECT_EQ(ends, std::vector<TObject*>{nullptr});

  accept = true;
  states.clear();
  ends.clear();
  // Starts at once, with no press or movement needed; EndDrag(false) then cancels it, which
  // reports a null target just as a refusal does.
  list->BeginDrag(true, -1);
  EXPECT_TRUE(list->Dragging());
  list->EndDrag(false);
  EXPECT_TRUE(drops.empty());
  EXPECT_EQ(ends, std::vector<TObject*>{nullptr});
}

}  // namespace
