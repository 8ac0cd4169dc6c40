#pragma once
// ZorbMerrow3Lib, the audio player: `IMerrow3` takes arrays (a wave-format header followed by
// PCM) in any format, converts each to the format given at `Start`, plays them and raises its
// events on the owner's thread through `_IMerrow3Events`.
//
// `Start` stops output, clears the queue, restarts `CurrentTime` at 0 and asks for data
// (`OnRequestOnLoadArray`). After each played array come `OnEndArrayPlay`, then
// `OnRequestOnLoadArray`; `OnTimer` fires every `TimerInterval` ms while playing and not paused.
// When the queue drains after a header-only array, or after a request left unanswered until the
// next tick, `OnEndPlay` fires once. Events queued before a `Stop` or `Start` are dropped.
//
// Named parameters: "VolumeVersion" (VT_I4), "Pause" and "Continue" (VT_EMPTY), "Mute"
// (VT_BOOL, any non-zero mutes), "CalibratePosition" and "RoomWidthHeight" (VT_CY, x or width in
// the high 32 bits, y or height in the low 32 bits): the listener's place in the room turns the
// nearer speaker down.

#include <functional>
#include <vector>

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"

inline constexpr GUID LIBID_ZorbMerrow3Lib = MakeGuid("{3ECD67B6-5405-46CF-AA90-81FF739A66F6}");
inline constexpr CLSID CLSID_Merrow3 = MakeGuid("{53D44694-BE90-49E6-98C3-8E004E2FE9F4}");
inline constexpr IID DIID__IMerrow3Events = MakeGuid("{029A1FE1-4F48-40F5-8E08-37F1989563E4}");

// DISPIDs of `_IMerrow3Events`.
inline constexpr DISPID DISPID_Merrow3OnEndArrayPlay = 1;
inline constexpr DISPID DISPID_Merrow3OnTimer = 3;  // (VARIANT currentTime, array currentArray)
inline constexpr DISPID DISPID_Merrow3OnRequestOnLoadArray = 4;
inline constexpr DISPID DISPID_Merrow3OnEndPlay = 5;

struct IMerrow3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{759096C8-0DF1-4A63-B3D8-27F3ACD36E06}");
  static const InterfaceDescription& Description();

  // 0: `CurrentTime` and the timer's time are VT_I4; 1: VT_I8.
  virtual HRESULT get_VariantTypeRangeMode(LONG* value) = 0;
  virtual HRESULT put_VariantTypeRangeMode(LONG value) = 0;
  virtual HRESULT get_TimerInterval(LONG* value) = 0;
  virtual HRESULT put_TimerInterval(LONG value) = 0;
  virtual HRESULT Start(LONG sampleRate, LONG channels, LONG sampleSize, LONG channelMask) = 0;
  virtual HRESULT Stop() = 0;
  // 0 silent to 65535 full, linear.
  virtual HRESULT get_Volume(LONG* value) = 0;
  virtual HRESULT put_Volume(LONG value) = 0;
  virtual HRESULT SendAudioArray(SAFEARRAY* array) = 0;
  // Milliseconds played since `Start`.
  virtual HRESULT get_CurrentTime(VARIANT* value) = 0;
  // The header and up to `count` sample frames now audible.
  virtual HRESULT GetCurrentArray(LONG count, SAFEARRAY** array) = 0;
  virtual HRESULT SetAdditionalParam(BSTR name, VARIANT value) = 0;

 protected:
  ~IMerrow3() = default;
};

inline const InterfaceDescription& IMerrow3::Description() {
  static const InterfaceDescription description =
      InterfaceBuilder<IMerrow3>(Iid, u"IMerrow3")
          .Property(1, u"VariantTypeRangeMode", &IMerrow3::get_VariantTypeRangeMode,
                    &IMerrow3::put_VariantTypeRangeMode)
          .Property(2, u"TimerInterval", &IMerrow3::get_TimerInterval,
                    &IMerrow3::put_TimerInterval)
          .Method(3, u"Start", &IMerrow3::Start,
                  {u"sampleRate", u"channels", u"sampleSize", u"channelMask"})
          .Method(4, u"Stop", &IMerrow3::Stop)
          .Property(5, u"Volume", &IMerrow3::get_Volume, &IMerrow3::put_Volume)
          .Method(6, u"SendAudioArray", &IMerrow3::SendAudioArray,
                  {Param(u"array", VT_ARRAY | VT_UI1)})
          .Property(7, u"CurrentTime", &IMerrow3::get_CurrentTime)
          .Method(8, u"GetCurrentArray", &IMerrow3::GetCurrentArray,
                  {u"count", Param(u"array", VT_ARRAY | VT_UI1)})
          .Method(9, u"SetAdditionalParam", &IMerrow3::SetAdditionalParam, {u"name", u"value"})
          .Build();
  return description;
}

inline const InterfaceDescription& Merrow3EventsDescription() {
  static const InterfaceDescription description =
      InterfaceBuilder<IDispatch>(DIID__IMerrow3Events, u"_IMerrow3Events",
                                  InterfaceKind::Dispinterface)
          .Event(DISPID_Merrow3OnEndArrayPlay, u"OnEndArrayPlay")
          .Event(DISPID_Merrow3OnTimer, u"OnTimer",
                 {Param(u"currentTime", VT_VARIANT), Param(u"currentArray", VT_ARRAY | VT_UI1)})
          .Event(DISPID_Merrow3OnRequestOnLoadArray, u"OnRequestOnLoadArray")
          .Event(DISPID_Merrow3OnEndPlay, u"OnEndPlay")
          .Build();
  return description;
}

// The wrapper component the audio preview owns: creates a Merrow3 object (CoCreateInstance) on
// first use and hands its events to the handlers, Sender being the wrapper.
class TMerrow3 : public OleServer {
 public:
  TMerrow3() : OleServer(CLSID_Merrow3, IMerrow3::Iid, DIID__IMerrow3Events) {}
  IMerrow3* DefaultInterface() { return Server<IMerrow3>(); }
  IMerrow3* operator->() { return DefaultInterface(); }

  std::function<void(TMerrow3* Sender)> OnEndArrayPlay;
  // The current time (VT_I4 or VT_I8 by range mode) and the samples now audible.
  std::function<void(TMerrow3* Sender, const VARIANT& currentTime, SAFEARRAY* currentArray)> OnTimer;
  std::function<void(TMerrow3* Sender)> OnRequestOnLoadArray;
  std::function<void(TMerrow3* Sender)> OnEndPlay;

 protected:
  void InvokeEvent(DISPID dispId, const std::vector<Variant>& arguments) override {
    switch (dispId) {
      case DISPID_Merrow3OnEndArrayPlay:
        if (OnEndArrayPlay) OnEndArrayPlay(this);
        break;
      case DISPID_Merrow3OnTimer:
        if (OnTimer && arguments.size() == 2)
          OnTimer(this, arguments[0], (arguments[1].vt & VT_ARRAY) ? arguments[1].parray : nullptr);
        break;
      case DISPID_Merrow3OnRequestOnLoadArray:
        if (OnRequestOnLoadArray) OnRequestOnLoadArray(this);
        break;
      case DISPID_Merrow3OnEndPlay:
        if (OnEndPlay) OnEndPlay(this);
        break;
      default:
        break;
    }
  }
};
