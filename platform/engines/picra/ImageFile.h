#pragma once
// The COM face of the image codecs: the `ImageFile` class of ZorbPicraLib.

#include <string>

#include "interfaces/ZorbPicraLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/engines/picra/Codecs.h"

namespace picra {

// The picture in a file, whatever its format; nothing for an unreadable or unknown file.
std::optional<Picture> LoadPictureFile(const std::string& path);
// The same as a new pixel array (rows from the bottom); null for an unreadable or unknown file.
// With a cover size, a JPEG is decoded reduced as far as it still covers it; other formats whole.
SAFEARRAY* LoadArrayFile(const std::string& path, int coverWidth = 0, int coverHeight = 0);
// Encodes and replaces the file through a temporary one; false leaves the old file.
bool SavePictureFile(const Picture& picture, const std::string& path, std::optional<Bytes> (*encode)(const Picture&));

}  // namespace picra

class CImageFile : public ComClass<CImageFile, DispatchImpl<IImageFile>, IImageFileReduced> {
 public:
  HRESULT LoadImage(BSTR path, SAFEARRAY** image, VARIANT_BOOL* success) override;
  HRESULT LoadImageReduced(BSTR path, LONG width, LONG height, SAFEARRAY** image, VARIANT_BOOL* success) override;
  HRESULT SaveAsBmp(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsJpeg(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsWmf(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsEmf(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsGif(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsPng(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsTiff(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsPcx(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsTga(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;
  HRESULT SaveAsRas(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success) override;

 private:
  HRESULT Load(BSTR path, int coverWidth, int coverHeight, SAFEARRAY** image, VARIANT_BOOL* success);
  HRESULT Save(SAFEARRAY* image, BSTR path, VARIANT_BOOL* success,
               std::optional<picra::Bytes> (*encode)(const picra::Picture&));
};

// The class's entry in the process class table, made when the library loads.
extern "C" const DWORD ZorbImageFileClassCookie;
