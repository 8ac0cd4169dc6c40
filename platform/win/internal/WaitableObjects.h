#pragma once
// The waitable kernel objects of this process: events and mutexes. Their state is guarded by the
// wait lock (internal/Waits.h).

#include <functional>
#include <memory>
#include <vector>

#include "platform/win/Handles.h"

class EventObject : public KernelObject {
 public:
  EventObject(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD) const override { return signaled_; }
  bool Acquire(DWORD) override {
    if (!manualReset_) signaled_ = false;
    return false;
  }
  void Set(bool signaled) { signaled_ = signaled; }

 private:
  const bool manualReset_;
  bool signaled_;
};

// Owned by one thread at a time, recursively. A mutex whose owner ends is abandoned: the next
// wait gets it with WAIT_ABANDONED.
class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD thread) const override {
    return owner_ == thread || (owner_ == 0 && TakeSystemLock());
  }
  bool Acquire(DWORD thread) override;
  bool OwnedBy(DWORD thread) const { return owner_ == thread; }
  // Answers false when `thread` does not own the mutex.
  bool Release(DWORD thread);
  void Abandon();

 protected:
  // A mutex shared with other processes also takes and drops a lock of the system's.
  virtual bool TakeSystemLock() const { return true; }
  virtual void DropSystemLock() {}

 private:
  DWORD owner_ = 0;
  DWORD count_ = 0;
  bool abandoned_ = false;
};

// What a message wait adds to a wait on objects: a queue that counts as one more object after
// the handles, and sent messages that the waiting thread serves meanwhile.
struct QueueWait {
  std::function<bool()> inputReady;   // under the wait lock: the wait ends with index `count`
  std::function<bool()> hasSentWork;  // under the wait lock: `serveSent` has something to do
  std::function<void()> serveSent;    // without the lock: calls the sent messages through
};

// The wait of WaitForMultipleObjects on looked-up objects.
DWORD WaitForObjects(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
                     DWORD milliseconds, const QueueWait* queue = nullptr);

// Looks up every handle; null with ERROR_INVALID_HANDLE when one is closed or not waitable.
bool LookupWaitables(DWORD count, const HANDLE* handles,
                     std::vector<std::shared_ptr<KernelObject>>& objects);
