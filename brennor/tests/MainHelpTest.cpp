/*
 * Checks which help page or web address gets opened, and that a new help request ends the viewer
 * of the one before. A shell script named in an environment variable takes the opener's place: it
 * writes its process id and its argument to a file and then sleeps, so a test can see both what
 * was opened and whether it still runs. Paths and addresses come from registry values that the
 * tests set. The openers are separate processes, so Started waits for their lines to appear.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "brennor/MainHelp.h"
#include "platform/win/Processes.h"
#include "platform/win/Sync.h"
#include "shared/Zorbheader.h"
#include "shared/tests/SharedTesting.h"

namespace {

TEST(PanelHelpTopic, TopicOfEachPanelKind) {
  // Kinds 5 and -1 lie on either side of the mapped range 0 to 4, and both fall back to the page
  // on the program's interface.
  const std::pair<int, const char16_t*> rows[] = {
      {0, u"::/Velmar/CopyDVD/overview.htm"},       {1, u"::/Velmar/CopyCD/overview.htm"},
      {2, u"::/Velmar/Working/overview.htm"},       {3, u"::/Velmar/Working/overview.htm"},
      {4, u"::/Velmar/Working/overview.htm"},       {5, u"::/Velmar/ProgramInterface/main.htm"},
      {-1, u"::/Velmar/ProgramInterface/main.htm"},
  };
  for (const auto& [kind, topic] : rows) EXPECT_EQ(PanelHelpTopic(kind), topic) << kind;
}

// An opener that records "pid argument" and stays open, as a viewer or browser does.
class MainHelpTest : public RegistryTest {
 protected:
  void SetUp() override {
    // The base comes first, as the folder and registry used below are its work.
    RegistryTest::SetUp();
    const std::string script = folder_.Path() + "/opener";
    // $$ is the shell's own process id, and exec lets sleep take over that same process, so the id
    // written is the one to watch and to end. The stream is a temporary and closes with this
    // statement, so the script is complete before anything runs it.
    std::ofstream(script) << "#!/bin/sh\necho \"$$ $1\" >> '" << folder_.Path()
                          << "/started'\nexec sleep 600\n";
    ::chmod(script.c_str(), 0755);
    setenv("ZORB_OPENER", script.c_str(), 1);
    setenv("ZORB_RESOURCE_DIR", ZORB_BINARY_DIR "/bin/resources", 1);
    for (const char* page : {"index.htm", "Velmar/Working/overview.htm",
                             "Velmar/ProgramInterface/main.htm", "Working/settings.htm"}) {
      const std::filesystem::path file = folder_.Path() + "/help/" + page;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << "<p>page";
    }
    help_.publisherSuffix = u"&Publisher=Shop";
  }
  void TearDown() override {
    // Asks for no minimum, so it takes the lines there are at once. Openers still alive would
    // otherwise sleep on for up to 600 seconds after the test.
    for (const auto& [pid, argument] : Started(0)) {
      // Null for a process that has already ended, which is then skipped.
      if (HANDLE child = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
        TerminateProcess(child, 0);
        CloseHandle(child);
      }
    }
    unsetenv("ZORB_OPENER");
    unsetenv("ZORB_RESOURCE_DIR");
  }
  void SetHelp(const String& path, DWORD type) {
    // The size is in bytes and includes the closing zero: a path of 10 characters takes 22.
    Store(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta", u"HelpPath", REG_SZ, path.c_str(),
          static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
    Store(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta", u"HelpType", REG_DWORD, &type, sizeof type);
  }
  static void SetText(const char16_t* key, const char16_t* name, const String& text) {
    MyRegistry(key, HKEY_LOCAL_MACHINE).WriteString(name, text);
  }
  // What the opener was given, once `count` openers have written their line.
  std::vector<std::pair<DWORD, std::string>> Started(std::size_t count) {
    std::vector<std::pair<DWORD, std::string>> started;
    // At most 500 rounds of 10 ms, about five seconds. After that it returns what there is, so
    // callers must check the size before they index.
    for (int tries = 0; tries < 500; ++tries) {
      // Each round reads the file from the start, so the lines of the last round have to go.
      started.clear();
      std::ifstream file(folder_.Path() + "/started");
      DWORD pid = 0;
      // Reading stops at blanks, so this works only for arguments without any.
      std::string argument;
      while (file >> pid >> argument) started.emplace_back(pid, argument);
      if (started.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return started;
  }
  // Gives the process up to ten seconds to end, so one that is just being ended does not count as
  // running. A true answer therefore always costs the full ten seconds.
  static bool Running(DWORD pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return false;
    const bool running = WaitForSingleObject(process, 10000) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
  }
  String Help() const { return Utf8ToString(folder_.Path() + "/help"); }

  TMainHelp help_;
};

TEST_F(MainHelpTest, ATopicOpensItsPageOrTheStartPage) {
  // With type 1 the topic's path, without its leading "::", is looked up below the help path, and
  // an empty topic gives index.htm. With type 0 the start page opens whatever the topic.
  struct Case {
    DWORD type;
    const char16_t* topic;
    const char* page;
  } cases[] = {
      {1, u"::/Velmar/Working/overview.htm", "/help/Velmar/Working/overview.htm"},
      {1, u"::/Working/settings.htm", "/help/Working/settings.htm"},
      {1, u"", "/help/index.htm"},
      {0, u"::/Velmar/Working/overview.htm", "/help/index.htm"},
  };
  // The file keeps the lines of earlier cases, so the number expected grows by one each time and
  // the newest line is the one to check.
  std::size_t count = 0;
  for (const Case& c : cases) {
    SetHelp(Help(), c.type);
    help_.ShowHelpTopic(c.topic);
    const auto started = Started(++count);
    ASSERT_EQ(started.size(), count);
    EXPECT_EQ(started.back().second, folder_.Path() + c.page);
  }
}

TEST_F(MainHelpTest, NoHelpPathOpensNothing) {
  help_.ShowHelpTopic(u"::/Velmar/Working/overview.htm");
  EXPECT_EQ(help_.helpViewerProcessId, 0u);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/started"));
}

TEST_F(MainHelpTest, EachRequestEndsTheViewerBefore) {
  SetHelp(Help(), 1);
  help_.ShowHelpTopic(u"::/Velmar/ProgramInterface/main.htm");
  // Waits until the first opener has written its line; the next request ends it, and it might
  // otherwise die unrecorded.
  ASSERT_EQ(Started(1).size(), 1u);
  help_.ShowHelpTopic(u"::/Working/settings.htm");
  auto started = Started(2);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_FALSE(Running(started[0].first));
  // The id kept is that of the opener itself, which is what lets the next request end it.
  EXPECT_EQ(help_.helpViewerProcessId, started[1].first);

  // An error page replaces a topic viewer too.
  help_.ShowErrorHelp(7942);
  started = Started(3);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_FALSE(Running(started[1].first));
  EXPECT_TRUE(Running(started[2].first));
  const std::string page = started[2].second;
  // The number becomes part of the file name, and the page comes from the program's own resources
  // and not from the help path.
  EXPECT_EQ(page, ZORB_BINARY_DIR "/bin/resources/help/ZorbBrennorTS/brennor/e7942.htm");
  std::ifstream shipped(page);
  const std::string text{std::istreambuf_iterator<char>(shipped), {}};
  EXPECT_NE(text.find("Operation timeout."), std::string::npos);
}

TEST_F(MainHelpTest, OurSiteOpensIWebOrTheProgramsPage) {
  help_.OpenWebPage(u"");  // no site address: nothing opens
  SetText(u"SOFTWARE\\Quenta", u"SiteAddress", u"https://maker.example/page");
  help_.OpenWebPage(u"");
  // Waiting after each request keeps the lines in the order of the calls, on which the checks by
  // index rely.
  Started(1);
  SetText(u"SOFTWARE\\Quenta\\Brennor", u"IWeb", u"https://other.example/start");
  help_.OpenWebPage(u"");
  Started(2);
  help_.OpenWebPage(u"https://given.example/");
  const auto started = Started(3);
  ASSERT_EQ(started.size(), 3u);
  // The query names the program and the page wanted, and the publisher suffix from SetUp is added
  // at the end.
  EXPECT_EQ(started[0].second,
            "https://maker.example/page?Type=App&ProgID=8&URL=Main&Publisher=Shop");
  EXPECT_EQ(started[1].second, "https://other.example/start");  // the whole address, no suffix
  // A given address wins over both registry values and is opened unchanged.
  EXPECT_EQ(started[2].second, "https://given.example/");
}

TEST_F(MainHelpTest, TheConverterLinkStartsTheInstalledProgramInItsFolderElseItsPage) {
  SetText(u"SOFTWARE\\Quenta\\Sonvert", u"ProductPage", u"https://maker.example/sonvert");
  // The path leads to no file, so the link falls back to the product page.
  SetText(u"SOFTWARE\\Quenta\\Sonvert", u"PathToExe",
          Utf8ToString(folder_.Path() + "/missing/Sonvert"));
  help_.OpenConverterLink();
  auto started = Started(1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].second,
            "https://maker.example/sonvert?Type=App&ProgID=8&URL=ZorbSonvert&Publisher=Shop");

  const std::string folder = folder_.Path() + "/Sonvert";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/Sonvert") << "#!/bin/sh\npwd > '" << folder_.Path() << "/ran'\n";
  ::chmod((folder + "/Sonvert").c_str(), 0755);
  SetText(u"SOFTWARE\\Quenta\\Sonvert", u"PathToExe", Utf8ToString(folder + "/Sonvert"));
  help_.OpenConverterLink();
  std::string ran;
  // Polls for up to about five seconds. A file that exists but is still empty leaves ran empty, so
  // the loop goes on.
  for (int tries = 0; tries < 500 && ran.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(folder_.Path() + "/ran") >> ran;
  }
  EXPECT_EQ(ran, folder);
  EXPECT_EQ(Started(0).size(), 1u);  // no page this time
}

}  // namespace
