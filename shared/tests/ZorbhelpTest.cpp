/*
 * Follows the help viewer from start to end through real processes. The fixture's script stands in
 * for the viewer, writes its process id and argument to a file and then sleeps; tests read that
 * file to learn what was opened and use the id to watch the process. ZorbHelp keeps its path, type
 * and current viewer in static state, so Initialize comes before Show, and TearDown must reset
 * that state for the next test.
 */
#include "shared/Zorbhelp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/Processes.h"
#include "platform/win/Sync.h"
#include "shared/tests/SharedTesting.h"

namespace {

// An opener that records "pid argument" and stays open, as a viewer does.
class ZorbHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = folder_.Path() + "/viewer";
    // The exec matters: sleep takes over the shell's process, so the recorded id stays that of the
    // process to be ended. Without it, ending that id would leave a sleeping child behind.
    std::ofstream(script) << "#!/bin/sh\necho \"$$ $1\" >> '" << folder_.Path() << "/started'\nexec sleep 600\n";
    ::chmod(script.c_str(), 0755);
    setenv("ZORB_OPENER", script.c_str(), 1);
    std::filesystem::create_directories(folder_.Path() + "/help/Velmar");
    std::ofstream(folder_.Path() + "/help/index.htm") << "<p>help";
    std::ofstream(folder_.Path() + "/help/Velmar/main.htm") << "<p>main";
  }
  void TearDown() override {
    // Ends a viewer that would otherwise sleep on for ten minutes; the empty path then keeps the
    // next test from inheriting this folder.
    ZorbHelp::Deinitialize();
    ZorbHelp::Initialize(u"", ZorbHelp::htFile);
    unsetenv("ZORB_OPENER");
  }
  // The viewers started, once `count` have written their line.
  std::vector<std::pair<DWORD, std::string>> Started(std::size_t count) {
    std::vector<std::pair<DWORD, std::string>> started;
    for (int tries = 0; tries < 500 && started.size() < count; ++tries) {
      if (tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Every try reads the whole file again from the start, so the earlier results must go or
      // they would be counted twice.
      started.clear();
      std::ifstream file(folder_.Path() + "/started");
      DWORD pid = 0;
      std::string argument;
      while (file >> pid >> argument) started.emplace_back(pid, argument);
    }
    return started;
  }
  TempFolder folder_;
};

TEST_F(ZorbHelpTest, AnEmptyOrMissingHelpPathStartsNothing) {
  ZorbHelp::Deinitialize();  // before any Show: nothing to end
  ZorbHelp::Initialize(u"", ZorbHelp::htFile);
  ZorbHelp::Show(u"/Velmar/main.htm");
  ZorbHelp::Initialize(folder_ / "nowhere", ZorbHelp::htTopics);
  EXPECT_EQ(ZorbHelp::GetPath(), folder_ / "nowhere");
  ZorbHelp::Show(u"");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/started"));
}

TEST_F(ZorbHelpTest, ASecondShowEndsTheFirstViewer) {
  ZorbHelp::Initialize(folder_ / "help", ZorbHelp::htTopics);
  ZorbHelp::Show(u"/Velmar/main.htm");
  auto started = Started(1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].second, folder_.Path() + "/help/Velmar/main.htm");
  // The handle is taken while the viewer still runs, so that there is something to wait on and to
  // ask for an exit code after it has ended.
  HANDLE first = OpenProcess(SYNCHRONIZE, FALSE, started[0].first);
  ASSERT_NE(first, nullptr);

  ZorbHelp::Show(u"");
  EXPECT_EQ(WaitForSingleObject(first, 10000), WAIT_OBJECT_0);
  // Starts at 1 so that a failed query cannot pass for exit code 0.
  DWORD code = 1;
  GetExitCodeProcess(first, &code);
  EXPECT_EQ(code, 0u);  // terminated with exit code 0
  CloseHandle(first);
  started = Started(2);
  ASSERT_EQ(started.size(), 2u);
  // An empty topic opens the help folder itself.
  EXPECT_EQ(started[1].second, folder_.Path() + "/help");
  HANDLE second = OpenProcess(SYNCHRONIZE, FALSE, started[1].first);
  ASSERT_NE(second, nullptr);  // still running
  // A zero timeout asks without waiting; a timeout result means that the process has not ended.
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  ZorbHelp::Deinitialize();
  EXPECT_EQ(WaitForSingleObject(second, 10000), WAIT_OBJECT_0);
  CloseHandle(second);
  ZorbHelp::Deinitialize();  // the id is cleared: nothing happens a second time
}

TEST_F(ZorbHelpTest, ATopicOfAFileHelpOpensTheStartPage) {
  ZorbHelp::Initialize(folder_ / "help/index.htm", ZorbHelp::htFile);
  ZorbHelp::Show(u"/Velmar/main.htm");
  const auto started = Started(1);
  ASSERT_EQ(started.size(), 1u);
  // With htFile the topic is dropped and the path given to Initialize is opened as it stands.
  EXPECT_EQ(started[0].second, folder_.Path() + "/help/index.htm");
}

TEST_F(ZorbHelpTest, APageWithAnAnchorOpensAsAFileAddress) {
  std::filesystem::create_directories(folder_.Path() + "/help/a b");
  std::ofstream(folder_.Path() + "/help/a b/page.htm") << "<p>page";
  ZorbHelp::Initialize(folder_ / "help", ZorbHelp::htTopics);
  ZorbHelp::Show(u"/a b/page.htm#part");
  const auto started = Started(1);
  ASSERT_EQ(started.size(), 1u);
  // A plain topic is handed over as a bare path, but an anchor turns it into a file address: the
  // space becomes %20, while the "#" stays unescaped so that it still separates the anchor.
  EXPECT_EQ(started[0].second, "file://" + folder_.Path() + "/help/a%20b/page.htm#part");
}

}  // namespace
