#pragma once
// The COM face of the converter: the `AudioCompress3CE` class of ZorbTamsel3.

#include "interfaces/ZorbTamsel3.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/tamsel3/AudioConverter.h"

class CAudioCompress3CE : public ComClass<CAudioCompress3CE, DispatchImpl<IAudioCompress3CE>> {
 public:
  HRESULT SetOutputFormat(LONG sampleRate, LONG channels, LONG sampleSize,
                          LONG channelMask) override;
  HRESULT ResetConverter(LONG reserved) override;
  HRESULT ConvertArray(SAFEARRAY* input, SAFEARRAY** output) override;
  HRESULT get_compressorFlag(LONG* value) override;
  HRESULT put_compressorFlag(LONG value) override;

 private:
  tamsel3::AudioConverter converter_;
  tamsel3::AudioBytes converted_;
  LONG compressorFlag_ = 0;
};

// The class's entry in the process class table (CoCreateInstance of CLSID_AudioCompress3CE), made
// when the library loads; CoRevokeClassObject with it removes the registration.
extern "C" const DWORD ZorbAudioCompress3CEClassCookie;
