// Pixel arrays to bitmaps and JPEG bytes, for the project file's preview picture.

#include <cstring>
#include <memory>

#include "faltis/Myutils.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/rtl/Streams.h"

namespace Myutils {

bool GetImageArraySize(SAFEARRAY* Image, int& Width, int& Height) {
  if (!Image || Image->cDims != 3) return false;
  // A dimension's upper bound of 0 is a single pixel: no picture to speak of.
  if (Image->rgsabound[1].cElements <= 1 || Image->rgsabound[0].cElements <= 1) return false;
  Width = int(Image->rgsabound[1].cElements);
  Height = int(Image->rgsabound[0].cElements);
  return true;
}

TBitmap* ImageArrayToBitmap(SAFEARRAY* Image) {
  int width = 0, height = 0;
  if (!GetImageArraySize(Image, width, height)) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, DWORD(width) * 4 * DWORD(height),
                    0, 0, 0, 0};
  // Into the bitmap itself: through a canvas the rows were copied three times (a thumbnail per file
  // of the texture folder goes this way on the GUI thread).
  SetDIBits(nullptr, bitmap->Handle(), 0, UINT(height), Image->pvData, &info, DIB_RGB_COLORS);
  return bitmap.release();
}

TBitmap* JpegToBitmap(const void* Bytes, int Count) {
  if (!Bytes) return nullptr;
  TJPEGImage jpeg;
  {
    TMemoryStream stream;
    stream.Write(Bytes, Count);
    stream.Seek(0, soBeginning);
    jpeg.LoadFromStream(&stream);
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Assign(&jpeg);
  return bitmap.release();
}

SAFEARRAY* ImageToJpegArray(SAFEARRAY* Image) {
  std::unique_ptr<TBitmap> bitmap(ImageArrayToBitmap(Image));
  if (!bitmap) return nullptr;
  TMemoryStream stream;
  {
    TJPEGImage jpeg;
    jpeg.Assign(bitmap.get());
    bitmap.reset();
    jpeg.SetCompressionQuality(85);
    jpeg.Compress();
    jpeg.SaveToStream(&stream);
  }
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, ULONG(stream.Size()));
  if (!bytes) return nullptr;
  std::memcpy(bytes->pvData, stream.Memory(), std::size_t(stream.Size()));
  return bytes;
}

}  // namespace Myutils
