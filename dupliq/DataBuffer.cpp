/*
 * Keeps the byte total and the array count in step with the queue by updating all of them under
 * one mutex. Arrays enter at the back and leave from the front, and waiters are notified after the
 * mutex is released.
 */
#include "dupliq/DataBuffer.h"

LONG DataBuffer::Bytes(SAFEARRAY* array) {
  // Null and multi-dimensional arrays count as 0 bytes, which is why Empty also looks at the
  // count.
  if (array == nullptr || array->cDims != 1) return 0;
  return static_cast<LONG>(array->rgsabound[0].cElements * array->cbElements);
}

void DataBuffer::Append(SAFEARRAY* array) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    arrays_.push_back(array);
    used_ += Bytes(array);
    count_ = arrays_.size();
  }
  changed_.Notify();
}

bool DataBuffer::AppendCopyIf(SAFEARRAY* array, const std::function<bool()>& accept) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accept()) return false;
    SAFEARRAY* copy = nullptr;
    SafeArrayCopy(array, &copy);
    arrays_.push_back(copy);
    used_ += Bytes(copy);
    count_ = arrays_.size();
  }
  changed_.Notify();
  return true;
}

SAFEARRAY* DataBuffer::Take() {
  SAFEARRAY* array = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (arrays_.empty()) return nullptr;
    array = arrays_.front();
    arrays_.pop_front();
    used_ -= Bytes(array);
    count_ = arrays_.size();
  }
  changed_.Notify();
  return array;
}

void DataBuffer::Clear(const std::function<void()>& before) {
  std::deque<SAFEARRAY*> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (before) before();
    // Swapping the list out lets the arrays be destroyed without holding the lock.
    dropped.swap(arrays_);
    used_ = 0;
    count_ = 0;
  }
  for (SAFEARRAY* array : dropped) SafeArrayDestroy(array);
  changed_.Notify();
}
