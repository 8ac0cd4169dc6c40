#pragma once
// ZorbMovraLib, the video file reader: `IVideoFile` opens the first video stream of a file and
// reads one frame of it as a pixel array (VT_UI1, bounds (4, width, height), blue, green, red and
// opacity 255, rows bottom-up; the caller destroys it).
//
// `OpenFile` gives 0 when open, -1 for a file that cannot be read or has no known format, -2 when
// it holds no video stream, -3 when no decoder reads it. `InterleavingRate` places the frame
// `ReadVideo` reads, in hundred-thousandths of the duration (7373 is 7.373 %, 0 the first frame,
// clamped to 0..100000). `ReadVideo` gives 0 and the frame, or -1 and no array.

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"

inline constexpr GUID LIBID_ZorbMovraLib = MakeGuid("{70F5D66F-9754-4152-A918-18A9FEE692CA}");
inline constexpr CLSID CLSID_VideoFile = MakeGuid("{E664D2A3-9B59-4FCE-AF57-35704CB3DA44}");

struct IVideoFile : IDispatch {
  static constexpr IID Iid = MakeGuid("{867C026E-4BAD-4F23-9284-714E35BD9433}");
  static const InterfaceDescription& Description();

  virtual HRESULT get_InterleavingRate(LONG* value) = 0;
  virtual HRESULT put_InterleavingRate(LONG value) = 0;
  virtual HRESULT OpenFile(BSTR path, LONG* result) = 0;
  virtual HRESULT ReadVideo(SAFEARRAY** image, LONG* result) = 0;
  virtual HRESULT CloseFile() = 0;

 protected:
  ~IVideoFile() = default;
};

inline const InterfaceDescription& IVideoFile::Description() {
  static const InterfaceDescription description =
      InterfaceBuilder<IVideoFile>(Iid, u"IVideoFile")
          .Property(1, u"InterleavingRate", &IVideoFile::get_InterleavingRate, &IVideoFile::put_InterleavingRate)
          .Method(2, u"OpenFile", &IVideoFile::OpenFile, {u"Path"})
          .Method(3, u"ReadVideo", &IVideoFile::ReadVideo, {Param(u"Image", VT_ARRAY | VT_UI1)})
          .Method(4, u"CloseFile", &IVideoFile::CloseFile)
          .Build();
  return description;
}

// The wrapper component: creates a VideoFile object (CoCreateInstance) on first use.
class TVideoFile : public OleServer {
 public:
  TVideoFile() : OleServer(CLSID_VideoFile, IVideoFile::Iid, IID_NULL) {}
  IVideoFile* DefaultInterface() { return Server<IVideoFile>(); }
  IVideoFile* operator->() { return DefaultInterface(); }

  LONG InterleavingRate() {
    LONG value = 0;
    OleCheck(DefaultInterface()->get_InterleavingRate(&value));
    return value;
  }
  void SetInterleavingRate(LONG Value) { OleCheck(DefaultInterface()->put_InterleavingRate(Value)); }
  void CloseFile() { OleCheck(DefaultInterface()->CloseFile()); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the reader has no events
};
