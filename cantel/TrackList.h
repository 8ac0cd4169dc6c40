#pragma once
// The tracks to write: one item per source file, in disc order, with its length as CD audio.
// The caller's thread edits the list while the worker reads it, so every access takes the lock.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/Windows.h"

namespace cantel {

constexpr LONG kCdSectorBytes = 2352;

struct TrackItem {
  String path;
  LONG sizeBytes = 0;   // 44,100 Hz 16-bit stereo PCM bytes
  LONG durationMs = 0;  // -1 when the file cannot be measured
};

// PCM bytes of `durationMs` (176.4 bytes per ms, truncated toward zero, kept within 32 bits).
LONG PcmBytesOfDuration(LONG durationMs);
// Milliseconds of `sizeBytes` PCM bytes, truncated.
LONG DurationOfPcmBytes(LONG sizeBytes);

class TrackList {
 public:
  std::size_t Count() const;
  std::vector<TrackItem> Items() const;
  std::optional<TrackItem> At(LONG index) const;
  void Replace(std::vector<TrackItem> items);
  void Append(TrackItem item);
  void Clear();
  // Nothing when `index` is outside the list.
  void Remove(LONG index);
  // Exchanges the items at `index` and `index` + 1 when both exist.
  void SwapWithNext(LONG index);
  // False when `index` is outside the list.
  bool SetPath(LONG index, const String& path);
  bool SetSize(LONG index, LONG sizeBytes);
  // Sum of each item's whole sectors, pause not counted.
  LONG WholeSectors() const;

 private:
  mutable std::mutex mutex_;
  std::vector<TrackItem> items_;
};

// The paths that `WriteStart` took, handed out once each by `itemSource`.
class WriteSources {
 public:
  void Take(const std::vector<TrackItem>& items);
  std::optional<String> Next();

 private:
  std::mutex mutex_;
  std::deque<String> paths_;
};

}  // namespace cantel
