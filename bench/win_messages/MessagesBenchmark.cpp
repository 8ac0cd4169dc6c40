// Cross-thread SendMessageW round trips and PostMessageW throughput, against a
// std::condition_variable ping-pong between the same two threads.

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win/Windows.h"

namespace {

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_STOP = WM_USER + 2;

// Raised on the owner's thread and read on the benchmark's thread, hence atomic.
std::atomic<long> received{0};

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The new count is also the message's result, so it travels back to a SendMessageW caller.
  if (message == WM_PING) return ++received;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A thread that owns a window and pumps its queue until WM_STOP.
class Owner {
 public:
  // The window is created inside the thread because its messages go to the queue of the thread
  // that created it. The constructor yields until the handle is published, so Window() is not null
  // once the object exists.
  Owner() {
    thread_ = std::thread([this] {
      window_ = CreateWindowExW(0, u"Bench", u"", 0, nullptr, CountingProc, nullptr);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_STOP) DispatchMessageW(&msg);
      DestroyWindow(window_);
    });
    while (!window_) std::this_thread::yield();
  }
  ~Owner() {
    // The stop message queues behind pings already posted. The loop ends on reading it, without
    // dispatching it, and the owner's thread then destroys its own window.
    PostMessageW(window_, WM_STOP, 0, 0);
    thread_.join();
  }
  HWND Window() const { return window_; }

 private:
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

void SendMessageRoundTrip(benchmark::State& state) {
  Owner owner;
  // A send to another thread's window returns only after CountingProc has run there, so one
  // iteration is a full round trip.
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(owner.Window(), WM_PING, 0, 0));
}
BENCHMARK(SendMessageRoundTrip);

void PostMessageThroughput(benchmark::State& state) {
  Owner owner;
  // The counter is shared by the whole program and this function can run several times, so it
  // starts again from zero.
  received = 0;
  long posted = 0;
  for (auto _ : state) {
    PostMessageW(owner.Window(), WM_PING, 0, 0);
    ++posted;
  }
  while (received < posted) std::this_thread::yield();
  state.SetItemsProcessed(posted);
}
BENCHMARK(PostMessageThroughput);

// The peer: the same round trip with a mutex and a condition variable.
void ConditionVariablePingPong(benchmark::State& state) {
  std::mutex lock;
  std::condition_variable changed;
  long request = 0, answer = 0;
  bool stop = false;
  std::thread peer([&] {
    std::unique_lock guard(lock);
    while (!stop) {
      // A request is open while the two numbers differ: request 1 with answer 0 wakes the peer,
      // which sets answer to 1 and so satisfies the other side's wait. Waiting releases the lock,
      // which lets the other thread in.
      changed.wait(guard, [&] { return stop || request != answer; });
      if (request != answer) answer = request;
      changed.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock guard(lock);
    ++request;
    changed.notify_all();
    changed.wait(guard, [&] { return answer == request; });
  }
  {
    // Setting the flag under the lock keeps the peer from testing its condition just before the
    // change and then sleeping through the notification.
    std::lock_guard guard(lock);
    stop = true;
  }
  changed.notify_all();
  peer.join();
}
BENCHMARK(ConditionVariablePingPong);

}  // namespace

BENCHMARK_MAIN();
