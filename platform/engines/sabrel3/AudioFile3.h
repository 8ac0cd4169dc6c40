#pragma once
// The COM face of the reader: the `AudioFile3` class of ZorbSabrel3Lib and the `IAudioInfo`
// objects it hands out, which read the open file's values live.

#include "interfaces/ZorbSabrel3Lib.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/sabrel3/AudioFileReader.h"

class CAudioFile3 : public ComClass<CAudioFile3, DispatchImpl<IAudioFile3>> {
 public:
  HRESULT OpenFile(BSTR fileName, LONG* result) override;
  HRESULT get_Status(LONG* value) override;
  HRESULT ReadFile(LONG sourceBytes, SAFEARRAY** data) override;
  HRESULT SeekFileToMs(VARIANT ms, LONG origin, VARIANT* reached) override;
  HRESULT CloseFile() override;
  HRESULT get_AudioInfo(IAudioInfo** value) override;
  HRESULT get_wmaFormatEnabled(VARIANT_BOOL* value) override;
  HRESULT put_wmaFormatEnabled(VARIANT_BOOL value) override;
  HRESULT get_VariantTypeRangeMode(LONG* value) override;
  HRESULT put_VariantTypeRangeMode(LONG value) override;
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override;
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override;

  const sabrel3::AudioFileReader& Reader() const { return reader_; }
  // A 64-bit value as the range mode wants it: VT_I4 (clamped) in mode 0, VT_I8 in mode 1.
  HRESULT RangeValue(int64_t value, VARIANT* out) const;

 private:
  sabrel3::AudioFileReader reader_;
  tamsel3::AudioBytes buffer_;
  LONG rangeMode_ = 0;
};

class CAudioInfo : public ComClass<CAudioInfo, DispatchImpl<IAudioInfo>> {
 public:
  void Bind(CAudioFile3* file) { file_ = file; }

  HRESULT get_SampleRate(LONG* value) override;
  HRESULT get_Channels(LONG* value) override;
  HRESULT get_SampleSize(LONG* value) override;
  HRESULT get_ChannelsMask(LONG* value) override;
  HRESULT get_CompressRate(DOUBLE* value) override;
  HRESULT get_Duration(VARIANT* value) override;
  HRESULT get_Samples(VARIANT* value) override;
  HRESULT get_Size(VARIANT* value) override;
  HRESULT get_Position(VARIANT* value) override;

 private:
  ComPtr<CAudioFile3> file_;
};

// The class's entry in the process class table (CoCreateInstance of CLSID_AudioFile3), made
// when the library loads; CoRevokeClassObject with it removes the registration.
extern "C" const DWORD ZorbAudioFile3ClassCookie;
