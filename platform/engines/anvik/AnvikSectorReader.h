#pragma once
// Reads sectors of the medium in a drive folder for one drive object: checks the range against
// the recorded tracks, applies the read faults and keeps the data files open between reads.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engines/anvik/AnvikDriveFolder.h"

namespace anvik {

// More sectors than this in one read are refused (33): the answer must fit in memory.
constexpr std::int32_t kMaxSectorsPerRead = 65536;

class SectorReader {
 public:
  SectorReader() = default;
  ~SectorReader() { CloseFiles(); }
  SectorReader(const SectorReader&) = delete;
  SectorReader& operator=(const SectorReader&) = delete;

  // Reads [first, end) of type `type` into `data`. The medium must still be the one of
  // `generation` (the last Refresh). A read that runs past its track's end, or meets a read
  // fault, delivers the sectors before that point and fails (50, 52). `data` may hold an earlier
  // read: its storage is reused (a buffer of the right size is not filled before the read).
  // Reading ahead, a drive with any fault is not read (2).
  std::int32_t Read(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
                    std::int32_t end, std::int32_t type, const std::atomic<bool>& stop,
                    std::vector<std::uint8_t>& data, bool readingAhead = false);

 private:
  int OpenFile(const std::string& path);
  void CloseFiles();
  // Counts a failed read of the faulty sector; the fault heals after its number of attempts.
  static void CountReadFault(const DriveFolder& folder);

  std::filesystem::path folder_;
  FileStamp stamp_;
  Medium medium_;
  std::map<std::string, int> files_;
};

}  // namespace anvik
