/*
 * Puts the audio converter behind a COM interface, turning LONG parameters into a format and
 * SAFEARRAYs into byte spans and back. A caller sets the output format, then passes the arrays of
 * a stream in order, as the converter may hold samples between calls. A final array with a header
 * but no samples brings out the rest.
 */
#include "platform/engines/tamsel3/AudioCompress3CE.h"

#include "platform/engines/EngineClasses.h"
#include "platform/engines/tamsel3/ByteArrays.h"

HRESULT CAudioCompress3CE::SetOutputFormat(LONG sampleRate, LONG channels, LONG sampleSize,
                                           LONG channelMask) {
  // Checked before the casts below narrow the values: 65537 channels would otherwise become 1.
  if (sampleRate <= 0 || channels <= 0 || channels > UINT16_MAX || sampleSize <= 0 ||
      sampleSize > UINT16_MAX) {
    return E_INVALIDARG;
  }
  const tamsel3::PcmFormat format{static_cast<uint32_t>(sampleRate),
                                  static_cast<uint16_t>(channels),
                                  static_cast<uint16_t>(sampleSize),
                                  static_cast<uint32_t>(channelMask),
                                  tamsel3::SampleKind::Integer};
  return converter_.SetOutputFormat(format) ? S_OK : E_INVALIDARG;
}

// The argument is ignored. Held samples are dropped, while the output format stays.
HRESULT CAudioCompress3CE::ResetConverter(LONG) {
  converter_.Reset();
  return S_OK;
}

HRESULT CAudioCompress3CE::ConvertArray(SAFEARRAY* input, SAFEARRAY** output) {
  if (output == nullptr) return E_POINTER;
  bool same = false;
  {
    // The view exists only inside this block, so it is gone before the input is passed to
    // SafeArrayCopy.
    const tamsel3::ByteArrayView in(input);
    same = converter_.PassesThrough(in.Bytes());
    if (!same) converter_.Convert(in.Bytes(), converted_);
  }
  // CD audio read as CD audio: the array goes on as it is (its data shared, not copied).
  if (same) return SafeArrayCopy(input, output);
  *output = tamsel3::NewByteArray(converted_);
  return *output != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAudioCompress3CE::get_compressorFlag(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = compressorFlag_;
  return S_OK;
}

HRESULT CAudioCompress3CE::put_compressorFlag(LONG value) {
  compressorFlag_ = value;
  return S_OK;
}

extern "C" const DWORD ZorbAudioCompress3CEClassCookie = RegisterEngineClass(
    ServedClass<CAudioCompress3CE>(CLSID_AudioCompress3CE, u"AudioCompress3CE Class",
                                   u"ZorbTamsel3.AudioCompress3CE.1", u"ZorbTamsel3.AudioCompress3CE"));
// The library's lock count (its live objects), for the leak checks of the tests that create its
// objects through other libraries.
extern "C" LONG ZorbTamsel3ModuleLockCount() { return ModuleLockCount(); }
