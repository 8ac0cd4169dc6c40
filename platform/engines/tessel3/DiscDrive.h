#pragma once
// The writer's own virtual drive object: anvik's drive core, driven one action at a time and
// waited for, so that the caller's thread, the write worker and the media-change poll can share it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engines/anvik/AnvikDriveCore.h"
#include "platform/engines/tessel3/IsoComposer.h"

namespace tessel3 {

class DiscDrive {
 public:
  DiscDrive() = default;
  DiscDrive(const DiscDrive&) = delete;
  DiscDrive& operator=(const DiscDrive&) = delete;

  // Property reads and puts go straight to the core; they never wait.
  anvik::DriveCore& core() { return core_; }

  // Runs one action of the core and waits for it; returns the core's lastError.
  std::int32_t run(const std::function<void(anvik::DriveCore&)>& action);

  // Reads [first, first + count) as 2048-byte sectors; false when the read fails or falls short.
  bool read(std::int32_t first, std::int32_t count, std::vector<std::uint8_t>& sectors);

 private:
  std::mutex actionMutex_;
  anvik::DriveCore core_;
};

// The data session that begins at `startBlock` of the medium in the drive, for libisofs.
class DriveSessionTree : public ImportedTree {
 public:
  DriveSessionTree(DiscDrive& drive, std::uint32_t startBlock)
      : drive_(drive), startBlock_(startBlock) {}
  IsoDataSource* openSource() override;
  std::uint32_t startBlock() const override { return startBlock_; }

 private:
  DiscDrive& drive_;
  std::uint32_t startBlock_;
};

}  // namespace tessel3
