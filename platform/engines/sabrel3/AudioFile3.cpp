/*
 * Puts a COM face on the audio reader: strings, variants and byte arrays are converted on the way
 * in and out, and the work is left to the one reader each file object owns. Info objects are bound
 * to their file object and ask its reader again in every getter, so their values move with reads,
 * seeks and a newly opened file. 64-bit values pass through RangeValue, where the file object's
 * range mode decides the variant type for both classes. A file that won't open and a failed seek
 * are reported in the returned value, with a successful HRESULT.
 */
#include "platform/engines/sabrel3/AudioFile3.h"

#include <algorithm>

#include "platform/engines/EngineClasses.h"
#include "platform/engines/tamsel3/ByteArrays.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr std::u16string_view kMpegAnalyzingExact = u"MpegAnalyzingExact";

// Callers name T where the expression's type differs from the target's, because deduction from
// both arguments would otherwise conflict.
template <typename T>
HRESULT Store(T* target, T value) {
  if (target == nullptr) return E_POINTER;
  *target = value;
  return S_OK;
}

}  // namespace

HRESULT CAudioFile3::RangeValue(int64_t value, VARIANT* out) const {
  if (out == nullptr) return E_POINTER;
  // The target is treated as uninitialised: whatever it held before is overwritten, not freed.
  VariantInit(out);
  if (rangeMode_ == 1) {
    out->vt = VT_I8;
    out->llVal = value;
  } else {
    out->vt = VT_I4;
    // Clamping keeps a large value from wrapping to a negative one: 3,000,000,000 comes out as
    // 2,147,483,647.
    out->lVal = static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  }
  return S_OK;
}

// The HRESULT covers only the call itself. Whether the file opened is told by the code in result,
// so callers must check both.
HRESULT CAudioFile3::OpenFile(BSTR fileName, LONG* result) {
  if (result == nullptr) return E_POINTER;
  *result = reader_.Open(StringToUtf8(BstrView(fileName)));
  return S_OK;
}

HRESULT CAudioFile3::get_Status(LONG* value) { return Store<LONG>(value, reader_.IsOpen() ? 1 : 0); }

HRESULT CAudioFile3::ReadFile(LONG sourceBytes, SAFEARRAY** data) {
  if (data == nullptr) return E_POINTER;
  *data = nullptr;
  // The reader returns false when a file ends short of its stated length and no sound is left to
  // give. A normal end succeeds with just the wave header.
  if (!reader_.Read(sourceBytes, buffer_)) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  *data = tamsel3::NewByteArray(buffer_);
  return *data != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAudioFile3::SeekFileToMs(VARIANT ms, LONG origin, VARIANT* reached) {
  VARIANT converted;
  VariantInit(&converted);
  // Lets callers pass whatever variant converts to a 64-bit integer. On failure the seek isn't
  // attempted.
  const HRESULT hr = VariantChangeType(&converted, &ms, 0, VT_I8);
  if (FAILED(hr)) return hr;
  // Origins not listed here count from the start of the file.
  const auto seekOrigin = origin == kSeekFromStartAlt ? sabrel3::kFromStartAlt
                          : origin == 1               ? sabrel3::kFromCurrent
                          : origin == 2               ? sabrel3::kFromEnd
                                                      : sabrel3::kFromStart;
  // A failed seek gives -1 as the reached position.
  return RangeValue(reader_.SeekToMs(converted.llVal, seekOrigin), reached);
}

HRESULT CAudioFile3::CloseFile() {
  reader_.Close();
  return S_OK;
}

HRESULT CAudioFile3::get_AudioInfo(IAudioInfo** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  ComPtr<CAudioInfo> info;
  const HRESULT hr = CAudioInfo::Create(info);
  if (FAILED(hr)) return hr;
  // Must come before the object is handed out, since the getters use the file without checking it.
  info->Bind(this);
  return info->QueryInterface(value);
}

HRESULT CAudioFile3::get_wmaFormatEnabled(VARIANT_BOOL* value) {
  // Reads back false after being set to true when FFmpeg lacks the WMA decoders.
  return Store<VARIANT_BOOL>(value, reader_.WmaEnabled() ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CAudioFile3::put_wmaFormatEnabled(VARIANT_BOOL value) {
  reader_.SetWmaEnabled(value != 0);
  return S_OK;
}

HRESULT CAudioFile3::get_VariantTypeRangeMode(LONG* value) { return Store(value, rangeMode_); }

HRESULT CAudioFile3::put_VariantTypeRangeMode(LONG value) {
  if (value != 0 && value != 1) return E_INVALIDARG;
  rangeMode_ = value;
  return S_OK;
}

HRESULT CAudioFile3::SetAdditionalParam(BSTR name, VARIANT value) {
  if (BstrView(name) != kMpegAnalyzingExact) return E_INVALIDARG;
  VARIANT flag;
  VariantInit(&flag);
  // Numbers and strings that convert to a boolean are accepted too.
  const HRESULT hr = VariantChangeType(&flag, &value, 0, VT_BOOL);
  if (FAILED(hr)) return hr;
  reader_.SetMpegAnalyzingExact(flag.boolVal != VARIANT_FALSE);
  return S_OK;
}

HRESULT CAudioFile3::GetAdditionalParam(BSTR name, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  // Done before the name check, so an unknown name leaves the caller an empty variant.
  VariantInit(value);
  if (BstrView(name) != kMpegAnalyzingExact) return E_INVALIDARG;
  value->vt = VT_BOOL;
  value->boolVal = reader_.MpegAnalyzingExact() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CAudioInfo::get_SampleRate(LONG* value) {
  // With no file open, Info() gives a default AudioInfo, so the getters still answer.
  return Store<LONG>(value, file_->Reader().Info().sampleRate);
}

HRESULT CAudioInfo::get_Channels(LONG* value) {
  return Store<LONG>(value, file_->Reader().Info().channels);
}

HRESULT CAudioInfo::get_SampleSize(LONG* value) {
  return Store<LONG>(value, file_->Reader().Info().sampleSize);
}

HRESULT CAudioInfo::get_ChannelsMask(LONG* value) {
  // A mask with its top bit set shows as a negative LONG; the bits are unchanged.
  return Store<LONG>(value, static_cast<LONG>(file_->Reader().Info().channelMask));
}

HRESULT CAudioInfo::get_CompressRate(DOUBLE* value) {
  return Store<DOUBLE>(value, file_->Reader().Info().compressRate);
}

HRESULT CAudioInfo::get_Duration(VARIANT* value) {
  return file_->RangeValue(file_->Reader().Info().durationMs, value);
}

HRESULT CAudioInfo::get_Samples(VARIANT* value) {
  return file_->RangeValue(file_->Reader().Info().samples, value);
}

HRESULT CAudioInfo::get_Size(VARIANT* value) {
  return file_->RangeValue(file_->Reader().Info().size, value);
}

HRESULT CAudioInfo::get_Position(VARIANT* value) {
  return file_->RangeValue(file_->Reader().Info().position, value);
}

extern "C" const DWORD ZorbAudioFile3ClassCookie = RegisterEngineClass(ServedClass<CAudioFile3>(
    CLSID_AudioFile3, u"AudioFile3 Class", u"ZorbSabrel3Lib.AudioFile3.1", u"ZorbSabrel3Lib.AudioFile3"));
// The library's lock count (its live objects), for the leak checks of the tests that create its
// objects through other libraries.
extern "C" LONG ZorbSabrel3ModuleLockCount() { return ModuleLockCount(); }
