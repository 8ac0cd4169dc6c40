/*
 * Sets up the VCL test layer and registers the shell classes once, before the first test of the
 * program runs.
 */
#include <gtest/gtest.h>

#include "platform/shell/ShellLink.h"
#include "platform/vcl/VclTesting.h"

namespace {

class DialogsEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    InitVclTesting();
    ASSERT_TRUE(SUCCEEDED(RegisterShellClasses()));
  }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new DialogsEnvironment);

}  // namespace
