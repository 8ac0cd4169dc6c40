#include "platform/engines/anvik/AnvikReadAhead.h"

#include <algorithm>

#include "platform/engines/anvik/AnvikErrors.h"

namespace anvik {

namespace {

// Bytes read ahead at most (runs larger than half of it are not read ahead): few buffers, so that
// they stay in the processor's cache.
constexpr std::size_t kAheadBytes = 3u << 19;
constexpr std::size_t kSpareBuffers = 4;

}  // namespace

void ReadAhead::Plan(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
                     std::int32_t end, std::int32_t type, std::int32_t trackEnd) {
  std::lock_guard lock(mutex_);
  const bool continues = planned_ && folder.Path() == folder_.Path() && generation == generation_ &&
                         type == type_ && end - first == length_ &&
                         (ready_.empty() ? next_ == end : ready_.front().first == end);
  if (continues) return;  // the run came from what was read ahead: read on
  ++plan_;
  for (auto& run : ready_) Keep(std::move(run.data));
  ready_.clear();
  const auto bytes = static_cast<std::size_t>(end - first) * SectorSizeOf(type);
  planned_ = end > first && end < trackEnd && bytes <= kAheadBytes / 2;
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
  for (auto& run : ready_) Keep(std::move(run.data));
  ready_.clear();
}

bool ReadAhead::Wanted() const {
  std::lock_guard lock(mutex_);
  const auto runBytes = static_cast<std::size_t>(length_) * SectorSizeOf(type_);
  return planned_ && next_ < trackEnd_ && (ready_.size() + 1) * runBytes <= kAheadBytes;
}

void ReadAhead::FillOne(SectorReader& reader, const std::atomic<bool>& stop) {
  std::uint64_t plan;
  DriveFolder folder{{}};
  std::int64_t generation;
  std::int32_t first, end, type;
  std::vector<std::uint8_t> data;
  {
    std::lock_guard lock(mutex_);
    if (!planned_ || next_ >= trackEnd_) return;
    plan = plan_;
    folder = folder_;
    generation = generation_;
    first = next_;
    end = std::min(next_ + length_, trackEnd_);
    type = type_;
    if (!spare_.empty()) {
      data = std::move(spare_.back());
      spare_.pop_back();
    }
    filling_ = first;
  }
  const bool whole = reader.Read(folder, generation, first, end, type, stop, data, true) == kOk &&
                     data.size() == static_cast<std::size_t>(end - first) * SectorSizeOf(type);
  std::lock_guard lock(mutex_);
  filling_ = -1;
  filled_.notify_all();
  if (plan != plan_) {
    Keep(std::move(data));
    return;
  }
  if (!whole || !(folder.MediumStamp() == stamp_)) {
    planned_ = false;  // a fault, a changed medium or the end of what is recorded: stop here
    Keep(std::move(data));
    return;
  }
  next_ = end;
  ready_.push_back(Run{first, std::move(data)});
}

bool ReadAhead::Take(const DriveFolder& folder, std::int64_t generation, std::int32_t first,
                     std::int32_t end, std::int32_t type, std::vector<std::uint8_t>& data) {
  std::unique_lock lock(mutex_);
  filled_.wait(lock, [&] { return filling_ < 0 || filling_ != first || !ready_.empty(); });
  if (ready_.empty()) return false;
  const auto& run = ready_.front();
  const auto runEnd = run.first + static_cast<std::int32_t>(run.data.size() / SectorSizeOf(type_));
  if (!planned_ || folder.Path() != folder_.Path() || generation != generation_ || type != type_ ||
      first != run.first || end != runEnd || folder_.HasFaults() || !(folder_.MediumStamp() == stamp_))
    return false;
  data.swap(ready_.front().data);
  Keep(std::move(ready_.front().data));
  ready_.pop_front();
  return true;
}

void ReadAhead::Recycle(std::vector<std::uint8_t>&& data) {
  std::lock_guard lock(mutex_);
  Keep(std::move(data));
}

void ReadAhead::Keep(std::vector<std::uint8_t>&& data) {
  // Buffers that were filled once: reading into them again costs no page faults.
  if (data.capacity() > 0 && spare_.size() < kSpareBuffers) spare_.push_back(std::move(data));
}

}  // namespace anvik
