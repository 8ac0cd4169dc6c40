#include "platform/skinpack/PngImageList.h"

#include "platform/skinpack/StoredSkinFormat.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/rtl/PngCodec.h"
#include "platform/win/WinStrings.h"

TspPNGImageList::TspPNGImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}

TspPNGImageList::~TspPNGImageList() {
  for (TBitmap* picture : FPictures) delete picture;
}

int TspPNGImageList::AddPng(const std::vector<std::uint8_t>& Bytes) {
  const auto pixels = png::Decode(Bytes.data(), Bytes.size());
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return -1;
  const int w = Width(), h = Height();
  auto* picture = new TBitmap;
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(w, h);
  TBitmap image, mask;
  image.SetSize(w, h);
  mask.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint32_t*>(picture->ScanLine(y));
    auto* imageRow = static_cast<std::uint32_t*>(image.ScanLine(y));
    auto* maskRow = static_cast<std::uint32_t*>(mask.ScanLine(y));
    for (int x = 0; x < w; ++x) {
      // Nearest pixel when the sizes differ.
      const std::uint32_t word = pixels->words[static_cast<size_t>(y * pixels->height / h) * pixels->width + x * pixels->width / w];
      const std::uint32_t a = word >> 24;
      auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (scale((word >> 16) & 0xFF) << 16) | (scale((word >> 8) & 0xFF) << 8) | scale(word & 0xFF);
      imageRow[x] = word & 0x00FFFFFF;
      maskRow[x] = a < 128 ? 0x00FFFFFF : 0;
    }
  }
  const int index = Add(&image, &mask);
  if (index < 0) {
    delete picture;
    return -1;
  }
  if (static_cast<int>(FPictures.size()) <= index) FPictures.resize(index + 1, nullptr);
  delete FPictures[index];
  FPictures[index] = picture;
  return index;
}

int TspPNGImageList::AddPngFile(const String& FileName) {
  std::vector<std::uint8_t> bytes;
  return storedskin::ReadWholeFile(StringToUtf8(FileName), bytes) ? AddPng(bytes) : -1;
}

void TspPNGImageList::DrawAlpha(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  TBitmap* picture = Index >= 0 && Index < static_cast<int>(FPictures.size()) ? FPictures[Index] : nullptr;
  if (picture == nullptr) return Draw(Canvas, X, Y, Index, Enabled);
  AlphaBlend(Canvas->Handle(), X, Y, picture->Width(), picture->Height(), picture->Canvas()->Handle(), 0, 0,
             picture->Width(), picture->Height(), {AC_SRC_OVER, 0, static_cast<BYTE>(Enabled ? 255 : 85), AC_SRC_ALPHA});
}
