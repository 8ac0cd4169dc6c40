#pragma once
// ZorbSabrel3Lib, the audio file reader: `IAudioFile3` opens a file and reads it as arrays of a
// wave-format header followed by 16-bit PCM; `IAudioInfo` describes the open file.
//
// `OpenFile` gives 0 when the file is open and a negative code otherwise: -1 unreadable or of an
// unknown format, -2 no audio stream, -3 Windows Media Audio while `wmaFormatEnabled` is off,
// -4 unusable parameters or no samples. Every open file has `SampleRate`, `Channels`,
// `SampleSize` and `CompressRate` above 0 and a `Duration` of at least 1 ms.
// `ReadFile` decodes packets until at least the given number of source bytes were consumed; at
// the end of the file, and on every later call, it gives the header alone.
// `Duration`, `Samples`, `Size`, `Position` and the result of `SeekFileToMs` are VT_I4 while
// `VariantTypeRangeMode` is 0 (the start), VT_I8 when it is 1.

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"

inline constexpr GUID LIBID_ZorbSabrel3Lib = MakeGuid("{77D3FF13-48D1-432B-BC9C-4D1C5E6320D1}");
inline constexpr CLSID CLSID_AudioFile3 = MakeGuid("{81215E5B-D64E-4132-910F-73DB0A6D784E}");

// Origin 3, the one the callers pass, counts from the start like 0; 1 counts from the current
// position, 2 from the end.
inline constexpr LONG kSeekFromStartAlt = 3;

struct IAudioInfo : IDispatch {
  static constexpr IID Iid = MakeGuid("{091EB14C-D866-4A40-90D9-74A0CB3B9AB9}");
  static const InterfaceDescription& Description();

  virtual HRESULT get_SampleRate(LONG* value) = 0;
  virtual HRESULT get_Channels(LONG* value) = 0;
  virtual HRESULT get_SampleSize(LONG* value) = 0;  // bits of the delivered samples
  virtual HRESULT get_ChannelsMask(LONG* value) = 0;
  // Delivered PCM bytes per second over source bytes per second.
  virtual HRESULT get_CompressRate(DOUBLE* value) = 0;
  virtual HRESULT get_Duration(VARIANT* value) = 0;  // ms
  virtual HRESULT get_Samples(VARIANT* value) = 0;   // sample frames
  virtual HRESULT get_Size(VARIANT* value) = 0;      // bytes of the file
  virtual HRESULT get_Position(VARIANT* value) = 0;  // bytes consumed; `Size` at the end

 protected:
  ~IAudioInfo() = default;
};

struct IAudioFile3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{F299ECC4-A8F7-4245-87CF-3135B3757BBB}");
  static const InterfaceDescription& Description();

  virtual HRESULT OpenFile(BSTR fileName, LONG* result) = 0;
  virtual HRESULT get_Status(LONG* value) = 0;  // non-zero while a file is open
  virtual HRESULT ReadFile(LONG sourceBytes, SAFEARRAY** data) = 0;
  virtual HRESULT SeekFileToMs(VARIANT ms, LONG origin, VARIANT* reached) = 0;
  virtual HRESULT CloseFile() = 0;
  virtual HRESULT get_AudioInfo(IAudioInfo** value) = 0;
  // Reads -1 only when enabled and the WMA decoders exist.
  virtual HRESULT get_wmaFormatEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_wmaFormatEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_VariantTypeRangeMode(LONG* value) = 0;
  virtual HRESULT put_VariantTypeRangeMode(LONG value) = 0;
  // "MpegAnalyzingExact" (boolean): count every MPEG frame at open for an exact duration.
  virtual HRESULT SetAdditionalParam(BSTR name, VARIANT value) = 0;
  virtual HRESULT GetAdditionalParam(BSTR name, VARIANT* value) = 0;

 protected:
  ~IAudioFile3() = default;
};

inline const InterfaceDescription& IAudioInfo::Description() {
  static const InterfaceDescription description =
      InterfaceBuilder<IAudioInfo>(Iid, u"IAudioInfo")
          .Property(1, u"SampleRate", &IAudioInfo::get_SampleRate)
          .Property(2, u"Channels", &IAudioInfo::get_Channels)
          .Property(3, u"SampleSize", &IAudioInfo::get_SampleSize)
          .Property(4, u"ChannelsMask", &IAudioInfo::get_ChannelsMask)
          .Property(5, u"CompressRate", &IAudioInfo::get_CompressRate)
          .Property(6, u"Duration", &IAudioInfo::get_Duration)
          .Property(7, u"Samples", &IAudioInfo::get_Samples)
          .Property(8, u"Size", &IAudioInfo::get_Size)
          .Property(9, u"Position", &IAudioInfo::get_Position)
          .Build();
  return description;
}

inline const InterfaceDescription& IAudioFile3::Description() {
  static const InterfaceDescription description =
      InterfaceBuilder<IAudioFile3>(Iid, u"IAudioFile3")
          .Method(1, u"OpenFile", &IAudioFile3::OpenFile, {u"fileName"})
          .Property(2, u"Status", &IAudioFile3::get_Status)
          .Method(3, u"ReadFile", &IAudioFile3::ReadFile, {u"sourceBytes", Param(u"data", VT_ARRAY | VT_UI1)})
          .Method(4, u"SeekFileToMs", &IAudioFile3::SeekFileToMs, {u"ms", u"origin"})
          .Method(5, u"CloseFile", &IAudioFile3::CloseFile)
          .Property(6, u"AudioInfo", &IAudioFile3::get_AudioInfo)
          .Property(7, u"wmaFormatEnabled", &IAudioFile3::get_wmaFormatEnabled,
                    &IAudioFile3::put_wmaFormatEnabled)
          .Property(8, u"VariantTypeRangeMode", &IAudioFile3::get_VariantTypeRangeMode,
                    &IAudioFile3::put_VariantTypeRangeMode)
          .Method(9, u"SetAdditionalParam", &IAudioFile3::SetAdditionalParam, {u"name", u"value"})
          .Method(10, u"GetAdditionalParam", &IAudioFile3::GetAdditionalParam, {u"name"})
          .Build();
  return description;
}

// The wrapper component: creates an AudioFile3 object (CoCreateInstance) on first use.
class TAudioFile3 : public OleServer {
 public:
  TAudioFile3() : OleServer(CLSID_AudioFile3, IAudioFile3::Iid, IID_NULL) {}
  IAudioFile3* DefaultInterface() { return Server<IAudioFile3>(); }
  IAudioFile3* operator->() { return DefaultInterface(); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the reader has no events
};
