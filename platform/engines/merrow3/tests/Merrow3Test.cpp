#include "platform/engines/merrow3/Merrow3.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engines/tamsel3/ByteArrays.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tamsel3/tests/ComTestSupport.h"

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
      for (UINT i = params->cArgs; i-- > 0;) timerArguments.push_back(params->rgvarg[i].vt);
    }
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
    object->UsePlayer(std::make_unique<merrow3::AudioPlayer>(nullptr, clock));
    object.As(&player);
    EXPECT_EQ(EventSink::Create(sink), S_OK);
    ComPtr<IConnectionPointContainer> container;
    object.As(&container);
    EXPECT_EQ(container->FindConnectionPoint(DIID__IMerrow3Events, point.GetAddressOf()), S_OK);
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    sink->onEvent = [this](DISPID id) {
      if (id == DISPID_Merrow3OnRequestOnLoadArray) Send();
    };
    pcm = audiofixtures::SinePcm(kCd, 44100);
  }
  ~Merrow3Test() override { point->Unadvise(cookie); }

  void Send() {
    const size_t step = kCd.BytesPerSecond() / 4;
    const size_t n = std::min(step, pcm.size() - sent);
    SAFEARRAY* array = tamsel3::NewByteArray(
        audiofixtures::MakeArray(kCd, std::span(pcm).subspan(sent, n)));
    player->SendAudioArray(array);
    SafeArrayDestroy(array);
    sent += n;
  }

  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      clock.now += 10'000;
      object->Pump();
    }
  }

  const tamsel3::PcmFormat kCd = Format(44100, 2, 16);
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
  EXPECT_EQ(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnEndArrayPlay), 4);
  EXPECT_GE(std::count(sink->raised.begin(), sink->raised.end(), DISPID_Merrow3OnTimer), 20);
  EXPECT_EQ(sink->timerArguments, (std::vector<VARTYPE>{VT_I4, VT_ARRAY | VT_UI1}));
}

TEST_F(Merrow3Test, StopInsideAnEventEndsTheRun) {
  sink->onEvent = [this](DISPID id) {
    if (id == DISPID_Merrow3OnRequestOnLoadArray) Send();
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
  place.cyVal.int64 = (int64_t{0} << 32) | 300;  // x 0, y 300
  ASSERT_EQ(player->SetAdditionalParam(calibrate.Get(), place), S_OK);
  Bstr room(u"RoomWidthHeight");
  place.cyVal.int64 = (int64_t{400} << 32) | 300;
  ASSERT_EQ(player->SetAdditionalParam(room.Get(), place), S_OK);
  EXPECT_EQ(player->SetAdditionalParam(room.Get(), comtest::Long(5)), DISP_E_TYPEMISMATCH);
  Bstr unknown(u"Louder");
  EXPECT_EQ(player->SetAdditionalParam(unknown.Get(), empty), E_INVALIDARG);
}

TEST_F(Merrow3Test, CurrentTimeAndArrayFollowThePlay) {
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
  EXPECT_EQ(comtest::Call(player.Get(), u"start", DISPATCH_METHOD,
                          {comtest::Long(44100), comtest::Long(2), comtest::Long(16),
                           comtest::Long(0)},
                          &ignored),
            S_OK);
}

}  // namespace
