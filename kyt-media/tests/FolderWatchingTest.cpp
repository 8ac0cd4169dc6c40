// Folder watching of the shell browsers on real inotify in temporary folders, with the
// messenger's timer on a test clock. Waits are bounded only to stop a hang.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "kyt-media/Spkytfileviewer.h"
#include "platform/shell/DeviceEvents.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/Clock.h"
#include "platform/win/DeviceBroadcasts.h"
#include "kyt-media/ShellItems.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Serves the GUI thread's messages until `done` holds; false after 10 s.
bool PumpUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class FolderWatching : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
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
    form.reset();
    SetClock(nullptr);
    ShellFixture::TearDown();
  }
  TspKytFileViewer* Make() {
    auto* viewer = new TspKytFileViewer(form.get());
    viewer->SetBounds(0, 0, 600, 300);
    viewer->SetParent(form.get());
    form->Show();
    viewer->HandleNeeded();
    return viewer;
  }
  // Every watcher of the viewer has its handle open (or has ended).
  static bool Armed(TspKytFileViewer* viewer) {
    const auto ready = [](TKytFolderWatcher* w) { return w->Watching() || w->Finished(); };
    for (const auto& w : viewer->TreeWatchers()) {
      if (!ready(w.get())) return false;
    }
    return viewer->FolderWatcher() == nullptr || ready(viewer->FolderWatcher());
  }
  static std::vector<std::string> Rows(TspKytFileViewer* viewer) {
    std::vector<std::string> rows;
    for (int i = 0; i < viewer->FileList->Items()->Count(); ++i)
      rows.push_back(StringToUtf8(viewer->FileList->Items()->Item(i)->Caption()));
    return rows;
  }
  static std::vector<std::string> Selected(TspKytFileViewer* viewer) {
    std::vector<std::string> rows;
    for (int i = 0; i < viewer->FileList->Items()->Count(); ++i) {
      TListItem* item = viewer->FileList->Items()->Item(i);
      if (item->Selected()) rows.push_back(StringToUtf8(item->Caption()));
    }
    return rows;
  }
  static TTreeNode* Child(TTreeNode* node, const std::string& text) {
    for (TTreeNode* n = node ? node->getFirstChild() : nullptr; n; n = n->getNextSibling()) {
      if (StringToUtf8(n->Text()) == text) return n;
    }
    return nullptr;
  }
  static std::vector<std::string> Children(TTreeNode* node) {
    std::vector<std::string> texts;
    for (TTreeNode* n = node->getFirstChild(); n; n = n->getNextSibling())
      texts.push_back(StringToUtf8(n->Text()));
    return texts;
  }
  // Counts the listings of the viewer's folder: each one offers every file to OnAddition.
  static void CountListings(TspKytFileViewer* viewer, int& listings) {
    viewer->OnAddition = [&listings](TObject*, const String& name, bool&) {
      if (name.ends_with(u"song.mp3")) ++listings;
    };
  }
  // Moves the clock in steps, serving messages, until `done` or `limit` ms have passed; the
  // time moved.
  ULONGLONG AdvanceUntil(const std::function<bool()>& done, ULONGLONG limit, ULONGLONG step) {
    ULONGLONG moved = 0;
    while (!done() && moved < limit) {
      clock.Advance(step);
      moved += step;
      Application->ProcessMessages();
    }
    return moved;
  }

  // Two ticks: a batch waits one more for a report that came while it waited.
  void RunBatches() {
    for (int step = 0; step < 10; ++step) {
      clock.Advance(100);
      Application->ProcessMessages();
    }
  }

  TestClock clock{1000};
  std::unique_ptr<TForm> form;
};

TEST_F(FolderWatching, AFileMadeInTheListedFolderRelistsItOnceKeepingTheSelection) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  ASSERT_TRUE(PumpUntil([&] { return Armed(viewer); }));
  TKytFolderWatcher* first = viewer->FolderWatcher();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->WatchSubtree);
  const LPARAM firstId = first->Id();  // the watcher is freed by the relisting
  viewer->FileList->ClearSelection();
  viewer->FileList->Items()->Item(static_cast<int>(Rows(viewer).size()) - 1)->SetSelected(true);
  ASSERT_THAT(Selected(viewer), ElementsAre("song.mp3"));
  int listings = 0;
  CountListings(viewer, listings);

  std::ofstream(Native("home/m/zz.txt")) << "x";
  ASSERT_TRUE(PumpUntil([&] { return viewer->Messenger()->Timer()->Enabled(); }));
  EXPECT_TRUE(first->Stopping());  // a list watcher reports once
  EXPECT_EQ(listings, 0);
  clock.Advance(499);
  Application->ProcessMessages();
  EXPECT_EQ(listings, 0);
  clock.Advance(1);
  Application->ProcessMessages();
  EXPECT_EQ(listings, 1);
  EXPECT_THAT(Rows(viewer), Contains("zz.txt"));
  EXPECT_THAT(Selected(viewer), ElementsAre("song.mp3"));
  EXPECT_FALSE(viewer->Messenger()->Timer()->Enabled());
  ASSERT_NE(viewer->FolderWatcher(), nullptr);
  EXPECT_NE(viewer->FolderWatcher()->Id(), firstId);
  EXPECT_FALSE(viewer->FolderWatcher()->Stopping());
}

TEST_F(FolderWatching, ABurstIsOneReloadHalfToOneSecondAfterItsLastChange) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  viewer->FolderTree->Selected()->Expand(false);
  ASSERT_EQ(viewer->TreeWatchers().size(), 2u);  // Home and m
  ASSERT_TRUE(PumpUntil([&] { return Armed(viewer); }));
  TKytFolderWatcher* watcherOfM = viewer->TreeWatchers().back().get();
  int reports = 0;
  const int hook = AddMessageHook(viewer, [&](TMessage& message) {
    if (message.Msg == MSG_FOLDER_WATCHER && message.LParam == watcherOfM->Id()) ++reports;
    return false;
  });
  int listings = 0;
  CountListings(viewer, listings);
  for (int i = 0; i < 10; ++i) {
    if (i > 0) {
      clock.Advance(100);
      Application->ProcessMessages();
    }
    std::ofstream(Native("home/m/f" + std::to_string(i))) << "x";
    ASSERT_TRUE(PumpUntil([&] { return reports == i + 1; })) << i;
  }
  const ULONGLONG after = AdvanceUntil([&] { return listings > 0; }, 2000, 100);
  RemoveMessageHook(viewer, hook);
  EXPECT_EQ(listings, 1);
  EXPECT_GE(after, 500u);
  EXPECT_LE(after, 1000u);
  const std::vector<std::string> rows = Rows(viewer);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row[0] == 'f'; }), 10);
}
}  // namespace

namespace {

// The watcher of the viewer's tree whose folder is `path`; null when none.
TKytFolderWatcher* TreeWatcherOf(TspKytFileViewer* viewer, const String& path) {
  for (const auto& watcher : viewer->TreeWatchers()) {
    if (watcher->WatchPath() == path) return watcher.get();
  }
  return nullptr;
}

// Counts the change reports of the watchers whose ids are in `ids`, as the viewer receives them.
class ReportCounter {
 public:
  ReportCounter(TspKytFileViewer* viewer, std::vector<LPARAM> ids) : viewer_(viewer) {
    hook_ = AddMessageHook(viewer, [this, ids](TMessage& message) {
      if (message.Msg == MSG_FOLDER_WATCHER && message.WParam == FOLDER_CHANGED &&
          std::find(ids.begin(), ids.end(), message.LParam) != ids.end())
        ++count;
      return false;
    });
  }
  ~ReportCounter() { RemoveMessageHook(viewer_, hook_); }
  int count = 0;

 private:
  TspKytFileViewer* viewer_;
  int hook_;
};

TEST_F(FolderWatching, AFolderMadeBelowAnExpandedNodeIsOneNodeAndRelistsOnlyItsOwnList) {
  struct Case {
    const char* listed;
    int listings;
  };
  for (const Case& c : {Case{"home/m", 1}, Case{"home/m/A", 0}}) {
    SCOPED_TRACE(c.listed);
    fs::remove_all(Native("home/m/Bb"));
    std::ofstream(Native(std::string(c.listed) + "/song.mp3")) << "x";
    TspKytFileViewer* viewer = Make();
    viewer->SetPath(Wide(c.listed));
    TTreeNode* m = Child(Child(viewer->FolderTree->Items()->GetFirstNode(), "Home"), "m");
    ASSERT_NE(m, nullptr);
    m->Expand(false);
    TKytFolderWatcher* watcher = TreeWatcherOf(viewer, Wide("home/m"));
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Armed(viewer); }));
    int listings = 0;
    CountListings(viewer, listings);
    const bool listsM = viewer->FolderWatcher()->WatchPath() == Wide("home/m");
    ReportCounter reports(viewer, {watcher->Id(), viewer->FolderWatcher()->Id()});
    fs::create_directory(Native("home/m/Bb"));
    ASSERT_TRUE(PumpUntil([&] { return reports.count == (listsM ? 2 : 1); }));
    RunBatches();
    EXPECT_THAT(Children(m), ElementsAre("A", "Bb", "C"));
    EXPECT_EQ(listings, c.listings);
    delete viewer;
  }
}

TEST_F(FolderWatching, AnExpandedFolderDeletedLosesItsNodeAndItsWatcher) {
  TspKytFileViewer* viewer = Make();
  viewer->SetPath(Wide("home/m"));
  TTreeNode* m = viewer->FolderTree->Selected();
  m->Expand(false);
  Child(m, "A")->Expand(false);
  ASSERT_NE(TreeWatcherOf(viewer, Wide("home/m/A")), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Armed(viewer); }));
  ReportCounter reports(viewer, {TreeWatcherOf(viewer, Wide("home/m"))->Id(),
                                 TreeWatcherOf(viewer, Wide("home/m/A"))->Id(),
                                 viewer->FolderWatcher()->Id()});
  fs::remove_all(Native("home/m/A"));
  ASSERT_TRUE(PumpUntil([&] { return reports.count == 3; }));
  RunBatches();
  EXPECT_THAT(Children(m), ElementsAre("C"));
  EXPECT_EQ(TreeWatcherOf(viewer, Wide("home/m/A")), nullptr);
  EXPECT_NE(TreeWatcherOf(viewer, Wide("home/m")), nullptr);
}

TEST_F(FolderWatching, TheViewersOwnNewFolderIsDroppedOnceAndNotRelistedWhileNamed) {
  TspKytFileViewer* viewer = Make();
  viewer->SetViewStyle(viewer->ViewStyle() << spfvsBtnsVisible);
  viewer->SetPath(Wide("home/m"));
  TTreeNode* m = viewer->FolderTree->Selected();
  m->Expand(false);
  ASSERT_TRUE(PumpUntil([&] { return Armed(viewer); }));
  const LPARAM tree = TreeWatcherOf(viewer, Wide("home/m"))->Id();
  const LPARAM list = viewer->FolderWatcher()->Id();
  ReportCounter reports(viewer, {tree, list});
  int listings = 0;
  CountListings(viewer, listings);
  viewer->NewFolderButton->Click();
  ASSERT_TRUE(viewer->FileList->IsEditing());
  ASSERT_TRUE(PumpUntil([&] { return reports.count == 2; }));
  // One of the two reports was the viewer's own change.
  EXPECT_EQ(viewer->Messenger()->HasWatcher(tree) + viewer->Messenger()->HasWatcher(list), 1);
  RunBatches();
  EXPECT_EQ(listings, 0);
  EXPECT_TRUE(viewer->FileList->IsEditing());
  EXPECT_THAT(Children(m), ElementsAre("A", "C", "New Folder"));
}

TEST_F(FolderWatching, VirtualPlacesCannotBeWatchedAndTheirWatchersGo) {
  TspKytFileViewer* viewer = Make();
  TTreeNode* root = viewer->FolderTree->Items()->GetFirstNode();
  for (const char* place : {"Computer", "Network"}) {
    SCOPED_TRACE(place);
    Child(root, place)->Expand(false);
    EXPECT_EQ(viewer->TreeWatchers().size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return viewer->TreeWatchers().empty(); }));
  }
}

TEST_F(FolderWatching, DestroyingAViewerWithReportsNotYetHandledNeitherHangsNorLeaks) {
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    TspKytFileViewer* viewer = Make();
    viewer->SetPath(Wide("home/m"));
    viewer->FolderTree->Selected()->Expand(false);
    ASSERT_TRUE(PumpUntil([&] { return Armed(viewer); }));
    std::ofstream(Native("home/m/r" + std::to_string(round))) << "x";
    if (round % 2 == 0) {
      // Posted, not handled.
      MSG msg;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!PeekMessageW(&msg, viewer->Handle(), MSG_FOLDER_WATCHER, MSG_FOLDER_WATCHER,
                           PM_NOREMOVE) &&
             std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      // Handled, the batch waiting.
      ASSERT_TRUE(PumpUntil([&] { return viewer->Messenger()->Timer()->Enabled(); }));
    }
    delete viewer;
    clock.Advance(500);
    Application->ProcessMessages();
  }
}

TEST(FWMessenger, TheBatchComesAFullIntervalAfterTheLastReport) {
  struct Case {
    std::vector<ULONGLONG> reports;  // ms from the first
    ULONGLONG batch;
  };
  const Case cases[] = {{{0}, 500},
                        {{0, 499}, 1000},
                        {{0, 100, 200, 300, 400, 600, 700, 800, 900}, 1500},
                        {{0, 400, 800}, 1500}};
  for (const Case& c : cases) {
    TestClock clock{0};
    SetClock(&clock);
    {
      TKytFWMessenger messenger(nullptr);
      std::vector<std::pair<ULONGLONG, std::vector<LPARAM>>> batches;
      messenger.OnBatch = [&](const std::vector<LPARAM>& ids) {
        batches.emplace_back(clock.Milliseconds(), ids);
      };
      for (ULONGLONG t = 0; t <= 2000; ++t) {
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
          if (c.reports[i] == t) messenger.AddWatcher(static_cast<LPARAM>(i % 2 + 1));
        }
        Application->ProcessMessages();
        clock.Advance(1);
      }
      ASSERT_EQ(batches.size(), 1u) << c.batch;
      EXPECT_EQ(batches[0].first, c.batch);
      // Each watcher once, in the order of its first report.
      EXPECT_EQ(batches[0].second.front(), 1);
      EXPECT_EQ(batches[0].second.size(), c.reports.size() > 1 ? 2u : 1u);
    }
    SetClock(nullptr);
  }
}

TEST(FWMessenger, AReportDuringABatchGoesIntoTheNextOne) {
  TestClock clock{0};
  SetClock(&clock);
  {
    TKytFWMessenger messenger(nullptr);
    std::vector<std::vector<LPARAM>> batches;
    messenger.OnBatch = [&](const std::vector<LPARAM>& ids) {
      batches.push_back(ids);
      if (batches.size() == 1) messenger.AddWatcher(9);
      EXPECT_TRUE(messenger.Busy());
    };
    messenger.AddWatcher(7);
    for (int step = 0; step < 20; ++step) {
      clock.Advance(100);
      Application->ProcessMessages();
    }
    EXPECT_EQ(batches, (std::vector<std::vector<LPARAM>>{{7}, {9}}));
    EXPECT_FALSE(messenger.Timer()->Enabled());
  }
  SetClock(nullptr);
}


class MediaChanges : public FolderWatching {
 protected:
  void SetUp() override {
    FolderWatching::SetUp();
    MakeFolder("cd/disc/inner");
    std::ofstream(Native("cd/readme.txt")) << "x";
    // The disc's unit letter, as the shell parses it.
    LPITEMIDLIST wanted = Parse(Wide("cd"));
    for (WCHAR letter = u'C'; letter <= u'U' && unit == 0; ++letter) {
      LPITEMIDLIST list = Parse(String{letter, u':', u'\\'});
      if (list && NameOf(desktop_.Get(), list, SHGDN_FORPARSING) == Wide("cd"))
        unit = 1u << (letter - u'A');
      CoTaskMemFree(list);
    }
    CoTaskMemFree(wanted);
    ASSERT_NE(unit, 0u);
  }
  // The disc's node below Computer, expanded, with its folder "disc" expanded too.
  TTreeNode* ExpandedDisc(TspKytFileViewer* viewer) {
    TTreeNode* computer = Child(viewer->FolderTree->Items()->GetFirstNode(), "Computer");
    computer->Expand(false);
    LPITEMIDLIST drive = Parse(String{DriveLetterFromUnitMask(unit), u':', u'\\'});
    TTreeNode* found = nullptr;
    for (TTreeNode* n = computer->getFirstChild(); n && !found; n = n->getNextSibling()) {
      if (desktop_->CompareIDs(0, static_cast<LPITEMIDLIST>(n->Data()), drive) == 0) found = n;
    }
    CoTaskMemFree(drive);
    if (found) {
      found->Expand(false);
      if (TTreeNode* disc = Child(found, "disc")) disc->Expand(false);
    }
    return found;
  }
  LRESULT Broadcast(HWND window, WPARAM event, DWORD type, WORD flags) {
    DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), type, 0, unit, flags};
    return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
  }

  DWORD unit = 0;
};

TEST_F(MediaChanges, AMediumArrivingOrLeavingResetsItsDrivesNode) {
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
  // The viewer selects a node it collapses, and lists a selected drive again after an arrival.
  const Case cases[] = {
      {"arrival, drive listed", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "drive", false,
       true, "drive", 1},
      {"arrival, m listed", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA, "m", false, true,
       "drive", 2},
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
    TspKytFileViewer* viewer = Make();
    viewer->SetPath(Wide("home/m"));
    TTreeNode* drive = ExpandedDisc(viewer);
    ASSERT_NE(drive, nullptr);
    const std::string selected = c.selected;
    if (selected == "drive") drive->SetSelected(true);
    if (selected == "inner") Child(Child(drive, "disc"), "inner")->SetSelected(true);
    int listings = 0;
    viewer->OnAddition = [&listings](TObject*, const String& name, bool&) {
      if (name.ends_with(u"readme.txt")) ++listings;
    };
    // Through the owner form, as the shell broadcasts to top-level windows.
    Broadcast(form->Handle(), c.event, c.type, c.flags);
    EXPECT_EQ(drive->Expanded(), c.expanded);
    EXPECT_EQ(drive->HasChildren(), c.hasChildren);
    // Unchanged, the drive still shows "disc"; else it has no child nodes.
    EXPECT_EQ(drive->getFirstChild() != nullptr, c.expanded && c.hasChildren);
    const std::string after = c.selectedAfter;
    EXPECT_EQ(viewer->Path(), Wide(after == "drive" ? "cd" : "home/m"));
    EXPECT_EQ(viewer->FolderTree->Selected() == drive, after == "drive");
    EXPECT_EQ(listings, c.listings);
    delete viewer;
  }
}

TEST_F(MediaChanges, TheViewersOwnWindowAndAnUnownedViewerHearThemToo) {
  TspKytFileViewer* viewer = Make();
  TTreeNode* drive = ExpandedDisc(viewer);
  ASSERT_NE(drive, nullptr);
  Broadcast(viewer->Handle(), DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, DBTF_MEDIA);
  EXPECT_EQ(drive->getFirstChild(), nullptr);
  // A null header is passed over.
  SendMessageW(viewer->Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
  // The form's hook goes with the viewer.
  delete viewer;
  Broadcast(form->Handle(), DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA);
}

TEST_F(MediaChanges, UnmountingTheDiscEmptiesItsNodeEndToEnd) {
  TspKytFileViewer* viewer = Make();
  TTreeNode* drive = ExpandedDisc(viewer);
  ASSERT_NE(drive, nullptr);
  ASSERT_NE(drive->getFirstChild(), nullptr);
  ASSERT_TRUE(StartDeviceNotifications());
  WriteMounts({"stick"});
  EXPECT_TRUE(PumpUntil([&] { return drive->getFirstChild() == nullptr; }));
  WriteMounts({"cd", "stick"});
  EXPECT_TRUE(PumpUntil([&] { return !drive->Expanded() && drive->HasChildren(); }));
  StopDeviceNotifications();
}
}  // namespace
