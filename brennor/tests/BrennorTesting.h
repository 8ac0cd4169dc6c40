#pragma once
// The program's forms under test: a temporary registry and runtime folder, the resources of the
// build, and the shared data module.

#include <stdlib.h>
#include <sys/stat.h>

#include "brennor/Common.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/BuildFolders.h"
#include "platform/win/tests/TempFolder.h"
#include "shared/tests/SharedTesting.h"

// The audio CD writer every task window makes, registered as the installer does.
inline HRESULT RegisterAudioCdWriter() {
  return RegisterServerLibrary(Utf8ToString(ZorbBinaryFolder() + "/lib/libZorbCantel3.so"));
}

// The surroundings of the program: registry, runtime folder and the build's resources.
class BrennorEnvironmentTest : public RegistryTest {
 protected:
  void SetUp() override {
    InitVclTesting();
    RegistryTest::SetUp();
    setenv("ZORB_RESOURCE_DIR", (ZorbBinaryFolder() + "/bin/resources").c_str(), 1);
    ::chmod(runtime_.Path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ASSERT_EQ(RegisterAudioCdWriter(), S_OK);
  }
  void TearDown() override {
    unsetenv("ZORB_RESOURCE_DIR");
    unsetenv("XDG_RUNTIME_DIR");
  }
  TempFolder runtime_;
};

// ...and the shared data module the forms bind to.
class BrennorTest : public BrennorEnvironmentTest {
 protected:
  void SetUp() override {
    BrennorEnvironmentTest::SetUp();
    dmCommon = new TdmCommon(nullptr);
  }
  void TearDown() override {
    delete dmCommon;
    dmCommon = nullptr;
    BrennorEnvironmentTest::TearDown();
  }
};
