#pragma once
// The first-in first-out list of data arrays between a copier object's operation thread and
// its caller, with the byte count it holds. The list changes only under its lock; the count may
// be read without it. Arrays the operation thread is done with can be handed back for the next
// copies: reusing their memory spares an allocation, fresh pages and cache misses per array.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "interfaces/copier/Waits.h"
#include "platform/com/SafeArray.h"

class DataBuffer {
 public:
  DataBuffer() = default;
  ~DataBuffer() { Clear(); }
  DataBuffer(const DataBuffer&) = delete;
  DataBuffer& operator=(const DataBuffer&) = delete;

  // Takes ownership of `array` and appends it.
  void Append(SAFEARRAY* array);
  // Appends a copy of `array` when `accept` (run under the lock) says so; false otherwise.
  bool AppendCopyIf(SAFEARRAY* array, const std::function<bool()>& accept);
  // Takes back an array taken out of the list, to hold a later copy of the same shape.
  void Recycle(SAFEARRAY* array);
  // The oldest array, now the caller's, or null.
  SAFEARRAY* Take();
  // Runs `before` under the lock, then destroys every array, the recycled ones too.
  void Clear(const std::function<void()>& before = {});

  LONG Used() const { return used_; }
  bool Empty() const { return used_ == 0 && count_ == 0; }
  // Notified whenever an array comes or goes.
  copier::Signal& Changed() { return changed_; }

 private:
  static LONG Bytes(SAFEARRAY* array);
  // A copy of `array`, in a recycled array of its shape when there is one. Under the lock.
  SAFEARRAY* CopyOf(SAFEARRAY* array);

  std::mutex mutex_;
  std::deque<SAFEARRAY*> arrays_;
  std::deque<SAFEARRAY*> spares_;
  std::atomic<LONG> used_{0};
  std::atomic<size_t> count_{0};
  copier::Signal changed_;
};
