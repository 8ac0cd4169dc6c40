// The watcher thread alone, on real inotify, reporting to a plain window.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kyt-media/Folderwatcher.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowHandles.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"

namespace {

struct Report {
  // Tells what happened, FOLDER_CHANGED or FOLDER_NOT_WATCHED; the id beside it names the watcher
  // that sent it.
  WPARAM wParam;
  LPARAM id;
};
// Global because the window procedure is a plain function without access to the fixture; SetUp
// empties it before each test.
std::vector<Report> reports;

LRESULT Listener(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_FOLDER_WATCHER) {
    reports.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Serves this thread's queue until `count` reports came (true), or for `ms` milliseconds at most.
bool ServeUntil(std::size_t count, int ms = 10000) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (reports.size() < count && std::chrono::steady_clock::now() < limit) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return reports.size() >= count;
}

class FolderWatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    window = CreateWindowExW(0, u"Listener", u"", 0, nullptr, Listener, nullptr);
  }
  // The test's watcher is a local of its body and has ended by now, so no thread still posts to
  // this window.
  void TearDown() override { DestroyWindow(window); }
  std::unique_ptr<TKytFolderWatcher> Start(const std::string& path) {
    auto watcher = std::make_unique<TKytFolderWatcher>(window, true, FOLDER_WATCH_FILTER, nullptr,
                                                       Utf8ToString(path));
    // Set between construction and Resume, so the thread starts with the value in place.
    watcher->WatchSubtree = false;
    watcher->Resume();
    return watcher;
  }
  // A change made before the watch is open would go unreported, so tests wait here before they
  // touch the folder.
  bool Armed(TKytFolderWatcher* watcher) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watcher->Watching() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return watcher->Watching();
  }

  TempFolder folder;
  HWND window = nullptr;
};

TEST_F(FolderWatcher, AFolderThatCannotBeWatchedIsReportedOnceByIdAndTheThreadEnds) {
  auto watcher = Start(folder.Native("missing"));
  ASSERT_TRUE(ServeUntil(1));
  EXPECT_EQ(reports[0].wParam, FOLDER_NOT_WATCHED);
  EXPECT_EQ(reports[0].id, watcher->Id());
  // The thread ends by itself after the failure report; no stop is asked for.
  watcher->WaitFor();
  EXPECT_TRUE(watcher->Finished());
}

TEST_F(FolderWatcher, OneReportAtATimeAndAChangeMadeMeanwhileIsNotLost) {
  auto watcher = Start(folder.Path());
  ASSERT_TRUE(Armed(watcher.get()));
  std::ofstream(folder.Native("a")) << "x";
  ASSERT_TRUE(ServeUntil(1));
  EXPECT_EQ(reports[0].wParam, FOLDER_CHANGED);
  EXPECT_EQ(reports[0].id, watcher->Id());
  // Unhandled, the report holds the watcher back.
  std::ofstream(folder.Native("b")) << "x";
  // A short limit, because this call is expected to run out: 300 ms go by and the count is still
  // 1.
  EXPECT_FALSE(ServeUntil(2, 300));
  watcher->ReportHandled();
  // File b was made while the first report stood open, so its report has to follow without another
  // change to the folder.
  ASSERT_TRUE(ServeUntil(2));
  EXPECT_EQ(reports[1].id, watcher->Id());
}

TEST_F(FolderWatcher, StoppingEndsItWhateverItWaitsFor) {
  // Right after the start, armed and waiting, and with a report unhandled: 50 rounds each.
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    auto watcher = Start(folder.Path());
    // Round 0 stops the watcher straight after its start, round 1 once it is armed and round 2
    // with a report open; round 3 begins again.
    if (round % 3 >= 1) ASSERT_TRUE(Armed(watcher.get()));
    if (round % 3 == 2) {
      // Reports pile up over the rounds, so the wait is for one more than there were before. The
      // round number in the file name makes each file a new one.
      const std::size_t before = reports.size();
      std::ofstream(folder.Native("f" + std::to_string(round))) << "x";
      ASSERT_TRUE(ServeUntil(before + 1));
    }
    watcher.reset();  // stops and waits
  }
}

}  // namespace
