#pragma once
// ZorbTamsel3, the audio compressor the audio CD writer converts with: `IAudioCompress3CE`
// converts arrays (a wave-format header followed by PCM of 8, 16, 24 or 32 bits, or 32-bit
// float) to the output format. A header-only array flushes the resampler's tail; an array whose
// header cannot be used gives the header alone. After `ResetConverter` a stream converts to the
// same bytes however it is cut into arrays.

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"

inline constexpr GUID LIBID_ZorbTamsel3 = MakeGuid("{48A721D8-671A-41E3-AB76-59958F5E81CA}");
inline constexpr CLSID CLSID_AudioCompress3CE = MakeGuid("{6E90F94F-AFD8-43C4-B2C0-7509835BEA7B}");

struct IAudioCompress3CE : IDispatch {
  static constexpr IID Iid = MakeGuid("{8A3E9AAE-99A4-4580-8F55-FC674A66C4D0}");
  static const InterfaceDescription& Description();

  // Integer PCM; E_INVALIDARG (and no change) for anything else.
  virtual HRESULT SetOutputFormat(LONG sampleRate, LONG channels, LONG sampleSize,
                                  LONG channelMask) = 0;
  // Drops buffered samples; the argument is not used.
  virtual HRESULT ResetConverter(LONG reserved) = 0;
  virtual HRESULT ConvertArray(SAFEARRAY* input, SAFEARRAY** output) = 0;
  // Stored only.
  virtual HRESULT get_compressorFlag(LONG* value) = 0;
  virtual HRESULT put_compressorFlag(LONG value) = 0;

 protected:
  ~IAudioCompress3CE() = default;
};

inline const InterfaceDescription& IAudioCompress3CE::Description() {
  static const InterfaceDescription description =
      InterfaceBuilder<IAudioCompress3CE>(Iid, u"IAudioCompress3CE")
          .Method(1, u"SetOutputFormat", &IAudioCompress3CE::SetOutputFormat,
                  {u"sampleRate", u"channels", u"sampleSize", u"channelMask"})
          .Method(2, u"ResetConverter", &IAudioCompress3CE::ResetConverter, {u"reserved"})
          .Method(3, u"ConvertArray", &IAudioCompress3CE::ConvertArray,
                  {Param(u"input", VT_ARRAY | VT_UI1), Param(u"output", VT_ARRAY | VT_UI1)})
          .Property(4, u"compressorFlag", &IAudioCompress3CE::get_compressorFlag,
                    &IAudioCompress3CE::put_compressorFlag)
          .Build();
  return description;
}
