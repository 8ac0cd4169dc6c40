// A marshalled IDispatch::Invoke round trip to another apartment's thread, against a direct
// Invoke and against platform/win's cross-thread SendMessageW in the same run.

#include <benchmark/benchmark.h>

#include <future>
#include <thread>
#include <utility>

#include "platform/com/Com.h"
#include "platform/win/Windows.h"

namespace {

// Times adding 1 to a counter through IDispatch::Invoke, once on a proxy for an object on another
// thread and once on an object used directly, beside a window message sent across threads.
// OwnerThread serves both cross-thread cases: its thread makes the counter and the window, signals
// that they are ready, then pumps messages until it gets WM_QUIT. InvokeAdd drives the proxy and
// the direct object alike, so only the path of the call differs.
struct ICounter : IDispatch {
  static constexpr IID Iid = MakeGuid("{E3AFFA51-0000-4F53-A422-21A7C53B24BF}");
  static const InterfaceDescription& Description();
  virtual HRESULT Add(LONG amount, LONG* total) = 0;
};

const InterfaceDescription& ICounter::Description() {
  static const InterfaceDescription d =
      InterfaceBuilder<ICounter>(ICounter::Iid, u"ICounter")
          .Method(1, u"Add", &ICounter::Add, {u"amount"})
          .Build();
  return d;
}

class CCounter : public ComClass<CCounter, DispatchImpl<ICounter>> {
 public:
  HRESULT Add(LONG amount, LONG* total) override {
    *total = (value_ += amount);
    return S_OK;
  }

 private:
  LONG value_ = 0;
};

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The reply can be sent as the next wParam: 0 gives 1, then 2.
  if (message == WM_APP) return static_cast<LRESULT>(wParam) + 1;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A single-threaded apartment on its own thread, pumping messages, with a counter and a window.
class OwnerThread {
 public:
  OwnerThread() {
    std::promise<void> ready;
    thread_ = std::thread([&] {
      CoInitialize(nullptr);
      threadId_ = GetCurrentThreadId();
      window_ = CreateWindowExW(0, u"Bench", u"", 0, nullptr, &CountingProc, nullptr);
      ComPtr<CCounter> counter;
      CCounter::Create(counter);
      CoMarshalInterThreadInterfaceInStream(IID_IDispatch, counter->ControllingUnknown(), &stream_);
      // The fields set above are read by the constructing thread only after its wait returns, so
      // they need no lock.
      ready.set_value();
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(window_);
      CoUninitialize();
    });
    ready.get_future().wait();
  }
  ~OwnerThread() {
    // Still set when nobody called TakeStream, as in CrossThreadSendMessage.
    if (stream_ != nullptr) stream_->Release();
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  IStream* TakeStream() { return std::exchange(stream_, nullptr); }
  HWND Window() const { return window_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
  IStream* stream_ = nullptr;
};

void InvokeAdd(IDispatch* counter) {
  Variant amount(LONG{1}), total;
  // One positional argument and no named ones; member 1 is Add in the description.
  DISPPARAMS params{&amount, nullptr, 1, 0};
  counter->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &total, nullptr,
                  nullptr);
  benchmark::DoNotOptimize(total.lVal);
}

void MarshalledInvoke(benchmark::State& state) {
  CoInitialize(nullptr);
  {
    OwnerThread owner;
    // Declared after owner, so it is released first, while the owner thread still pumps messages
    // to answer it.
    ComPtr<IDispatch> proxy;
    CoGetInterfaceAndReleaseStream(owner.TakeStream(), IID_IDispatch,
                                   reinterpret_cast<void**>(proxy.GetAddressOf()));
    for (auto _ : state) InvokeAdd(proxy.Get());
  }
  CoUninitialize();
}
BENCHMARK(MarshalledInvoke);

void DirectInvoke(benchmark::State& state) {
  ComPtr<CCounter> counter;
  CCounter::Create(counter);
  for (auto _ : state) InvokeAdd(counter.Get());
}
BENCHMARK(DirectInvoke);

void CrossThreadSendMessage(benchmark::State& state) {
  OwnerThread owner;
  WPARAM value = 0;
  for (auto _ : state) value = static_cast<WPARAM>(SendMessageW(owner.Window(), WM_APP, value, 0));
  benchmark::DoNotOptimize(value);
}
BENCHMARK(CrossThreadSendMessage);

}  // namespace

BENCHMARK_MAIN();
