#pragma once
// Calls into an object's apartment from another thread: a hidden window on the thread that made
// the channel receives each call as a posted message, so the call runs on that thread when it
// next handles its messages. It stands where the object's own interface would be marshalled for
// the media-change timer.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/win/Windows.h"

class ApartmentChannel {
 public:
  // Made on the owner thread; null when no window could be made there.
  static std::shared_ptr<ApartmentChannel> Open(std::function<void()> call);
  ~ApartmentChannel();
  ApartmentChannel(const ApartmentChannel&) = delete;
  ApartmentChannel& operator=(const ApartmentChannel&) = delete;

  // From any thread: queues one call, unless one is already waiting to run.
  void Post();
  // Ends the calls: none runs after Close returns on the owner thread. The window goes with it
  // (from another thread it is closed through its own messages).
  void Close();

 private:
  struct State {
    std::mutex mutex;
    std::function<void()> call;
    std::atomic<bool> queued{false};
  };
  ApartmentChannel(HWND window, std::shared_ptr<State> state);
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_;
  DWORD ownerThread_;
  std::shared_ptr<State> state_;
};
