#pragma once
// The task window's engines under test: a temporary registry and drives folder, a COM apartment,
// a paced test clock (the engines run on real threads while waits jump the clock) and
// tools/zorb-drive for media and faults.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "interfaces/ZorbTessel3Lib.h"
#include "platform/com/Com.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/PacedTestClock.h"
#include "platform/win/WinStrings.h"
#include "shared/tests/SharedTesting.h"

class EngineTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    InitVclTesting();
    setenv("ZORB_DRIVES_DIR", (folder_.Path() + "/drives").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_.Path() + "/data").c_str(), 1);
    SetClock(&clock_);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    SetClock(nullptr);
    unsetenv("ZORB_DRIVES_DIR");
    unsetenv("XDG_DATA_HOME");
  }

  // Runs zorb-drive with `arguments`; its exit code.
  static int Drive(const std::string& arguments) {
    const std::string command = std::string(ZORB_DRIVE_TOOL) + " " + arguments + " >/dev/null 2>&1";
    return system(command.c_str());
  }
  static std::string LetterOf(IDataWriter3* writer) {
    Bstr letter;
    writer->get_driveLetter(letter.ReleaseAndGetAddressOf());
    return StringToUtf8(letter.ToString());
  }

  PacedTestClock clock_{1000};
};
