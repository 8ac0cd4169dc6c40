/*
 * Checks the channel through which a second start of a program reaches the instance already
 * running. CreateInstanceChannel listens on a socket and turns a request into a window message;
 * SignalInstanceChannel tells whether a listener took the request. The fixture points
 * XDG_RUNTIME_DIR at a folder of its own, so counting sockets there shows where the channel lives
 * and whether it was removed. The listener is a helper process where its exit or death matters,
 * and the test itself where the message is inspected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win/InstanceChannel.h"
#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

const String kHelper = Utf8ToString(ZORB_WIN_TEST_HELPER);
// The trailing spaces are part of the name: without them it is another channel, as the first test
// checks.
constexpr char16_t kName[] = u"TfrmManager                ";
constexpr UINT kComeForward = WM_APP + 7;

// Each test's own runtime folder, private as the desktop makes it.
class InstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(runtime_.Path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
  int SocketsIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.is_socket();
    return count;
  }
  // Starts the helper listening under `name`; answers once it listens.
  PROCESS_INFORMATION StartListener(const String& name) {
    const std::string marker = runtime_.Native("listening");
    // A marker left by an earlier listener would end the wait below at once.
    std::filesystem::remove(marker);
    PROCESS_INFORMATION child{};
    EXPECT_TRUE(CreateProcessW({kHelper, u"instance-listen", name, Utf8ToString(marker)}, nullptr, &child));
    // Waits at most 1000 times 10 ms, about 10 seconds, and gives up early when the child has
    // ended, since the marker would then not come.
    for (int tries = 0; tries < 1000 && !std::filesystem::exists(marker); ++tries) {
      if (WaitForSingleObject(child.hProcess, 10) == WAIT_OBJECT_0) break;
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    return child;
  }
  TempFolder runtime_;
};

// Closes both handles of the child, so it can be called once for each started helper.
DWORD ExitCodeOf(PROCESS_INFORMATION& child) {
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return code;
}

TEST_F(InstanceChannelTest, ASecondStartReachesTheListeningInstanceOnce) {
  EXPECT_FALSE(SignalInstanceChannel(kName));  // nobody listens yet
  PROCESS_INFORMATION listener = StartListener(kName);
  EXPECT_EQ(SocketsIn(runtime_.Path()), 1);
  EXPECT_FALSE(SignalInstanceChannel(u"TfrmManager"));  // another name: another channel
  EXPECT_TRUE(SignalInstanceChannel(kName));
  EXPECT_EQ(ExitCodeOf(listener), 1u);  // one request arrived
  EXPECT_EQ(SocketsIn(runtime_.Path()), 0);  // closing removed the socket
  EXPECT_FALSE(SignalInstanceChannel(kName));
}

TEST_F(InstanceChannelTest, ASocketLeftByAKilledInstanceCountsAsNone) {
  PROCESS_INFORMATION listener = StartListener(kName);
  // A killed process gets no chance to clean up, so its socket file stays behind.
  ASSERT_TRUE(TerminateProcess(listener.hProcess, 9));
  EXPECT_EQ(ExitCodeOf(listener), 9u);
  EXPECT_EQ(SocketsIn(runtime_.Path()), 1);  // still there, nobody behind it
  EXPECT_FALSE(SignalInstanceChannel(kName));

  HWND window = CreateWindowExW(0, u"Listener", u"", 0, nullptr, nullptr, nullptr);
  HANDLE channel = CreateInstanceChannel(kName, window, kComeForward);
  ASSERT_NE(channel, nullptr);  // took the stale name over
  // Only a dead name may be taken over; a channel that is still listening keeps its name, even
  // against its own process.
  EXPECT_EQ(CreateInstanceChannel(kName, window, kComeForward), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  BOOL taken = FALSE;
  // The window's thread is blocked in join meanwhile, so the request has to be accepted without
  // that thread pumping messages.
  std::thread([&] { taken = SignalInstanceChannel(kName); }).join();
  EXPECT_TRUE(taken);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, kComeForward);
  EXPECT_FALSE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
  CloseHandle(channel);
  EXPECT_FALSE(SignalInstanceChannel(kName));
  DestroyWindow(window);
}

TEST_F(InstanceChannelTest, ARuntimeFolderOthersMayEnterIsNotUsed) {
  ::chmod(runtime_.Path().c_str(), 0755);
  // A temporary folder of this test's own, so a program running meanwhile is not met there.
  const TempFolder temporary;
  const char* saved = std::getenv("TMPDIR");
  // Copied because a later setenv may invalidate what getenv returned; the pointer itself is used
  // afterwards just as a null test.
  const std::string savedTmp = saved ? saved : "";
  setenv("TMPDIR", temporary.Path().c_str(), 1);
  HWND window = CreateWindowExW(0, u"Listener", u"", 0, nullptr, nullptr, nullptr);
  HANDLE channel = CreateInstanceChannel(kName, window, kComeForward);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(SocketsIn(runtime_.Path()), 0);
  // With mode 0755 on the runtime folder, the channel moves to a folder named after the user id
  // under TMPDIR, which must be closed to others.
  const std::string own = (std::filesystem::temp_directory_path() / ("zorb-" + std::to_string(::getuid()))).string();
  struct stat info {};
  ASSERT_EQ(::stat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(SignalInstanceChannel(kName));
  CloseHandle(channel);
  DestroyWindow(window);
  if (saved) setenv("TMPDIR", savedTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
