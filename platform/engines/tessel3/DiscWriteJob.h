#pragma once
// Writing one session to the virtual drive: method detection, a track-at-once data track at the
// next writable sector, track and session close, and a read-back verification against checksums
// kept while writing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engines/tessel3/DiscDrive.h"
#include "platform/engines/tessel3/SectorStream.h"

namespace tessel3 {

struct DiscWriteProgress {
  std::atomic<std::int32_t>& phase;
  std::atomic<std::int64_t>& sectorsWritten;  // absolute: the session's start plus what is written
  std::atomic<std::int64_t>& estimate;
  std::atomic<bool>& cancel;
  std::atomic<bool>& verified;  // set once the read-back starts, kept after the phase moves on
};

struct DiscWriteRequest {
  DiscDrive* drive = nullptr;
  // The session's sectors for a session that starts at `start`; nullptr with `error` set.
  std::function<std::unique_ptr<SectorStream>(std::uint32_t start, int& error)> session;
  std::int32_t closeMode = 0;  // 0 closes the disc, 3 leaves it open
  bool verify = false;
};

// Runs the write; returns 0 or the writer's code (56 when the session does not fit, 7948 when
// the verification fails, the drive's code otherwise). A cancel ends it with phase 110.
int RunDiscWrite(const DiscWriteRequest& request, DiscWriteProgress& progress);

}  // namespace tessel3
