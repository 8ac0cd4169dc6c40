/*
 * Lets other threads run work on the thread that owns the apartment, by way of messages to a
 * hidden window. Call sends a message and waits for its result, Post queues work and posts one
 * message per item, and Drop hands over the key of a held object. The lock guards the ended flag,
 * the held objects and the queue; it is let go before work runs or a held object is released,
 * because either may come back into the apartment. Once End has set the flag, RunPosted takes
 * nothing more from the queue.
 */
#include "platform/com/StaApartment.h"

#include <utility>

#include "platform/win/Messages.h"
#include "platform/win/Threads.h"
#include "platform/win/WindowHandles.h"

namespace {

constexpr UINT kCallMessage = WM_USER + 0x0C01;     // lParam: the PendingCall
constexpr UINT kPostedMessage = WM_USER + 0x0C02;   // runs the oldest posted work
constexpr UINT kDropMessage = WM_USER + 0x0C03;     // wParam: the key of a held object

struct PendingCall {
  const std::function<HRESULT()>* work;
  HRESULT result = S_OK;
  bool delivered = false;
};

}  // namespace

std::shared_ptr<StaApartment> StaApartment::Create() {
  std::shared_ptr<StaApartment> apartment(new StaApartment);
  apartment->thread_ = GetCurrentThreadId();
  apartment->window_ = CreateWindowExW(0, u"OleMainThreadWndClass", u"OleMainThreadWndName", 0,
                                       nullptr, &StaApartment::WindowProc, nullptr);
  if (apartment->window_ == nullptr) return nullptr;
  // Until this is set, WindowProc finds no apartment and leaves messages, those sent during
  // creation among them, to DefWindowProcW.
  SetWindowLongPtrW(apartment->window_, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(apartment.get()));
  return apartment;
}

StaApartment::~StaApartment() {
  // Only when the owner thread vanished without ending the apartment: nothing can serve these
  // objects any more.
  for (const auto& [key, object] : held_) object->Release();
}

LRESULT StaApartment::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* apartment = reinterpret_cast<StaApartment*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (apartment == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case kCallMessage: {
      auto* call = reinterpret_cast<PendingCall*>(lParam);
      {
        std::lock_guard guard(apartment->lock_);
        if (apartment->ended_) return 0;
      }
      call->result = (*call->work)();
      // Tells Call that the result is real. If the apartment has ended or the window is gone this
      // stays false, and Call answers RPC_E_DISCONNECTED instead of the initial S_OK.
      call->delivered = true;
      return 1;
    }
    case kPostedMessage:
      apartment->RunPosted();
      return 0;
    case kDropMessage:
      apartment->DropHere(static_cast<std::uint64_t>(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

bool StaApartment::IsOwnerThread() const { return GetCurrentThreadId() == thread_; }

HRESULT StaApartment::Call(const std::function<HRESULT()>& work) {
  PendingCall call{&work};
  SendMessageW(window_, kCallMessage, 0, reinterpret_cast<LPARAM>(&call));
  return call.delivered ? call.result : RPC_E_DISCONNECTED;
}

bool StaApartment::Post(std::function<void()> work) {
  {
    std::lock_guard guard(lock_);
    if (ended_) return false;
    posted_.push_back(std::move(work));
  }
  PostMessageW(window_, kPostedMessage, 0, 0);
  return true;
}

void StaApartment::RunPosted() {
  std::function<void()> work;
  {
    std::lock_guard guard(lock_);
    if (ended_ || posted_.empty()) return;
    // Taken off the queue before it runs, so work that pumps messages itself gets the next item
    // and not this one again.
    work = std::move(posted_.front());
    posted_.pop_front();
  }
  work();
}

std::uint64_t StaApartment::Hold(IUnknown* object) {
  std::lock_guard guard(lock_);
  const std::uint64_t key = nextKey_++;
  held_.emplace(key, object);
  return key;
}

IUnknown* StaApartment::Held(std::uint64_t key) {
  std::lock_guard guard(lock_);
  const auto found = held_.find(key);
  return found == held_.end() ? nullptr : found->second;
}

void StaApartment::Drop(std::uint64_t key) {
  if (IsOwnerThread()) {
    DropHere(key);
    return;
  }
  {
    std::lock_guard guard(lock_);
    if (ended_) return;  // everything held was released when it ended
  }
  // If End runs before this message is served, it has already released the object and the key
  // finds nothing, so no second release follows.
  PostMessageW(window_, kDropMessage, static_cast<WPARAM>(key), 0);
}

void StaApartment::DropHere(std::uint64_t key) {
  IUnknown* object = nullptr;
  {
    std::lock_guard guard(lock_);
    const auto found = held_.find(key);
    if (found == held_.end()) return;
    object = found->second;
    held_.erase(found);
  }
  object->Release();
}

void StaApartment::End(bool answerWaitingCallers) {
  std::map<std::uint64_t, IUnknown*> held;
  std::deque<std::function<void()>> posted;
  {
    std::lock_guard guard(lock_);
    ended_ = true;
    // Swapped out under the lock, so a Release below that calls Held or Drop finds an empty map
    // and no object is released twice.
    held.swap(held_);
    posted.swap(posted_);
  }
  posted.clear();
  for (const auto& [key, object] : held) object->Release();
  DestroyWindow(window_);
  if (answerWaitingCallers) {
    // Calls sent before the window went now find no window and answer at once.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
}
