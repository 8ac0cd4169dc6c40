#pragma once
// A single-threaded apartment as other threads reach it: its hidden window on the owner thread's
// message queue, and the objects it holds for proxies in other apartments.
//
// Work sent to the apartment runs on the owner thread whenever that thread pumps messages (any
// message loop, the GUI thread's wake hook, any platform/win wait that serves sent messages).
// A caller waits, serving messages sent to its own thread meanwhile, so two apartments calling
// each other both finish. Once the apartment has ended every call answers RPC_E_DISCONNECTED.
// A caller must not wait for the owner with a plain wait while the owner waits for it the same
// way: the owner waits with MsgWaitForMultipleObjects (or pumps) where a call can be pending.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/com/Unknown.h"
#include "platform/win/WinUser.h"

class StaApartment {
 public:
  // Creates the hidden window on the calling thread; null when that fails.
  static std::shared_ptr<StaApartment> Create();
  ~StaApartment();
  StaApartment(const StaApartment&) = delete;
  StaApartment& operator=(const StaApartment&) = delete;

  bool IsOwnerThread() const;
  // Runs `work` on the owner thread and waits for it; RPC_E_DISCONNECTED once ended.
  HRESULT Call(const std::function<HRESULT()>& work);
  // Queues `work` for the owner thread without waiting; false once ended.
  bool Post(std::function<void()> work);

  // Keeps the caller's reference to `object` for other apartments; answers its key.
  std::uint64_t Hold(IUnknown* object);
  // On the owner thread: the held object (no new reference), or null once dropped or ended.
  IUnknown* Held(std::uint64_t key);
  // Releases a held object on the owner thread: at once there, else when it next pumps.
  void Drop(std::uint64_t key);

  // On the owner thread: refuses further work, releases everything held, destroys the window
  // and, when `answerWaitingCallers`, answers the calls already waiting (RPC_E_DISCONNECTED).
  void End(bool answerWaitingCallers);

 private:
  StaApartment() = default;
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void DropHere(std::uint64_t key);
  void RunPosted();

  HWND window_ = nullptr;
  DWORD thread_ = 0;
  std::mutex lock_;
  bool ended_ = false;
  std::map<std::uint64_t, IUnknown*> held_;
  std::uint64_t nextKey_ = 1;
  std::deque<std::function<void()>> posted_;
};
