/*
 * Converts between play time and PCM bytes, and keeps the track list and the queue of paths for a
 * write. Each method takes its object's mutex for its whole body and hands out copies, so no
 * reference into the list leaves the lock. An index can go stale between two calls, so it is
 * checked again under the lock each time.
 */
#include "cantel/TrackList.h"

#include <algorithm>
#include <limits>

namespace cantel {

namespace {

LONG Clamp32(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

bool Inside(LONG index, std::size_t count) {
  // The sign is tested before the cast, which would turn -1 into a huge unsigned value.
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

// 1,000 ms gives 176,400 bytes. The product is formed in 64 bits because 32 bits would overflow
// from about 1.2 million ms, some 20 minutes.
LONG PcmBytesOfDuration(LONG durationMs) { return Clamp32(std::int64_t{durationMs} * 1764 / 10); }

LONG DurationOfPcmBytes(LONG sizeBytes) { return Clamp32(std::int64_t{sizeBytes} * 10 / 1764); }

std::size_t TrackList::Count() const {
  std::lock_guard guard(mutex_);
  return items_.size();
}

std::vector<TrackItem> TrackList::Items() const {
  std::lock_guard guard(mutex_);
  return items_;
}

std::optional<TrackItem> TrackList::At(LONG index) const {
  std::lock_guard guard(mutex_);
  if (!Inside(index, items_.size())) return std::nullopt;
  return items_[static_cast<std::size_t>(index)];
}

void TrackList::Replace(std::vector<TrackItem> items) {
  std::lock_guard guard(mutex_);
  items_ = std::move(items);
}

void TrackList::Append(TrackItem item) {
  std::lock_guard guard(mutex_);
  items_.push_back(std::move(item));
}

void TrackList::Clear() {
  std::lock_guard guard(mutex_);
  items_.clear();
}

void TrackList::Remove(LONG index) {
  std::lock_guard guard(mutex_);
  if (Inside(index, items_.size())) items_.erase(items_.begin() + index);
}

void TrackList::SwapWithNext(LONG index) {
  std::lock_guard guard(mutex_);
  // The last index fails the second test, so swapping it leaves the list as it was.
  if (Inside(index, items_.size()) && Inside(index + 1, items_.size()))
    std::swap(items_[static_cast<std::size_t>(index)], items_[static_cast<std::size_t>(index) + 1]);
}

bool TrackList::SetPath(LONG index, const String& path) {
  std::lock_guard guard(mutex_);
  if (!Inside(index, items_.size())) return false;
  items_[static_cast<std::size_t>(index)].path = path;
  return true;
}

bool TrackList::SetSize(LONG index, LONG sizeBytes) {
  std::lock_guard guard(mutex_);
  if (!Inside(index, items_.size())) return false;
  items_[static_cast<std::size_t>(index)].sizeBytes = sizeBytes;
  return true;
}

LONG TrackList::WholeSectors() const {
  std::lock_guard guard(mutex_);
  std::int64_t sum = 0;
  // Each item is cut to whole sectors before adding: two items of 4,000 bytes give 1 + 1 = 2,
  // where their joined 8,000 bytes would give 3.
  for (const TrackItem& item : items_) sum += item.sizeBytes / kCdSectorBytes;
  return Clamp32(sum);
}

void WriteSources::Take(const std::vector<TrackItem>& items) {
  std::lock_guard guard(mutex_);
  // Paths left from an earlier write are dropped, so Next starts with the first item of this one.
  paths_.clear();
  for (const TrackItem& item : items) paths_.push_back(item.path);
}

std::optional<String> WriteSources::Next() {
  std::lock_guard guard(mutex_);
  if (paths_.empty()) return std::nullopt;
  String first = std::move(paths_.front());
  paths_.pop_front();
  return first;
}

}  // namespace cantel
