#pragma once
// A temporary $ZORB_DRIVES_DIR per test and helpers that wait for a drive object's action.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveCore.h"

namespace anvik::testing {

class DrivesDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/anvik-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    drives_ = root_ / "drives";
    ::setenv("ZORB_DRIVES_DIR", drives_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  // The folder of the first drive (created by the first DetectDrives).
  DriveFolder FirstDrive() const { return ListDrives(drives_).at(0).folder; }

  std::filesystem::path root_;
  std::filesystem::path drives_;
};

// Waits (bounded, only to stop a hang) until the action has finished; returns `lastError`.
inline std::int32_t Finish(const DriveCore& core) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (core.operation() != 0) {
    if (std::chrono::steady_clock::now() > limit) {
      ADD_FAILURE() << "action did not finish";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return core.lastError();
}

// `count` sectors of `size` bytes whose bytes depend on the sector number and `seed`.
inline std::vector<std::uint8_t> Pattern(std::int32_t first, std::int32_t count, std::int32_t size,
                                         std::uint8_t seed = 0) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>((first + static_cast<std::int32_t>(i / size)) * 31 + i * 7 + seed);
  return data;
}

// Puts a blank medium of `type` into the first drive (creating it on first use).
inline void InsertBlankMedium(DriveCore& core, const DriveFolder& folder, std::int32_t type) {
  Holds tool("test-tool");
  ASSERT_EQ(InsertBlank(folder, tool, type), 0);
  core.Refresh();
  ASSERT_EQ(Finish(core), 0);
}

// Detects the drives of `core` (the first run creates one) and puts a blank `type` into `folder`.
inline void DetectWithBlankMedium(DriveCore& core, const std::function<DriveFolder()>& folder,
                                  std::int32_t type) {
  core.DetectDrives();
  ASSERT_EQ(Finish(core), 0);
  InsertBlankMedium(core, folder(), type);
}

}  // namespace anvik::testing
