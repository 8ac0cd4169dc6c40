// Folder watching of the shell browsers on real inotify in temporary folders, with the
// messenger's timer on a test clock; every row runs for each browser. Waits are bounded only to
// stop a hang.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "kyt-media/Kytfileviewer.h"
#include "kyt-media/ShellItems.h"
#include "kyt-media/Spkytfileviewer.h"
#include "kyt-media/Zorbfileexplorer.h"
#include "kyt-media/tests/ThumbReaderFakes.h"
#include "platform/shell/DeviceEvents.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Clock.h"
#include "platform/win/DeviceBroadcasts.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// How a test reaches each browser's tree, list and new-folder command.
template <class Browser>
struct Parts;

template <>
struct Parts<TspKytFileViewer> {
  static TTreeNode* Root(TspKytFileViewer* b) { return b->FolderTree->Items()->GetFirstNode(); }
  static TTreeNode* SelectedNode(TspKytFileViewer* b) { return b->FolderTree->Selected(); }
  // Gives caption and selection together in list order, so one reading serves both the row and the
  // selection checks.
  static std::vector<std::pair<std::string, bool>> Rows(TspKytFileViewer* b) {
    std::vector<std::pair<std::string, bool>> rows;
    for (int i = 0; i < b->FileList->Items()->Count(); ++i) {
      TListItem* item = b->FileList->Items()->Item(i);
      rows.emplace_back(StringToUtf8(item->Caption()), item->Selected());
    }
    return rows;
  }
  static void SelectOnly(TspKytFileViewer* b, int row) {
    // Selecting an item need not deselect the others, so the selection is emptied first.
    b->FileList->ClearSelection();
    b->FileList->Items()->Item(row)->SetSelected(true);
  }
  static bool Editing(TspKytFileViewer* b) { return b->FileList->IsEditing(); }
  // Goes through the button, so the test takes the user's path to the command.
  static void NewFolder(TspKytFileViewer* b) { b->NewFolderButton->Click(); }
};

// The Kyt browsers' list is a TKytListView.
struct KytListParts {
  // A template on the browser, so the viewer and the explorer share it; all it needs of them is
  // ListView().
  template <class Browser>
  static std::vector<std::pair<std::string, bool>> Rows(Browser* b) {
    std::vector<std::pair<std::string, bool>> rows;
    TKytListItems* items = b->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i)
      rows.emplace_back(StringToUtf8(items->GetItem(i)->Caption()), items->GetItem(i)->Selected());
    return rows;
  }
  template <class Browser>
  static void SelectOnly(Browser* b, int row) {
    TKytListItems* items = b->ListView()->Items();
    // Writes every item's state, which deselects the others in the same pass.
    for (int i = 0; i < items->Count(); ++i) items->GetItem(i)->SetSelected(i == row);
  }
  template <class Browser>
  static bool Editing(Browser* b) {
    return b->ListView()->IsEditing();
  }
};

template <>
struct Parts<TKytFileViewer> : KytListParts {
  static TKytTreeNode* Root(TKytFileViewer* b) { return b->FolderTree()->Items()->GetFirstNode(); }
  static TKytTreeNode* SelectedNode(TKytFileViewer* b) { return b->FolderTree()->GetSelected(); }
  // Calls the button's handler directly, with the browser as the sender.
  static void NewFolder(TKytFileViewer* b) { b->BtnNewFolderClick(b); }
};

template <>
struct Parts<TZorbFileExplorer> : KytListParts {
  static TKytTreeNode* Root(TZorbFileExplorer* b) { return b->GetDesktopNode(); }
  static TKytTreeNode* SelectedNode(TZorbFileExplorer* b) { return b->TreeView()->GetSelected(); }
  static void NewFolder(TZorbFileExplorer* b) { b->NewFolder(u""); }
};

// Serves the GUI thread's messages until `done` holds; false after 10 s.
bool PumpUntil(const std::function<bool()>& done) {
  // Real time, unlike the fixture's clock: the watcher threads and inotify do not run on the test
  // clock, so waiting for them must not depend on it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    // The condition is tested before the limit, so one that already holds returns true without
    // serving a message.
    if (std::chrono::steady_clock::now() > limit) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Looks among the direct children for the first with this text. A null node gives null, so calls
// can be nested to walk down a path, as in Child(Child(root, "Home"), "m").
template <class Node>
Node* Child(Node* node, const std::string& text) {
  for (Node* n = node ? node->getFirstChild() : nullptr; n; n = n->getNextSibling()) {
    if (StringToUtf8(n->Text()) == text) return n;
  }
  return nullptr;
}

// Lists the direct children in tree order. The node itself must not be null, unlike in Child.
template <class Node>
std::vector<std::string> Children(Node* node) {
  std::vector<std::string> texts;
  for (Node* n = node->getFirstChild(); n; n = n->getNextSibling())
    texts.push_back(StringToUtf8(n->Text()));
  return texts;
}

// Counts the change reports of the watchers whose ids are in `ids`, as the browser receives them.
class ReportCounter {
 public:
  ReportCounter(TControl* browser, std::vector<LPARAM> ids) : browser_(browser) {
    // The ids are copied into the hook, so watchers may be freed while it counts. The hook holds a
    // pointer to this object, which is why the destructor takes it out.
    hook_ = AddMessageHook(browser, [this, ids](TMessage& message) {
      if (message.Msg == MSG_FOLDER_WATCHER && message.WParam == FOLDER_CHANGED &&
          std::find(ids.begin(), ids.end(), message.LParam) != ids.end())
        ++count;
      // False lets the message go on to the browser, so counting does not change what the browser
      // does with it.
      return false;
    });
  }
  ~ReportCounter() { RemoveMessageHook(browser_, hook_); }
  int count = 0;

 private:
  TControl* browser_;
  int hook_;
};

template <class Browser>
class FolderWatching : public ShellFixture {
 protected:
  using P = Parts<Browser>;
  // Builds the tree the tests share: home/m with the folders A, holding B, and C, and the file
  // song.mp3.
  void SetUp() override {
    ShellFixture::SetUp();
    // The static belongs to one instantiation of the template, so the classes are registered once
    // for each browser type and not for each test.
    static const bool registered = SUCCEEDED(RegisterShellClasses());
    ASSERT_TRUE(registered);
    MakeFolder("home/m/A/B");
    MakeFolder("home/m/C");
    std::ofstream(Native("home/m/song.mp3")) << "x";
    SetClock(&clock);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 600, 400);
  }
  void TearDown() override {
    // Destroying the form destroys the browsers it owns, and with them their timers and watcher
    // threads, while the test clock and the folders are still there.
    form.reset();
    SetClock(nullptr);
    ShellFixture::TearDown();
  }
  Browser* Make() {
    auto* browser = new Browser(form.get());
    browser->SetBounds(0, 0, 600, 300);
    browser->SetParent(form.get());
    form->Show();
    // The window has to exist, since watchers report by message to a handle. The form owns the
    // browser; a test that makes several deletes each one itself.
    browser->HandleNeeded();
    return browser;
  }
  // Every watcher of the browser has its handle open (or has ended).
  static bool Armed(Browser* browser) {
    // A finished watcher counts as ready. One whose folder cannot be watched never gets to
    // Watching, and waiting for that alone would run into the time limit.
    const auto ready = [](TKytFolderWatcher* w) { return w->Watching() || w->Finished(); };
    for (const auto& w : browser->TreeWatchers()) {
      if (!ready(w.get())) return false;
    }
    // A browser without a list watcher has nothing more to wait for.
    return browser->FolderWatcher() == nullptr || ready(browser->FolderWatcher());
  }
  static std::vector<std::string> Rows(Browser* browser) {
    std::vector<std::string> rows;
    for (const auto& [caption, selected] : P::Rows(browser)) rows.push_back(caption);
    return rows;
  }
  static std::vector<std::string> Selected(Browser* browser) {
    std::vector<std::string> rows;
    for (const auto& [caption, selected] : P::Rows(browser)) {
      if (selected) rows.push_back(caption);
    }
    return rows;
  }
  // Finds the watcher of an expanded node by its exact path, or null. The browser keeps ownership
  // and may free it at a later batch, so tests that need it afterwards keep its id.
  static TKytFolderWatcher* TreeWatcherOf(Browser* browser, const String& path) {
    for (const auto& watcher : browser->TreeWatchers()) {
      if (watcher->WatchPath() == path) return watcher.get();
    }
    return nullptr;
  }
  // Counts the listings that meet `file` as a new file: each offers its new files to OnAddition
  // (a browser that relists in place offers no other).
  static void CountListings(Browser* browser, int& listings, const char16_t* file) {
    browser->OnAddition = [&listings, file](TObject*, const String& name, bool&) {
      if (name.ends_with(file)) ++listings;
    };
  }
  // Two ticks: a batch waits one more for a report that came while it waited.
  void RunBatches() {
    // Ten steps of 100 ms make 1000 ms, two intervals of 500. Messages are served after each step,
    // so both ticks can be handled.
    for (int step = 0; step < 10; ++step) {
      clock.Advance(100);
      Application->ProcessMessages();
    }
  }

  TestClock clock{1000};
  std::unique_ptr<TForm> form;
};

using Browsers = ::testing::Types<TspKytFileViewer, TKytFileViewer, TZorbFileExplorer>;
// Gives the typed tests readable suffixes in place of index numbers.
class BrowserNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, TspKytFileViewer> ? "Skinned"
           : std::is_same_v<T, TKytFileViewer> ? "Kyt"
                                                : "Explorer";
  }
};
// The viewers select every node they collapse; the explorer only one that held the selection.
template <class Browser>
constexpr bool kCollapseSelects = !std::is_same_v<Browser, TZorbFileExplorer>;
TYPED_TEST_SUITE(FolderWatching, Browsers, BrowserNames);

TYPED_TEST(FolderWatching, AFileMadeInTheListedFolderRelistsItOnceKeepingTheSelection) {
  using P = Parts<TypeParam>;
  TypeParam* browser = this->Make();
  browser->SetPath(this->Wide("home/m"));
  ASSERT_TRUE(PumpUntil([&] { return this->Armed(browser); }));
  TKytFolderWatcher* first = browser->FolderWatcher();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->WatchSubtree);
  const LPARAM firstId = first->Id();  // the watcher is freed by the relisting
  // The last row is song.mp3, behind the folders A and C. The check below makes sure of that
  // before the test relies on it.
  P::SelectOnly(browser, static_cast<int>(this->Rows(browser).size()) - 1);
  ASSERT_THAT(this->Selected(browser), ElementsAre("song.mp3"));
  int listings = 0;
  this->CountListings(browser, listings, u"zz.txt");

  std::ofstream(this->Native("home/m/zz.txt")) << "x";
  // The timer's start is the sign that the report has arrived and a batch is waiting; the listing
  // itself is still untouched.
  ASSERT_TRUE(PumpUntil([&] { return browser->Messenger()->Timer()->Enabled(); }));
  EXPECT_TRUE(first->Stopping());  // a list watcher reports once
  EXPECT_EQ(listings, 0);
  // 499 ms bring no listing and one more brings it, which pins the delay at 500 ms.
  this->clock.Advance(499);
  Application->ProcessMessages();
  EXPECT_EQ(listings, 0);
  this->clock.Advance(1);
  Application->ProcessMessages();
  EXPECT_EQ(listings, 1);
  EXPECT_THAT(this->Rows(browser), Contains("zz.txt"));
  // The new file adds a row, so the selection has to be carried over the relisting.
  EXPECT_THAT(this->Selected(browser), ElementsAre("song.mp3"));
  EXPECT_FALSE(browser->Messenger()->Timer()->Enabled());
  ASSERT_NE(browser->FolderWatcher(), nullptr);
  // A different id shows that the relisting put a new watcher in place of the one that stopped
  // after its report.
  EXPECT_NE(browser->FolderWatcher()->Id(), firstId);
  EXPECT_FALSE(browser->FolderWatcher()->Stopping());
}

TYPED_TEST(FolderWatching, ABurstIsOneReloadHalfToOneSecondAfterItsLastChange) {
  using P = Parts<TypeParam>;
  TypeParam* browser = this->Make();
  browser->SetPath(this->Wide("home/m"));
  P::SelectedNode(browser)->Expand(false);
  // Expanded nodes have a tree watcher each. The watcher of the listed folder is separate and not
  // part of this count.
  ASSERT_EQ(browser->TreeWatchers().size(), 2u);  // Home and m
  ASSERT_TRUE(PumpUntil([&] { return this->Armed(browser); }));
  // The tree watcher of m goes on reporting; the list watcher reports the first file only.
  ReportCounter reports(browser, {this->TreeWatcherOf(browser, this->Wide("home/m"))->Id()});
  int listings = 0;
  // f9 is the last file of the burst, so a listing counts when it meets the finished set.
  this->CountListings(browser, listings, u"f9");
  for (int i = 0; i < 10; ++i) {
    if (i > 0) {
      this->clock.Advance(100);
      Application->ProcessMessages();
    }
    std::ofstream(this->Native("home/m/f" + std::to_string(i))) << "x";
    // Each report is awaited before the next file is made; otherwise several changes could share
    // one report and the count would fall behind.
    ASSERT_TRUE(PumpUntil([&] { return reports.count == i + 1; })) << i;
  }
  ULONGLONG after = 0;
  // Looks for the reload in steps of 100 ms and gives up at 2000, so a reload that never comes
  // fails the checks below instead of hanging.
  while (listings == 0 && after < 2000) {
    this->clock.Advance(100);
    after += 100;
    Application->ProcessMessages();
  }
  EXPECT_EQ(listings, 1);
  EXPECT_GE(after, 500u);
  // The bounds allow for ticks that do not line up with the changes. If ticks fall every 500 ms
  // from f0 on, f9 comes at 900, the ticks at 500 and 1000 find newer reports, and the one at 1500
  // reloads, 600 ms after f9.
  EXPECT_LE(after, 1000u);
  const std::vector<std::string> rows = this->Rows(browser);
  // The other rows are A, C and song.mp3, so the first letter is enough to pick out the ten new
  // files.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row[0] == 'f'; }), 10);
}

TYPED_TEST(FolderWatching, AFolderMadeBelowAnExpandedNodeIsOneNodeAndRelistsOnlyItsOwnList) {
  using P = Parts<TypeParam>;
  // The change is the same in both rounds. First m is both listed and expanded, then the list
  // shows A while m is just expanded in the tree.
  for (const char* listed : {"home/m", "home/m/A"}) {
    SCOPED_TRACE(listed);
    // Removes the folder of the round before while no browser is there to see it go.
    fs::remove_all(this->Native("home/m/Bb"));
    TypeParam* browser = this->Make();
    browser->SetPath(this->Wide(listed));
    const std::vector<std::string> rowsBefore = this->Rows(browser);
    auto* m = Child(Child(P::Root(browser), "Home"), "m");
    ASSERT_NE(m, nullptr);
    m->Expand(false);
    TKytFolderWatcher* watcher = this->TreeWatcherOf(browser, this->Wide("home/m"));
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return this->Armed(browser); }));
    const bool listsM = browser->FolderWatcher()->WatchPath() == this->Wide("home/m");
    ReportCounter reports(browser, {watcher->Id(), browser->FolderWatcher()->Id()});
    fs::create_directory(this->Native("home/m/Bb"));
    // When m is listed, its tree watcher and its list watcher both report. When A is listed, the
    // list watcher looks at A and the tree watcher reports alone.
    ASSERT_TRUE(PumpUntil([&] { return reports.count == (listsM ? 2 : 1); }));
    this->RunBatches();
    EXPECT_THAT(Children(m), ElementsAre("A", "Bb", "C"));
    // The list shows the new folder when it shows m; A's rows stay as they were.
    if (listsM)
      EXPECT_THAT(this->Rows(browser), Contains("Bb"));
    else
      EXPECT_EQ(this->Rows(browser), rowsBefore);
    // Each round starts with a browser of its own, so the watchers and nodes of this one must not
    // last into the next.
    delete browser;
  }
}

TYPED_TEST(FolderWatching, AnExpandedFolderDeletedLosesItsNodeAndItsWatcher) {
  using P = Parts<TypeParam>;
  TypeParam* browser = this->Make();
  browser->SetPath(this->Wide("home/m"));
  auto* m = P::SelectedNode(browser);
  m->Expand(false);
  // Expanding A gives it a watcher of its own, which has to disappear together with the folder.
  Child(m, "A")->Expand(false);
  ASSERT_NE(this->TreeWatcherOf(browser, this->Wide("home/m/A")), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return this->Armed(browser); }));
  ReportCounter reports(browser, {this->TreeWatcherOf(browser, this->Wide("home/m"))->Id(),
                                  this->TreeWatcherOf(browser, this->Wide("home/m/A"))->Id(),
                                  browser->FolderWatcher()->Id()});
  fs::remove_all(this->Native("home/m/A"));
  // Three watchers notice the deletion: the tree watchers of m and A, and the list watcher of m.
  ASSERT_TRUE(PumpUntil([&] { return reports.count == 3; }));
  this->RunBatches();
  EXPECT_THAT(Children(m), ElementsAre("C"));
  EXPECT_EQ(this->TreeWatcherOf(browser, this->Wide("home/m/A")), nullptr);
  // The parent's watcher must survive the loss of its child's, or later changes in m would go
  // unnoticed.
  EXPECT_NE(this->TreeWatcherOf(browser, this->Wide("home/m")), nullptr);
}

TYPED_TEST(FolderWatching, TheBrowsersOwnNewFolderIsDroppedOnceAndNotRelistedWhileNamed) {
  using P = Parts<TypeParam>;
  TypeParam* browser = this->Make();
  browser->SetPath(this->Wide("home/m"));
  auto* m = P::SelectedNode(browser);
  m->Expand(false);
  ASSERT_TRUE(PumpUntil([&] { return this->Armed(browser); }));
  // The ids are read before the command, because a list watcher that has reported can be replaced
  // later.
  const LPARAM tree = this->TreeWatcherOf(browser, this->Wide("home/m"))->Id();
  const LPARAM list = browser->FolderWatcher()->Id();
  ReportCounter reports(browser, {tree, list});
  P::NewFolder(browser);
  // Taken after the command, so the row being named is part of what must stay the same.
  const std::vector<std::string> rowsNamed = this->Rows(browser);
  ASSERT_TRUE(P::Editing(browser));
  ASSERT_TRUE(PumpUntil([&] { return reports.count == 2; }));
  // One of the two reports was the browser's own change.
  EXPECT_EQ(browser->Messenger()->HasWatcher(tree) + browser->Messenger()->HasWatcher(list), 1);
  this->RunBatches();
  // Listing again now would end the edit in progress, so the batch may update the tree but has to
  // leave the rows alone.
  EXPECT_EQ(this->Rows(browser), rowsNamed);
  EXPECT_TRUE(P::Editing(browser));
  EXPECT_THAT(Children(m), ElementsAre("A", "C", "New Folder"));
  // The new node is added without taking the selection away from m.
  EXPECT_EQ(P::SelectedNode(browser), m);
}

TYPED_TEST(FolderWatching, VirtualPlacesCannotBeWatchedAndTheirWatchersGo) {
  using P = Parts<TypeParam>;
  TypeParam* browser = this->Make();
  for (const char* place : {"Computer", "Network"}) {
    SCOPED_TRACE(place);
    Child(P::Root(browser), place)->Expand(false);
    // No messages have been served since the expansion, so the failed watch is not yet known and
    // its watcher is still in the list.
    EXPECT_EQ(browser->TreeWatchers().size(), 1u);
    // Once its report of failure is handled the watcher is removed, so the next place again starts
    // from none.
    EXPECT_TRUE(PumpUntil([&] { return browser->TreeWatchers().empty(); }));
  }
}

TYPED_TEST(FolderWatching, DestroyingABrowserWithReportsNotYetHandledNeitherHangsNorLeaks) {
  using P = Parts<TypeParam>;
  // Even rounds delete the browser with a report still in its queue, odd rounds with the batch
  // timer running. Many rounds give the thread's timing a chance to vary.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    TypeParam* browser = this->Make();
    browser->SetPath(this->Wide("home/m"));
    P::SelectedNode(browser)->Expand(false);
    ASSERT_TRUE(PumpUntil([&] { return this->Armed(browser); }));
    std::ofstream(this->Native("home/m/r" + std::to_string(round))) << "x";
    if (round % 2 == 0) {
      // Posted, not handled.
      MSG msg;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // PM_NOREMOVE leaves the message where it is. The wait ends as soon as a report is queued,
      // and the browser never gets to handle it.
      while (!PeekMessageW(&msg, browser->Handle(), MSG_FOLDER_WATCHER, MSG_FOLDER_WATCHER,
                           PM_NOREMOVE) &&
             std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      // Handled, the batch waiting.
      ASSERT_TRUE(PumpUntil([&] { return browser->Messenger()->Timer()->Enabled(); }));
    }
    delete browser;
    // Passes a full batch interval after the deletion, so a timer or message left behind would
    // reach the freed browser now.
    this->clock.Advance(500);
    Application->ProcessMessages();
  }
}

// Adds a disc to the fixture and sends the device messages that tell of its medium coming and
// going.
template <class Browser>
class MediaChanges : public FolderWatching<Browser> {
 protected:
  using P = Parts<Browser>;
  void SetUp() override {
    FolderWatching<Browser>::SetUp();
    this->MakeFolder("cd/disc/inner");
    std::ofstream(this->Native("cd/readme.txt")) << "x";
    // The disc's unit letter, as the shell parses it.
    for (WCHAR letter = u'C'; letter <= u'U' && unit == 0; ++letter) {
      LPITEMIDLIST list = this->Parse(String{letter, u':', u'\\'});
      // The shell assigns the letter, so it is found by asking for the parsing name of each
      // candidate and comparing it with the disc's folder.
      if (list && this->NameOf(this->desktop_.Get(), list, SHGDN_FORPARSING) == this->Wide("cd"))
        unit = 1u << (letter - u'A');
      // A letter that did not parse leaves a null list, which CoTaskMemFree accepts.
      CoTaskMemFree(list);
    }
    // The mask has one bit for each letter, counted from A, so E would be 1 << 4 = 16. Zero means
    // that no letter led to the disc.
    ASSERT_NE(unit, 0u);
  }
  // The disc's node below Computer, expanded, with its folder "disc" expanded too.
  auto* ExpandedDisc(Browser* browser) {
    auto* computer = Child(P::Root(browser), "Computer");
    computer->Expand(false);
    LPITEMIDLIST drive = this->Parse(String{DriveLetterFromUnitMask(unit), u':', u'\\'});
    decltype(computer) found = nullptr;
    for (auto* n = computer->getFirstChild(); n && !found; n = n->getNextSibling()) {
      // CompareIDs gives 0 for equal items. The node's Data holds its item list.
      if (this->desktop_->CompareIDs(0, static_cast<LPITEMIDLIST>(n->Data()), drive) == 0)
        found = n;
    }
    CoTaskMemFree(drive);
    if (found) {
      found->Expand(false);
      if (auto* disc = Child(found, "disc")) disc->Expand(false);
    }
    // Null when no node matches, which callers assert against before they use the result.
    return found;
  }
  // Sends the message and waits for its handling, so the header on the stack lives long enough.
  // Type and flags are free to choose, which lets a case send a header that should be ignored.
  LRESULT Broadcast(HWND window, WPARAM event, DWORD type, WORD flags) {
    DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), type, 0, unit, flags};
    return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
  }

  DWORD unit = 0;
};
TYPED_TEST_SUITE(MediaChanges, Browsers, BrowserNames);

TYPED_TEST(MediaChanges, AMediumArrivingOrLeavingResetsItsDrivesNode) {
  using P = Parts<TypeParam>;
  // One row gives the event to send, the selection before it and the state expected after it. For
  // example, a removal while "inner" is selected leaves the drive marked as expanded but without
  // children, moves the selection up to the drive and lists the drive's folder once.
  struct Case {
    const char* name;
    WPARAM event;
    DWORD type;
    WORD flags;
    const char* selected;  // "drive", "inner" (below the drive) or "m"
    bool expanded, hasChildren;
    const char* selectedAfter;
    int listings;  // of the drive's folder
  };
  // A selected drive is listed again after an arrival.
  const Case cases[] = {
      {"arrival, drive listed", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "drive", false,
       true, "drive", 1},
      {"arrival, m listed", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "m", false, true,
       kCollapseSelects<TypeParam> ? "drive" : "m", kCollapseSelects<TypeParam> ? 2 : 0},
      {"removal, below listed", DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "inner",
       true, false, "drive", 1},
      {"removal, m listed", DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "m", true,
       false, "m", 0},
      {"no media flag", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 0, "m", true, true, "m", 0},
      {"another device type", DBT_DEVICEREMOVECOMPLETE, 3, DBTF_MEDIA, "m", true, true, "m", 0},
      {"another event", DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "m", true, true, "m",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam* browser = this->Make();
    browser->SetPath(this->Wide("home/m"));
    auto* drive = this->ExpandedDisc(browser);
    ASSERT_NE(drive, nullptr);
    const std::string selected = c.selected;
    // For "m" nothing has to be selected, since SetPath has already done so.
    if (selected == "drive") drive->SetSelected(true);
    if (selected == "inner") Child(Child(drive, "disc"), "inner")->SetSelected(true);
    int listings = 0;
    // Installed after the selection is made, so the listing which that causes is not counted.
    this->CountListings(browser, listings, u"readme.txt");
    // Through the owner form, as the shell broadcasts to top-level windows.
    this->Broadcast(this->form->Handle(), c.event, c.type, c.flags);
    // An arrival collapses the node and leaves its children to be read anew; a removal takes the
    // children away but leaves the expanded state.
    EXPECT_EQ(drive->Expanded(), c.expanded);
    // Expandable: child nodes or the mark of unread ones.
    EXPECT_EQ(drive->HasChildren() || drive->getFirstChild() != nullptr, c.hasChildren);
    // Unchanged, the drive still shows "disc"; else it has no child nodes.
    EXPECT_EQ(drive->getFirstChild() != nullptr, c.expanded && c.hasChildren);
    const std::string after = c.selectedAfter;
    EXPECT_EQ(browser->Path(), this->Wide(after == "drive" ? "cd" : "home/m"));
    EXPECT_EQ(P::SelectedNode(browser) == drive, after == "drive");
    // In the viewers an arrival while m is listed counts 2: collapsing the drive selects and lists
    // it, and as the selected drive it is then listed again. In the explorer the selection stays
    // on m and the count is 0.
    EXPECT_EQ(listings, c.listings);
    delete browser;
  }
}

TYPED_TEST(MediaChanges, TheBrowsersOwnWindowHearsThemAndTheFormsHookGoesWithIt) {
  TypeParam* browser = this->Make();
  auto* drive = this->ExpandedDisc(browser);
  ASSERT_NE(drive, nullptr);
  // This time the message goes to the browser's own window and not through the form.
  this->Broadcast(browser->Handle(), DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, DBTF_MEDIA);
  EXPECT_EQ(drive->getFirstChild(), nullptr);
  // A null header is passed over.
  SendMessageW(browser->Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
  delete browser;
  // A hook still left on the form would call into the deleted browser at this point.
  this->Broadcast(this->form->Handle(), DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA);
}

TYPED_TEST(MediaChanges, UnmountingTheDiscEmptiesItsNodeEndToEnd) {
  TypeParam* browser = this->Make();
  auto* drive = this->ExpandedDisc(browser);
  ASSERT_NE(drive, nullptr);
  ASSERT_NE(drive->getFirstChild(), nullptr);
  // Must run before the mounts change, because the drive's node is expected to follow from the
  // notifications and no message is sent by hand.
  ASSERT_TRUE(StartDeviceNotifications());
  // The new table leaves out "cd", which has to arrive at the browser as a removal.
  this->WriteMounts({"stick"});
  EXPECT_TRUE(PumpUntil([&] { return drive->getFirstChild() == nullptr; }));
  this->WriteMounts({"cd", "stick"});
  // With the disc back, the node looks as after an arrival: collapsed, with the mark of children
  // not yet read.
  EXPECT_TRUE(PumpUntil([&] { return !drive->Expanded() && drive->HasChildren(); }));
  StopDeviceNotifications();
}

// The browsers with a thumbnail thread.
template <class Browser>
using WatchedThumbnails = FolderWatching<Browser>;
using ThumbnailBrowsers = ::testing::Types<TKytFileViewer, TZorbFileExplorer>;
TYPED_TEST_SUITE(WatchedThumbnails, ThumbnailBrowsers, BrowserNames);

TYPED_TEST(WatchedThumbnails, ABatchsRelistingHoldsTheThreadAndDropsThePictureWhoseRowMoved) {
  // Declared before the opener, so it is destroyed after it: the gate opens while the fake readers
  // are still in place.
  thumbfakes::FakeThumbReaders readers;
  // A failed round must not leave the thread at the gate, where the teardown would wait for it.
  struct GateOpener {
    ~GateOpener() { thumbfakes::Calls().OpenGate(); }
  } opener;
  this->MakeFolder("home/pics");
  for (const char* name : {"gate-40x40.jpg", "z.txt"})
    std::ofstream(this->Native(std::string("home/pics/") + name)) << "x";
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    std::ofstream(this->Native("home/pics/a.txt")) << "x";
    // Each round begins with the same three files: a.txt is made again and the picture of the
    // round before is removed.
    fs::remove(this->Native("home/pics/n-20x20.jpg"));
    // Closed before the browser exists, so the thread cannot get past the first picture before the
    // test is ready.
    thumbfakes::Calls().CloseGate();
    TypeParam* browser = this->Make();
    browser->SetListViewStyle(vsSmallIcon);
    browser->SetPath(this->Wide("home/pics"));
    ASSERT_THAT(this->Rows(browser), ElementsAre("a.txt", "gate-40x40.jpg", "z.txt"));
    // The thread reads the picture of row 1 until the gate opens.
    ASSERT_TRUE(
        PumpUntil([&] { return this->Armed(browser) && thumbfakes::Calls().SomeoneAtGate(); }));
    // Hooks and OnAddition write to the same list, which shows how the relisting falls between
    // holding the thread and letting it go on.
    std::vector<std::string> events;
    TShellThumbnailHooks& hooks = browser->Thumbnails;
    for (auto [hook, name] : {std::pair{&hooks.Suspend, "suspend"}, std::pair{&hooks.Stop, "stop"},
                              std::pair{&hooks.Resume, "resume"}})
      *hook = [inner = *hook, event = std::string(name), &events] {
        events.push_back(event);
        // The wrapped hook still does its work; the recording merely comes before it.
        inner();
      };
    browser->OnAddition = [&events](TObject*, const String& file, bool&) {
      events.push_back("new " + StringToUtf8(ExtractFileName(file)));
    };
    // The row in hand moves up to 0 and row 1 becomes z.txt's.
    fs::remove(this->Native("home/pics/a.txt"));
    std::ofstream(this->Native("home/pics/n-20x20.jpg")) << "x";
    // Both changes are on disk, but the rows move when the batch runs, with the thread still
    // holding the picture of the old row 1.
    ASSERT_TRUE(PumpUntil([&] { return browser->Messenger()->Timer()->Enabled(); }));
    this->RunBatches();
    // The new picture is added at the end and not sorted in, so the rows that stay keep their
    // order: the gate picture goes from 1 to 0 and z.txt from 2 to 1.
    ASSERT_THAT(this->Rows(browser), ElementsAre("gate-40x40.jpg", "z.txt", "n-20x20.jpg"));
    // The thread is suspended and its work dropped before a row changes, and it resumes after the
    // new row is in. In another order it could work with row numbers that no longer fit.
    EXPECT_THAT(events, ElementsAre("suspend", "stop", "new n-20x20.jpg", "resume"));
    // The thread now finishes the picture it began for row 1, a row that belongs to z.txt by this
    // time.
    thumbfakes::Calls().OpenGate();
    // The thread goes on with the new picture, after the one in hand.
    ASSERT_TRUE(PumpUntil(
        [&] { return thumbfakes::StateIndexOf(browser->ListView(), "n-20x20.jpg") >= 0; }));
    // Stored under its old row number, the picture in hand would have ended up here.
    EXPECT_EQ(thumbfakes::StateIndexOf(browser->ListView(), "z.txt"), -1);
    delete browser;
  }
}

using ExplorerWatching = FolderWatching<TZorbFileExplorer>;

TEST_F(ExplorerWatching, AfterATreeRenameATickTenMillisecondsOnSelectsTheRenamedNode) {
  TZorbFileExplorer* explorer = Make();
  explorer->SetPath(Wide("home/m/A"));
  TKytTreeNode* a = explorer->TreeView()->GetSelected();
  a->SetText(u"Moved");
  String old = u"A";
  // Called by hand with the old text, since no in-place edit ran; the handler is what renames the
  // folder on disk.
  explorer->TreeView()->OnEditEnd(explorer->TreeView(), a, old);
  ASSERT_TRUE(fs::is_directory(Native("home/m/Moved")));
  TKytTreeNode* m = Child(Child(explorer->GetDesktopNode(), "Home"), "m");
  ASSERT_NE(m, nullptr);
  // The user moves on meanwhile.
  Child(m, "C")->SetSelected(true);
  // The selection has to be elsewhere, or the return to the renamed node at the tick could not be
  // seen.
  ASSERT_EQ(StringToUtf8(explorer->TreeView()->GetSelected()->Text()), "C");
  ASSERT_TRUE(PumpUntil([&] { return Armed(explorer); }));
  ReportCounter reports(explorer, {TreeWatcherOf(explorer, Wide("home/m"))->Id()});
  // The first report of m is the explorer's own rename's; the second is batched.
  for (const char* name : {"home/m/x1", "home/m/x2"}) {
    // Waiting for each file's report keeps x1 and x2 apart. Merged into one report, they could
    // both pass for the explorer's own change and start no batch.
    const int before = reports.count;
    std::ofstream(Native(name)) << "x";
    ASSERT_TRUE(PumpUntil([&] { return reports.count == before + 1; })) << name;
  }
  ASSERT_TRUE(explorer->Messenger()->Timer()->Enabled());
  // After a rename the batch waits 10 ms in place of the usual 500, and the check after the tick
  // shows that the short interval holds for one batch.
  EXPECT_EQ(explorer->Messenger()->Timer()->Interval(), 10u);
  clock.Advance(10);
  Application->ProcessMessages();
  EXPECT_FALSE(explorer->Messenger()->Timer()->Enabled());
  EXPECT_EQ(explorer->Messenger()->Timer()->Interval(), 500u);
  // The tick selects the renamed node although C was chosen meanwhile, and the path follows with
  // the new name.
  EXPECT_EQ(StringToUtf8(explorer->TreeView()->GetSelected()->Text()), "Moved");
  EXPECT_EQ(explorer->Path(), Wide("home/m/Moved"));
}

TEST_F(ExplorerWatching, ASuspendedWatchHoldsItsReportUntilResumed) {
  TZorbFileExplorer* explorer = Make();
  explorer->SetPath(Wide("home/m"));
  TKytTreeNode* m = explorer->TreeView()->GetSelected();
  // Expanding m gives it the watcher that the suspension below is meant to reach; A stays
  // collapsed and has none.
  m->Expand(false);
  ASSERT_TRUE(PumpUntil([&] { return Armed(explorer); }));
  TKytFolderWatcher* watcher = TreeWatcherOf(explorer, Wide("home/m"));
  ReportCounter reports(explorer, {watcher->Id()});
  // A node without a watcher of its own reaches its nearest watched ancestor's.
  explorer->SuspendWatch(Child(m, "A"));
  EXPECT_TRUE(watcher->Suspended());
  std::ofstream(Native("home/m/held")) << "x";
  // 300 ms of real time, since the report would come from the watcher's thread, which the test
  // clock does not drive.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < settle) Application->ProcessMessages();
  EXPECT_EQ(reports.count, 0);
  // Resumed through the same node, which leads to the same watcher. The file made during the
  // suspension must now be reported without another change.
  explorer->ResumeWatch(Child(m, "A"));
  EXPECT_TRUE(PumpUntil([&] { return reports.count == 1; }));
}

}  // namespace
