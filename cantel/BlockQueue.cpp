/*
 * Keeps PCM blocks in append order between two threads: changes to the list run under one mutex,
 * while the byte total is an atomic that HasRoomFor reads without locking.
 */
#include "cantel/BlockQueue.h"

#include <cstdint>

namespace cantel {

LONG ArrayLength(SAFEARRAY* array) {
  if (array == nullptr) return 0;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return 0;
  return upper - lower + 1;
}

void BlockQueue::Append(SAFEARRAY* block) {
  std::lock_guard guard(mutex_);
  blocks_.push_back(block);
  used_ += ArrayLength(block);
}

SAFEARRAY* BlockQueue::Head(LONG* bytes) {
  std::lock_guard guard(mutex_);
  SAFEARRAY* head = blocks_.empty() ? nullptr : blocks_.front();
  *bytes = ArrayLength(head);
  return head;
}

void BlockQueue::RemoveHead() {
  std::lock_guard guard(mutex_);
  if (blocks_.empty()) return;
  used_ -= ArrayLength(blocks_.front());
  SafeArrayDestroy(blocks_.front());
  blocks_.pop_front();
}

std::size_t BlockQueue::Count() {
  std::lock_guard guard(mutex_);
  return blocks_.size();
}

void BlockQueue::Clear() {
  std::lock_guard guard(mutex_);
  for (SAFEARRAY* block : blocks_) SafeArrayDestroy(block);
  blocks_.clear();
  used_ = 0;
}

bool BlockQueue::HasRoomFor(LONG bytes, LONG limit) const {
  const std::int64_t used = used_.load();
  // The empty case lets a block through even when the limit is smaller than that block. With
  // 1,204,224-byte blocks and a limit of 31,457,280, a 26th fits (31,309,824) and a 27th does not.
  return used == 0 || used + bytes <= std::int64_t{limit};
}

}  // namespace cantel
