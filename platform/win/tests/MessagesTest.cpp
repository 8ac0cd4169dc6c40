/*
 * Checks windows, message queues, sends between threads, timers and the hooks around them. Most
 * windows here use CALLBACK_Record, which notes messages from WM_USER up in the shared list
 * `seen`, with the thread they ran on; TakeSeen hands the list over and empties it. A message runs
 * on the thread that made the window, so a thread that others send to has to keep serving its
 * queue, which the tests do with PumpAll and MsgWaitForMultipleObjects. Timer tests move time by
 * hand through ScopedTestClock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/WindowHooks.h"
#include "platform/win/Windows.h"
#include "platform/win/tests/ScopedTestClock.h"

namespace {

constexpr UINT WM_RECORD = WM_USER + 1;
constexpr UINT WM_ASK_BACK = WM_USER + 2;

// What the test procedure saw: the message and the thread it ran on.
struct Seen {
  UINT message;
  WPARAM wParam;
  DWORD thread;
};
// Guards `seen`, which window procedures fill from several threads.
std::mutex seenLock;
std::vector<Seen> seen;

// Reads and empties the list under one lock, so no record is lost in between. Tests call it at
// their end even when they ignore the result, because leftovers would show up in a later test.
std::vector<Seen> TakeSeen() {
  std::lock_guard guard(seenLock);
  return std::exchange(seen, {});
}

// The window that WM_ASK_BACK sends to; it has to be set before that message is sent.
HWND askBackTarget;

LRESULT CALLBACK_Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    // The lock ends with this block. The WM_ASK_BACK send below runs this procedure on another
    // thread, which needs the lock and would wait for it forever if it were still held.
    std::lock_guard guard(seenLock);
    seen.push_back({message, wParam, GetCurrentThreadId()});
  }
  // Doubling wParam lets a sender tell a real answer from the 0 of a send that failed, as long as
  // wParam is not 0.
  if (message == WM_RECORD) return static_cast<LRESULT>(wParam * 2);
  if (message == WM_ASK_BACK) return SendMessageW(askBackTarget, WM_RECORD, wParam + 1, 0) + 1;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow(const char16_t* caption = u"", HWND parent = nullptr) {
  return CreateWindowExW(0, u"TZorbTest", caption, 0, parent, CALLBACK_Record, nullptr);
}

// Pumps the calling thread's queue until nothing is left.
int PumpAll() {
  int count = 0;
  MSG msg;
  // The count covers messages taken from the queue. Those sent by other threads are served inside
  // PeekMessageW and are not counted.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
    ++count;
  }
  return count;
}

TEST(Windows, TextClassParentLookupAndData) {
  HWND top = MakeWindow(u"Zorb Main");
  HWND child = MakeWindow(u"child", top);
  ASSERT_TRUE(top && child);
  EXPECT_TRUE(IsWindow(top));
  WCHAR text[32];
  EXPECT_EQ(GetWindowTextW(top, text, 32), 9);
  EXPECT_EQ(String(text), u"Zorb Main");
  // A buffer of 5 holds 4 characters and the terminator, so the caption is cut to "Zorb".
  EXPECT_EQ(GetWindowTextW(top, text, 5), 4);
  EXPECT_EQ(String(text), u"Zorb");
  EXPECT_TRUE(SetWindowTextW(top, u"Renamed"));
  EXPECT_EQ(GetWindowTextLengthW(top), 7);
  EXPECT_EQ(GetClassNameW(child, text, 32), 9);
  EXPECT_EQ(String(text), u"TZorbTest");
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetWindowThreadProcessId(top, nullptr), GetCurrentThreadId());
  // Class and caption are both found without regard to case.
  EXPECT_EQ(FindWindowW(u"tzorbtest", u"RENAMED"), top);
  EXPECT_EQ(FindWindowW(nullptr, u"child"), nullptr);  // not top-level

  // The call returns the previous value, which is 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrW(top, GWLP_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 77);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(CALLBACK_Record));

  int enumerated = 0;
  EXPECT_TRUE(EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM counter) {
        *reinterpret_cast<int*>(counter) += hwnd != nullptr;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&enumerated)));
  // A lower bound, since the thread may own other windows besides this one.
  EXPECT_GE(enumerated, 1);

  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(child));  // children go with their parent
  EXPECT_EQ(SendMessageW(top, WM_RECORD, 1, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  TakeSeen();
}

TEST(SendMessageW, AWorkersSendRunsOnTheOwnerThread) {
  HWND owner = MakeWindow();
  LRESULT result = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = SendMessageW(owner, WM_RECORD, 21, 0);
    done = true;
  });
  // The worker stays blocked in its send until this thread serves it, so joining first would hang
  // both. The 10 ms limit makes the loop look at `done` again even if no message arrives.
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpAll();
  }
  worker.join();
  EXPECT_EQ(result, 42);
  const auto records = TakeSeen();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].thread, GetCurrentThreadId());
  DestroyWindow(owner);
}

TEST(SendMessageW, TwoThreadsSendingToEachOtherBothFinish) {
  HWND mine = MakeWindow();
  // `theirs` shows that the other window exists, `go` releases both sends at about the same time,
  // and `finished` shows that the other send was answered.
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> go{false}, finished{false};
  LRESULT theirResult = 0;
  std::thread other([&] {
    HWND own = MakeWindow();
    theirs = own;
    while (!go) Sleep(1);
    theirResult = SendMessageW(mine, WM_RECORD, 5, 0);
    finished = true;
    PumpAll();  // serve anything still aimed at us
    DestroyWindow(own);
  });
  while (!theirs) Sleep(1);
  // From here each thread may be waiting for the other's answer. Both finish only if SendMessageW
  // serves incoming sends while it waits.
  go = true;
  const LRESULT myResult = SendMessageW(theirs, WM_RECORD, 7, 0);
  // Our send may end first: keep serving until the other thread's send is answered too.
  while (!finished) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpAll();
  }
  other.join();
  EXPECT_EQ(myResult, 14);
  EXPECT_EQ(theirResult, 10);
  TakeSeen();
  DestroyWindow(mine);
}

TEST(SendMessageW, ASendIntoANestedSendBackIsServed) {
  // The worker's procedure sends back to us while we wait for its answer.
  askBackTarget = MakeWindow();
  std::atomic<HWND> workerWindow{nullptr};
  std::atomic<bool> finish{false};
  std::thread worker([&] {
    workerWindow = MakeWindow();
    // The window answers only while its own thread serves messages, so the worker pumps until told
    // to stop.
    while (!finish) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      PumpAll();
    }
  });
  while (!workerWindow) Sleep(1);
  EXPECT_EQ(SendMessageW(workerWindow, WM_ASK_BACK, 3, 0), 9);  // (3 + 1) * 2 + 1
  finish = true;
  worker.join();
  TakeSeen();
  DestroyWindow(askBackTarget);
}

TEST(SendMessageW, AWindowOfAnEndedThreadAnswersZeroAtOnce) {
  HWND orphan = nullptr;
  // The join makes sure that the owner thread has ended before the send, and the thread leaves its
  // window undestroyed.
  std::thread([&] { orphan = MakeWindow(); }).join();
  EXPECT_EQ(SendMessageW(orphan, WM_RECORD, 1, 0), 0);
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_FALSE(PostMessageW(orphan, WM_RECORD, 1, 0));
  EXPECT_TRUE(TakeSeen().empty());
}

TEST(PostMessageW, PostedOrderHoldsAndSentMessagesGoFirst) {
  HWND window = MakeWindow();
  // These are queued before the sender starts, yet the sent 99 has to be handled ahead of them.
  for (WPARAM i = 0; i < 5; ++i) PostMessageW(window, WM_RECORD, i, 0);
  std::thread sender([&] { SendMessageW(window, WM_RECORD, 99, 0); });
  // Looking at the queue serves the sent message; the posted ones stay until removed.
  MSG msg;
  for (;;) {
    // The send may not have arrived at the first look, so the loop repeats. PM_NOREMOVE leaves the
    // queue as it is, so the first posted message, 0, has to be in front each time.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    std::lock_guard guard(seenLock);
    if (!seen.empty()) break;
  }
  sender.join();
  PumpAll();
  std::vector<WPARAM> order;
  for (const Seen& record : TakeSeen()) order.push_back(record.wParam);
  EXPECT_EQ(order, (std::vector<WPARAM>{99, 0, 1, 2, 3, 4}));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(window);
}

// GetMessageW returns 0 for WM_QUIT, which ends the loop with that message still in `msg`; its
// wParam, 7 in the test below, becomes the thread's exit code.
DWORD QuitLoop(LPVOID received) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_RECORD)
      static_cast<std::vector<WPARAM>*>(received)->push_back(msg.wParam);
  }
  return static_cast<DWORD>(msg.wParam);
}

TEST(PostThreadMessageW, ReachesAGetMessageLoopAndQuitEndsIt) {
  std::vector<WPARAM> received;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, QuitLoop, &received, 0, &id);
  // The messages go to the thread and not to a window, and have to be kept even if the thread has
  // not yet asked for one.
  EXPECT_TRUE(PostThreadMessageW(id, WM_RECORD, 1, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_RECORD, 2, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 7, 0));
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(received, (std::vector<WPARAM>{1, 2}));
  CloseHandle(thread);
  EXPECT_FALSE(PostThreadMessageW(id, WM_RECORD, 3, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

// Set before the thread starts, which then reads it without a lock.
HWND watchWindow;
DWORD SendToOwnerThenEnd(LPVOID) {
  return static_cast<DWORD>(SendMessageW(watchWindow, WM_RECORD, 4, 0));
}

TEST(MsgWaitForMultipleObjects, OwnerWaitingForAThreadBlockedInSendingToItEnds) {
  watchWindow = MakeWindow();
  HANDLE thread = CreateThread(nullptr, 0, SendToOwnerThenEnd, nullptr, 0, nullptr);
  // The owner waits only for the thread; the thread's send is served inside the wait.
  DWORD result;
  do {
    // With one handle, WAIT_OBJECT_0 + 1 means that input arrived, not that the thread ended. The
    // test on PumpAll holds for any count; it is there to pump before waiting again.
    result = MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_POSTMESSAGE);
  } while (result == WAIT_OBJECT_0 + 1 && PumpAll() >= 0);
  EXPECT_EQ(result, WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  // The 4 that was sent came back doubled, so the send was answered and not dropped when the
  // thread ended.
  EXPECT_EQ(code, 8u);
  CloseHandle(thread);
  TakeSeen();
  DestroyWindow(watchWindow);
}

std::atomic<int> timerTicks{0};
void CountTick(HWND, UINT, UINT_PTR, DWORD) { ++timerTicks; }

TEST(Timers, TheTestClockGivesTheExpectedTimerCount) {
  ScopedTestClock clock;
  timerTicks = 0;
  // Without a window the system picks the id, and the callback runs when WM_TIMER is dispatched,
  // hence the PumpAll after each step of the clock.
  const UINT_PTR id = SetTimer(nullptr, 0, 100, CountTick);
  ASSERT_NE(id, 0u);
  PumpAll();
  EXPECT_EQ(timerTicks, 0);
  for (int i = 0; i < 10; ++i) {
    clock.Advance(100);
    PumpAll();
  }
  EXPECT_EQ(timerTicks, 10);
  clock.Advance(1000);  // a long stall still gives one WM_TIMER
  EXPECT_EQ(PumpAll(), 1);
  EXPECT_EQ(timerTicks, 11);
  EXPECT_TRUE(KillTimer(nullptr, id));
  clock.Advance(500);
  EXPECT_EQ(PumpAll(), 0);
  // The timer is already gone, so killing it again reports failure.
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST(Timers, AGetMessageLoopWakesForAWindowTimer) {
  ScopedTestClock clock;
  HWND window = MakeWindow();
  // For a window timer the given id, 5, is kept and comes back as the wParam of WM_TIMER.
  ASSERT_EQ(SetTimer(window, 5, 2000, nullptr), 5u);
  std::atomic<bool> done{false};
  // Reaching 2000 takes 40 steps of 50, made while the main thread sits in GetMessageW, so that
  // wait has to notice a clock moved by another thread.
  std::thread advancer([&] {
    while (!done) clock.Advance(50), Sleep(0);
  });
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  done = true;
  advancer.join();
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.wParam, 5u);
  DestroyWindow(window);
}

TEST(WakeHook, PostsSendsAndDueTimersCallIt) {
  // Atomic because a post made by another thread may run the hook there.
  std::atomic<int> wakes{0};
  std::thread gui([&] {
    SetThreadWakeHook([&] { ++wakes; });
    HWND window = MakeWindow();
    PostMessageW(window, WM_RECORD, 1, 0);
    EXPECT_GE(wakes, 1);
    // The thread's own post has already raised the count, so only growth beyond this value shows
    // that a post from another thread calls the hook as well.
    const int before = wakes;
    std::thread poster([&] { PostMessageW(window, WM_RECORD, 2, 0); });
    poster.join();
    EXPECT_GT(wakes, before);
    PumpAll();
    // Cleared before the thread ends, because the hook refers to a local variable of the test.
    SetThreadWakeHook({});
    DestroyWindow(window);
  });
  gui.join();
  TakeSeen();
}

// The lifetime hooks run between the messages a window gets: after WM_CREATE, and after
// WM_DESTROY and the children's destruction but before WM_NCDESTROY.
std::vector<std::pair<char, HWND>> lifetime;

// Capital letters stand for messages and small ones for the hooks set in the test below, so one
// list shows how the two interleave.
LRESULT CALLBACK_Lifetime(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) lifetime.push_back({'C', hwnd});
  if (message == WM_DESTROY) lifetime.push_back({'D', hwnd});
  if (message == WM_NCDESTROY) lifetime.push_back({'N', hwnd});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(Windows, LifetimeHooksRunBetweenTheWindowsMessages) {
  SetWindowLifetimeHooks({[](HWND hwnd) { lifetime.push_back({'c', hwnd}); },
                          [](HWND hwnd) { lifetime.push_back({'d', hwnd}); }});
  HWND top = CreateWindowExW(0, u"T", u"", 0, nullptr, CALLBACK_Lifetime, nullptr);
  HWND child = CreateWindowExW(0, u"T", u"", 0, top, CALLBACK_Lifetime, nullptr);
  DestroyWindow(top);
  // Windows made by later tests would otherwise go on adding to `lifetime`.
  SetWindowLifetimeHooks({});
  // The parent gets WM_DESTROY first; then the child runs through its whole end, D d N, before the
  // parent's own d and N.
  const std::vector<std::pair<char, HWND>> expected{
      {'C', top},   {'c', top},   {'C', child}, {'c', child}, {'D', top},
      {'D', child}, {'d', child}, {'N', child}, {'d', top},   {'N', top}};
  EXPECT_EQ(lifetime, expected);
}

}  // namespace
