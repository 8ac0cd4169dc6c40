/*
 * Checks how calls, events and references cross thread apartments. CProbe reports the thread it
 * runs on, so the tests compare thread ids to see where a call landed. ApartmentThread creates a
 * probe on its own thread, marshals it into a stream and pumps messages, while another apartment
 * takes the stream and calls through the pointer it gets. The probe's static counters are shared
 * by the tests, so a probe that outlives its test would upset the later checks that none is alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>
#include <thread>

#include "platform/com/Com.h"
#include "platform/com/tests/RecordingSink.h"
#include "platform/win/Windows.h"

namespace {

struct IProbe : IDispatch {
  static constexpr IID Iid = MakeGuid("{F36B4C75-0000-4643-BC2A-09A1518A55BA}");
  static const InterfaceDescription& Description();
  virtual HRESULT get_threadId(LONG* id) = 0;
  // Calls threadId of `peer`: an object, or a stream holding one marshalled.
  virtual HRESULT CallPeer(IUnknown* peer, LONG* peerThread) = 0;
  virtual HRESULT _OnTimer() = 0;
};

// The events have no C++ interface here: the connection point and the sink are matched by this
// identifier alone.
inline constexpr IID DIID__IProbeEvents = MakeGuid("{90C95759-0000-4F77-B36E-16093695F6A3}");

// The numbers are the DISPIDs that callers pass to Invoke: ThreadIdOf and CallPeer use 1, and the
// two-apartment test uses 2. Changing one here means changing those calls too, whereas _OnTimer is
// looked up by name.
const InterfaceDescription& IProbe::Description() {
  static const InterfaceDescription d = InterfaceBuilder<IProbe>(IProbe::Iid, u"IProbe")
                                            .Property(1, u"threadId", &IProbe::get_threadId)
                                            .Method(2, u"CallPeer", &IProbe::CallPeer, {u"peer"})
                                            .Method(3002, u"_OnTimer", &IProbe::_OnTimer)
                                            .Build();
  return d;
}

class CProbe : public ComClass<CProbe, DispatchImpl<IProbe>,
                               ConnectionPointContainerImpl<DIID__IProbeEvents>> {
 public:
  // Atomic because probes are created and destroyed on apartment threads while the test's own
  // thread reads the values.
  static inline std::atomic<int> alive{0};
  static inline std::atomic<DWORD> freedOn{0};
  CProbe() { ++alive; }
  ~CProbe() override {
    --alive;
    freedOn = GetCurrentThreadId();
  }
  HRESULT get_threadId(LONG* id) override {
    *id = static_cast<LONG>(GetCurrentThreadId());
    return S_OK;
  }
  // Asks for IStream first, since a stream must be unmarshalled in the apartment that will use the
  // pointer, which is the one running this method. Anything else is asked for IDispatch directly.
  HRESULT CallPeer(IUnknown* peer, LONG* peerThread) override {
    ComPtr<IDispatch> target;
    ComPtr<IStream> stream;
    HRESULT hr = peer->QueryInterface(stream.GetAddressOf());
    // Unmarshalling releases the stream, so Detach hands over the reference; if the ComPtr kept
    // it, the stream would be released twice.
    if (SUCCEEDED(hr))
      hr = CoGetInterfaceAndReleaseStream(stream.Detach(), IID_IDispatch,
                                          reinterpret_cast<void**>(target.GetAddressOf()));
    else
      hr = peer->QueryInterface(target.GetAddressOf());
    if (FAILED(hr)) return hr;
    Variant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The call goes by DISPID 1 rather than through IProbe because the target may be a proxy,
    // which answers IDispatch only.
    hr = target->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                        nullptr, nullptr);
    *peerThread = result.lVal;
    return hr;
  }
  HRESULT _OnTimer() override { return EventPoint().Fire(1, {}); }
};

// Reads threadId through IDispatch, so it works on a proxy as well as on the object. Pass `hr`
// where failure is possible, because the returned number alone does not show it.
LONG ThreadIdOf(IDispatch* object, HRESULT* hr = nullptr) {
  Variant result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  const HRESULT called = object->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                        &none, &result, nullptr, nullptr);
  if (hr != nullptr) *hr = called;
  return result.lVal;
}

// A thread with a single-threaded apartment that pumps GetMessageW until told to quit. It
// creates a CProbe and hands it out marshalled.
class ApartmentThread {
 public:
  // Returns only after the probe is marshalled, so Id and Take can be used at once. The wait also
  // keeps `ready`, which the thread captures by reference, alive until it has been signalled.
  explicit ApartmentThread(std::function<void(CProbe*)> onCreated = nullptr) {
    std::promise<void> ready;
    thread_ = std::thread([this, &ready, onCreated] {
      CoInitialize(nullptr);
      threadId_ = GetCurrentThreadId();
      ComPtr<CProbe> probe;
      CProbe::Create(probe);
      // Runs on the owner thread before marshalling, so a sink advised here belongs to the probe's
      // own apartment.
      if (onCreated) onCreated(probe.Get());
      CoMarshalInterThreadInterfaceInStream(IID_IDispatch, probe->ControllingUnknown(),
                                            &stream_);
      probe = nullptr;  // the stream keeps it
      ready.set_value();
      // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. Calls from
      // other apartments are served only while this loop runs.
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      CoUninitialize();
    });
    ready.get_future().wait();
  }
  ~ApartmentThread() { Stop(); }

  // Ends the pump and the apartment.
  void Stop() {
    // Tests call Stop themselves and the destructor calls it again; the second call finds the
    // thread already joined and does nothing.
    if (!thread_.joinable()) return;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  // Works once per ApartmentThread, because unmarshalling releases the stream. Call it on the
  // thread that will use the pointer, since that thread's apartment decides whether a proxy is
  // needed.
  ComPtr<IDispatch> Take() {
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream_, IID_IDispatch,
                                             reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
    stream_ = nullptr;
    return object;
  }
  DWORD Id() const { return threadId_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  IStream* stream_ = nullptr;
};

// Runs `body` on a new thread inside a single-threaded apartment.
void OnOtherApartment(const std::function<void()>& body) {
  // Joining before returning keeps whatever `body` captured by reference alive. A failed ASSERT
  // inside `body` leaves only the lambda, and the test goes on after it.
  std::thread([&] {
    CoInitialize(nullptr);
    body();
    CoUninitialize();
  }).join();
}

TEST(Apartments, ProxyCallsRunOnTheOwnerThread) {
  ApartmentThread a;
  OnOtherApartment([&] {
    ComPtr<IDispatch> proxy = a.Take();
    HRESULT hr;
    EXPECT_EQ(static_cast<DWORD>(ThreadIdOf(proxy.Get(), &hr)), a.Id());
    EXPECT_EQ(hr, S_OK);
    ComPtr<IProbe> typed;  // a proxy answers IDispatch only
    EXPECT_EQ(proxy->QueryInterface(typed.GetAddressOf()), E_NOINTERFACE);
  });
  // Joining the owner thread first ensures that a destructor run there has finished before the
  // counters are read.
  a.Stop();
  EXPECT_EQ(CProbe::alive, 0);  // the proxy's last release freed the object, on its thread
  EXPECT_EQ(CProbe::freedOn.load(), a.Id());
}

TEST(Apartments, SameApartmentGetsTheObjectItself) {
  CoInitialize(nullptr);
  ComPtr<CProbe> probe;
  CProbe::Create(probe);
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IProbe::Iid, probe->ControllingUnknown(),
                                                  &stream),
            S_OK);
  ComPtr<IProbe> back;
  ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IProbe::Iid,
                                           reinterpret_cast<void**>(back.GetAddressOf())),
            S_OK);
  // Both sides are converted to IProbe* before void*, because a class with several bases can have
  // a different address for each of them.
  EXPECT_EQ(static_cast<void*>(back.Get()), static_cast<void*>(static_cast<IProbe*>(probe.Get())));
  // Both references go before CoUninitialize, while the object's apartment still exists.
  back = nullptr;
  probe = nullptr;
  CoUninitialize();
}

TEST(Apartments, TimerThreadFiresEventsOnTheOwnerThread) {
  // The media-change timer: a thread calls _OnTimer through the proxy by DISPID, and the event
  // it fires reaches a sink advised on the owner thread.
  ComPtr<RecordingSink> sink;
  std::atomic<DWORD> firedOn{0};
  // `sink` and `firedOn` are declared before `a`, so they are destroyed after it, and its
  // destructor has joined the thread that uses them.
  ApartmentThread a([&](CProbe* probe) {
    RecordingSink::Create(sink);
    sink->events = DIID__IProbeEvents;
    sink->onCall = [&] { firedOn = GetCurrentThreadId(); };
    ComPtr<IConnectionPointContainer> container;
    probe->QueryInterface(container.GetAddressOf());
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(DIID__IProbeEvents, point.GetAddressOf());
    DWORD cookie;
    point->Advise(sink->ControllingUnknown(), &cookie);
  });
  OnOtherApartment([&] {
    ComPtr<IDispatch> proxy = a.Take();
    LPOLESTR name[] = {const_cast<LPOLESTR>(u"_OnTimer")};
    DISPID id = 0;
    // The proxy has no typed _OnTimer, so its DISPID is looked up by name across the apartments.
    ASSERT_EQ(proxy->GetIDsOfNames(IID_NULL, name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (int tick = 0; tick < 3; ++tick)
      ASSERT_EQ(proxy->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                              nullptr, nullptr),
                S_OK);
  });
  EXPECT_EQ(firedOn.load(), a.Id());
  // After the join nothing on the owner thread can still add to the sink's list. Three ticks must
  // have left exactly three calls.
  a.Stop();
  EXPECT_EQ(sink->calls.size(), 3u);
  EXPECT_EQ(sink->calls[0].id, 1);
}

TEST(Apartments, EndedApartmentDisconnects) {
  ApartmentThread a;
  ComPtr<IDispatch> proxy;
  // The two promises fix the order: b unmarshals, the owner apartment ends, and only then does b
  // call. Without them the call could reach a live apartment and succeed.
  std::promise<void> unmarshalled, ended;
  std::thread b([&] {
    CoInitialize(nullptr);
    proxy = a.Take();
    unmarshalled.set_value();
    ended.get_future().wait();
    HRESULT hr = S_OK;
    ThreadIdOf(proxy.Get(), &hr);
    EXPECT_EQ(hr, RPC_E_DISCONNECTED);
    // The proxy is declared outside the lambda but must be released here, before its apartment is
    // closed.
    proxy = nullptr;
    CoUninitialize();
  });
  unmarshalled.get_future().wait();
  a.Stop();
  ended.set_value();
  b.join();
  EXPECT_EQ(CProbe::alive, 0);
}

TEST(Apartments, MultithreadedObjectsAreHandedOverDirectly) {
  IStream* stream = nullptr;
  ComPtr<CProbe> probe;
  CProbe::Create(probe);
  // The test's thread has no apartment at this point, so marshalling is refused. This relies on
  // earlier tests pairing each CoInitialize on this thread with CoUninitialize.
  EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, probe->ControllingUnknown(),
                                                  &stream),
            CO_E_NOTINITIALIZED);
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, probe->ControllingUnknown(),
                                                    &stream),
              S_OK);
    // The stream is used after this thread has left its apartment, so a multithreaded object's
    // stream must not depend on the marshalling thread.
    CoUninitialize();
  }).join();
  OnOtherApartment([&] {
    ComPtr<IProbe> direct;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IProbe::Iid,
                                             reinterpret_cast<void**>(direct.GetAddressOf())),
              S_OK);
    // The same address means that no proxy was made, although the taker is in a single-threaded
    // apartment.
    EXPECT_EQ(static_cast<void*>(direct.Get()), static_cast<void*>(static_cast<IProbe*>(probe.Get())));
  });
}

TEST(Apartments, WorkPostedOrSentRunsOnTheOwnerThread) {
  ApartmentRef owner;
  DWORD ownerId = 0;
  std::promise<void> ready;
  std::thread a([&] {
    CoInitialize(nullptr);
    owner = CurrentApartment();
    ownerId = GetCurrentThreadId();
    ready.set_value();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    CoUninitialize();
  });
  ready.get_future().wait();
  std::promise<DWORD> posted;
  // Posting does not wait for the work, so the promise both carries the thread id back and holds
  // the test until the work has run.
  EXPECT_TRUE(PostToApartment(owner, [&] { posted.set_value(GetCurrentThreadId()); }));
  EXPECT_EQ(posted.get_future().get(), ownerId);
  DWORD sentTo = 0;
  // The call waits for the work and returns its HRESULT. S_FALSE is used because a plain S_OK
  // could not be told from a result that was made up on the way.
  EXPECT_EQ(CallInApartment(owner, [&] {
              sentTo = GetCurrentThreadId();
              return S_FALSE;
            }),
            S_FALSE);
  EXPECT_EQ(sentTo, ownerId);
  PostThreadMessageW(ownerId, WM_QUIT, 0, 0);
  a.join();
  // `owner` still refers to the ended apartment: posting reports false and calling reports a
  // disconnect, so neither waits for a thread that is gone.
  EXPECT_FALSE(PostToApartment(owner, [] {}));
  EXPECT_EQ(CallInApartment(owner, [] { return S_OK; }), RPC_E_DISCONNECTED);
  EXPECT_EQ(CallInApartment(nullptr, [] { return S_FALSE; }), S_FALSE);  // no apartment: here
}

TEST(Apartments, TwoApartmentsCallingEachOtherFinish) {
  ApartmentThread a;
  OnOtherApartment([&] {
    // This thread waits for A, and A calls back into this thread's apartment meanwhile.
    ComPtr<CProbe> own;
    CProbe::Create(own);
    IStream* stream = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, own->ControllingUnknown(),
                                                    &stream),
              S_OK);
    ComPtr<IDispatch> probeA = a.Take();
    // The stream travels as an ordinary object argument, and CallPeer recognises it by asking for
    // IStream.
    Variant peer(static_cast<IUnknown*>(stream));
    stream->Release();  // the argument holds it now
    Variant result;
    DISPPARAMS params{&peer, nullptr, 1, 0};
    // DISPID 2 runs CallPeer on A, which calls `own` back on this thread. The test finishes only
    // if this thread serves incoming calls while it waits for Invoke; otherwise both threads would
    // wait for ever.
    ASSERT_EQ(probeA->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                             nullptr, nullptr),
              S_OK);
    EXPECT_EQ(static_cast<DWORD>(result.lVal), GetCurrentThreadId());
  });
}

}  // namespace
