/*
 * Imitates the COM objects behind the audio reader and player for tests. Most calls are written as
 * text into one shared log, so a test can check their order across both objects, and a call can be
 * made to fail by name. ScopedAudioFakes installs a factory that connects a new pair of fakes to
 * each audio player's engines; For finds a player's pair again, and the end of the scope brings
 * the previous factory back.
 */
#include "kyt-media/testing/AudioEngineFakes.h"

#include <stdexcept>

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/engines/tamsel3/ByteArrays.h"
#include "platform/win/WinStrings.h"

namespace audiofakes {
namespace {

SAFEARRAY* ArrayOf(size_t bytes) {
  return SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes));
}

// Counts from the bounds, both inclusive: 0 to 21 gives 22. A null array or a failed query counts
// as 0.
size_t BytesIn(SAFEARRAY* array) {
  LONG lower = 0, upper = -1;
  if (array == nullptr || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return 0;
  return static_cast<size_t>(upper - lower + 1);
}

HRESULT GiveI8(VARIANT* out, int64_t value) {
  if (out == nullptr) return E_POINTER;
  // VariantInit does not release earlier content, so the caller must pass a variant that holds
  // nothing.
  VariantInit(out);
  out->vt = VT_I8;
  out->llVal = value;
  return S_OK;
}

// Logs the call, then compares only its text before the first space with failing: "ReadFile 4096"
// fails for "ReadFile", and "Player VariantTypeRangeMode 1" for "Player". A failing call is logged
// too, and a null log still leaves the result to failing.
HRESULT Logged(Log* log, const std::string& failing, const std::string& call) {
  if (log != nullptr) log->push_back(call);
  return call.substr(0, call.find(' ')) == failing ? E_FAIL : S_OK;
}

}  // namespace

HRESULT FakeAudioInfo::Give(LONG* out, LONG value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT FakeAudioInfo::get_CompressRate(DOUBLE* value) {
  if (value == nullptr) return E_POINTER;
  *value = compressRate;
  return S_OK;
}

HRESULT FakeAudioInfo::get_Duration(VARIANT* value) { return GiveI8(value, durationMs); }

HRESULT FakeAudioFile3::Record(const std::string& call) { return Logged(log, failing, call); }

HRESULT FakeAudioFile3::OpenFile(BSTR fileName, LONG* result) {
  // The result is written even when the call is made to fail.
  const HRESULT hr = Record("OpenFile " + StringToUtf8(BstrView(fileName)));
  *result = openResult;
  return hr;
}

HRESULT FakeAudioFile3::ReadFile(LONG sourceBytes, SAFEARRAY** data) {
  const HRESULT hr = Record("ReadFile " + std::to_string(sourceBytes));
  if (FAILED(hr)) return hr;
  // The array always has 18 bytes, plus a block while blocksLeft lasts. With blockBytes at 100
  // that makes 118; with 0 the requested size counts, so a request for 4096 gives 4114. Afterwards
  // reading goes on succeeding with 18 bytes alone.
  size_t bytes = 18;
  if (blocksLeft > 0) {
    --blocksLeft;
    bytes += static_cast<size_t>(blockBytes > 0 ? blockBytes : sourceBytes);
  }
  *data = ArrayOf(bytes);
  return S_OK;
}

HRESULT FakeAudioFile3::SeekFileToMs(VARIANT ms, LONG origin, VARIANT* reached) {
  VariantInit(reached);
  // The variant's type is logged along with its value, so a test notices when the position arrives
  // as something other than VT_I4.
  const std::string type = ms.vt == VT_I4 ? "VT_I4 " : "vt" + std::to_string(ms.vt) + " ";
  return Record("SeekFileToMs " + type + std::to_string(ms.lVal) + " " + std::to_string(origin));
}

HRESULT FakeAudioFile3::CloseFile() { return Record("CloseFile"); }

HRESULT FakeAudioFile3::get_AudioInfo(IAudioInfo** value) {
  if (value == nullptr) return E_POINTER;
  *value = info.Get();
  // By the COM rule the caller receives a reference of its own and releases it.
  info->AddRef();
  return S_OK;
}

HRESULT FakeAudioFile3::put_wmaFormatEnabled(VARIANT_BOOL value) {
  return Record("wmaFormatEnabled " + std::to_string(value));
}

HRESULT FakeAudioFile3::put_VariantTypeRangeMode(LONG value) {
  return Record("Reader VariantTypeRangeMode " + std::to_string(value));
}

HRESULT FakeMerrow3::Record(const std::string& call) { return Logged(log, failing, call); }

HRESULT FakeMerrow3::put_VariantTypeRangeMode(LONG value) {
  return Record("Player VariantTypeRangeMode " + std::to_string(value));
}

HRESULT FakeMerrow3::put_TimerInterval(LONG value) {
  return Record("TimerInterval " + std::to_string(value));
}

HRESULT FakeMerrow3::Start(LONG sampleRate, LONG channels, LONG sampleSize, LONG channelMask) {
  return Record("Start " + std::to_string(sampleRate) + " " + std::to_string(channels) + " " +
                std::to_string(sampleSize) + " " + std::to_string(channelMask));
}

HRESULT FakeMerrow3::Stop() { return Record("Stop"); }

HRESULT FakeMerrow3::put_Volume(LONG value) { return Record("Volume " + std::to_string(value)); }

HRESULT FakeMerrow3::SendAudioArray(SAFEARRAY* array) {
  return Record("SendAudioArray " + std::to_string(BytesIn(array)));
}

HRESULT FakeMerrow3::get_CurrentTime(VARIANT* value) { return GiveI8(value, currentTime); }

HRESULT FakeMerrow3::GetCurrentArray(LONG count, SAFEARRAY** array) {
  const HRESULT hr = Record("GetCurrentArray " + std::to_string(count));
  if (FAILED(hr)) return hr;
  if (current.empty()) {
    *array = ArrayOf(18 + 4);
  } else {
    *array = tamsel3::NewByteArray(current);
  }
  return S_OK;
}

HRESULT FakeMerrow3::SetAdditionalParam(BSTR name, VARIANT value) {
  std::string call = "SetAdditionalParam " + StringToUtf8(BstrView(name));
  // Only these three types add their value; another type logs the name alone. A currency is logged
  // as its raw integer, scaled by 10,000, so 1.5 appears as 15000.
  if (value.vt == VT_I4) call += " VT_I4 " + std::to_string(value.lVal);
  if (value.vt == VT_BOOL) call += " VT_BOOL " + std::to_string(value.boolVal);
  if (value.vt == VT_CY) call += " VT_CY " + std::to_string(value.cyVal.int64);
  return Record(call);
}

void FakeMerrow3::Raise(DISPID event) {
  // Only the timer event carries arguments, the current time and a small byte array; the others
  // are fired with none.
  if (event != DISPID_Merrow3OnTimer) {
    EventPoint().Fire(event, {});
    return;
  }
  VARIANT time;
  get_CurrentTime(&time);
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_UI1;
  array.parray = ArrayOf(4);
  EventPoint().Fire(event, {time, array});
  // Frees the array once Fire has returned, so a handler that needs the bytes later must copy
  // them. The time is a plain integer and needs no clearing.
  VariantClear(&array);
}

ScopedAudioFakes::ScopedAudioFakes() {
  // The closure holds this, so the scope must stay in place while its factory is installed. The
  // reader and player members hold the newest pair, while made_ keeps each pair with its audio
  // player.
  previous_ = SetZorbAudioEnginesFactory([this](TZorbAudioPlayer* Player) {
    FakeAudioFile3::Create(reader);
    FakeMerrow3::Create(player);
    reader->log = &log;
    player->log = &log;
    made_.emplace_back(Player, AudioFakes{reader, player});
    TZorbAudioEngines engines{std::make_unique<TAudioFile3>(), std::make_unique<TMerrow3>()};
    engines.Reader->ConnectTo(static_cast<IAudioFile3*>(reader.Get()));
    engines.Player->ConnectTo(static_cast<IMerrow3*>(player.Get()));
    return engines;
  });
}

// Players that outlive the scope go on calling fakes that no longer log.
ScopedAudioFakes::~ScopedAudioFakes() {
  // The factory goes back first, so no further fakes can be tied to a log that is about to end.
  SetZorbAudioEnginesFactory(std::move(previous_));
  for (auto& [owner, fakes] : made_) {
    fakes.reader->log = nullptr;
    fakes.player->log = nullptr;
  }
}

AudioFakes& ScopedAudioFakes::For(const TZorbAudioPlayer* Player) {
  for (auto& [owner, fakes] : made_)
    if (owner == Player) return fakes;
  // Asking for a player made outside this scope is a mistake in the test and stops it here.
  throw std::logic_error("no fakes were made for this audio player");
}

}  // namespace audiofakes
