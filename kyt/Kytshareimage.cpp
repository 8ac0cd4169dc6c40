/*
 * Draws one shared picture, optionally through a mask, onto bitmaps that callers hand in: as a
 * single copy, stretched, or tiled. A changed property is stored and UpdateImage broadcasts a
 * message through the owning form. Draw composes the masked picture anew each time, because the
 * result depends on the background colour of the target bitmap.
 */
#include "kyt/Kytshareimage.h"

#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/Kytskinlinks.h"
#include "platform/vcl/Forms.h"

namespace {

// The one copy along a side: near (left, top), far (right, bottom) or centred.
int PlacedAt(int Position, int Length, int Size, int Offset) {
  switch (Position) {
    case 1:
      // Never starts before 0: in a length of 100 with offset 5, size 30 lands at 65, while size
      // 98 would give -3 and lands at 0.
      return Length - Size - Offset > 0 ? Length - Size - Offset : 0;
    case 2:
      // The offset is ignored here, and a picture longer than the side gets a negative start, so
      // both ends are cut.
      return (Length - Size) / 2;
    default:
      return Offset;
  }
}

// Tile origins along a side; the far rule ends the last tile exactly at Length, the centred rule
// draws a middle tile and (n div 2) + 1 more to each side.
std::vector<int> TilesAt(int Position, int Length, int Size) {
  // Size must be above 0, which Draw checks beforehand. The extra tile covers the remainder: 100 /
  // 30 + 1 = 4.
  const int count = Length / Size + 1;
  std::vector<int> at;
  switch (Position) {
    case 1:
      // For 100 and 30 the origins are -20, 10, 40 and 70, so the last tile ends at 100.
      for (int i = 0; i < count; ++i) at.push_back(Length - (count - i) * Size);
      break;
    case 2:
      for (int i = 0; i <= count / 2 + 1; ++i) {
        at.push_back((Length - Size) / 2 + i * Size);
        at.push_back((Length - Size) / 2 - i * Size);
      }
      break;
    default:
      for (int i = 0; i < count; ++i) at.push_back(i * Size);
  }
  return at;
}

// Gives the position codes of PlacedAt and TilesAt: 0 near, 1 far, 2 centred. FAlignment is passed
// to them unconverted, so its values must keep to the same codes.
int LayoutPosition(TTextLayout Layout) {
  return Layout == tlBottom ? 1 : Layout == tlCenter ? 2 : 0;
}

}  // namespace

// The result belongs to the picture or is Scratch itself, so the caller must not delete it and
// must keep Scratch alive while using it. A missing or empty graphic gives a bitmap of size 0 × 0.
TBitmap* KytPictureBitmap(TPicture* Picture, TBitmap& Scratch) {
  TGraphic* graphic = Picture->Graphic();
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return bitmap;
  Scratch.SetSize(0, 0);
  if (graphic && !graphic->Empty()) {
    Scratch.SetSize(graphic->Width(), graphic->Height());
    Scratch.Canvas()->Draw(0, 0, graphic);
  }
  return &Scratch;
}

TKytShareImage::TKytShareImage(TComponent* AOwner)
    : TComponent(AOwner), FPicture(new TPicture), FMaskPicture(new TPicture) {}

TKytShareImage::~TKytShareImage() {
  if (FSkinLinks) FSkinLinks->Unregister(this);
  delete FPicture;
  delete FMaskPicture;
  delete FComposed;
}

void TKytShareImage::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The links are going: there is nothing left to leave.
  if (Operation == opRemove && AComponent && AComponent == FSkinLinks) FSkinLinks = nullptr;
}

void TKytShareImage::SetPicture(TPicture* Value) {
  if (Value == FPicture) return;
  // The contents are copied into the image's own picture, so the caller still owns Value.
  FPicture->Assign(Value);
  UpdateImage();
}

void TKytShareImage::SetMaskPicture(TPicture* Value) {
  if (Value == FMaskPicture) return;
  FMaskPicture->Assign(Value);
  UpdateImage();
}

void TKytShareImage::SetXOffset(int Value) {
  if (Value == FXOffset) return;
  FXOffset = Value;
  UpdateImage();
}

void TKytShareImage::SetYOffset(int Value) {
  if (Value == FYOffset) return;
  FYOffset = Value;
  UpdateImage();
}

void TKytShareImage::SetViewMode(TKytViewMode Value) {
  if (Value == FViewMode) return;
  FViewMode = Value;
  UpdateImage();
}

void TKytShareImage::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  UpdateImage();
}

void TKytShareImage::SetAlignment(TKytPositionCaption Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  UpdateImage();
}

void TKytShareImage::SetSkinLinks(TKytSkinLinks* Value) {
  ChangeSkinLinks(this, FSkinLinks, Value);
}

void TKytShareImage::GenerateMaskPicture() {
  delete FComposed;
  // Cleared before the early return, so a mask of another size makes Draw fall back to the plain
  // picture instead of a deleted bitmap.
  FComposed = nullptr;
  if (FMaskPicture->Width() != FPicture->Width() || FMaskPicture->Height() != FPicture->Height())
    return;
  TBitmap pictureScratch, maskScratch;
  // The composed bitmap is owned here and deleted by the next call or the destructor.
  FComposed = MaskPictureOverColor(KytPictureBitmap(FPicture, pictureScratch),
                                   KytPictureBitmap(FMaskPicture, maskScratch), FBackColor);
}

void TKytShareImage::Draw(TBitmap* Bitmap) {
  TCanvas* canvas = Bitmap->Canvas();
  // The top left pixel serves as the background for the masked parts, so the caller must paint the
  // bitmap's background before calling.
  FBackColor = canvas->Pixels(0, 0);
  const int width = Bitmap->Width(), height = Bitmap->Height();
  if (width < 1 || height < 1) return;
  GenerateMaskPicture();
  TGraphic* graphic = FComposed ? FComposed : FPicture->Graphic();
  if (!graphic || graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0) return;
  switch (FViewMode) {
    case pvmTitle:
      canvas->Draw(PlacedAt(FAlignment, width, graphic->Width(), FXOffset),
                   PlacedAt(LayoutPosition(FLayout), height, graphic->Height(), FYOffset), graphic);
      break;
    case pvmStretch:
      canvas->StretchDraw(Rect(0, 0, width, height), graphic);
      break;
    case pvmMosaic:
      DrawTiles(canvas, graphic, width, height);
      break;
  }
}

void TKytShareImage::DrawTiles(TCanvas* Canvas, TGraphic* Graphic, int BitmapWidth,
                               int BitmapHeight) {
  const std::vector<int> columns = TilesAt(FAlignment, BitmapWidth, Graphic->Width());
  const std::vector<int> rows = TilesAt(LayoutPosition(FLayout), BitmapHeight, Graphic->Height());
  for (int y : rows)
    for (int x : columns) Canvas->Draw(x, y, Graphic);
}

void TKytShareImage::UpdateImage() {
  // Only a form that owns the image directly is notified; with any other owner nothing is sent.
  // The message carries the image's address, so receivers can tell which one changed.
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form) return;
  TMessage message{MSG_SHAREIMAGE, reinterpret_cast<WPARAM>(this), 0, 0};
  form->Broadcast(message);
}
