/*
 * Keeps the callback in a State owned jointly by the channel and its window, so a message handled
 * after the channel is gone still finds valid data. Post sets a flag and posts a message;
 * WindowProc clears the flag, copies the callback under the mutex and runs the copy with the mutex
 * released. Close empties the callback first, which turns a message still waiting into a no-op.
 */
#include "dupliq/ApartmentChannel.h"

namespace {

constexpr UINT kCallMessage = WM_APP + 0x31;

}  // namespace

std::shared_ptr<ApartmentChannel> ApartmentChannel::Open(std::function<void()> call) {
  auto state = std::make_shared<State>();
  state->call = std::move(call);
  // The window keeps its own reference to the state until it is destroyed.
  auto* held = new std::shared_ptr<State>(state);
  HWND window = CreateWindowExW(0, u"ZorbApartmentChannel", u"", 0, nullptr,
                                &ApartmentChannel::WindowProc, held);
  if (window == nullptr) {
    delete held;
    return nullptr;
  }
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(held));
  return std::shared_ptr<ApartmentChannel>(new ApartmentChannel(window, std::move(state)));
}

ApartmentChannel::ApartmentChannel(HWND window, std::shared_ptr<State> state)
    : window_(window), ownerThread_(GetCurrentThreadId()), state_(std::move(state)) {}

ApartmentChannel::~ApartmentChannel() { Close(); }

void ApartmentChannel::Post() {
  if (state_->queued.exchange(true)) return;
  if (!PostMessageW(window_, kCallMessage, 0, 0)) state_->queued = false;
}

void ApartmentChannel::Close() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->call = nullptr;
  }
  if (window_ == nullptr) return;
  if (GetCurrentThreadId() == ownerThread_)
    DestroyWindow(window_);
  else
    PostMessageW(window_, WM_CLOSE, 0, 0);
  window_ = nullptr;
}

LRESULT ApartmentChannel::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* held = reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == kCallMessage && held != nullptr) {
    // This reference keeps the state alive if the callback destroys the window, since WM_NCDESTROY
    // deletes the window's own.
    std::shared_ptr<State> state = *held;
    // Cleared before the call, so a Post made while it runs queues another message.
    state->queued = false;
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      call = state->call;
    }
    if (call) call();
    return 0;
  }
  if (message == WM_NCDESTROY && held != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete held;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
