/*
 * Keeps two copies of each PNG: a masked image in the base list and a premultiplied 32-bit bitmap
 * in FPictures, under the same index. AddPng makes both, and DrawAlpha blends the second or falls
 * back to the base list when there is none. FPictures may be shorter than the list, so a missing
 * slot counts as null. Any method that adds, moves or removes images must change both, or pictures
 * end up under the wrong index.
 */
#include "platform/skinpack/PngImageList.h"

#include <algorithm>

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
    // Integer division picks the source pixel: for a picture 32 wide in a list 16 wide, x = 5
    // reads column 10.
    for (int x = 0; x < w; ++x) {
      // Nearest pixel when the sizes differ.
      const std::uint32_t word = pixels->words[static_cast<size_t>(y * pixels->height / h) * pixels->width + x * pixels->width / w];
      const std::uint32_t a = word >> 24;
      // Multiplies a colour by alpha with rounding, as AlphaBlend expects: 200 at alpha 128
      // becomes 25727 / 255 = 100.
      auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (scale((word >> 16) & 0xFF) << 16) | (scale((word >> 8) & 0xFF) << 8) | scale(word & 0xFF);
      imageRow[x] = word & 0x00FFFFFF;
      // White in the mask means transparent, black means drawn.
      maskRow[x] = a < 128 ? 0x00FFFFFF : 0;
    }
  }
  const int index = Add(&image, &mask);
  if (index < 0) {
    delete picture;
    return -1;
  }
  // Images added by other means may have left no slots, so the gap is filled with nulls.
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
  // No alpha picture under this index, or an index outside FPictures: the masked copy is drawn
  // instead.
  if (picture == nullptr) return Draw(Canvas, X, Y, Index, Enabled);
  AlphaBlend(Canvas->Handle(), X, Y, picture->Width(), picture->Height(), picture->Canvas()->Handle(), 0, 0,
             picture->Width(), picture->Height(), {AC_SRC_OVER, 0, static_cast<BYTE>(Enabled ? 255 : 85), AC_SRC_ALPHA});
}

int TspPNGImageList::AddImage(TCustomImageList* Value, int Index) {
  const int made = TCustomImageList::AddImage(Value, Index);
  auto* source = dynamic_cast<TspPNGImageList*>(Value);
  if (made < 0 || source == nullptr || Index >= static_cast<int>(source->FPictures.size())) return made;
  const TBitmap* picture = source->FPictures[Index];
  // A picture of another size is not copied; the new image then has only its masked form.
  if (picture == nullptr || picture->Width() != Width() || picture->Height() != Height()) return made;
  if (static_cast<int>(FPictures.size()) <= made) FPictures.resize(made + 1, nullptr);
  delete FPictures[made];
  FPictures[made] = new TBitmap;
  FPictures[made]->Assign(const_cast<TBitmap*>(picture));
  return made;
}

void TspPNGImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  TCustomImageList::Delete(Index);
  // Images past the end of FPictures have no slot, and nothing behind them needs to shift.
  if (Index >= static_cast<int>(FPictures.size())) return;
  delete FPictures[Index];
  FPictures.erase(FPictures.begin() + Index);
}

void TspPNGImageList::Clear() {
  TCustomImageList::Clear();
  for (TBitmap* picture : FPictures) delete picture;
  FPictures.clear();
}

void TspPNGImageList::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  TCustomImageList::Move(CurIndex, NewIndex);
  // Both positions must exist in the vector before the iterators are taken.
  if (static_cast<int>(FPictures.size()) < Count()) FPictures.resize(Count(), nullptr);
  const auto from = FPictures.begin() + CurIndex, to = FPictures.begin() + NewIndex;
  // The rotation shifts the pictures in between by one place: moving 0 to 2 turns A B C D into B C
  // A D, and moving 3 to 1 turns it into A D B C.
  if (CurIndex < NewIndex)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
}
