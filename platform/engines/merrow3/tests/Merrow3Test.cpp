/*
 * Tests the COM class around the audio player through its interface, its connection point,
 * late-bound calls and the wrapper component. The player is replaced by one with no device sink
 * and a clock moved by hand, and sound goes in as SAFEARRAYs. Mostly the tests call Pump after
 * moving the clock; the message loop test dispatches thread messages instead, so the object's own
 * pump has to do the work. Events come back through Invoke on an advised sink, or through the
 * wrapper's handlers, and are compared by order, count and argument type.
 */
#include "platform/engines/merrow3/Merrow3.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engines/tamsel3/ByteArrays.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tamsel3/tests/ComTestSupport.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/win/Messages.h"
#include "platform/win/tests/ScopedTestClock.h"

namespace {

using audiofixtures::Format;
using merrow3::PlayerEvent;

class ManualClock : public merrow3::AudioClock {
 public:
  int64_t NowUs() const override { return now; }
  int64_t now = 0;
};

// An event sink as a wrapper component advises it: it records each DISPID and the argument types.
class EventSink : public ComClass<EventSink, IDispatch> {
 public:
  // The sink offers no type information and no names, so a source has to call Invoke with the
  // DISPID directly.
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    raised.push_back(dispId);
    if (dispId == DISPID_Merrow3OnTimer) {
      timerArguments.clear();
      // DISPPARAMS holds arguments last to first, so counting down restores the declared order:
      // the time, then the array.
      for (UINT i = params->cArgs; i-- > 0;) timerArguments.push_back(params->rgvarg[i].vt);
    }
    // Runs after the event is recorded, so a Stop or Send made here can't put a later event ahead
    // of it.
    if (onEvent) onEvent(dispId);
    return S_OK;
  }
  std::vector<DISPID> raised;
  std::vector<VARTYPE> timerArguments;
  std::function<void(DISPID)> onEvent;
};

class Merrow3Test : public testing::Test {
 protected:
  Merrow3Test() {
    EXPECT_EQ(CMerrow3::Create(object), S_OK);
    // Must come before Start, so that the run uses the silent sink and the test's clock and not a
    // real device.
    object->UsePlayer(std::make_unique<merrow3::AudioPlayer>(nullptr, clock));
    object.As(&player);
    EXPECT_EQ(EventSink::Create(sink), S_OK);
    ComPtr<IConnectionPointContainer> container;
    object.As(&container);
    EXPECT_EQ(container->FindConnectionPoint(DIID__IMerrow3Events, point.GetAddressOf()), S_OK);
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    // Answers a request as the preview would. A test that sets its own `onEvent` replaces this and
    // has to send the arrays itself.
    sink->onEvent = [this](DISPID id) {
      if (id == DISPID_Merrow3OnRequestOnLoadArray) Send();
    };
    pcm = audiofixtures::SinePcm(kCd, 44100);
  }
  // The connection keeps a reference to the sink, whose hook captures this fixture, so it is cut
  // before the members go.
  ~Merrow3Test() override { point->Unadvise(cookie); }

  void Send() {
    const size_t step = kCd.BytesPerSecond() / 4;
    // One second of sound makes four arrays of 44100 bytes. From the fifth call on `n` is 0 and
    // the array holds the header alone, which ends the play.
    const size_t n = std::min(step, pcm.size() - sent);
    SAFEARRAY* array = tamsel3::NewByteArray(
        audiofixtures::MakeArray(kCd, std::span(pcm).subspan(sent, n)));
    player->SendAudioArray(array);
    // The caller still owns the array after the call and destroys it at once, so the player can't
    // lean on this memory later.
    SafeArrayDestroy(array);
    sent += n;
  }

  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      clock.now += 10'000;
      // Stands in for the pump: one call for each 10 ms of the clock, made on the test's own
      // thread.
      object->Pump();
    }
  }

  const tamsel3::PcmFormat kCd = Format(44100, 2, 16);
  // Declared ahead of `object`, whose player reads it, so that it is destroyed after the fixture
  // has released its references.
  ManualClock clock;
  ComPtr<CMerrow3> object;
  ComPtr<IMerrow3> player;
  ComPtr<EventSink> sink;
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  std::vector<uint8_t> pcm;
  size_t sent = 0;
};

TEST_F(Merrow3Test, EventsReachTheAdvisedSinkInOrder) {
  ASSERT_EQ(player->put_TimerInterval(50), S_OK);
  ASSERT_EQ(player->Start(44100, 2, 16, 0), S_OK);
  Send();
  Send();
  Run(2000);
  ASSERT_FALSE(sink->raised.empty());
  EXPECT_EQ(sink->raised.front(), DISPID_Merrow3OnRequestOnLoadArray);
  EXPECT_EQ(sink->raised.back(), DISPID_Merrow3OnEndPlay);
  EXPECT_EQ(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnEndPlay), 1);
  // One second in quarter-second blocks gives four block ends, and at 50 ms at least 20 timers.
  // The 2000 ms run leaves a second to spare for the end.
  EXPECT_EQ(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnEndArrayPlay), 4);
  EXPECT_GE(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnTimer), 20);
  EXPECT_EQ(sink->timerArguments, (std::vector<VARTYPE>{VT_I4, VT_ARRAY | VT_UI1}));
}

TEST_F(Merrow3Test, StopInsideAnEventEndsTheRun) {
  sink->onEvent = [this](DISPID id) {
    if (id == DISPID_Merrow3OnRequestOnLoadArray) Send();
    // The player is stopped from within its own event, while Pump is still on the stack. The
    // request that would follow must be dropped, and stopping must not count as an end of play.
    if (id == DISPID_Merrow3OnEndArrayPlay) player->Stop();
  };
  player->Start(44100, 2, 16, 0);
  Send();
  Send();
  Run(2000);
  EXPECT_EQ(sink->raised.back(), DISPID_Merrow3OnEndArrayPlay);
  EXPECT_EQ(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnEndPlay), 0);
}

TEST_F(Merrow3Test, NamedParametersReachThePlayer) {
  player->Start(44100, 2, 16, 0);
  Send();
  // Pause and Continue act on the name alone, so an empty VARIANT will do as their value.
  VARIANT empty;
  VariantInit(&empty);
  Bstr pause(u"Pause"), resume(u"Continue"), mute(u"Mute"), calibrate(u"CalibratePosition"),
      version(u"VolumeVersion");
  ASSERT_EQ(player->SetAdditionalParam(pause.Get(), empty), S_OK);
  EXPECT_TRUE(object->Player().IsPaused());
  ASSERT_EQ(player->SetAdditionalParam(resume.Get(), empty), S_OK);
  EXPECT_FALSE(object->Player().IsPaused());

  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  on.boolVal = static_cast<VARIANT_BOOL>(1);  // the preview component sends 1, not -1
  ASSERT_EQ(player->SetAdditionalParam(mute.Get(), on), S_OK);
  EXPECT_EQ(object->Player().ActiveSink().Gain(), 0.0);
  on.boolVal = VARIANT_FALSE;
  player->SetAdditionalParam(mute.Get(), on);
  ASSERT_EQ(player->put_Volume(32768), S_OK);
  EXPECT_NEAR(object->Player().ActiveSink().Gain(), 0.5, 0.001);

  ASSERT_EQ(player->SetAdditionalParam(version.Get(), comtest::Long(2)), S_OK);
  EXPECT_EQ(object->Player().VolumeVersion(), 2);

  VARIANT place;
  VariantInit(&place);
  place.vt = VT_CY;
  // The 64-bit currency value carries two 32-bit numbers, the first in the upper half. For the
  // room below, 400 << 32 | 300 means width 400 and height 300.
  place.cyVal.int64 = (int64_t{0} << 32) | 300;  // x 0, y 300
  ASSERT_EQ(player->SetAdditionalParam(calibrate.Get(), place), S_OK);
  Bstr room(u"RoomWidthHeight");
  place.cyVal.int64 = (int64_t{400} << 32) | 300;
  ASSERT_EQ(player->SetAdditionalParam(room.Get(), place), S_OK);
  // A known name with a value of the wrong type and an unknown name give different errors, so a
  // caller can tell them apart.
  EXPECT_EQ(player->SetAdditionalParam(room.Get(), comtest::Long(5)), DISP_E_TYPEMISMATCH);
  Bstr unknown(u"Louder");
  EXPECT_EQ(player->SetAdditionalParam(unknown.Get(), empty), E_INVALIDARG);
}

TEST_F(Merrow3Test, CurrentTimeAndArrayFollowThePlay) {
  // With mode 1 the time is expected as VT_I8. The timer events in tests that leave the mode alone
  // carry VT_I4.
  player->put_VariantTypeRangeMode(1);
  player->Start(44100, 2, 16, 0);
  Send();
  Send();
  Run(300);
  VARIANT time;
  ASSERT_EQ(player->get_CurrentTime(&time), S_OK);
  EXPECT_EQ(time.vt, VT_I8);
  EXPECT_NEAR(static_cast<double>(time.llVal), 300.0, 20.0);
  SAFEARRAY* array = nullptr;
  ASSERT_EQ(player->GetCurrentArray(1024, &array), S_OK);
  // 1024 frames of 4 bytes after the 18 leading bytes, 4114 in all.
  EXPECT_EQ(comtest::BytesOf(array).size(), 18u + 1024 * 4);
  SafeArrayDestroy(array);
}

TEST_F(Merrow3Test, AnswersLateBoundCalls) {
  VARIANT ignored;
  VariantInit(&ignored);
  ASSERT_EQ(comtest::Call(player.Get(), u"TimerInterval", DISPATCH_PROPERTYPUT,
                          {comtest::Long(25)}, &ignored),
            S_OK);
  LONG interval = 0;
  player->get_TimerInterval(&interval);
  EXPECT_EQ(interval, 25);
  // Written in lower case on purpose: names must be found whatever their case, as late-bound
  // callers expect.
  EXPECT_EQ(comtest::Call(player.Get(), u"start", DISPATCH_METHOD,
                          {comtest::Long(44100), comtest::Long(2), comtest::Long(16),
                           comtest::Long(0)},
                          &ignored),
            S_OK);
}

// A quarter second of CD audio, then the header-only array that ends the play.
void SendQuarterSecondThenEnd(IMerrow3* player) {
  const auto cd = Format(44100, 2, 16);
  // 11025 frames at 44100 Hz are the quarter second.
  for (const auto& bytes : {audiofixtures::MakeArray(cd, audiofixtures::SinePcm(cd, 11025)),
                            audiofixtures::MakeArray(cd, {})}) {
    SAFEARRAY* array = tamsel3::NewByteArray(bytes);
    player->SendAudioArray(array);
    SafeArrayDestroy(array);
  }
}

// Without a Qt event loop the player runs on its thread's message loop (a thread timer).
TEST(Merrow3MessageLoop, DrivesThePlayerToItsEnd) {
  ScopedTestClock systemClock;
  ManualClock audioClock;
  ComPtr<CMerrow3> object;
  ASSERT_EQ(CMerrow3::Create(object), S_OK);
  object->UsePlayer(std::make_unique<merrow3::AudioPlayer>(nullptr, audioClock));
  ComPtr<EventSink> sink;
  EventSink::Create(sink);
  ComPtr<IConnectionPointContainer> container;
  object.As(&container);
  ComPtr<IConnectionPoint> point;
  container->FindConnectionPoint(DIID__IMerrow3Events, point.GetAddressOf());
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);

  object->Start(44100, 2, 16, 0);
  SendQuarterSecondThenEnd(object.Get());
  // A quarter second of audio: a few hundred timer messages at most; the bound only stops a hang.
  const auto ended = [&] {
    return !sink->raised.empty() && sink->raised.back() == DISPID_Merrow3OnEndPlay;
  };
  for (int step = 0; step < 1000 && !ended(); ++step) {
    // Both clocks move by the same 10 ms, one for the thread timer and one for the sound. If
    // either stood still, the ticks would stop coming or the sound would never be used up.
    systemClock.Advance(10);
    audioClock.now += 10'000;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  ASSERT_FALSE(sink->raised.empty());
  EXPECT_EQ(sink->raised.back(), DISPID_Merrow3OnEndPlay);
  EXPECT_GE(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnEndArrayPlay), 1);
  point->Unadvise(cookie);
}

// The wrapper component as the audio preview holds it: events reach its handlers with the
// wrapper as Sender.
TEST(Merrow3Wrapper, HandsTheEventsToItsHandlers) {
  // COM has to be up before the wrapper is made, and the inner block destroys the wrapper before
  // CoUninitialize.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    TMerrow3 wrapper;
    ManualClock clock;
    // The cast relies on the wrapper's object being a CMerrow3 in this process. It gives the test
    // UsePlayer and Pump.
    auto* object = static_cast<CMerrow3*>(wrapper.DefaultInterface());
    object->UsePlayer(std::make_unique<merrow3::AudioPlayer>(nullptr, clock));
    std::vector<std::string> events;
    VARTYPE timeType = VT_EMPTY;
    size_t timerBytes = 0;
    const auto record = [&](const char* name) {
      return [&events, &wrapper, name](TMerrow3* sender) {
        EXPECT_EQ(sender, &wrapper);
        events.push_back(name);
      };
    };
    wrapper.OnEndArrayPlay = record("end array");
    wrapper.OnRequestOnLoadArray = record("request");
    wrapper.OnEndPlay = record("end play");
    wrapper.OnTimer = [&](TMerrow3*, const VARIANT& time, SAFEARRAY* array) {
      timeType = time.vt;
      // Keeps the largest array seen, because one taken near the end of the sound may hold fewer
      // samples. More than 18 bytes proves that samples did arrive.
      timerBytes = std::max(timerBytes, comtest::BytesOf(array).size());
    };
    wrapper->put_TimerInterval(50);
    wrapper->Start(44100, 2, 16, 0);
    SendQuarterSecondThenEnd(wrapper.DefaultInterface());
    // 100 steps make one second, four times the length of the sound.
    for (int step = 0; step < 100; ++step) {
      clock.now += 10'000;
      object->Pump();
    }
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "request");
    // The header-only array must not count as a block of its own.
    EXPECT_EQ(std::count(events.begin(), events.end(), "end array"), 1);
    EXPECT_EQ(events.back(), "end play");
    EXPECT_EQ(timeType, VT_I4);
    EXPECT_GT(timerBytes, 18u);
  }
  CoUninitialize();
}

TEST(Merrow3Class, CreatedByClsidAndProgIdUntilItsRegistrationIsRemoved) {
  ExpectCreatedByClsidUntilRevoked(CLSID_Merrow3, IMerrow3::Iid, ZorbMerrow3ClassCookie,
                                   u"ZorbMerrow3Lib.Merrow3",
                                   [](REFIID iid, void** object) {
                                     return CMerrow3::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
