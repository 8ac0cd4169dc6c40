#pragma once
// CTimer: the two threads of a copier object. The operation thread runs RunPendingOperation on
// every tick; the media-change timer thread calls the object's `_OnTimer` through its marshalled
// IDispatch, so the call runs on the thread that created the object.

#include <atomic>
#include <memory>
#include <thread>

#include "interfaces/copier/Waits.h"
#include "interfaces/copier/MediaChangeTimer.h"
#include "platform/win/Windows.h"

template <typename T, typename Interface>
class CTimer {
 public:
  virtual ~CTimer() { StopThreads(); }

  // The dispatcher: runs the pending operation code. The template's does nothing.
  virtual void RunPendingOperation() {}

 protected:
  void StartOperationThread(DWORD interval) {
    operationInterval_ = interval;
    running_ = true;
    operationThread_ = std::thread([this] {
      // Released on this thread, the object leaves it running past its own end (see Join).
      HoldServerLibraryUntilThreadExit(reinterpret_cast<const void*>(&CTimer::Join));
      OperationThreadLoop();
    });
  }

  // Ends the next wait of the operation thread at once (a new operation was posted).
  void WakeOperationThread() {
    posted_ = true;
    operationWake_.Notify();
  }

  // Starts the timer thread, unless it is on already; `self` is called back on this thread.
  void TimerOn(DWORD interval, Interface* self) { mediaTimer_.Start(interval, self); }

  // Clears the timer's on flag; the thread ends at its next step.
  void TimerOff() { mediaTimer_.Off(); }

  // Ends the timer thread and its calls into the apartment.
  void JoinTimerThread() { mediaTimer_.Stop(); }

  // Asks both threads to end and waits for them.
  void StopThreads() {
    running_ = false;
    operationWake_.Notify();
    JoinTimerThread();
    Join(operationThread_);
  }

 private:
  static void Join(std::thread& thread) {
    if (!thread.joinable()) return;
    // The last reference may go on one of the object's own threads.
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();
    else
      thread.join();
  }

  // Waits until `interval` ms have passed since `lastTick`, in 10 ms steps; false when `on`
  // went off meanwhile.
  static bool WaitInterval(ULONGLONG& lastTick, DWORD interval, const std::atomic<bool>& on,
                           copier::Signal& wake, const std::atomic<bool>* early = nullptr) {
    while (on && GetTickCount64() - lastTick < interval) {
      if (early != nullptr && *early) break;
      wake.WaitStep(10);
    }
    lastTick = GetTickCount64();
    return on;
  }

  void OperationThreadLoop() {
    ULONGLONG lastTick = GetTickCount64();
    while (WaitInterval(lastTick, operationInterval_, running_, operationWake_, &posted_)) {
      posted_ = false;
      RunPendingOperation();
    }
  }

  DWORD operationInterval_ = 200;
  std::atomic<bool> running_{false};
  std::atomic<bool> posted_{false};  // ends the operation thread's wait before the interval
  std::thread operationThread_;
  copier::Signal operationWake_;

  copier::MediaChangeTimer mediaTimer_;
};
