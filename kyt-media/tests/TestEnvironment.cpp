/*
 * Registers a global gtest environment, so VCL testing and then the skin data types are set up
 * before tests run.
 */
#include <gtest/gtest.h>

#include "kyt-media/SkinDataTypes.h"
#include "platform/vcl/VclTesting.h"

namespace {

class MediaEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    InitVclTesting();
    RegisterKytMediaSkinDataTypes();
  }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new MediaEnvironment);

}  // namespace
