#pragma once
// Fake audio engines for the audio player's callers: a reader and a player that write every call
// into one log, answer what the test set, and raise the player's events when the test says so.
// They are COM objects bound to the real wrappers, so the events pass the wrappers' sinks.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/ZorbMerrow3Lib.h"
#include "interfaces/ZorbSabrel3Lib.h"
#include "kyt-media/Zorbaudioplayer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"

namespace audiofakes {

using Log = std::vector<std::string>;

class FakeAudioInfo : public ComClass<FakeAudioInfo, DispatchImpl<IAudioInfo>> {
 public:
  HRESULT get_SampleRate(LONG* value) override { return Give(value, sampleRate); }
  HRESULT get_Channels(LONG* value) override { return Give(value, channels); }
  HRESULT get_SampleSize(LONG* value) override { return Give(value, sampleSize); }
  HRESULT get_ChannelsMask(LONG* value) override { return Give(value, channelsMask); }
  HRESULT get_CompressRate(DOUBLE* value) override;
  HRESULT get_Duration(VARIANT* value) override;
  HRESULT get_Samples(VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Size(VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Position(VARIANT*) override { return E_NOTIMPL; }

  LONG sampleRate = 44100, channels = 2, sampleSize = 16, channelsMask = 3;
  double compressRate = 1.0;
  int64_t durationMs = 3000;

 private:
  static HRESULT Give(LONG* out, LONG value);
};

class FakeAudioFile3 : public ComClass<FakeAudioFile3, DispatchImpl<IAudioFile3>> {
 public:
  HRESULT FinalConstruct() { return FakeAudioInfo::Create(info); }

  HRESULT OpenFile(BSTR fileName, LONG* result) override;
  HRESULT get_Status(LONG*) override { return E_NOTIMPL; }
  // Gives `blockBytes` bytes a block (the bytes asked for when 0) while `blocksLeft` lasts, then
  // the 18-byte header alone.
  HRESULT ReadFile(LONG sourceBytes, SAFEARRAY** data) override;
  HRESULT SeekFileToMs(VARIANT ms, LONG origin, VARIANT* reached) override;
  HRESULT CloseFile() override;
  HRESULT get_AudioInfo(IAudioInfo** value) override;
  HRESULT get_wmaFormatEnabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_wmaFormatEnabled(VARIANT_BOOL value) override;
  HRESULT get_VariantTypeRangeMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_VariantTypeRangeMode(LONG value) override;
  HRESULT SetAdditionalParam(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetAdditionalParam(BSTR, VARIANT*) override { return E_NOTIMPL; }

  Log* log = nullptr;
  ComPtr<FakeAudioInfo> info;
  LONG openResult = 0;
  int blocksLeft = 1000;
  LONG blockBytes = 0;
  // The call (its log word) that answers E_FAIL.
  std::string failing;

 private:
  HRESULT Record(const std::string& call);
};

class FakeMerrow3 : public ComClass<FakeMerrow3, DispatchImpl<IMerrow3>,
                                    ConnectionPointContainerImpl<DIID__IMerrow3Events>> {
 public:
  HRESULT get_VariantTypeRangeMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_VariantTypeRangeMode(LONG value) override;
  HRESULT get_TimerInterval(LONG*) override { return E_NOTIMPL; }
  HRESULT put_TimerInterval(LONG value) override;
  HRESULT Start(LONG sampleRate, LONG channels, LONG sampleSize, LONG channelMask) override;
  HRESULT Stop() override;
  HRESULT get_Volume(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Volume(LONG value) override;
  // Logs the array's byte count.
  HRESULT SendAudioArray(SAFEARRAY* array) override;
  // `currentTime` as VT_I8; not logged.
  HRESULT get_CurrentTime(VARIANT* value) override;
  HRESULT GetCurrentArray(LONG count, SAFEARRAY** array) override;
  // Logs the name, then "VT_I4 n", "VT_BOOL n" or "VT_CY n" (the 64-bit integer) for a value.
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override;

  // Raises one of the events; the timer with the current time and an array of 4 bytes.
  void Raise(DISPID event);

  Log* log = nullptr;
  int64_t currentTime = 0;
  // What GetCurrentArray gives; 22 zero bytes when empty.
  std::vector<uint8_t> current;
  std::string failing;

 private:
  HRESULT Record(const std::string& call);
};

// The fakes one audio player got.
struct AudioFakes {
  ComPtr<FakeAudioFile3> reader;
  ComPtr<FakeMerrow3> player;
};

// While it lives, every new TZorbAudioPlayer gets fresh fakes writing into `log`; `reader` and
// `player` are the last made.
class ScopedAudioFakes {
 public:
  ScopedAudioFakes();
  ~ScopedAudioFakes();
  ScopedAudioFakes(const ScopedAudioFakes&) = delete;
  ScopedAudioFakes& operator=(const ScopedAudioFakes&) = delete;

  // The fakes made for Player (it must have been made in this scope).
  AudioFakes& For(const TZorbAudioPlayer* Player);

  Log log;
  ComPtr<FakeAudioFile3> reader;
  ComPtr<FakeMerrow3> player;

 private:
  TZorbAudioEnginesFactory previous_;
  std::vector<std::pair<const TZorbAudioPlayer*, AudioFakes>> made_;
};

}  // namespace audiofakes
