#include "platform/engines/anvik/AnvikReadAhead.h"

#include <algorithm>
#include <vector>

#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikSpin.h"

namespace anvik {

namespace {

// Bytes read with one call, and read ahead at most: the worker reads the next batch once a
// batch's worth of runs was taken. Runs larger than a batch are not read ahead. Several batches
// ahead, so that a reader taking runs quickly does not catch up with a worker that a busy
// machine left without a processor for a few milliseconds.
constexpr std::size_t kBatchBytes = 2u << 20;
constexpr std::size_t kAheadBytes = 8 * kBatchBytes;
// How long a read waits for the runs being read before it sleeps (a batch takes about 100 us).
constexpr std::int64_t kTakeSpinMicroseconds = 2000;

}  // namespace

void ReadAhead::Plan(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
                     std::int32_t end, std::int32_t type, std::int32_t trackEnd) {
  std::lock_guard lock(mutex_);
  const bool continues = planned_ && folder.Path() == folder_.Path() && generation == generation_ &&
                         type == type_ && end - first == length_ &&
                         (ready_.empty() ? next_ == end || filling_ == end : ready_.front().first == end);
  if (continues) return;  // the run came from what was read ahead: read on
  ++plan_;
  ready_.clear();
  const auto bytes = static_cast<std::size_t>(end - first) * SectorSizeOf(type);
  planned_ = end > first && end < trackEnd && bytes <= kBatchBytes;
  folder_ = folder;
  generation_ = generation;
  type_ = type;
  length_ = end - first;
  next_ = end;
  trackEnd_ = trackEnd;
  stamp_ = folder.MediumStamp();
}

void ReadAhead::Clear() {
  std::lock_guard lock(mutex_);
  ++plan_;
  planned_ = false;
  ready_.clear();
}

bool ReadAhead::Wanted() const {
  std::lock_guard lock(mutex_);
  if (!planned_ || next_ >= trackEnd_ || filling_ >= 0) return false;
  const auto runBytes = static_cast<std::size_t>(length_) * SectorSizeOf(type_);
  const auto batch = std::max<std::size_t>(1, kBatchBytes / runBytes);
  const auto left = static_cast<std::size_t>((trackEnd_ - next_ + length_ - 1) / length_);
  return (ready_.size() + std::min(batch, left)) * runBytes <= kAheadBytes;
}

bool ReadAhead::Filling(std::int32_t first) const {
  return filling_ >= 0 && first >= filling_ && first < fillingEnd_;
}

void ReadAhead::Fill(SectorReader& reader) {
  if (!Wanted()) return;
  std::uint64_t plan;
  DriveFolder folder{{}};
  std::int64_t generation;
  FileStamp stamp;
  std::int32_t first, end, type;
  std::vector<SectorRun> runs;
  {
    std::lock_guard lock(mutex_);
    plan = plan_;
    folder = folder_;
    generation = generation_;
    stamp = stamp_;
    first = end = next_;
    type = type_;
    const auto runBytes = static_cast<std::size_t>(length_) * SectorSizeOf(type_);
    const auto room = (kAheadBytes - ready_.size() * runBytes) / runBytes;
    const auto count = std::max<std::size_t>(1, std::min(room, kBatchBytes / runBytes));
    for (std::size_t i = 0; i < count && end < trackEnd_; ++i) {
      const auto runEnd = std::min(end + length_, trackEnd_);
      runs.push_back(SectorRun::Create(static_cast<std::size_t>(runEnd - end) * SectorSizeOf(type_)));
      end = runEnd;
    }
    filling_ = first;
    fillingEnd_ = end;
    busy_.store(true);
  }
  const bool read = std::none_of(runs.begin(), runs.end(), [](const SectorRun& run) { return run.Empty(); }) &&
                    reader.ReadRuns(folder, generation, stamp, first, type, runs);
  std::lock_guard lock(mutex_);
  filling_ = fillingEnd_ = -1;
  busy_.store(false);
  filled_.notify_all();
  if (plan != plan_) return;
  if (!read) {
    planned_ = false;  // a fault, a changed medium or the end of what is recorded: stop here
    return;
  }
  auto at = first;
  for (auto& run : runs) {
    const auto sectors = static_cast<std::int32_t>(run.Size() / SectorSizeOf(type));
    ready_.push_back(Ready{at, std::move(run)});
    at += sectors;
  }
  next_ = end;
}

bool ReadAhead::Take(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
                     std::int32_t end, std::int32_t type, SectorRun& run) {
  {
    std::unique_lock lock(mutex_);
    if (Filling(first)) {
      lock.unlock();
      SpinFor(kTakeSpinMicroseconds, [this] { return !busy_.load(); });
      lock.lock();
      filled_.wait(lock, [&] { return !Filling(first); });
    }
    if (!planned_ || ready_.empty() || ready_.front().first != first) return false;
  }
  // Whether anything changed, looked at when the read is asked for, outside the lock.
  const bool faults = folder.HasFaults();
  const auto stamp = folder.MediumStamp();
  std::lock_guard lock(mutex_);
  if (ready_.empty()) return false;
  auto& ready = ready_.front();
  const auto readyEnd = ready.first + static_cast<std::int32_t>(ready.run.Size() / SectorSizeOf(type_));
  if (!planned_ || faults || !(stamp == stamp_) || folder.Path() != folder_.Path() ||
      generation != generation_ || type != type_ || first != ready.first || end != readyEnd)
    return false;
  run = std::move(ready.run);
  ready_.pop_front();
  return true;
}

}  // namespace anvik
