/*
 * Serialises the actions on one drive core and lets libisofs read a session through it. Both run
 * and read hold the same mutex from starting an action until the core reports operation 0, so the
 * error and sector data they pick up belong to that action. Sources made by openSource fetch their
 * blocks through read, with a small cache in front.
 */
#include "platform/engines/tessel3/DiscDrive.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/engines/tessel3/Tessel3Codes.h"

namespace tessel3 {

namespace {

constexpr std::int32_t kDataTrackRead = 2;
constexpr std::int32_t kReadAheadSectors = 16;

struct DriveSourceData {
  DiscDrive* drive;
  std::int64_t cachedFirst = -1;
  std::vector<std::uint8_t> cache;
};

int SourceOpen(IsoDataSource*) { return 1; }
int SourceClose(IsoDataSource*) { return 1; }

// Reads a few sectors ahead, since libisofs asks for directory blocks one at a time.
int SourceReadBlock(IsoDataSource* source, uint32_t lba, uint8_t* buffer) {
  auto* data = static_cast<DriveSourceData*>(source->data);
  const std::int64_t count = static_cast<std::int64_t>(data->cache.size()) / kSectorSize;
  // The cached range is half open: with cachedFirst 100 and 16 sectors held, blocks 100 to 115
  // come from memory and 116 starts a new read. The initial -1 forces the first read.
  if (data->cachedFirst < 0 || lba < data->cachedFirst || lba >= data->cachedFirst + count) {
    std::vector<std::uint8_t> sectors;
    // A read of 16 sectors that runs past the readable end can fail as a whole, so the wanted
    // block is then tried alone.
    if (!data->drive->read(static_cast<std::int32_t>(lba), kReadAheadSectors, sectors) &&
        !data->drive->read(static_cast<std::int32_t>(lba), 1, sectors)) {
      return ISO_DATA_SOURCE_FAILURE;
    }
    data->cachedFirst = lba;
    data->cache = std::move(sectors);
  }
  std::memcpy(buffer, data->cache.data() + (lba - data->cachedFirst) * kSectorSize, kSectorSize);
  return 1;
}

void SourceFree(IsoDataSource* source) { delete static_cast<DriveSourceData*>(source->data); }

}  // namespace

// The mutex is not recursive, so an action must not call run or read on the same drive.
std::int32_t DiscDrive::run(const std::function<void(anvik::DriveCore&)>& action) {
  std::lock_guard lock(actionMutex_);
  action(core_);
  while (core_.operation() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return core_.lastError();
}

bool DiscDrive::read(std::int32_t first, std::int32_t count, std::vector<std::uint8_t>& sectors) {
  std::lock_guard lock(actionMutex_);
  core_.ReadCDSectors(first, first + count, kDataTrackRead);
  while (core_.operation() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (core_.lastError() != 0) return false;
  sectors = core_.cdSectorsData();
  return sectors.size() == static_cast<std::size_t>(count) * kSectorSize;
}

IsoDataSource* DriveSessionTree::openSource() {
  // Allocated with calloc because iso_data_source_unref releases the struct with free, after
  // free_data has deleted the DriveSourceData.
  auto* source = static_cast<IsoDataSource*>(std::calloc(1, sizeof(IsoDataSource)));
  if (!source) return nullptr;
  source->refcount = 1;
  source->open = SourceOpen;
  source->close = SourceClose;
  source->read_block = SourceReadBlock;
  source->free_data = SourceFree;
  auto* data = new DriveSourceData;
  // The source only borrows the drive, which must outlive it.
  data->drive = &drive_;
  source->data = data;
  return source;
}

}  // namespace tessel3
