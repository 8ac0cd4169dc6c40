// The list view's pictures composed ahead of painting: the border pieces at the control's size,
// the check boxes over both backgrounds, the three header strips, and the image lists blended
// over the backgrounds through their masks.

#include <algorithm>
#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/Kytlistview.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

namespace {

// Slots 0 to 15 hold the border pieces, 16 to 19 the check boxes and 20 to 22 the header strips.
constexpr int kPieces = 23;

}  // namespace

// Null for an index out of range, which covers every index while no skin element is bound and the
// vector is empty. The bitmap stays owned by FSkinPieces and dies at the next
// GenerateSkinPictures, so callers must not keep the pointer.
TBitmap* TKytListView::SkinPiece(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FSkinPieces.size()) ? FSkinPieces[Index].get() : nullptr;
}

void TKytListView::GenerateSkinPictures() {
  if (FNoSkinGeneration) return;
  TKytSkinElement* element = Element();
  if (!element) {
    FSkinPieces.clear();
    FCheckBoxSize = 11;
    return;
  }
  FSkinPieces.clear();
  // Every slot gets a bitmap, also those whose part is skipped below, so the fixed indexes 16 + i
  // and 20 + s can be used unchecked.
  for (int i = 0; i < kPieces; ++i) FSkinPieces.push_back(std::make_unique<TBitmap>());
  // Both colours must be set before the check boxes are blended over them. The masked image lists
  // use them too, so those are generated after this method.
  FColorBack = element->GetColor(0);
  FColorBackActive = element->GetColor(1);
  const bool masked = element->Masked != 0;
  TBitmap background;
  // At least one pixel each way, so a control without size still yields a bitmap to paint on.
  background.SetSize(std::max(Width(), 1), std::max(Height(), 1));
  DrawParentBackground(this, background.Canvas());
  if (FShowBorder) {
    TBitmap* parts[16];
    for (int i = 0; i < 16; ++i) parts[i] = FSkinPieces[i].get();
    BuildFrameSkinPictures(element->GetPictures(), 0, masked, parts, &background);
  }
  if (TKytSkinElement* check = element->GetLink(0)) {
    FCheckBoxSize = check->GetPicture(0) ? check->GetPicture(0)->Height() : 11;
    if (check->Masked) {
      // The low bit of i picks checked, the upper half the active background: i = 3 takes picture
      // 5 with mask 15 over FColorBackActive and fills slot 19.
      for (int i = 0; i < 4; ++i) {
        const bool checked = i % 2 == 1;
        std::unique_ptr<TBitmap> piece(MaskSkinPictureOverColor(check->GetPicture(checked ? 5 : 0),
                                                                check->GetPicture(checked ? 15 : 10),
                                                                i < 2 ? FColorBack : FColorBackActive));
        if (piece) FSkinPieces[16 + i]->Assign(piece.get());
      }
    }
  } else {
    FCheckBoxSize = 11;
  }
  // When nothing of the width is left beside the border, slots 20 to 22 keep their blank bitmaps.
  const int w = Width() - GetBorderWidth(0);
  if (FShowColumnHeaders && w >= 1) {
    const int h = element->GetPicture(masked ? 32 : 16)->Height();
    TBitmap strip;
    strip.SetSize(w, h);
    // The strip holds the parent's background as it lies under the header, so masked header
    // pictures blend with what surrounds the control.
    strip.Canvas()->CopyRect(Rect(0, 0, w, h), background.Canvas(),
                             Rect(GetBorderWidth(-1), GetBorderHeight(-1), GetBorderWidth(-1) + w, GetBorderHeight(-1) + h));
    for (int s = 0; s < 3; ++s) {
      TBitmap* piece = FSkinPieces[20 + s].get();
      piece->SetSize(w, h);
      // Each state moves on by three pictures: with s = 2 a masked element starts at picture 38
      // with its masks from 47, an unmasked one at picture 22.
      DrawThreePartSkinStrip(element->GetPictures(), (masked ? 32 : 16) + 3 * s, 41 + 3 * s, masked, piece, &strip, false);
    }
  }
}

// The header list cuts its backgrounds from the strips in FSkinPieces, so GenerateSkinPictures has
// to run first.
void TKytListView::GenerateSmallMaskedPictures() {
  GenerateSMaskedPictures();
  GenerateSActMaskedPictures();
  GenerateHeaderMaskedPictures();
}

void TKytListView::GenerateLargeMaskedPictures() {
  GenerateLMaskedPictures();
  GenerateLActMaskedPictures();
}

namespace {

// The list is emptied before the null test, so a missing source leaves it empty instead of stale.
// The callers use this to switch a list off.
void BuildMaskedList(TImageList* List, TCustomImageList* Images, TCustomImageList* Masks, TColor Color) {
  List->Clear();
  if (!Images || !Masks) return;
  List->SetSize(Images->Width(), Images->Height());
  for (int i = 0; i < Images->Count(); ++i) AddMaskedImageOverColor(Images, Masks, i, List, Color);
}

}  // namespace

void TKytListView::GenerateSMaskedPictures() { BuildMaskedList(FInternalImages[0], FSmallImages, FMaskSmallImages, FColorBack); }

void TKytListView::GenerateSActMaskedPictures() {
  // With equal backgrounds the pictures would only repeat those of list 0, so null masks are
  // passed and list 1 stays empty.
  BuildMaskedList(FInternalImages[1], FSmallImages, FColorBackActive == FColorBack ? nullptr : FMaskSmallImages,
                  FColorBackActive);
}

void TKytListView::GenerateLMaskedPictures() { BuildMaskedList(FInternalImages[2], FLargeImages, FMaskLargeImages, FColorBack); }

void TKytListView::GenerateLActMaskedPictures() {
  BuildMaskedList(FInternalImages[3], FLargeImages, FColorBackActive == FColorBack ? nullptr : FMaskLargeImages,
                  FColorBackActive);
}

// Adds one picture per column and header state, in that order, so column c starts at 3 * c: column
// 2 in state 1 is picture 7. The backgrounds come from the skin strips, a gradient or plain
// colours, in that order of preference.
void TKytListView::GenerateHeaderMaskedPictures() {
  TImageList* list = FInternalImages[4];
  list->Clear();
  if (!FSmallImages || !FMaskSmallImages) return;
  const int iw = FSmallImages->Width(), ih = FSmallImages->Height();
  list->SetSize(iw, ih);
  TBitmap backgrounds[3];
  for (TBitmap& b : backgrounds) b.SetSize(iw, ih);
  TKytSkinElement* element = Element();
  if (element && HasSkinPieces()) {
    const bool masked = element->Masked;
    for (int s = 0; s < 3; ++s) {
      TBitmap* strip = FSkinPieces[20 + s].get();
      // The sample starts where the left end picture stops and is centred vertically: a strip 20
      // high with images 16 high is read from row 2.
      const int left = element->GetPicture((masked ? 32 : 16) + 3 * s)->Width();
      const int top = (strip->Height() - ih) / 2;
      backgrounds[s].Canvas()->CopyRect(Rect(0, 0, iw, ih), strip->Canvas(), Rect(left, top, left + iw, top + ih));
    }
  } else if (FGradient) {
    // d is the distance from the band's top to the image. The band is raised to 1 only for the
    // division below.
    const int band = std::max(FHeaderBandHeight, 1), d = (FHeaderBandHeight - ih) / 2;
    const TColor pairs[3][2] = {{FColorHeader, FColorHeaderEnd},
                                {FColorHeaderActive, FColorHeaderActiveEnd},
                                {FColorHeaderActiveEnd, FColorHeaderActive}};
    for (int s = 0; s < 3; ++s) {
      const COLORREF a = ColorToRGB(pairs[s][0]), b = ColorToRGB(pairs[s][1]);
      // Gives the channel's value at the image's top or bottom edge within the whole band. With
      // band 20, d 2 and a channel running from 100 to 200, the image runs from 110 to 190, so it
      // continues the header's own gradient.
      auto part = [&](int (*Get)(COLORREF), bool FromEnd) {
        const int from = Get(a), to = Get(b);
        return FromEnd ? to - d * (to - from) / band : from + d * (to - from) / band;
      };
      auto r = [](COLORREF c) { return static_cast<int>(GetRValue(c)); };
      auto g = [](COLORREF c) { return static_cast<int>(GetGValue(c)); };
      auto bl = [](COLORREF c) { return static_cast<int>(GetBValue(c)); };
      const TColor start = static_cast<TColor>(RGB(part(r, false), part(g, false), part(bl, false)));
      const TColor end = static_cast<TColor>(RGB(part(r, true), part(g, true), part(bl, true)));
      DrawGradient(backgrounds[s].Canvas(), start, end, 0, 0, iw, ih, 0);
    }
  } else {
    const TColor colors[3] = {FColorHeader, FColorHeaderActive, FColorHeaderActiveEnd};
    for (int s = 0; s < 3; ++s) {
      backgrounds[s].Canvas()->Brush()->SetColor(colors[s]);
      backgrounds[s].Canvas()->FillRect(Rect(0, 0, iw, ih));
    }
  }
  for (int c = 0; c < FColumns->Count(); ++c) {
    const int image = FColumns->GetItem(c)->ImageIndex();
    for (int s = 0; s < 3; ++s) {
      // A column without an image still takes its three places, which keeps the numbering of the
      // columns after it. Image 0 serves as filler if there is one.
      if (image < 0) {
        TBitmap placeholder;
        placeholder.SetSize(iw, ih);
        if (FSmallImages->Count() > 0) FSmallImages->GetBitmap(0, &placeholder);
        list->Add(&placeholder, nullptr);
      } else {
        AddMaskedImageOverBitmap(FSmallImages, FMaskSmallImages, image, list, &backgrounds[s]);
      }
    }
  }
}
