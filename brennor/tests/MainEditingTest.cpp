/*
 * Edits a compilation through the main window: makes, renames, deletes and sorts entries, and
 * tries the keys, views and frame buttons around that. Changes are made through actions, event
 * handlers or injected input, and the results are read back from the writer, the list and the
 * tree, which have to agree. Where a box asks a question, the answer is put into answers_ before
 * the action that raises it. Injected keys are followed by a Tick before anything is checked.
 */
#include <gtest/gtest.h>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/CompilationTesting.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/StringList.h"
#include "shared/Zorbheader.h"

namespace {

class MainEditingTest : public CompilationTest {
 protected:
  // docs/ (readme.txt) and two files at the root.
  void Compile() {
    Make("docs/readme.txt");
    TStringList folders;
    folders.Add(MakeFolder("docs"));
    TStringList files;
    files.Add(Make("one.txt", 10));
    files.Add(Make("two.txt", 20));
    Open(1);
    window_->AddFoldersAndFiles(&files, &folders, nullptr);
  }
  // Asks the writer itself for the label, so a test can tell that a new name went further than the
  // tree. The Bstr takes ownership of the string the call returns.
  String Label() {
    Bstr label;
    window_->writer->DefaultInterface()->get_volumeLabel(label.ReleaseAndGetAddressOf());
    return label.ToString();
  }
};

TEST_F(MainEditingTest, NewFolderMakesAFolderInTheDataPanelsAndShowsItChosen) {
  Compile();
  // Mode 1 makes no folder and the other three make one each, so three new folders stand behind
  // docs, one.txt and two.txt at the end.
  for (int mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    window_->mode = mode;
    const std::size_t before = WriterNames().size();
    window_->acCreate->Execute();
    EXPECT_EQ(WriterNames().size(), before + (mode == 1 ? 0 : 1));
  }
  window_->mode = 3;
  const std::vector<String> names = WriterNames();
  // Places 0 to 2 are the entries from Compile, so place 3 is the folder made in mode 2, place 4
  // the one from mode 3 and the last the one from mode 4.
  EXPECT_EQ(names[3], u"My New Folder");
  const String second = names[4];  // as the writer named it
  EXPECT_NE(second, u"My New Folder");
  TListItem* made = EntryNamed(names.back());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Selected());
  // Each new folder takes the selection over from the one before it.
  EXPECT_EQ(window_->lvFolders->SelCount(), 1);
  EXPECT_NE(NodeNamed(second), nullptr);
  // Compared with the icon of docs and not with a fixed number, so the test does not depend on how
  // the image list is numbered.
  EXPECT_EQ(made->ImageIndex(), EntryNamed(u"docs")->ImageIndex());  // the folder icon
}

TEST_F(MainEditingTest, RenamingRefusesForbiddenAndEmptyNamesAndCutsTheDiscLabel) {
  Compile();
  TListItem* one = EntryNamed(u"one.txt");
  // The refused names come first, so the entry is still one.txt for each of them; the accepted
  // name comes last and stays.
  const struct {
    const char16_t* typed;
    const char16_t* kept;
    bool refused;
  } cases[] = {
      {u"a:b.txt", u"one.txt", true}, {u"", u"one.txt", true},         {u"x*y", u"one.txt", true},
      {u"q\"r", u"one.txt", true},    {u"new.txt", u"new.txt", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(StringToUtf8(row.typed));
    String text = row.typed;
    // The text is passed by reference: the handler reads the typed name from it and writes back
    // the name to keep.
    window_->lvFolders->OnEdited(window_->lvFolders, one, text);
    EXPECT_EQ(text, row.kept);
    std::vector<String> boxes = BoxTexts();
    if (row.refused)
      EXPECT_EQ(boxes, (std::vector<String>{
                           u"A folder or file name cannot contain characters like \\\"/|:*?<>"}));
    else
      EXPECT_TRUE(boxes.empty());
  }
  // Only the accepted name reached the writer, and the entry kept its place.
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"docs", u"new.txt", u"two.txt"}));

  // A folder renamed in the list renames its node too.
  String folder = u"papers";
  window_->lvFolders->OnEdited(window_->lvFolders, EntryNamed(u"docs"), folder);
  EXPECT_NE(NodeNamed(u"papers"), nullptr);

  // The root node stands for the disc, so renaming it sets the volume label.
  TTreeNode* root = window_->tvFolders->Items()->GetFirstNode();
  String label = u"ABCDEFGHIJKLMNOPQRST";
  window_->tvFolders->OnEdited(window_->tvFolders, root, label);
  // The 20 letters typed are cut to the first 15, A to O, in the tree and in the writer alike.
  EXPECT_EQ(label, u"ABCDEFGHIJKLMNO");
  EXPECT_EQ(Label(), u"ABCDEFGHIJKLMNO");
}

TEST_F(MainEditingTest, DeletingEntriesFoldersAndEverything) {
  Compile();
  // A selected folder entry goes with its node.
  window_->lvFolders->ClearSelection();
  EntryNamed(u"docs")->SetSelected(true);
  EntryNamed(u"two.txt")->SetSelected(true);
  window_->acDelete->Execute();
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt"}));
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"one.txt"}));
  // Only the root is left, so the node of docs went along with its list entry.
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc"}));

  // "Delete Folder" on the root does nothing; on a folder it selects the parent.
  window_->tvFolders->SetSelected(window_->tvFolders->Items()->GetFirstNode());
  window_->acDeleteNode->Execute();
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt"}));
  // In mode 1 the next action would make no folder, and there would be nothing to delete.
  window_->mode = 3;
  window_->acCreate->Execute();
  window_->tvFolders->SetSelected(NodeNamed(u"My New Folder"));
  window_->acDeleteNode->Execute();
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt"}));
  // The deleted node was the selected one, so the selection has to move to a node that still
  // exists.
  EXPECT_EQ(window_->tvFolders->Selected(), window_->tvFolders->Items()->GetFirstNode());

  // "Delete All" asks; No keeps everything.
  answers_ = {7};
  window_->acClear->Execute();
  EXPECT_EQ(BoxTexts(),
            (std::vector<String>{u"Are you sure want to delete all files and folders?"}));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt"}));
  // 6 is the system's code for Yes, as 7 above is for No.
  answers_ = {6};
  window_->acClear->Execute();
  EXPECT_TRUE(WriterNames().empty());
  EXPECT_TRUE(ListCaptions().empty());
  // With nothing left to delete the action turns itself off, and the hint for adding files comes
  // back.
  EXPECT_FALSE(window_->acClear->Enabled());
  EXPECT_TRUE(window_->pnlAddHint->Visible());
}

TEST_F(MainEditingTest, KeysOfTheViews) {
  Compile();
  // Keys go to the control with the focus, so the list must have it before any are injected.
  window_->lvFolders->SetFocus();
  InjectKey('A', {ssCtrl});
  Tick();
  // All of docs, one.txt and two.txt.
  EXPECT_EQ(window_->lvFolders->SelCount(), 3);
  EXPECT_TRUE(window_->acDelete->Enabled());
  // Delete in the list deletes the selection.
  window_->lvFolders->ClearSelection();
  EntryNamed(u"two.txt")->SetSelected(true);
  window_->lvFolders->SetFocus();
  InjectKey(VK_DELETE);
  Tick();
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"docs", u"one.txt"}));
  // F7 makes a folder.
  InjectKey(VK_F7);
  Tick();
  // Two entries were left after the deletion, and F7 adds the third.
  EXPECT_EQ(WriterNames().size(), 3u);
}

TEST_F(MainEditingTest, AClickUnderTheAddHintStartsNothing) {
  TfrmMainB* window = Open(1);
  ASSERT_TRUE(window->pnlAddHint->Visible());
  // The hint's bounds are in its parent's coordinates, so the point goes through the screen to the
  // list's. It lies 20 pixels left of the hint, outside it but still on the list.
  const TRect hint = window->pnlAddHint->BoundsRect();
  // A point of the list beside the hint.
  const TPoint at = window->lvFolders->ScreenToClient(
      window->pnlAddHint->Parent()->ClientToScreen({hint.Left - 20, hint.Top + 10}));
  int downs = 0;
  // Replaces the window's own handler with a counter, so a press that gets through shows up as a
  // number and starts nothing else.
  window->lvFolders->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  InjectMouse(window->lvFolders, TestMouse::Down, at.X, at.Y);
  EXPECT_EQ(downs, 0);
  // Without capture the list has not begun a press that later moves could continue.
  EXPECT_FALSE(window->lvFolders->MouseCapture());
  InjectMouse(window->lvFolders, TestMouse::Up, at.X, at.Y);
  // The same point with the hint hidden is the counter-check: the press now arrives, so it was the
  // hint that held it back and not a badly chosen point.
  window->pnlAddHint->SetVisible(false);
  InjectMouse(window->lvFolders, TestMouse::Down, at.X, at.Y);
  InjectMouse(window->lvFolders, TestMouse::Up, at.X, at.Y);
  EXPECT_EQ(downs, 1);
}

TEST_F(MainEditingTest, ArrangeByNameKeepsTheSessionsFoldersFirst) {
  ScopedWriterFake<SessionWriter> fake;
  // Both groups are made out of order, old2 before old1 and b before A, so any sorting shows.
  for (const char* name : {"old2/x.txt", "old1/x.txt", "b/x.txt", "A/x.txt"}) Make(name);
  TStringList folders;
  for (const char* name : {"old2", "old1", "b", "A"}) folders.Add(MakeFolder(name));
  Open(1);
  window_->AddFoldersAndFiles(nullptr, &folders, nullptr);
  window_->tvFolders->SetSelected(nullptr);
  window_->Name1Click(window_->Name1);  // no node: nothing
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"old2", u"old1", u"b", u"A"}));
  window_->tvFolders->SetSelected(window_->tvFolders->Items()->GetFirstNode());
  window_->Name1Click(window_->Name1);
  // The session's folders keep their order, old2 before old1, and only the new ones are sorted,
  // into A and b.
  const std::vector<String> order = {u"My Disc", u"old2", u"old1", u"A", u"b"};
  EXPECT_EQ(TreeTexts(), order);
  // The list orders an imported session's entries by name too.
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"old1", u"old2", u"A", u"b"}));
  EXPECT_EQ(window_->sortMode, 4);
}

TEST_F(MainEditingTest, TheThirdColumnSortsByDateAndADatelessEntryStaysWhereItWas) {
  // The second argument is the size, chosen so that name, size and date each give a different
  // order: sizes are late 1, mid 2, gone 150, early 300.
  const String late = Make("late.txt", 1), early = Make("early.txt", 300), mid = Make("mid.txt", 2);
  const String gone = Make("gone.txt", 150);
  // Sets a file's modification time to midnight UTC on the given day of January 2024.
  const auto stamp = [](const String& file, int day) {
    const std::chrono::sys_seconds when = std::chrono::sys_days{std::chrono::year{2024} / 1 / day};
    std::filesystem::last_write_time(StringToUtf8(file), std::chrono::file_clock::from_sys(when));
  };
  stamp(late, 20);
  stamp(early, 2);
  stamp(mid, 10);
  TStringList files;
  for (const String& file : {late, early, mid, gone}) files.Add(file);
  Open(1);
  window_->AddFoldersAndFiles(&files, nullptr, nullptr);
  // Its source gone, the entry has no date.
  std::filesystem::remove(StringToUtf8(gone));
  // The list is filled again because the file was still there when the entry was added.
  window_->FillFileList();
  ASSERT_EQ(EntryNamed(u"gone.txt")->SubItems()->Strings(1), u"");
  const struct {
    int column;
    std::vector<String> order;
  } cases[] = {
      {2, {u"early.txt", u"mid.txt", u"late.txt", u"gone.txt"}},
      {1, {u"late.txt", u"mid.txt", u"gone.txt", u"early.txt"}},
      {0, {u"early.txt", u"gone.txt", u"late.txt", u"mid.txt"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.column);
    window_->lvFoldersColumnClick(window_->lvFolders,
                                  window_->lvFolders->Columns()->Items(row.column));
    EXPECT_EQ(ListCaptions(), row.order);
  }
  EXPECT_EQ(window_->sortMode, 4);
}

TEST_F(MainEditingTest, ViewsHintsEscapeAndTheFrame) {
  TfrmMainB* window = Open(1);
  window->Details1Click(window->Details1);
  EXPECT_EQ(window->lvFolders->ViewStyle(), vsReport);
  window->Details1Click(window->List1);
  EXPECT_EQ(window->lvFolders->ViewStyle(), vsList);
  EXPECT_FALSE(window->Icons1->Visible());
  window->Close();
  Tick();
  // Closing stores the view chosen last; the list view is kept as 1.
  EXPECT_EQ(MyRegistry(BrennorKey, HKEY_CURRENT_USER).ReadInteger(u"View", -1), 1);

  THintInfo info;
  String hint = u"x";
  bool show = true;
  window->ApplicationEvents1->OnShowHint(hint, show, info);
  EXPECT_EQ(info.HideTimeout, 9000);

  frmSource->Show();
  window->Show();
  // A variable, because the handler takes the key by reference.
  char16_t escape = 27;
  window->OnKeyPress(window, escape);
  // The main window gets the key, yet it is the source window that closes.
  EXPECT_FALSE(frmSource->Visible());

  window->imgResize->SetTag(1);
  window->imgResize->SetVisible(true);
  // The handlers are called directly, so the window only does its own part: it hides the resize
  // grip and notes the state, and Restore undoes both.
  window->spDynamicSkinForm1->OnMaximize(window->spDynamicSkinForm1);
  EXPECT_FALSE(window->imgResize->Visible());
  EXPECT_TRUE(window->sizableMaximized);
  window->spDynamicSkinForm1->OnRestore(window->spDynamicSkinForm1);
  EXPECT_TRUE(window->imgResize->Visible());
  EXPECT_FALSE(window->sizableMaximized);

  int minimized = 0;
  // The handler refers to a local variable, so it has to be removed again before the test returns.
  Application->OnMinimize = [&](TObject*) { ++minimized; };
  window->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(minimized, 1);
  Application->OnMinimize = nullptr;
  // Application is shared by the whole program, so it must not stay minimized for the tests that
  // follow.
  Application->Restore();
}

}  // namespace
