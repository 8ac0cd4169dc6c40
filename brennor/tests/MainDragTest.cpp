/*
 * Drags entries of a compilation onto files, folder entries and tree nodes, and checks what moves
 * and what stays. Each test builds a small tree on disk, adds it through the window and then
 * compares the writer's names, often with the list's captions too, because a move has to reach
 * both. Most drags call the window's handlers directly in the order a drag would; one test injects
 * mouse messages instead. The press fills dragList, and the end of the drag must leave it empty.
 */
#include <gtest/gtest.h>

#include "brennor/tests/CompilationTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

class MainDragTest : public CompilationTest {
 protected:
  // box/ (inside.txt, sub/), other/, then the files in the order given, all at the root; the
  // list in the Details view.
  void Compile(std::initializer_list<const char*> Files) {
    Make("box/inside.txt");
    Make("box/sub/deep.txt");
    MakeFolder("box/sub");
    Make("other/x.txt");
    TStringList folders;
    folders.Add(MakeFolder("box"));
    folders.Add(MakeFolder("other"));
    TStringList files;
    // Files are added in the order given and not sorted, so a test can begin with t.txt in front
    // of a.txt and see a drop change that.
    for (const char* file : Files) files.Add(Make(file));
    TfrmMainB* window = Open(1);
    window->Details1Click(window->Details1);
    window->AddFoldersAndFiles(&files, &folders, nullptr);
    Tick();
  }
  TPoint At(TListItem* Entry) {
    // The point is 8 pixels into the row and halfway down it: a row with Top 40 and height 17
    // gives Y 48.
    const TRect row = Entry->DisplayRect(drBounds);
    return {row.Left + 8, row.Top + row.Height() / 2};
  }
  TPoint At(TTreeNode* Node) {
    // Passing true asks for the rectangle of the text alone, so 4 pixels in lies on the label and
    // not on the indent or the expand button.
    const TRect row = Node->DisplayRect(true);
    return {row.Left + 4, row.Top + row.Height() / 2};
  }
  // Selects the entries from First to Last, presses on Last, and lets them go at a point of
  // Target (in Target's client coordinates): the steps the class library's drag takes.
  void DragRange(const String& First, const String& Last, TWinControl* Target, TPoint To) {
    TCustomListView* list = window_->lvFolders;
    list->ClearSelection();
    // First must stand above Last in the list, and both must be there; in the other order the loop
    // below selects nothing.
    const int first = EntryNamed(First)->Index(), last = EntryNamed(Last)->Index();
    for (int i = first; i <= last; ++i) list->Items()->Item(i)->SetSelected(true);
    const TPoint from = At(EntryNamed(Last));
    // The press comes after the selection is complete, because the press is what gathers the
    // entries to drag.
    window_->lvFoldersMouseDown(list, mbLeft, {}, from.X, from.Y);
    // Starts false, so a handler that leaves it alone counts as a refusal.
    bool accept = false;
    if (Target == list)
      window_->lvFoldersDragOver(list, list, To.X, To.Y, dsDragMove, accept);
    else
      window_->tvFoldersDragOver(Target, list, To.X, To.Y, dsDragMove, accept);
    // The drop runs only after an accepted drag-over. Tests of forbidden targets can therefore
    // make the same call and just check that nothing moved.
    if (accept && Target == list) window_->lvFoldersDragDrop(list, list, To.X, To.Y);
    if (accept && Target != list) window_->tvFoldersDragDrop(Target, list, To.X, To.Y);
    // The end of the drag and the release run after a refusal too, as the window must drop its
    // drag state either way.
    list->EndDrag(false);
    window_->lvFoldersMouseUp(list, mbLeft, {}, To.X, To.Y);
    Tick();
  }
};

TEST_F(MainDragTest, EntriesDroppedOnAFileGoInFrontOfIt) {
  Compile({"t.txt", "a.txt", "b.txt"});
  DragRange(u"a.txt", u"b.txt", window_->lvFolders, At(EntryNamed(u"t.txt")));
  EXPECT_TRUE(TakeBoxes().empty());
  const std::vector<String> order = {u"box", u"other", u"a.txt", u"b.txt", u"t.txt"};
  EXPECT_EQ(ListCaptions(), order);
  EXPECT_EQ(WriterNames(), order);
  // The moved entries keep their records: a re-sort leaves the order.
  window_->ResortList();
  EXPECT_EQ(ListCaptions(), order);
  // The date column still shows the file's time, so the entry kept more than its caption.
  EXPECT_EQ(EntryNamed(u"a.txt")->SubItems()->Strings(1), u"05.03.2024 14:07");
}

// The whole road with the mouse: pressed on an entry, moved past the threshold onto a node of
// the tree, let go there.
TEST_F(MainDragTest, AnEntryDraggedWithTheMouseOntoATreeNodeMovesIntoThatFolder) {
  Compile({"a.txt", "b.txt"});
  window_->Show();
  Tick();
  TCustomListView* list = window_->lvFolders;
  list->ClearSelection();
  const TPoint from = At(EntryNamed(u"a.txt"));
  InjectMouse(list, TestMouse::Down, from.X, from.Y);
  // Pressing without moving already records the entry, though no drag has begun.
  ASSERT_EQ(window_->dragList, std::vector<TListItem*>{EntryNamed(u"a.txt")});
  const TPoint node = At(NodeNamed(u"other"));
  // The messages go to the list, where the button was pressed, so the node's point is converted
  // through the screen into the list's coordinates. It may well lie outside the list.
  const TPoint to = list->ScreenToClient(window_->tvFolders->ClientToScreen(node));
  // The first move ends 20 pixels short of the node and the second on it, both with the left
  // button held.
  InjectMouse(list, TestMouse::Move, to.X - 20, to.Y, {ssLeft});
  InjectMouse(list, TestMouse::Move, to.X, to.Y, {ssLeft});
  EXPECT_TRUE(list->Dragging());
  InjectMouse(list, TestMouse::Up, to.X, to.Y);
  Tick();
  EXPECT_FALSE(list->Dragging());
  EXPECT_TRUE(window_->dragList.empty());
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"other", u"b.txt"}));
  // Sorted, because the test makes no claim about the order inside the folder; x.txt was there
  // from the start.
  EXPECT_EQ(Sorted(WriterNames(u"other")), (std::vector<String>{u"a.txt", u"x.txt"}));
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"box", u"other", u"b.txt"}));
}

TEST_F(MainDragTest, FilesAndAFolderMoveIntoAFolderEntryOrNodeButNotOntoAFile) {
  Compile({"a.txt", "b.txt", "c.txt"});
  // onto a file: a folder is among them
  DragRange(u"other", u"a.txt", window_->lvFolders, At(EntryNamed(u"c.txt")));
  // The list reads box, other, a.txt, b.txt, c.txt, so the range from other to a.txt is just those
  // two. The refusal leaves all five where they were.
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"other", u"a.txt", u"b.txt", u"c.txt"}));
  // onto the folder entry
  DragRange(u"other", u"a.txt", window_->lvFolders, At(EntryNamed(u"box")));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"b.txt", u"c.txt"}));
  EXPECT_EQ(Sorted(WriterNames(u"box")),
            (std::vector<String>{u"a.txt", u"inside.txt", u"other", u"sub"}));
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"box", u"b.txt", u"c.txt"}));
  // onto a tree node
  DragRange(u"b.txt", u"b.txt", window_->tvFolders, At(NodeNamed(u"box")));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"c.txt"}));
  // The refused drop onto c.txt is silent too: a forbidden target raises no message.
  EXPECT_EQ(TakeBoxes().size(), 0u);
}

TEST_F(MainDragTest, AFolderIsNeverDroppedIntoItselfOrBelowItself) {
  Compile({"a.txt"});
  // The target box is itself part of the selection, so other must stay as well, although it could
  // have moved into box alone.
  DragRange(u"box", u"other", window_->lvFolders, At(EntryNamed(u"box")));
  // The node of sub has to be on show before a drop can be aimed at it.
  NodeNamed(u"box")->Expand(false);
  Tick();
  ASSERT_NE(NodeNamed(u"sub"), nullptr);
  DragRange(u"box", u"box", window_->tvFolders, At(NodeNamed(u"box")));
  DragRange(u"box", u"box", window_->tvFolders, At(NodeNamed(u"sub")));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"other", u"a.txt"}));
  EXPECT_EQ(Sorted(WriterNames(u"box")), (std::vector<String>{u"inside.txt", u"sub"}));
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(MainDragTest, ANameClashIsToldOncePerFileUntilSkipAll) {
  // These two go into box before Compile adds that folder, so each file dragged there later meets
  // one of its own name.
  Make("box/a.txt");
  Make("box/b.txt");
  Compile({"a.txt", "b.txt"});
  // One answer for each box expected, set before the drag that raises them.
  answers_ = {1, 1};
  DragRange(u"a.txt", u"b.txt", window_->lvFolders, At(EntryNamed(u"box")));
  std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Cannot move file\n'a.txt'\nThe file is already exists");
  EXPECT_EQ(boxes[1].text, u"Cannot move file\n'b.txt'\nThe file is already exists");
  EXPECT_EQ(boxes[0].icon, 5);  // the warning
  answers_ = {5};               // Skip all
  // The first drag moved neither file, so the same range can be dragged again. The answer to a.txt
  // now covers b.txt as well: two clashes, one box.
  DragRange(u"a.txt", u"b.txt", window_->lvFolders, At(EntryNamed(u"box")));
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"other", u"a.txt", u"b.txt"}));
}

TEST_F(MainDragTest, ASelectionHoldingASessionEntryDoesNotDrag) {
  ScopedWriterFake<SessionWriter> fake;
  Compile({"old.txt", "a.txt"});
  // One session entry in the range is enough to hold back all of it, a.txt included.
  DragRange(u"old.txt", u"a.txt", window_->lvFolders, At(EntryNamed(u"box")));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"box", u"other", u"old.txt", u"a.txt"}));
  EXPECT_TRUE(window_->dragList.empty());
}

TEST_F(MainDragTest, TheImageFromDiscTasksTakeNoDrop) {
  Compile({"a.txt"});
  // The drag state is set by hand in place of a press, so the same target can be tried under two
  // task numbers.
  window_->dragEntry = EntryNamed(u"a.txt");
  window_->dragList = {EntryNamed(u"a.txt")};
  bool accept = true;
  window_->lvFoldersDragOver(window_->lvFolders, window_->lvFolders, At(EntryNamed(u"box")).X,
                             At(EntryNamed(u"box")).Y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  window_->taskNumber = 23;
  // Here accept is still true from the call before, so the handler has to clear it actively.
  window_->lvFoldersDragOver(window_->lvFolders, window_->lvFolders, At(EntryNamed(u"box")).X,
                             At(EntryNamed(u"box")).Y, dsDragMove, accept);
  EXPECT_FALSE(accept);
  window_->taskNumber = 1;
  // Both hold pointers to list entries, so they are emptied before the window goes.
  window_->dragEntry = nullptr;
  window_->dragList.clear();
}

}  // namespace
