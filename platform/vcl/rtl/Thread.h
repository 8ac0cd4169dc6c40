#pragma once
// Threads as the class library has them: created running or suspended, terminated by request,
// waited for, synchronized with the main thread. Linux cannot stop a thread at an arbitrary
// point, so suspension is cooperative: Suspend returns at once and the thread parks at its next
// call into the class (Terminated, Synchronize, Sleep) until Resume. A thread created running
// starts once its constructors are done: at the main thread's next loop (CheckSynchronize) or
// at the first Resume or WaitFor, whichever comes first.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/vcl/rtl/SysObject.h"
#include "platform/win/Handles.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
using TThreadMethod = std::function<void()>;

class TThread : public TObject {
 public:
  explicit TThread(bool CreateSuspended);
  // Terminates, wakes a parked thread and waits for it (a thread never started does not run).
  ~TThread() override;

  void Resume();
  void Start() { Resume(); }
  void Suspend();
  bool Suspended() const;
  // The thread is waiting in a park point for Resume.
  bool Parked() const;
  void Terminate();
  // Waits for Execute to end; on the main thread it keeps running the thread's Synchronize calls
  // and the messages it sends to the main thread's windows.
  DWORD WaitFor();
  bool Finished() const;

  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority Value) { FPriority = Value; }
  DWORD ReturnValue() const { return FReturnValue; }
  std::exception_ptr FatalException() const { return FFatalException; }

  std::function<void(TObject* Sender)> OnTerminate;

  // Runs Method on the main thread and waits for it; on the main thread it runs at once.
  static void Synchronize(TThread* Thread, const TThreadMethod& Method);
  // Names the calling thread for debuggers and process listings; Linux keeps 15 bytes of it.
  static void NameThreadForDebugging(const String& Name);

 protected:
  virtual void Execute() = 0;
  bool Terminated();
  void Synchronize(const TThreadMethod& Method);
  void Sleep(DWORD Milliseconds);
  void SetReturnValue(DWORD Value) { FReturnValue = Value; }

 private:
  void Run();
  bool StartPending() const;
  void ForgetPendingStart();
  void Park(std::unique_lock<std::mutex>& lock);

  mutable std::mutex FLock;
  std::condition_variable FWake;
  std::thread FThread;
  HANDLE FFinishedEvent;
  bool FStarted = false;
  bool FSuspendRequested = false;
  bool FParked = false;
  bool FTerminated = false;
  bool FFinished = false;
  bool FFreeOnTerminate = false;
  TThreadPriority FPriority = tpNormal;
  DWORD FReturnValue = 0;
  std::exception_ptr FFatalException;
};

// The main thread runs the waiting Synchronize calls (the GUI's loop calls this); true when it
// ran any.
bool CheckSynchronize();
bool IsMainThread();
// Called when a Synchronize call is queued, so the main thread's loop can run it soon.
extern std::function<void()> WakeMainThread;
