#pragma once
// The queue of converted audio between the data side and the disc side: blocks of up to 512 CD
// sectors as byte arrays. The data side appends at the tail; the disc side writes the head and
// then removes it. `used` counts the bytes held.

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/com/SafeArray.h"

namespace cantel {

constexpr LONG kBlockBytes = 1204224;  // 512 sectors of 2,352 bytes

class BlockQueue {
 public:
  explicit BlockQueue(std::atomic<LONG>& used) : used_(used) {}
  ~BlockQueue() { Clear(); }
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;

  // Takes the array.
  void Append(SAFEARRAY* block);
  // The head array, still owned by the queue, or null; `bytes` gets its length.
  SAFEARRAY* Head(LONG* bytes);
  void RemoveHead();
  std::size_t Count();
  // Destroys every block; used becomes 0.
  void Clear();
  // Whether a block of `bytes` may be appended under `limit`: always into an empty queue.
  bool HasRoomFor(LONG bytes, LONG limit) const;

 private:
  std::mutex mutex_;
  std::deque<SAFEARRAY*> blocks_;
  std::atomic<LONG>& used_;
};

// Elements of a one-dimensional byte array.
LONG ArrayLength(SAFEARRAY* array);

}  // namespace cantel
