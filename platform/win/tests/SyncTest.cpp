/*
 * Drives the Win32 time, wait, thread and lock calls and compares their answers with fixed
 * expectations. The clock tests put a replacement clock in place with SetClock, so that
 * GetTickCount, Sleep and wait time-outs follow a number the test controls. Threads share that
 * clock, so it has to be put back with SetClock(nullptr), directly or through ScopedTestClock,
 * before the clock object dies. The tests after them leave the clock alone and use a zero time-out
 * to ask for an object's state without blocking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/win/PacedTestClock.h"
#include "platform/win/Windows.h"
#include "platform/win/tests/ScopedTestClock.h"

namespace {

TEST(Clock, TickCountWrapsAndSleepMovesTheTestClock) {
  ScopedTestClock clock(0xFFFFFF00ull);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  Sleep(0x200);
  // 0xFFFFFF00 + 0x200 is 0x100000100: the 32-bit count drops the carry and shows 0x100, the
  // 64-bit count keeps it.
  EXPECT_EQ(GetTickCount(), 0x100u);
  EXPECT_EQ(GetTickCount64(), 0x100000100ull);
  // The usual elapsed-time sum stays right across the wrap.
  EXPECT_EQ(GetTickCount() - 0xFFFFFF00u, 0x200u);
}

TEST(Clock, APacedTestClockLetsAnotherThreadWorkWhileAWaitPolls) {
  PacedTestClock clock(1000);
  SetClock(&clock);
  // A poll in 10 ms steps, as the task window's waits make; the worker runs on real time.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
  });
  const auto start = std::chrono::steady_clock::now();
  ULONGLONG rounds = 0;
  while (!done) {
    Sleep(10);
    ++rounds;
  }
  // Joined before the locals it captures go out of scope; destroying a thread that is still
  // joinable would end the program.
  worker.join();
  // Each sleep moved the clock by its whole argument and let real time pass.
  EXPECT_EQ(GetTickCount64(), 1000u + 10u * rounds);
  // Each 10 ms round must cost at least one real millisecond, so 5 rounds need 5 ms or more.
  // Without that the loop could spin and starve the worker.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(rounds));
  Sleep(300000);
  EXPECT_EQ(GetTickCount64(), 1000u + 10u * rounds + 300000u);
  SetClock(nullptr);
}

TEST(Clock, AWaitWithATimeOutMovesAPacedClockWhileNoThreadSleeps) {
  PacedTestClock clock(1000);
  SetClock(&clock);
  // Manual-reset and never set, so the time-out is the one way the wait can succeed in ending.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Nothing sleeps: only the wait itself can bring the clock to its time-out.
  auto waited = std::async(std::launch::async, [&] { return WaitForSingleObject(event, 10); });
  // The limit is in real time, since the test clock is what may be stuck. Both get() and the
  // destructor of a std::async future block until the task ends, so a stuck wait must be freed
  // before either is reached.
  const bool ended = waited.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!ended) clock.Advance(10);  // frees a wait that would never end
  EXPECT_TRUE(ended);
  EXPECT_EQ(waited.get(), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount64(), 1010u);
  CloseHandle(event);
  SetClock(nullptr);
}

TEST(Clock, ATimeOutEndsWhenTheTestClockPassesIt) {
  ScopedTestClock clock;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Read before the advancer starts. Ticks added before the wait begins then only enlarge ended -
  // start, and the lower bound of 2000 still holds.
  const DWORD start = GetTickCount();
  std::atomic<bool> done{false};
  std::thread advancer([&] {
    while (!done) clock.Advance(1);
  });
  EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_TIMEOUT);
  const DWORD ended = GetTickCount();
  // Must follow the wait: stopping the advancer earlier would freeze the clock and leave the wait
  // short of its time-out.
  done = true;
  advancer.join();
  EXPECT_GE(ended - start, 2000u);
  CloseHandle(event);
}

TEST(Events, AutoResetManualResetAndInitialState) {
  // The second argument chooses manual reset, the third the initial state: this event starts set
  // and resets itself, the next starts unset and stays as it is put.
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);  // reset by the first wait
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(autoEvent);
  CloseHandle(manual);
}

TEST(Waits, AnyGivesTheFirstSignalledAndAllWaitsForEvery) {
  HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr),
                      CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  SetEvent(events[1]);
  // The answer carries the index of the signalled handle, here 1. Manual reset keeps that event
  // set for the waits below.
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_TIMEOUT);
  std::thread setter([&] { SetEvent(events[0]); });
  // Holds whichever thread is first: an event set before the wait starts stays set. The 10000 ms
  // bound turns a lost signal into a failure instead of a hang.
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 10000), WAIT_OBJECT_0);
  setter.join();
  for (HANDLE event : events) CloseHandle(event);
}

TEST(Waits, AClosedHandleGivesWaitFailed) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(event);
  // The event was created signalled, so a wait that still reached it would give WAIT_OBJECT_0
  // rather than fail.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Hands the pointer-sized argument back as the exit code, which shows that both travel through the
// thread unchanged.
DWORD ReturnParameter(LPVOID parameter) {
  return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(parameter));
}

TEST(Threads, SuspendedThreadRunsOnResumeAndGivesItsExitCode) {
  DWORD id = 0;
  // Starting suspended makes the checks before ResumeThread certain; a running thread could
  // already have ended by then.
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(42),
                               CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(thread), id);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread answers the suspend count from before the call, so 1 means the thread now runs.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
}

// Set before the threads that read it are created, because TakeMutexAndEnd ignores its parameter.
HANDLE sharedMutex;
// The wait result becomes the exit code, and a mutex it obtains is deliberately not released
// before the thread ends.
DWORD TakeMutexAndEnd(LPVOID) { return WaitForSingleObject(sharedMutex, 0); }

TEST(Mutexes, OwnershipRecursionReleaseAndAbandonment) {
  sharedMutex = CreateMutexW(nullptr, TRUE, nullptr);
  // Creation with TRUE counts as one hold and this wait as a second, so two releases succeed below
  // and the third fails.
  EXPECT_EQ(WaitForSingleObject(sharedMutex, 0), WAIT_OBJECT_0);  // recursive for its owner
  HANDLE other = CreateThread(nullptr, 0, TakeMutexAndEnd, nullptr, 0, nullptr);
  // The exit code reads STILL_ACTIVE until the thread has ended.
  WaitForSingleObject(other, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(other, &code);
  EXPECT_EQ(code, WAIT_TIMEOUT);
  CloseHandle(other);

  EXPECT_TRUE(ReleaseMutex(sharedMutex));
  EXPECT_TRUE(ReleaseMutex(sharedMutex));
  EXPECT_FALSE(ReleaseMutex(sharedMutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  // A thread that ends owning the mutex abandons it.
  other = CreateThread(nullptr, 0, TakeMutexAndEnd, nullptr, 0, nullptr);
  WaitForSingleObject(other, INFINITE);
  GetExitCodeThread(other, &code);
  EXPECT_EQ(code, WAIT_OBJECT_0);
  // WAIT_ABANDONED still grants ownership, which is why the release after it succeeds.
  EXPECT_EQ(WaitForSingleObject(sharedMutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(sharedMutex));
  CloseHandle(other);
  CloseHandle(sharedMutex);
}

TEST(CriticalSections, ExcludeOtherThreadsAndNest) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // A plain long, so that increments would get lost if two threads were ever inside the section
  // together; 4 threads of 1000 rounds must give 4000.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        EnterCriticalSection(&section);
        // The second entry by the same thread must not block, and it needs its own leave before
        // others can enter.
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 4000);
  DeleteCriticalSection(&section);
}

TEST(Interlocked, AnswersNewOrOldValues) {
  std::atomic<LONG> value{5};
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  // The last argument is the value compared: 7 differs from 12, so nothing is stored, and the next
  // call with 12 stores 1. Both answer the old value.
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
  EXPECT_EQ(value.load(), 1);
}

}  // namespace
