/*
 * The COM calls are checked, turned from VARIANT and SAFEARRAY values into plain ones and passed
 * to the player, with failures returned as HRESULTs. In the other direction the pump calls `Pump`,
 * which advances the player; its events come back through `Raise` and are fired at the connection
 * point. The player has to exist for as long as the pump does, which fixes the order of
 * construction and release.
 */
#include "platform/engines/merrow3/Merrow3.h"

#include <algorithm>

#include "platform/engines/EngineClasses.h"
#include "platform/engines/tamsel3/ByteArrays.h"

namespace {

// The frames of the array `OnTimer` carries.
constexpr int32_t kTimerArrayFrames = 4096;

// The two 32-bit halves of the 64-bit integer a VT_CY (or VT_I8) value carries: high first.
bool IntegerHalves(const VARIANT& value, int32_t& high, int32_t& low) {
  // A currency value is read as its raw 64-bit integer, without its scale of 10000. For example
  // 0x0000000300000007 gives high 3 and low 7, and a low half of 0xFFFFFFFF gives -1.
  int64_t whole = 0;
  if (value.vt == VT_CY) {
    whole = value.cyVal.int64;
  } else if (value.vt == VT_I8) {
    whole = value.llVal;
  } else {
    return false;
  }
  high = static_cast<int32_t>(whole >> 32);
  low = static_cast<int32_t>(whole & 0xFFFFFFFF);
  return true;
}

}  // namespace

HRESULT CMerrow3::FinalConstruct() {
  UsePlayer(std::make_unique<merrow3::AudioPlayer>(merrow3::CreateDefaultAudioSink(), clock_));
  pump_ = merrow3::CreatePlayerPump([this] { Pump(); });
  return S_OK;
}

void CMerrow3::FinalRelease() {
  // The pump goes first so that no tick can reach a player that is already destroyed.
  pump_.reset();
  player_.reset();
}

void CMerrow3::UsePlayer(std::unique_ptr<merrow3::AudioPlayer> player) {
  player_ = std::move(player);
  // Capturing `this` is sound because the object owns the player and so outlives the handler.
  player_->SetEventHandler([this](merrow3::PlayerEvent event) { Raise(event); });
}

void CMerrow3::Raise(merrow3::PlayerEvent event) {
  const auto dispId = static_cast<DISPID>(event);
  // Only the timer event carries arguments: the time played and the samples now audible.
  if (event != merrow3::PlayerEvent::Timer) {
    EventPoint().Fire(dispId, {});
    return;
  }
  VARIANT time;
  RangeValue(player_->CurrentTimeMs(), &time);
  const std::vector<uint8_t> current = player_->CurrentArray(kTimerArrayFrames);
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_UI1;
  array.parray = tamsel3::NewByteArray(current);
  EventPoint().Fire(dispId, {time, array});
  // The array belongs to this method and is freed once the sinks have returned; `time` holds a
  // plain integer and needs no clearing.
  VariantClear(&array);
}

HRESULT CMerrow3::RangeValue(int64_t value, VARIANT* out) const {
  // This check also serves `get_CurrentTime`, which passes its pointer on unchecked.
  if (out == nullptr) return E_POINTER;
  VariantInit(out);
  if (rangeMode_ == 1) {
    out->vt = VT_I8;
    out->llVal = value;
  } else {
    out->vt = VT_I4;
    // In mode 0 the value is held at the 32-bit limits instead of wrapping: 3000000000 ms is
    // reported as 2147483647.
    out->lVal = static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  }
  return S_OK;
}

HRESULT CMerrow3::get_VariantTypeRangeMode(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = rangeMode_;
  return S_OK;
}

HRESULT CMerrow3::put_VariantTypeRangeMode(LONG value) {
  if (value != 0 && value != 1) return E_INVALIDARG;
  rangeMode_ = value;
  return S_OK;
}

HRESULT CMerrow3::get_TimerInterval(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = player_->TimerInterval();
  return S_OK;
}

HRESULT CMerrow3::put_TimerInterval(LONG value) {
  // The player would raise such a value to 1; callers here get an error and the old interval
  // stays.
  if (value <= 0) return E_INVALIDARG;
  player_->SetTimerInterval(value);
  return S_OK;
}

HRESULT CMerrow3::Start(LONG sampleRate, LONG channels, LONG sampleSize, LONG channelMask) {
  return player_->Start(sampleRate, channels, sampleSize, static_cast<uint32_t>(channelMask))
             ? S_OK
             : E_INVALIDARG;
}

HRESULT CMerrow3::Stop() {
  player_->Stop();
  return S_OK;
}

HRESULT CMerrow3::get_Volume(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = player_->Volume();
  return S_OK;
}

HRESULT CMerrow3::put_Volume(LONG value) {
  // Clamping must come before the cast, which would otherwise turn 70000 into 4464 instead of full
  // volume.
  player_->SetVolume(static_cast<uint16_t>(std::clamp<LONG>(value, 0, 65535)));
  return S_OK;
}

HRESULT CMerrow3::SendAudioArray(SAFEARRAY* array) {
  const tamsel3::ByteArrayView view(array);
  player_->SendAudioArray(view.Bytes());
  // The result is S_OK even when the player ignores the array, for instance before `Start` or
  // after the end marker.
  return S_OK;
}

HRESULT CMerrow3::get_CurrentTime(VARIANT* value) {
  return RangeValue(player_->CurrentTimeMs(), value);
}

HRESULT CMerrow3::GetCurrentArray(LONG count, SAFEARRAY** array) {
  if (array == nullptr) return E_POINTER;
  // A count of zero or less gives the header alone.
  const std::vector<uint8_t> bytes = player_->CurrentArray(count);
  *array = tamsel3::NewByteArray(bytes);
  return *array != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMerrow3::SetAdditionalParam(BSTR name, VARIANT value) {
  // Names are compared exactly, including case; an unknown one gives E_INVALIDARG.
  const std::u16string_view parameter = BstrView(name);
  if (parameter == u"Pause") {
    player_->Pause();
  } else if (parameter == u"Continue") {
    player_->Continue();
  } else if (parameter == u"Mute" || parameter == u"VolumeVersion") {
    VARIANT number;
    VariantInit(&number);
    // Other types are converted where possible, so a VT_BOOL true arrives as -1 and still mutes.
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_I4);
    if (FAILED(hr)) return hr;
    if (parameter == u"Mute") {
      player_->SetMute(number.lVal != 0);
    } else {
      player_->SetVolumeVersion(number.lVal);
    }
  } else if (parameter == u"CalibratePosition" || parameter == u"RoomWidthHeight") {
    int32_t high = 0;
    int32_t low = 0;
    // Here nothing is converted: a value that is neither VT_CY nor VT_I8 is refused. The high half
    // is x or the width, the low half y or the height.
    if (!IntegerHalves(value, high, low)) return DISP_E_TYPEMISMATCH;
    if (parameter == u"CalibratePosition") {
      player_->SetCalibratePosition(high, low);
    } else {
      player_->SetRoomSize(high, low);
    }
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

extern "C" const DWORD ZorbMerrow3ClassCookie = RegisterEngineClass(ServedClass<CMerrow3>(
    CLSID_Merrow3, u"Merrow3 Class", u"ZorbMerrow3Lib.Merrow3.1", u"ZorbMerrow3Lib.Merrow3"));
