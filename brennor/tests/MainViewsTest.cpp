/*
 * Drives the folder tree and the file list of the task window and compares them with the writer's
 * item tree, which both views mirror. Most tests build files on disk, open a task, drop the files
 * and then read captions, sub-items, icons or colours. Writer fakes are put in place before Open,
 * so that the window's writer goes through them; they count reads, or post a message in the middle
 * of a walk. The list keeps its data in the object slots of each entry's sub-items: size, writer
 * ID, type, session mark and date, and the sort and colour tests rely on that layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <utility>

#include "brennor/WriterItems.h"
#include "brennor/tests/CompilationTesting.h"
#include "platform/shell/ShellApi.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/Messages.h"
#include "platform/win/Threads.h"

namespace {

// Most object slots of a list entry hold a plain integer cast to a pointer. It is cast back here
// and must not be dereferenced; slot 4 is the exception and holds a real date object or null.
long long Number(TObject* Object) {
  return static_cast<long long>(reinterpret_cast<intptr_t>(Object));
}

// With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the attributes alone, so the file
// need not exist and a made-up name such as x.png will do.
int SmallIcon(const String& Name, DWORD Attributes) {
  SHFILEINFOW info{};
  SHGetFileInfoW(Name.c_str(), Attributes, &info, sizeof info,
                 SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  return info.iIcon;
}

// Counts the writer's steps into an item's children: each is one read of a level.
int childReads = 0;
// The count is never reset, so a test takes its value before a step and compares afterwards.
class CountingWriter : public WriterFake<CountingWriter> {
 public:
  HRESULT ItemMoveToChild() override {
    ++childReads;
    return real_->ItemMoveToChild();
  }
};

// The next step of a walk posts one message: the walk's pump then runs its handler, as it runs a
// media change that rebuilds the views in the middle of a walk.
constexpr UINT kRebuildNow = WM_APP + 7;
// Arms a single post. A test that finds it false again knows that the walk really reached
// ItemMoveToNext.
bool postOnNextStep = false;
class PostingWriter : public WriterFake<PostingWriter> {
 public:
  // The flag is cleared before posting, so the rebuild's own walk through this same method does
  // not post again.
  HRESULT ItemMoveToNext() override {
    if (std::exchange(postOnNextStep, false))
      PostThreadMessageW(GetCurrentThreadId(), kRebuildNow, 0, 0);
    return real_->ItemMoveToNext();
  }
};

class MainViewsTest : public CompilationTest {
 protected:
  // top/ with a.txt, big.bin (1 MiB) and sub/ (c.dat 1.5 MiB, deeper/d.txt); note.txt beside it.
  void MakeTree() {
    Make("top/a.txt", 100);
    Make("top/big.bin", 1048576);
    Make("top/sub/c.dat", 1572864);
    Make("top/sub/deeper/d.txt", 0);
    // Adding a file changes the modification time of its folder, so folders come after their
    // files, the deepest first. The date column is checked for sub as well as for the files.
    MakeFolder("top/sub/deeper");
    MakeFolder("top/sub");
    top_ = MakeFolder("top");
    note_ = Make("note.txt", 2048);
  }
  String top_, note_;
};

TEST_F(MainViewsTest, ADroppedTreeIsMirroredFolderByFolder) {
  MakeTree();
  TfrmMainB* window = Open(1);
  EXPECT_TRUE(window->pnlAddHint->Visible());
  Drop(window->lvFolders, {top_, note_});
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_FALSE(window->pnlAddHint->Visible());
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"top", u"note.txt"}));
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc", u"top"}));
  EXPECT_TRUE(window->acClear->Enabled());

  window->tvFolders->SetSelected(NodeNamed(u"top"));
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"a.txt", u"big.bin", u"sub"}));
  // Sizes turn to MB only above 1 MiB: 1048576 bytes still reads 1024.00 KB, while 1572864 /
  // 1048576 gives 1.50 MB. The size of sub is the sum of its tree, 1572864 for c.dat plus 0 for
  // d.txt.
  const struct {
    const char16_t* name;
    const char16_t* size;
    long long bytes;
    long long type;
    const char* source;
  } rows[] = {
      {u"a.txt", u"0.10 KB", 100, 0, "top/a.txt"},
      {u"big.bin", u"1024.00 KB", 1048576, 0, "top/big.bin"},
      {u"sub", u"1.50 MB", 1572864, 1, "top/sub"},
  };
  IDataWriter3* dw = window->writer->DefaultInterface();
  for (const auto& row : rows) {
    SCOPED_TRACE(StringToUtf8(row.name));
    TListItem* entry = EntryNamed(row.name);
    ASSERT_NE(entry, nullptr);
    TStrings* sub = entry->SubItems();
    ASSERT_EQ(sub->Count(), 6);
    EXPECT_EQ(sub->Strings(0), row.size);
    EXPECT_EQ(Number(sub->Objects(0)), row.bytes);
    EXPECT_EQ(sub->Strings(1), u"05.03.2024 14:07");
    ASSERT_NE(sub->Objects(4), nullptr);
    // Slot 1 holds the writer's item ID: moving the writer there must land on the item with the
    // row's name.
    dw->ItemMoveToID(static_cast<LONG>(Number(sub->Objects(1))));
    EXPECT_EQ(NameOf(dw), row.name);
    EXPECT_EQ(Number(sub->Objects(2)), row.type);
    EXPECT_EQ(Number(sub->Objects(3)), 0);
    EXPECT_EQ(sub->Strings(5), Utf8ToString(Source(row.source).string()));
    EXPECT_EQ(entry->ImageIndex(),
              SmallIcon(row.name, row.type ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL));
  }

  window->acExpandAll->Execute();
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc", u"top", u"sub", u"deeper"}));
}

TEST_F(MainViewsTest, AViewRebuildInTheMiddleOfAWalkMisleadsNeitherTheWalkNorTheTree) {
  ScopedWriterFake<PostingWriter> fake;
  TfrmMainB* window = Open(1);
  Drop(window->lvFolders, {Make("one.txt"), Make("two.txt"), Make("three.txt")});
  // The handler looks up window_ on every message, so it also serves the second window opened
  // below.
  Application->OnMessage = [this](MSG& Msg, bool& Handled) {
    if (Msg.message != kRebuildNow) return;
    window_->RebuildViews();
    Handled = true;
  };
  IDataWriter3* dw = window->writer->DefaultInterface();
  dw->ItemMoveToRoot();
  postOnNextStep = true;
  // The compilation holds three files and no folder, so the answer is false even with a rebuild
  // between two steps. The writer's cursor must also be back at the root, ID 0, where the walk
  // began.
  EXPECT_FALSE(window->HasFolderChildren());
  EXPECT_FALSE(postOnNextStep);
  EXPECT_EQ(CurrentID(dw), 0);

  // Folders only: the rebuild frees the node the interrupted fill was adding to.
  window_.reset();
  Open(1);
  window = window_.get();
  Drop(window->lvFolders, {MakeFolder("f1"), MakeFolder("f2"), MakeFolder("f3")});
  postOnNextStep = true;
  // The node passed in is gone by the time the walk resumes. Each folder must still appear exactly
  // once, neither lost nor added a second time by the interrupted fill.
  window->LoadNodeChildren(window->tvFolders->Items()->GetFirstNode());
  EXPECT_FALSE(postOnNextStep);
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc", u"f1", u"f2", u"f3"}));
  // The handler captures this fixture, and Application outlives it.
  Application->OnMessage = nullptr;
}

TEST_F(MainViewsTest, AFolderIsReadOnItsFirstExpansionOnly) {
  ScopedWriterFake<CountingWriter> fake;
  MakeTree();
  TfrmMainB* window = Open(1);
  Drop(window->lvFolders, {top_});
  TTreeNode* top = NodeNamed(u"top");
  ASSERT_NE(top, nullptr);
  // The node can be expanded before its children are loaded: it reports children while its count
  // is still 0.
  EXPECT_TRUE(top->HasChildren());
  EXPECT_EQ(top->Count(), 0);
  int reads = childReads;
  top->Expand(false);
  EXPECT_GT(childReads, reads);
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc", u"top", u"sub"}));

  window->acExpandAll->Execute();
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc", u"top", u"sub", u"deeper"}));
  window->acCollapseAll->Execute();
  EXPECT_FALSE(top->Expanded());
  // Both folders have been loaded by now, so opening them again must leave the count as it is.
  reads = childReads;
  top->Expand(false);
  NodeNamed(u"sub")->Expand(false);
  EXPECT_EQ(childReads, reads);
}

TEST_F(MainViewsTest, LevelUpBackspaceAndEnterMoveThroughTheFolders) {
  MakeTree();
  TfrmMainB* window = Open(1);
  Drop(window->lvFolders, {top_});
  EXPECT_FALSE(window->acUpDisc->Enabled());  // the root is selected

  window->lvFolders->SetFocus();
  window->lvFolders->SetSelected(EntryNamed(u"top"));
  // The key goes through the message queue, so Tick has to run before the selection is checked.
  InjectKey(VK_RETURN);
  Tick();
  EXPECT_EQ(window->tvFolders->Selected(), NodeNamed(u"top"));
  EXPECT_TRUE(window->acUpDisc->Enabled());
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"a.txt", u"big.bin", u"sub"}));

  // A folder whose node is not loaded yet: its parent is expanded first.
  window->lvFolders->SetFocus();
  window->lvFolders->SetSelected(EntryNamed(u"sub"));
  InjectKey(VK_RETURN);
  Tick();
  ASSERT_NE(window->tvFolders->Selected(), nullptr);
  EXPECT_EQ(window->tvFolders->Selected()->Text(), u"sub");

  window->lvFolders->SetFocus();
  InjectKey(VK_BACK);
  Tick();
  EXPECT_EQ(window->tvFolders->Selected(), NodeNamed(u"top"));
  window->acUpDisc->Execute();
  EXPECT_EQ(window->tvFolders->Selected(), window->tvFolders->Items()->GetFirstNode());
  EXPECT_FALSE(window->acUpDisc->Enabled());

  // A file entry opens nothing: every entry is selected.
  window->tvFolders->SetSelected(NodeNamed(u"top"));
  window->lvFolders->SetSelected(EntryNamed(u"a.txt"));
  window->lvFoldersDblClick(window->lvFolders);
  EXPECT_EQ(window->lvFolders->SelCount(), 3);
  EXPECT_EQ(window->tvFolders->Selected(), NodeNamed(u"top"));
}

TEST_F(MainViewsTest, ARenamedFileTakesItsNewExtensionsIconAndAMadeFolderTheFolderIcon) {
  const String file = Make("photo.txt", 10);
  TfrmMainB* window = Open(1);
  Drop(window->lvFolders, {file});
  IDataWriter3* dw = window->writer->DefaultInterface();
  const LONG id = static_cast<LONG>(Number(EntryNamed(u"photo.txt")->SubItems()->Objects(1)));
  dw->ItemRename(id, Bstr(u"photo.png").Get());
  window->WaitWriterOperation();
  // The new folder is made at the writer's cursor, so the cursor goes to the root first.
  dw->ItemMoveToRoot();
  dw->ItemCreateFolder(Bstr(u"My New Folder").Get());
  window->WaitWriterOperation();
  // The rename and the new folder went straight to the writer, so the views are rebuilt before
  // entries are looked up.
  window->RebuildViews();

  TListItem* renamed = EntryNamed(u"photo.png");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->ImageIndex(), SmallIcon(u"x.png", FILE_ATTRIBUTE_NORMAL));
  // Guards the check above: if both extensions shared one icon, that check would pass without the
  // icon having changed.
  EXPECT_NE(renamed->ImageIndex(), SmallIcon(u"x.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(renamed->SubItems()->Strings(1), u"");
  EXPECT_EQ(renamed->SubItems()->Objects(4), nullptr);
  TListItem* made = EntryNamed(u"My New Folder");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ImageIndex(), SmallIcon(u"folder", FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(TreeTexts(), (std::vector<String>{u"My Disc", u"My New Folder"}));
}

TEST_F(MainViewsTest, TheAddHintShowsOnlyOverAnEmptyCompilationOutsideTheImageFromDiscTasks) {
  const String file = Make("one.txt");
  TfrmMainB* window = Open(1);
  EXPECT_TRUE(window->pnlAddHint->Visible());
  // The hint covers the empty list, so it has to accept drops itself.
  Drop(window->pnlAddHint, {file});
  EXPECT_EQ(ListCaptions(), (std::vector<String>{u"one.txt"}));
  EXPECT_FALSE(window->pnlAddHint->Visible());
  for (TaskNumber task : {23, 24, 34}) {
    SCOPED_TRACE(task);
    Open(task);
    EXPECT_TRUE(ListCaptions().empty());
    EXPECT_FALSE(window->pnlAddHint->Visible());
    Drop(window->lvFolders, {file});  // these tasks take no drop
    EXPECT_TRUE(ListCaptions().empty());
  }
}

TEST_F(MainViewsTest, SessionItemsAreBlueInTheDataPanelAndForeignContentIsSilver) {
  ScopedWriterFake<SessionWriter> fake;
  const String old = Make("oldfolder/x.txt");
  MakeFolder("oldfolder");
  const String mine = Make("mine.txt");
  TfrmMainB* window = Open(1);
  Drop(window->lvFolders, {Utf8ToString(Source("oldfolder").string()), mine});
  TListItem* session = EntryNamed(u"oldfolder");
  TListItem* own = EntryNamed(u"mine.txt");
  ASSERT_TRUE(session && own);
  // Slot 3 marks items that come from an earlier session; these have no source path, hence the
  // empty last column.
  EXPECT_EQ(Number(session->SubItems()->Objects(3)), 1);
  EXPECT_EQ(session->SubItems()->Strings(5), u"");
  EXPECT_EQ(Number(own->SubItems()->Objects(3)), 0);
  TTreeNode* sessionNode = NodeNamed(u"oldfolder");
  ASSERT_NE(sessionNode, nullptr);
  TTreeNode* root = window->tvFolders->Items()->GetFirstNode();

  // Calls the draw handler directly and reads the colour it leaves on the canvas font, so nothing
  // has to be painted.
  const auto listColor = [&](TListItem* item) {
    bool draw = true;
    window->lvFolders->OnCustomDrawItem(window->lvFolders, item, {}, draw);
    return window->lvFolders->Canvas()->Font()->Color();
  };
  // The node's colour, or green when the handler leaves the view's own.
  const auto treeColor = [&](TTreeNode* node) {
    bool draw = true;
    // Green is set before each call, so a colour left by the previous node cannot pass for this
    // one's.
    window->tvFolders->Canvas()->Font()->SetColor(clGreen);
    window->tvFolders->OnCustomDrawItem(window->tvFolders, node, {}, draw);
    return window->tvFolders->Canvas()->Font()->Color();
  };
  const TColor plainList = window->lvFolders->Font()->Color();
  const TColor plainTree = clGreen;
  // Blue needs both mode 3 and content that is not foreign. Foreign content turns the window's own
  // items silver too, in the list and in the tree.
  const struct {
    int mode;
    bool foreign;
    TColor sessionColor, ownListColor, ownTreeColor;
  } cases[] = {
      {3, false, clBlue, plainList, plainTree},
      {2, false, clSilver, plainList, plainTree},
      {4, false, clSilver, plainList, plainTree},
      {3, true, clSilver, clSilver, clSilver},
  };
  for (const auto& row : cases) {
    // The trace number joins mode and flag: 31 is mode 3 with foreign content.
    SCOPED_TRACE(row.mode * 10 + row.foreign);
    window->mode = row.mode;
    window->foreignContent = row.foreign;
    EXPECT_EQ(listColor(session), row.sessionColor);
    EXPECT_EQ(listColor(own), row.ownListColor);
    EXPECT_EQ(treeColor(root), row.ownTreeColor);
    // A session node is drawn by its origin, whatever the content.
    EXPECT_EQ(treeColor(sessionNode), row.mode == 3 ? clBlue : clSilver);
  }
  window->mode = 3;
  window->foreignContent = false;
}

TEST_F(MainViewsTest, TheRootNodeCarriesTheMainIconTwentyPixelsLeftOfItsText) {
  TfrmMainB* window = Open(1);
  TTreeNode* root = window->tvFolders->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  // The icon over white and over black: the pixels that agree are its opaque ones.
  const auto icon = [&](TColor background) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(16, 16);
    picture->Canvas()->Brush()->SetColor(background);
    picture->Canvas()->FillRect(TRect(0, 0, 16, 16));
    window->m_ImageListAdd->Draw(picture->Canvas(), 0, 0, 0);
    return picture;
  };
  const auto overWhite = icon(clWhite), overBlack = icon(clBlack);
  std::unique_ptr<TBitmap> grab(GrabControl(window->tvFolders));
  const TRect text = root->DisplayRect(true);
  // The icon is centred on the text's height: a text 18 pixels high puts it (18 - 16) / 2 = 1
  // pixel below the top.
  const TPoint at(text.Left - 20, text.Top + (text.Height() - 16) / 2);
  int opaque = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const TColor pixel = overWhite->Canvas()->Pixels(x, y);
      // A pixel that differs between the two backgrounds lets them show through, so the tree's own
      // background would change it as well.
      if (pixel != overBlack->Canvas()->Pixels(x, y)) continue;
      ++opaque;
      EXPECT_EQ(grab->Canvas()->Pixels(at.X + x, at.Y + y), pixel) << x << "," << y;
    }
  }
  // Without enough opaque pixels the loop would compare next to nothing and pass; more than a
  // quarter of the 256 must count.
  EXPECT_GT(opaque, 64);
}

TEST_F(MainViewsTest, TheListSortsFoldersFirstThenSessionItemsThenByTheChosenKey) {
  TfrmMainB* window = Open(1);
  TCustomListView* list = window->lvFolders;
  // Entries as the builder makes them: size, id, type, session mark, date.
  const auto entry = [&](const String& name, long long size, int type, int session, double date,
                         int icon) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(name);
    item->SetImageIndex(icon);
    TStrings* sub = item->SubItems();
    sub->AddObject(u"", reinterpret_cast<TObject*>(static_cast<intptr_t>(size)));
    sub->AddObject(u"", nullptr);
    sub->AddObject(u"", reinterpret_cast<TObject*>(static_cast<intptr_t>(type)));
    sub->AddObject(u"", reinterpret_cast<TObject*>(static_cast<intptr_t>(session)));
    // An entry without a date keeps null in this slot, as the builder leaves it.
    sub->AddObject(u"", date > 0 ? new TDateValue(date) : nullptr);
    sub->Add(u"");
    return item;
  };
  TListItem* fileA = entry(u"a", 10, 0, 0, 100, 5);
  TListItem* fileB = entry(u"B", 20, 0, 0, 200, 3);
  TListItem* folder = entry(u"z", 0, 1, 0, 50, 1);
  TListItem* sessionFile = entry(u"y", 99, 0, 1, 0, 9);
  TListItem* dateless = entry(u"c", 5, 0, 0, 0, 5);
  // Has no sub-items at all; the comparison must give 0 for it instead of reading slots that are
  // not there.
  TListItem* shortItem = list->Items()->Add();
  // Folder and session rank come before the key: y precedes a in mode 1 because it is a session
  // item. Mode 0 ignores case, since by character code B would precede a. Mode 2 goes by icon
  // index, so 5 against 3 gives 1 and 5 against 5 gives 0. Mode 3 goes by date, 100 before 200,
  // and a missing date gives 0. Mode 4 leaves a and B equal.
  const struct {
    int sortMode;
    TListItem* first;
    TListItem* second;
    int expected;
  } cases[] = {
      {0, fileB, folder, 1},      {0, folder, fileA, -1},   {1, sessionFile, fileA, -1},
      {1, fileA, sessionFile, 1}, {0, fileA, fileB, -1},    {1, fileA, fileB, -1},
      {1, fileB, fileA, 1},       {2, fileA, fileB, 1},     {2, fileA, dateless, 0},
      {3, fileA, fileB, -1},      {3, fileB, fileA, 1},     {3, fileA, dateless, 0},
      {4, fileA, fileB, 0},       {0, shortItem, fileA, 0},
  };
  for (const auto& row : cases) {
    // For entries in the order they were added, 310 means mode 3 with B first and a second.
    SCOPED_TRACE(row.sortMode * 100 + row.first->Index() * 10 + row.second->Index());
    window->sortMode = row.sortMode;
    int result = 0;
    window->lvFoldersCompare(list, row.first, row.second, 0, result);
    // Only the sign of the result counts, so the handler may return any positive or negative
    // number.
    EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, row.expected);
  }
  window->sortMode = 4;
}

}  // namespace
