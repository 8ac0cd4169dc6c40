#include <gtest/gtest.h>

#include "platform/vcl/VclTesting.h"

namespace {

class MediaEnvironment : public testing::Environment {
 public:
  void SetUp() override { InitVclTesting(); }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new MediaEnvironment);

}  // namespace
