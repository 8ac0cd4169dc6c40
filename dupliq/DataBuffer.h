#pragma once
// The first-in first-out list of data arrays between a copier object's operation thread and
// its caller, with the byte count it holds. The list changes only under its lock; the count may
// be read without it.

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
  // Appends a copy of `array` when `accept` (run under the lock) says so; false otherwise. The
  // copy of a shareable array shares its data.
  bool AppendCopyIf(SAFEARRAY* array, const std::function<bool()>& accept);
  // The oldest array, now the caller's, or null.
  SAFEARRAY* Take();
  // Runs `before` under the lock, then destroys every array.
  void Clear(const std::function<void()>& before = {});

  LONG Used() const { return used_; }
  bool Empty() const { return used_ == 0 && count_ == 0; }
  // Notified whenever an array comes or goes.
  copier::Signal& Changed() { return changed_; }

 private:
  static LONG Bytes(SAFEARRAY* array);

  std::mutex mutex_;
  std::deque<SAFEARRAY*> arrays_;
  std::atomic<LONG> used_{0};
  std::atomic<size_t> count_{0};
  copier::Signal changed_;
};
