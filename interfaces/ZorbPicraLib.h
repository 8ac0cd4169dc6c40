#pragma once
// ZorbPicraLib, the image file reader and writer: `IImageFile` loads a picture file into a pixel
// array and saves a pixel array in ten formats.
//
// Pixel arrays are VT_UI1 arrays of the bounds (4, width, height), every lower bound 0: per pixel
// blue, green, red and the opacity, stored rows bottom-up. `LoadImage` gives such a new array
// (the caller destroys it) and success -1; a file it cannot read gives 0 and no array. It reads
// BMP, ICO (the largest image), JPEG, PNG, GIF (the first frame), TIFF, PCX, TGA, Sun raster,
// JPEG 2000 (J2K and JP2) and the bitmaps of WMF and EMF files. Formats without opacity give 255.
// `IImageFileReduced`, on the same object, loads a picture that is only shown small faster.
// Each `SaveAs...` writes the array to a temporary file renamed over the target, so a save that
// fails gives 0 and leaves an older file as it was; an array of another shape fails too.

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"

inline constexpr GUID LIBID_ZorbPicraLib = MakeGuid("{B8E61ACD-6ABD-45E8-BD2D-9612C43F7231}");
inline constexpr CLSID CLSID_ImageFile = MakeGuid("{633B7971-7803-41E2-A5F1-34FA39ADF2F3}");

struct IImageFile : IDispatch {
  static constexpr IID Iid = MakeGuid("{21AD480D-5024-4F56-926B-6F2504C8D4B4}");
  static const InterfaceDescription& Description();

  virtual HRESULT LoadImage(BSTR path, SAFEARRAY** image, VARIANT_BOOL* success) = 0;
  virtual HRESULT SaveAsBmp(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // 24-bit
  virtual HRESULT SaveAsJpeg(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;  // quality 90
  virtual HRESULT SaveAsWmf(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // one bitmap
  virtual HRESULT SaveAsEmf(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // one bitmap
  virtual HRESULT SaveAsGif(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // 256 colours
  virtual HRESULT SaveAsPng(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // opacity kept
  virtual HRESULT SaveAsTiff(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;  // LZW, opacity
  virtual HRESULT SaveAsPcx(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // 24-bit RLE
  virtual HRESULT SaveAsTga(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // 32-bit RLE
  virtual HRESULT SaveAsRas(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) = 0;   // 24-bit

 protected:
  ~IImageFile() = default;
};

inline const InterfaceDescription& IImageFile::Description() {
  using I = IImageFile;
  const Param image(u"Image", VT_ARRAY | VT_UI1);
  static const InterfaceDescription description =
      InterfaceBuilder<I>(Iid, u"IImageFile")
          .Method(1, u"LoadImage", &I::LoadImage, {u"Path", image})
          .Method(2, u"SaveAsBmp", &I::SaveAsBmp, {image, u"Path"})
          .Method(3, u"SaveAsJpeg", &I::SaveAsJpeg, {image, u"Path"})
          .Method(4, u"SaveAsWmf", &I::SaveAsWmf, {image, u"Path"})
          .Method(5, u"SaveAsEmf", &I::SaveAsEmf, {image, u"Path"})
          .Method(6, u"SaveAsGif", &I::SaveAsGif, {image, u"Path"})
          .Method(7, u"SaveAsPng", &I::SaveAsPng, {image, u"Path"})
          .Method(8, u"SaveAsTiff", &I::SaveAsTiff, {image, u"Path"})
          .Method(9, u"SaveAsPcx", &I::SaveAsPcx, {image, u"Path"})
          .Method(10, u"SaveAsTga", &I::SaveAsTga, {image, u"Path"})
          .Method(11, u"SaveAsRas", &I::SaveAsRas, {image, u"Path"})
          .Build();
  return description;
}

// `LoadImageReduced` is `LoadImage` for a picture to be shown at Width x Height or smaller: a JPEG
// comes reduced by libjpeg's scaling as far as it still covers Width x Height (never below, so
// drawing it at that size looks as the whole picture would); other formats come whole.
struct IImageFileReduced : IUnknown {
  static constexpr IID Iid = MakeGuid("{92B11C5D-9B4C-4942-B3E6-395D000D34C0}");
  virtual HRESULT LoadImageReduced(BSTR path, LONG width, LONG height, SAFEARRAY** image, VARIANT_BOOL* success) = 0;

 protected:
  ~IImageFileReduced() = default;
};

// The wrapper component: creates an ImageFile object (CoCreateInstance) on first use.
class TImageFile : public OleServer {
 public:
  TImageFile() : OleServer(CLSID_ImageFile, IImageFile::Iid, IID_NULL) {}
  IImageFile* DefaultInterface() { return Server<IImageFile>(); }
  IImageFile* operator->() { return DefaultInterface(); }

  // `Image` takes a new array or stays null; the result is the call's success (-1 or 0).
  VARIANT_BOOL LoadImage(const String& Path, SAFEARRAY** Image);
  // Through IImageFileReduced; a server without it loads the whole picture.
  VARIANT_BOOL LoadImageReduced(const String& Path, int Width, int Height, SAFEARRAY** Image);
  VARIANT_BOOL SaveAsBmp(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsBmp, Image, Path); }
  VARIANT_BOOL SaveAsJpeg(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsJpeg, Image, Path); }
  VARIANT_BOOL SaveAsWmf(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsWmf, Image, Path); }
  VARIANT_BOOL SaveAsEmf(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsEmf, Image, Path); }
  VARIANT_BOOL SaveAsGif(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsGif, Image, Path); }
  VARIANT_BOOL SaveAsPng(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsPng, Image, Path); }
  VARIANT_BOOL SaveAsTiff(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsTiff, Image, Path); }
  VARIANT_BOOL SaveAsPcx(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsPcx, Image, Path); }
  VARIANT_BOOL SaveAsTga(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsTga, Image, Path); }
  VARIANT_BOOL SaveAsRas(SAFEARRAY* Image, const String& Path) { return Save(&IImageFile::SaveAsRas, Image, Path); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the reader has no events

 private:
  VARIANT_BOOL Save(HRESULT (IImageFile::*member)(SAFEARRAY*, BSTR, VARIANT_BOOL*), SAFEARRAY* image,
                    const String& path) {
    Bstr name(path);
    VARIANT_BOOL success = VARIANT_FALSE;
    OleCheck((DefaultInterface()->*member)(image, name.Get(), &success));
    return success;
  }
};

inline VARIANT_BOOL TImageFile::LoadImage(const String& Path, SAFEARRAY** Image) {
  Bstr name(Path);
  VARIANT_BOOL success = VARIANT_FALSE;
  OleCheck(DefaultInterface()->LoadImage(name.Get(), Image, &success));
  return success;
}

inline VARIANT_BOOL TImageFile::LoadImageReduced(const String& Path, int Width, int Height, SAFEARRAY** Image) {
  ComPtr<IImageFileReduced> reduced;
  if (FAILED(DefaultInterface()->QueryInterface(IImageFileReduced::Iid,
                                                reinterpret_cast<void**>(reduced.GetAddressOf()))))
    return LoadImage(Path, Image);
  Bstr name(Path);
  VARIANT_BOOL success = VARIANT_FALSE;
  OleCheck(reduced->LoadImageReduced(name.Get(), Width, Height, Image, &success));
  return success;
}
