#include <map>
#include <mutex>

#include "platform/engines/merrow3/DefaultOutput.h"
#include "platform/win/Timers.h"

namespace merrow3 {
namespace {

constexpr UINT kPumpIntervalMs = 10;

std::mutex pumpsMutex;
std::map<UINT_PTR, std::function<void()>>& Pumps() {
  static auto* pumps = new std::map<UINT_PTR, std::function<void()>>;
  return *pumps;
}

// A thread timer of the creating thread: its WM_TIMER arrives when the thread reads its queue.
class ThreadTimerPump : public PlayerPump {
 public:
  explicit ThreadTimerPump(std::function<void()> tick) {
    std::lock_guard lock(pumpsMutex);
    id_ = SetTimer(nullptr, 0, kPumpIntervalMs, &Tick);
    if (id_) Pumps()[id_] = std::move(tick);
  }
  ~ThreadTimerPump() override {
    if (!id_) return;
    KillTimer(nullptr, id_);
    std::lock_guard lock(pumpsMutex);
    Pumps().erase(id_);
  }

 private:
  static void Tick(HWND, UINT, UINT_PTR id, DWORD) {
    std::function<void()> tick;
    {
      std::lock_guard lock(pumpsMutex);
      const auto found = Pumps().find(id);
      if (found == Pumps().end()) return;
      tick = found->second;  // a copy: the tick may end its own pump
    }
    tick();
  }

  UINT_PTR id_ = 0;
};

}  // namespace

std::unique_ptr<PlayerPump> CreateThreadTimerPump(std::function<void()> tick) {
  return std::make_unique<ThreadTimerPump>(std::move(tick));
}

}  // namespace merrow3
