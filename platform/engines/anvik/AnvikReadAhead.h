#pragma once
// The drive's read cache: after a read of a run of sectors the worker reads the runs that follow
// it in the same track while the object has nothing else to do, several with one read, so that a
// copy reading a track from start to end finds each run ready. Only on a drive without faults; a
// changed medium, a fault appearing or a read elsewhere discards what was read ahead.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/engines/anvik/AnvikDriveFolder.h"
#include "platform/engines/anvik/AnvikSectorReader.h"
#include "platform/engines/anvik/AnvikSectorRun.h"

namespace anvik {

class ReadAhead {
 public:
  // After a whole read of [first, end) of `type` from the drive in `folder`, whose track ends at
  // `trackEnd`: the next runs of the same length are wanted.
  void Plan(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
            std::int32_t end, std::int32_t type, std::int32_t trackEnd);
  void Clear();

  // Whether the worker has runs to read ahead.
  bool Wanted() const;
  // Worker: reads the next runs through `reader`.
  void Fill(SectorReader& reader);

  // The run [first, end) of `type` of the drive in `folder` at `generation`, when it was read
  // ahead and neither the medium nor the faults changed since. Runs the worker is reading at
  // that moment are waited for.
  bool Take(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
            std::int32_t end, std::int32_t type, SectorRun& run);

 private:
  struct Ready {
    std::int32_t first = 0;
    SectorRun run;
  };

  bool Filling(std::int32_t first) const;  // under mutex_

  mutable std::mutex mutex_;
  std::uint64_t plan_ = 0;  // bumped by every Plan and Clear: a fill of an older plan is dropped
  bool planned_ = false;
  DriveFolder folder_{{}};
  std::int64_t generation_ = 0;
  std::int32_t type_ = 0;
  std::int32_t length_ = 0;  // sectors per run
  std::int32_t next_ = 0;    // first sector of the next run to read
  std::int32_t trackEnd_ = 0;
  FileStamp stamp_;          // the medium the runs were read from
  std::int32_t filling_ = -1;  // [filling_, fillingEnd_): the runs being read, -1 none
  std::int32_t fillingEnd_ = -1;
  std::atomic<bool> busy_{false};  // a fill is under way
  std::condition_variable filled_;
  std::deque<Ready> ready_;
};

}  // namespace anvik
