/*
 * Wraps a ThreadTimer with an interval of 10 as a PlayerPump, so the timer that holds the tick
 * function lives exactly as long as the pump.
 */
#include "platform/engines/ThreadTimer.h"
#include "platform/engines/merrow3/DefaultOutput.h"

namespace merrow3 {
namespace {

constexpr UINT kPumpIntervalMs = 10;

class ThreadTimerPump : public PlayerPump {
 public:
  explicit ThreadTimerPump(std::function<void()> tick) : timer_(kPumpIntervalMs, std::move(tick)) {}

 private:
  ThreadTimer timer_;
};

}  // namespace

std::unique_ptr<PlayerPump> CreateThreadTimerPump(std::function<void()> tick) {
  return std::make_unique<ThreadTimerPump>(std::move(tick));
}

}  // namespace merrow3
