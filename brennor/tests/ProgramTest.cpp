/*
 * Runs the whole program start and checks the two ways it ends early: another instance is already
 * listening, or making the start window fails. Both return 0 and leave no splash behind. The last
 * test covers the suffix that the common data module builds from the registry.
 */
#include "brennor/Program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "brennor/Common.h"
#include "brennor/Manager.h"
#include "brennor/Run.h"
#include "brennor/tests/BrennorTesting.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/win/Processes.h"
#include "platform/win/Sync.h"
#include "shared/Zorbheader.h"

namespace {

using ProgramTest = BrennorEnvironmentTest;

TEST_F(ProgramTest, ASecondStartHandsOverToTheFirstWithoutASplash) {
  const std::string marker = runtime_.Native("listening");
  PROCESS_INFORMATION listener{};
  // The first instance is a helper process that listens on the manager's channel and creates the
  // marker file to show that it is ready.
  ASSERT_TRUE(CreateProcessW({Utf8ToString(ZORB_WIN_TEST_HELPER), u"instance-listen", ManagerInstanceChannel,
                              Utf8ToString(marker)},
                             nullptr, &listener));
  // Waits up to 1000 times 10 ms, about 10 seconds, and gives up early if the helper ends.
  // Starting the program before the marker exists could find no listener.
  for (int tries = 0; tries < 1000 && !std::filesystem::exists(marker); ++tries)
    if (WaitForSingleObject(listener.hProcess, 10) == WAIT_OBJECT_0) break;
  ASSERT_TRUE(std::filesystem::exists(marker));

  EXPECT_EQ(RunZorbBrennor(), 0);
  EXPECT_EQ(frmRun, nullptr);
  EXPECT_EQ(frmManager, nullptr);
  EXPECT_EQ(WaitForSingleObject(listener.hProcess, 20000), WAIT_OBJECT_0);
  // The helper's exit code is the number of requests it received, so 1 means that the second start
  // signalled exactly once.
  DWORD requests = 0;
  GetExitCodeProcess(listener.hProcess, &requests);
  EXPECT_EQ(requests, 1u);
  CloseHandle(listener.hProcess);
  CloseHandle(listener.hThread);
}

TEST_F(ProgramTest, AFailedStartSaysSoInThePlainDialogAndEndsWithZero) {
  // A value of the wrong type raises while the start window is made.
  const char16_t text[] = u"x";
  // The window reads this value as a number. The size is in bytes and includes the closing zero:
  // two characters of 2 bytes make 4.
  Store(HKEY_CURRENT_USER, u"Software\\Quenta\\Brennor\\Manager", u"Category", REG_SZ, text, sizeof text);
  // Queued before the run, because the dialog opens inside RunZorbBrennor and needs its answer
  // there.
  QueueDialogAnswer({});
  EXPECT_EQ(RunZorbBrennor(), 0);
  const std::vector<ShownDialog> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"Application is failed! Please repair.");
  EXPECT_EQ(frmRun, nullptr);
}

TEST_F(ProgramTest, ThePublisherGoesIntoTheSuffix) {
  {
    // The suffix is set when the module is made, so the registry is changed only after this first
    // one is gone, and a second one has to be made to pick up the value.
    TdmCommon common(nullptr);
    EXPECT_EQ(PublisherSuffix, u"");
  }
  MyRegistry(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE).WriteString(u"Publisher", u"abc");
  TdmCommon common(nullptr);
  EXPECT_EQ(PublisherSuffix, u"&Publisher=abc");
}

}  // namespace
