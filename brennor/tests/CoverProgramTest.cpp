#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "brennor/Common.h"
#include "brennor/tests/StartedTesting.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Timer.h"
#include "shared/Zorbheader.h"

namespace {

// What a file holds once it holds something (a started program writes it on its own).
std::string Awaited(const std::string& Path) {
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream file(Path);
    std::stringstream text;
    text << file.rdbuf();
    if (!text.str().empty()) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// The cover program stood in by a script that records how many arguments it got and runs until
// the test closes the pipe it reads.
class CoverProgramTest : public StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    const std::string dummy = folder_.Path() + "/faltis";
    // The pipe is open before the arguments are written: once they are, closing it ends the run.
    std::ofstream(dummy) << "#!/bin/sh\nexec 3< '" << folder_.Path() << "/pipe'\nprintf '%s\\n' \"$#\" > '"
                         << folder_.Path() << "/args'\nread line <&3\n";
    ::chmod(dummy.c_str(), 0755);
    ::mkfifo((folder_.Path() + "/pipe").c_str(), 0600);
    pipe_ = ::open((folder_.Path() + "/pipe").c_str(), O_RDWR | O_CLOEXEC);
    events_ = std::make_unique<TApplicationEvents>(nullptr);
    events_->OnMinimize = [this](TObject*) { ++minimized_; };
    events_->OnRestore = [this](TObject*) { ++restored_; };
  }
  void TearDown() override {
    EndDummy();
    events_.reset();
    StartedTest::TearDown();
  }
  void EndDummy() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
  }
  void PathToExe(const std::string& Path) {
    MyRegistry(FaltisKey, HKEY_LOCAL_MACHINE).WriteString(u"PathToExe", Utf8ToString(Path));
  }
  int pipe_ = -1;
  int minimized_ = 0;
  int restored_ = 0;
  std::unique_ptr<TApplicationEvents> events_;
};

TEST_F(CoverProgramTest, TheProgramStartsWithoutArgumentsAndTheWatchRestoresOnItsEnd) {
  Start();
  PathToExe(folder_.Path() + "/faltis");
  Click(36);
  EXPECT_EQ(Awaited(folder_.Path() + "/args"), "0\n");
  EXPECT_EQ(minimized_, 1);
  ASSERT_TRUE(frmMainB->tmrFaltis->Enabled());
  // The watch's wait on the running program takes 50 ms of the clock: a helper moves it.
  std::atomic<bool> run{true};
  std::thread mover([&] {
    while (run) {
      clock_.Advance(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (int tick = 0; tick < 3; ++tick) Application->ProcessMessages();
  EXPECT_EQ(restored_, 0);  // still running
  EndDummy();
  for (int tries = 0; tries < 500 && frmMainB->tmrFaltis->Enabled(); ++tries) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run = false;
  mover.join();
  EXPECT_FALSE(frmMainB->tmrFaltis->Enabled());
  EXPECT_EQ(restored_, 1);
  EXPECT_EQ(frmMainB->faltisProcess.hProcess, nullptr);
}

TEST_F(CoverProgramTest, RestoringByHandEndsTheWatch) {
  Start();
  PathToExe(folder_.Path() + "/faltis");
  Click(36);
  ASSERT_TRUE(frmMainB->tmrFaltis->Enabled());
  Application->Restore();
  EXPECT_FALSE(frmMainB->tmrFaltis->Enabled());
  EXPECT_EQ(frmMainB->faltisProcess.hProcess, nullptr);
  EXPECT_EQ(Awaited(folder_.Path() + "/args"), "0\n");  // the program runs on, unwatched
}

TEST_F(CoverProgramTest, AMissingProgramOffersItsProductPage) {
  const std::string opener = folder_.Path() + "/opener";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << folder_.Path() << "/opened'\n";
  ::chmod(opener.c_str(), 0755);
  setenv("ZORB_OPENER", opener.c_str(), 1);
  const String oldSuffix = PublisherSuffix;
  PublisherSuffix = u"&Publisher=abc";
  Start();
  PathToExe(folder_.Path() + "/missing");
  answers_ = {mrNo};
  Click(36);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"The Zorb Faltis application is not installed on your computer.\n\nDo you want to "
            u"download it from the Quenta website?");
  EXPECT_EQ(minimized_, 0);
  answers_ = {mrYes};  // without a product page nothing opens
  Click(36);
  MyRegistry(FaltisKey, HKEY_LOCAL_MACHINE).WriteString(u"ProductPage", u"https://example.com/faltis");
  answers_ = {mrYes};
  Click(36);
  EXPECT_EQ(Awaited(folder_.Path() + "/opened"),
            "https://example.com/faltis?Type=App&ProgID=8&URL=ZorbFaltis&Publisher=abc\n");
  PublisherSuffix = oldSuffix;
  unsetenv("ZORB_OPENER");
}

}  // namespace
