#include "platform/vcl/rtl/Thread.h"

#include <pthread.h>

#include <chrono>
#include <algorithm>
#include <deque>
#include <memory>

#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/Sync.h"
#include "platform/win/WinStrings.h"

namespace {

const std::thread::id gMainThread = std::this_thread::get_id();

struct SyncCall {
  TThreadMethod method;
  bool done = false;
  std::exception_ptr error;
};

std::mutex gSyncLock;
std::condition_variable gSyncChanged;  // a call was queued or finished
std::deque<std::shared_ptr<SyncCall>> gSyncQueue;

// Threads created running start from the main thread's loop, once their constructors are done
// (a thread started inside the base constructor would run before the derived class exists).
std::vector<TThread*> gPendingStarts;  // guarded by gSyncLock

// Set whenever a Synchronize call is queued, so the main thread's waits wake for it.
HANDLE SyncQueued() {
  static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

}  // namespace

std::function<void()> WakeMainThread;

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

bool CheckSynchronize() {
  if (!IsMainThread()) return false;
  std::vector<TThread*> starting;
  {
    std::lock_guard lock(gSyncLock);
    starting.swap(gPendingStarts);
  }
  for (TThread* thread : starting) thread->Resume();
  bool ran = false;
  for (;;) {
    std::shared_ptr<SyncCall> call;
    {
      std::lock_guard lock(gSyncLock);
      if (gSyncQueue.empty()) break;
      call = gSyncQueue.front();
      gSyncQueue.pop_front();
    }
    try {
      call->method();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard lock(gSyncLock);
      call->done = true;
    }
    gSyncChanged.notify_all();
    ran = true;
  }
  return ran;
}

void TThread::Synchronize(TThread*, const TThreadMethod& Method) {
  if (IsMainThread()) return Method();
  auto call = std::make_shared<SyncCall>();
  call->method = Method;
  {
    std::lock_guard lock(gSyncLock);
    gSyncQueue.push_back(call);
  }
  gSyncChanged.notify_all();
  SetEvent(SyncQueued());
  if (WakeMainThread) WakeMainThread();
  std::unique_lock lock(gSyncLock);
  gSyncChanged.wait(lock, [&] { return call->done; });
  if (call->error) std::rethrow_exception(call->error);
}

void TThread::NameThreadForDebugging(const String& Name) {
  std::string name = StringToUtf8(Name);
  std::size_t size = std::min<std::size_t>(name.size(), 15);
  while (size > 0 && (name[size] & 0xC0) == 0x80) --size;  // no half characters
  name.resize(size);
  pthread_setname_np(pthread_self(), name.c_str());
}

TThread::TThread(bool CreateSuspended) : FFinishedEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (CreateSuspended) return;
  {
    std::lock_guard lock(gSyncLock);
    gPendingStarts.push_back(this);
  }
  SetEvent(SyncQueued());
  if (WakeMainThread) WakeMainThread();
}

bool TThread::StartPending() const {
  std::lock_guard lock(gSyncLock);
  return std::find(gPendingStarts.begin(), gPendingStarts.end(), this) != gPendingStarts.end();
}

void TThread::ForgetPendingStart() {
  std::lock_guard lock(gSyncLock);
  std::erase(gPendingStarts, this);
}

TThread::~TThread() {
  ForgetPendingStart();
  {
    std::lock_guard lock(FLock);
    FTerminated = true;
    FSuspendRequested = false;
  }
  FWake.notify_all();
  if (FThread.joinable()) {
    if (FThread.get_id() == std::this_thread::get_id()) {
      FThread.detach();  // freed on its own thread (FreeOnTerminate)
    } else {
      WaitFor();
      FThread.join();
    }
  }
  CloseHandle(FFinishedEvent);
}

void TThread::Resume() {
  ForgetPendingStart();
  std::unique_lock lock(FLock);
  if (!FStarted) {
    FStarted = true;
    FThread = std::thread([this] { Run(); });
    return;
  }
  FSuspendRequested = false;
  lock.unlock();
  FWake.notify_all();
}

void TThread::Suspend() {
  std::unique_lock lock(FLock);
  if (!FStarted || FFinished) return;
  FSuspendRequested = true;
  // A thread suspending itself parks at once.
  if (FThread.get_id() == std::this_thread::get_id()) Park(lock);
}

bool TThread::Suspended() const {
  if (StartPending()) return false;
  std::lock_guard lock(FLock);
  return !FStarted || FParked || FSuspendRequested;
}

void TThread::Terminate() {
  {
    std::lock_guard lock(FLock);
    FTerminated = true;
  }
  FWake.notify_all();
}

bool TThread::Parked() const {
  std::lock_guard lock(FLock);
  return FParked;
}

bool TThread::Finished() const {
  std::lock_guard lock(FLock);
  return FFinished;
}

void TThread::Park(std::unique_lock<std::mutex>& lock) {
  FParked = true;
  FWake.notify_all();
  // A terminated thread is not held: it may run on to its end.
  FWake.wait(lock, [&] { return !FSuspendRequested || FTerminated; });
  FParked = false;
}

bool TThread::Terminated() {
  std::unique_lock lock(FLock);
  if (FSuspendRequested) Park(lock);
  return FTerminated;
}

void TThread::Synchronize(const TThreadMethod& Method) {
  {
    std::unique_lock lock(FLock);
    if (FSuspendRequested) Park(lock);
  }
  Synchronize(this, Method);
}

void TThread::Sleep(DWORD Milliseconds) {
  std::unique_lock lock(FLock);
  if (FSuspendRequested && !FTerminated) Park(lock);
  if (CurrentClock().MovesByItself()) {
    FWake.wait_for(lock, std::chrono::milliseconds(Milliseconds), [&] { return FTerminated || FSuspendRequested; });
  } else {
    // A test clock: sleeping moves it, as ::Sleep does, so the thread's time agrees with timers.
    lock.unlock();
    ::Sleep(Milliseconds);
    lock.lock();
  }
  if (FSuspendRequested) Park(lock);
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    std::lock_guard lock(FLock);
    FFatalException = std::current_exception();
  }
  if (OnTerminate) {
    try {
      Synchronize(this, [this] { OnTerminate(this); });
    } catch (...) {
    }
  }
  bool freeSelf;
  {
    std::lock_guard lock(FLock);
    FFinished = true;
    freeSelf = FFreeOnTerminate;
  }
  SetEvent(FFinishedEvent);
  FWake.notify_all();
  gSyncChanged.notify_all();
  if (freeSelf) delete this;
}

DWORD TThread::WaitFor() {
  if (StartPending()) Resume();
  if (!FStarted) return FReturnValue;
  if (IsMainThread()) {
    // Keep serving the thread's Synchronize calls and the messages it sends to the main thread's
    // windows while waiting, or both would wait forever.
    const HANDLE events[] = {FFinishedEvent, SyncQueued()};
    for (;;) {
      CheckSynchronize();
      if (Finished()) break;
      MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_SENDMESSAGE);
    }
  } else {
    std::unique_lock lock(FLock);
    FWake.wait(lock, [&] { return FFinished; });
  }
  return FReturnValue;
}
