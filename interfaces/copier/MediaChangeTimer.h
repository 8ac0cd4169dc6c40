#pragma once
// The media-change timer of the disc copier and audio CD writer objects: a thread that calls the
// object's `_OnTimer` every interval through IDispatch marshalled into the thread's own
// apartment, so the call runs on the thread that created the object, when that thread pumps
// messages. The thread holds a forwarder, not the object: the object stops the timer when it is
// released instead of being kept alive by it.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/com/Com.h"
#include "platform/win/Windows.h"

namespace copier {

// Passes calls on to the object until revoked. Runs in the object's apartment.
class TimerCallForwarder final : public ComClass<TimerCallForwarder, IDispatch> {
 public:
  static constexpr bool kAggregatable = false;
  // The timer thread's last reference goes through the owner's message queue, possibly after
  // the object itself: this plumbing does not keep the module loaded.
  static constexpr bool kLocksModule = false;

  void SetTarget(IDispatch* target) {
    std::lock_guard guard(mutex_);
    target_ = target;
  }
  // No call reaches the target after this returns (one running on another thread is waited for).
  void Revoke() { SetTarget(nullptr); }
  // Whether the calling thread is inside a call passed on to the target.
  bool InCallOnThisThread() const { return callingThread_ == GetCurrentThreadId(); }
  // The object's library: the last reference may go after the object's own, and unloading the
  // library before then would leave the queue holding a pointer into nothing.
  ServerLibraryHold library;

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID dispId, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    std::lock_guard guard(mutex_);
    if (target_ == nullptr) return RPC_E_DISCONNECTED;
    // The call keeps the object: a sink may release it from inside the event.
    const DWORD outerCall = callingThread_.exchange(GetCurrentThreadId());
    ComPtr<IDispatch> target(target_);
    const HRESULT hr =
        target->Invoke(dispId, riid, locale, flags, params, result, exception, argError);
    target = nullptr;
    callingThread_ = outerCall;
    return hr;
  }

 private:
  std::recursive_mutex mutex_;
  IDispatch* target_ = nullptr;
  std::atomic<DWORD> callingThread_{0};
};

class MediaChangeTimer {
 public:
  MediaChangeTimer() = default;
  ~MediaChangeTimer() { Stop(); }
  MediaChangeTimer(const MediaChangeTimer&) = delete;
  MediaChangeTimer& operator=(const MediaChangeTimer&) = delete;

  // On the object's thread: calls `object`'s `_OnTimer` every `interval` ms. When the timer is
  // on already, only the interval changes. Outside an apartment the thread cannot reach the
  // object and ends at once.
  void Start(DWORD interval, IDispatch* object) {
    if (state_ != nullptr && state_->on) {
      state_->interval = interval;
      return;
    }
    Stop();
    auto state = std::make_shared<State>();
    state->interval = interval;
    LPOLESTR name[] = {const_cast<LPOLESTR>(u"_OnTimer")};
    if (FAILED(object->GetIDsOfNames(IID_NULL, name, 1, LOCALE_USER_DEFAULT, &state->onTimer)))
      return;
    TimerCallForwarder::Create(forwarder_);
    forwarder_->library = ServerLibraryHold(reinterpret_cast<const void*>(&ThreadMain));
    forwarder_->SetTarget(object);
    if (FAILED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, forwarder_->ControllingUnknown(),
                                                     &state->stream)))
      state->stream = nullptr;
    auto* threadState = new std::shared_ptr<State>(state);
    thread_ = CreateThread(nullptr, 0, &MediaChangeTimer::ThreadMain, threadState, 0, &threadId_);
    if (thread_ == nullptr) {
      delete threadState;
      forwarder_ = nullptr;
      return;
    }
    state_ = std::move(state);
  }

  // Clears the on flag; the thread ends at its next step.
  void Off() {
    if (state_ == nullptr) return;
    state_->on = false;
    SetEvent(state_->wake);
  }

  // Ends the calls and the thread: no call reaches the object after this returns. Calls already
  // on their way are served meanwhile (they find the object revoked).
  void Stop() {
    if (forwarder_) forwarder_->Revoke();
    Off();
    if (thread_ != nullptr) {
      // Inside a timer call on this thread, the thread waits for this very call to return: it
      // ends on its own once it does.
      if (GetCurrentThreadId() != threadId_ && !forwarder_->InCallOnThisThread())
        MsgWaitForMultipleObjects(1, &thread_, FALSE, INFINITE, 0);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
    forwarder_ = nullptr;
    state_ = nullptr;
  }

 private:
  // What the thread shares with the timer; the thread keeps its own reference.
  struct State {
    State() : wake(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~State() {
      if (stream != nullptr) stream->Release();
      if (wake != nullptr) CloseHandle(wake);
    }
    std::atomic<DWORD> interval{0};
    std::atomic<bool> on{true};
    HANDLE wake;
    IStream* stream = nullptr;
    DISPID onTimer = DISPID_UNKNOWN;
  };

  static DWORD ThreadMain(LPVOID parameter) {
    // Stopped from inside one of its calls, the timer leaves this thread to end on its own.
    HoldServerLibraryUntilThreadExit(reinterpret_cast<const void*>(&ThreadMain));
    const std::shared_ptr<State> state = *static_cast<std::shared_ptr<State>*>(parameter);
    delete static_cast<std::shared_ptr<State>*>(parameter);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IDispatch> target;
    IStream* stream = std::exchange(state->stream, nullptr);
    if (stream != nullptr &&
        SUCCEEDED(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch,
                                                 reinterpret_cast<void**>(target.GetAddressOf()))))
      Tick(*state, target.Get());
    target = nullptr;
    CoUninitialize();
    return 0;
  }

  static void Tick(State& state, IDispatch* target) {
    ULONGLONG lastCall = GetTickCount64();
    for (;;) {
      for (ULONGLONG waited; state.on && (waited = GetTickCount64() - lastCall) < state.interval;)
        WaitForSingleObject(state.wake, static_cast<DWORD>(state.interval - waited));
      if (!state.on) return;
      lastCall = GetTickCount64();
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      if (target->Invoke(state.onTimer, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                         nullptr, nullptr, nullptr) == RPC_E_DISCONNECTED)
        return;
    }
  }

  std::shared_ptr<State> state_;
  ComPtr<TimerCallForwarder> forwarder_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
};

}  // namespace copier
