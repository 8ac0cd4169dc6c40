/*
 * Checks the life of a TThread: created suspended or running, parked and resumed, joined, and
 * freed by its owner or by itself. Small descendants supply the Execute under test, and the test's
 * own thread plays the main thread. State that changes on another thread is polled through
 * Eventually, and where work needs the main thread the polled condition also calls
 * CheckSynchronize. The last two tests cover Sleep on a replaceable clock and the thread name the
 * system keeps.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/vcl/rtl/Thread.h"
#include "platform/win/Clock.h"

namespace {

// Waits (bounded, only to stop a hang) until the condition holds.
template <class Condition>
bool Eventually(Condition condition) {
  // Up to 5000 sleeps of a millisecond each, so at least five seconds before giving up. The
  // condition is called again after the loop, so it must bear repeated calls.
  for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

class TCounter : public TThread {
 public:
  TCounter() : TThread(true) {}
  // Stops and joins here, while count still exists; the loop in Execute would otherwise go on
  // touching a destroyed member.
  ~TCounter() override {
    Terminate();
    WaitFor();
  }
  std::atomic<long> count{0};

 protected:
  void Execute() override {
    while (!Terminated()) ++count;
  }
};

TEST(Thread, SuspendedLoopStallsResumeContinuesFreeJoins) {
  auto* thread = new TCounter;
  EXPECT_TRUE(thread->Suspended());
  EXPECT_EQ(thread->count, 0);
  thread->Resume();
  ASSERT_TRUE(Eventually([&] { return thread->count > 100; }));
  thread->Suspend();
  ASSERT_TRUE(Eventually([&] { return thread->Parked(); }));
  // Read only once the thread is parked, since a loop still running would make the later
  // comparison fail.
  const long stalled = thread->count;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(thread->count, stalled);
  thread->Resume();
  ASSERT_TRUE(Eventually([&] { return thread->count > stalled; }));
  thread->Suspend();
  ASSERT_TRUE(Eventually([&] { return thread->Parked(); }));
  delete thread;  // wakes the parked thread and joins it
}

class TSyncer : public TThread {
 public:
  TSyncer() : TThread(false) {}
  std::vector<std::thread::id> ranOn;

 protected:
  void Execute() override {
    // The worker waits for each call to finish on the main thread, so ranOn needs no lock.
    for (int i = 0; i < 3; ++i) Synchronize([this] { ranOn.push_back(std::this_thread::get_id()); });
    SetReturnValue(7);
  }
};

TEST(Thread, WaitForOnTheMainThreadServesSynchronize) {
  TSyncer thread;
  // WaitFor has to run the queued calls while it waits; if it merely blocked, each thread would
  // wait for the other.
  EXPECT_EQ(thread.WaitFor(), 7u);
  ASSERT_EQ(thread.ranOn.size(), 3u);
  for (auto id : thread.ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Thread, CreatedRunningStartsFromTheMainLoopAfterItsConstructor) {
  class TLate : public TThread {
   public:
    // The base constructor runs before ready is set, so a thread that started inside it could see
    // false or reach Execute before the object is complete.
    TLate() : TThread(false) { ready = true; }
    bool ready = false;
    std::atomic<bool> sawReady{false};

   protected:
    void Execute() override { sawReady = ready; }
  };
  TLate thread;
  EXPECT_FALSE(thread.Suspended());
  ASSERT_TRUE(Eventually([&] {
    CheckSynchronize();
    return thread.Finished();
  }));
  EXPECT_TRUE(thread.sawReady);
}

TEST(Thread, FreeOnTerminateThreadFreesItselfAfterOnTerminate) {
  std::atomic<bool> terminated{false};
  class TOnce : public TThread {
   public:
    TOnce() : TThread(true) {}

   protected:
    void Execute() override {}
  };
  auto* thread = new TOnce;
  thread->SetFreeOnTerminate(true);
  thread->OnTerminate = [&](TObject*) { terminated = true; };
  // After this the thread may free itself at any moment, so the test no longer touches the pointer
  // and watches its own flag instead.
  thread->Resume();
  ASSERT_TRUE(Eventually([&] {
    CheckSynchronize();
    return terminated.load();
  }));
}

TEST(Thread, NeverStartedThreadIsFreedWithoutRunning) {
  // Static, because a local class cannot use the automatic variables of the function around it.
  static std::atomic<bool> ran{false};
  class TNever : public TThread {
   public:
    TNever() : TThread(true) {}

   protected:
    void Execute() override { ran = true; }
  };
  auto* thread = new TNever;
  delete thread;
  EXPECT_FALSE(ran);
}

class TSleeper : public TThread {
 public:
  TSleeper() : TThread(true) {}

 protected:
  void Execute() override { Sleep(60000); }
};

TEST(Thread, SleepRunsOnTheProcessClock) {
  TestClock clock(1000);
  SetClock(&clock);
  TSleeper sleeper;
  sleeper.Resume();
  sleeper.WaitFor();  // a minute of the test clock passes at once
  // The clock starts at 1000 and the sleep adds 60000.
  EXPECT_GE(clock.Milliseconds(), 61000u);
  SetClock(nullptr);
}

}  // namespace

TEST(Thread, NameThreadForDebuggingKeepsFifteenBytes) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"UpdateZorb", "UpdateZorb"},
      {u"Update Zorb Thread", "Update Zorb Thr"},
      {u"Prüfung der Version", "Prüfung der Ve"},  // "ü" takes two of the fifteen bytes
      {u"abcdefghijklmn\u00e9", "abcdefghijklmn"},  // a character cut in half is left out
  };
  for (const auto& [name, expected] : cases) {
    char seen[32] = {};
    // A fresh thread takes the name, so the test's own thread keeps its own; the join completes
    // the write to seen before it is compared.
    std::thread named([&, name = name] {
      TThread::NameThreadForDebugging(name);
      pthread_getname_np(pthread_self(), seen, sizeof seen);
    });
    named.join();
    EXPECT_STREQ(seen, expected);
  }
}
