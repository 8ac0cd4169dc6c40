#pragma once
// The media-change timer: a thread that, every interval, has `_OnTimer` called on the thread that
// started it, through that thread's message loop. It holds the object without a reference; Stop
// revokes it and ends the thread.

#include <atomic>
#include <memory>

#include "platform/win/Windows.h"

struct ICantel3;

namespace cantel {

struct TimerLink;

class MediaChangeTimer {
 public:
  MediaChangeTimer() = default;
  ~MediaChangeTimer();
  MediaChangeTimer(const MediaChangeTimer&) = delete;
  MediaChangeTimer& operator=(const MediaChangeTimer&) = delete;

  // Starts calling `target`'s `_OnTimer` every `interval` ms on the calling thread, whose
  // messages must be pumped. When it runs already, only the interval changes.
  void TimerOn(DWORD interval, ICantel3* target);
  // Revokes the target and ends the thread; no call reaches the target after it returns.
  void Stop();

 private:
  static DWORD TimerThread(LPVOID link);

  std::shared_ptr<TimerLink> link_;
  HANDLE thread_ = nullptr;
};

}  // namespace cantel
