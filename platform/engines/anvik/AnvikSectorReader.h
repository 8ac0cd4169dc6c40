#pragma once
// Reads sectors of the medium in a drive folder for one drive object: checks the range against
// the recorded tracks, applies the read faults and keeps the data files open between reads.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engines/anvik/AnvikDriveFolder.h"
#include "platform/engines/anvik/AnvikSectorRun.h"

namespace anvik {

// More sectors than this in one read are refused (33): the answer must fit in memory.
constexpr std::int32_t kMaxSectorsPerRead = 65536;

class SectorReader {
 public:
  SectorReader() = default;
  ~SectorReader() = default;
  SectorReader(const SectorReader&) = delete;
  SectorReader& operator=(const SectorReader&) = delete;

  // Reads [first, end) of type `type` into `data`. The medium must still be the one of
  // `generation` (the last Refresh). A read that runs past its track's end, or meets a read
  // fault, delivers the sectors before that point and fails (50, 52). `data` may hold an earlier
  // read: its storage is reused (a buffer of the right size is not filled before the read).
  std::int32_t Read(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
                    std::int32_t end, std::int32_t type, const std::atomic<bool>& stop,
                    std::vector<std::uint8_t>& data);

  // Reading ahead: fills `runs`, consecutive runs of `type` from sector `first` each as long as
  // its size, with one read. Only on a drive without faults, while "medium.ini" is the file of
  // `stamp` holding the medium of `generation`, and for runs inside one recorded track.
  bool ReadRuns(const DriveFolder& folder, std::int64_t generation, const FileStamp& stamp,
                std::int32_t first, std::int32_t type, std::span<SectorRun> runs);

 private:
  std::shared_ptr<const OpenFile> Open(const std::string& path);
  // Loads the medium when "medium.ini" is another file than last time; under the folder lock.
  void Refresh(const DriveFolder& folder, const FileStamp& stamp);
  // Counts a failed read of the faulty sector; the fault heals after its number of attempts.
  static void CountReadFault(const DriveFolder& folder);

  std::filesystem::path folder_;
  FileStamp stamp_;
  Medium medium_;
  std::map<std::string, std::shared_ptr<const OpenFile>> files_;
};

}  // namespace anvik
