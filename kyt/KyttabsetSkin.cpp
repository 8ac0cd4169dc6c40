// The tab set's skinned look: the strip composed from the element's pictures once per layout.
// A tab whose pictures the element lacks is drawn plain over the skinned background.

#include "kyt/Kytdrawing.h"
#include "kyt/Kyttabset.h"

namespace {

// Where a style's pictures of a direction start, and of a state within it.
constexpr int kTabsPerDirection = 9, kPagesPerDirection = 18;
// Added to the direction's start, which follows the order of TKytTabSetDirection. A hot tsdLeft
// tab starts at 2 * 9 + 3 = 21 and uses pictures 21 to 23; a selected tsdTop page starts at 1 * 18
// + 12 = 30 and uses 30 to 32 and 33 to 35.
constexpr int kTabsState[] = {0, 3, 6}, kPagesState[] = {0, 6, 12};  // normal, hot, selected

}  // namespace

// Without an element the picture is dropped, which sends Paint back to the plain look. Otherwise
// it must exist before PaintStrip runs, because DrawTabSkin and DrawLine test it.
void TKytTabSet::GenerateSkinPicture() {
  if (!Element()) {
    FSkinPicture.reset();
    return;
  }
  if (!FSkinPicture) FSkinPicture = std::make_unique<TBitmap>();
  if (FBackPicture) {
    FSkinPicture->Assign(FBackPicture.get());
  } else {
    FSkinPicture->SetSize(Width(), Height());
    FSkinPicture->Canvas()->Brush()->SetColor(StripColor());
    FSkinPicture->Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
  PaintStrip(FSkinPicture->Canvas());
}

// Needs an element; DrawTabSkin checks for one first. With masks, the second half of the pictures
// holds them, so the matching three must exist as well: of 72 pictures 36 are masks, and First =
// 33 passes (33 + 36 + 2 = 71) while 34 does not.
bool TKytTabSet::HasPictures(int First) const {
  TKytSkinElement* element = Element();
  const int count = element->GetPicturesCount();
  const int masks = element->Masked ? count / 2 : 0;
  return First >= 0 && First + 2 < count && (!element->Masked || First + masks + 2 < count);
}

void TKytTabSet::DrawSkinPart(TCanvas* Canvas, const TRect& Target, int First, bool Upright, bool Full) {
  // A page no larger than its end picture leaves nothing for the other part.
  if (Target.IsEmpty()) return;
  TKytSkinElement* element = Element();
  const bool masked = element->Masked != 0;
  const int masks = masked ? element->GetPicturesCount() / 2 : 0;
  TBitmap part;
  part.SetSize(Target.Width(), Target.Height());
  // Starts from what the strip already shows there, so the pictures are laid over the background
  // and the neighbours drawn before.
  part.Canvas()->CopyRect(Rect(0, 0, Target.Width(), Target.Height()), FSkinPicture->Canvas(), Target);
  if (Upright)
    DrawTabSkinStrip(element->GetPictures(), First, First + masks, masked, &part, &part, Full);
  else
    DrawThreePartSkinStrip(element->GetPictures(), First, First + masks, masked, &part, &part, Full);
  Canvas->Draw(Target.Left, Target.Top, &part);
}

// Returns false before drawing anything, so DrawTab can draw the whole tab plain.
bool TKytTabSet::DrawTabSkin(TCanvas* Canvas, int Index) {
  TKytSkinElement* element = Element();
  if (!element || !FSkinPicture) return false;
  // Selected wins over hot.
  const int state = Index == SelectedTab() ? 2 : Index == FHotIndex ? 1 : 0;
  const TRect r = FTabRects[Index];
  if (FStyle == tssTabs) {
    const int first = FDirection * kTabsPerDirection + kTabsState[state];
    if (!HasPictures(first)) return false;
    // Two pixels more at each end, so neighbours overlap and PaintStrip's order decides which is
    // on top: 10 to 60 becomes 8 to 62.
    if (Horizontal())
      DrawSkinPart(Canvas, Rect(r.Left - 2, r.Top, r.Right + 2, r.Bottom), first, false, true);
    else
      DrawSkinPart(Canvas, Rect(r.Left, r.Top - 2, r.Right, r.Bottom + 2), first, true, false);
  } else {
    const int first = FDirection * kPagesPerDirection + kPagesState[state];
    // A page needs both sets of three; one alone would leave it half skinned.
    if (!HasPictures(first) || !HasPictures(first + 3)) return false;
    const auto picture = [element](int I) { return element->GetPicture(static_cast<WORD>(I)); };
    switch (FDirection) {
      case tsdBottom: {
        // The part at the free edge keeps its picture's height and the rest of the page goes to
        // the other set. With rows 0 to 19 and h = 6, the first set covers rows 0 to 13 and the
        // second 14 to 19.
        const int h = picture(first + 3)->Height();
        DrawSkinPart(Canvas, Rect(r.Left, r.Top, r.Right, r.Bottom - h), first, false, true);
        DrawSkinPart(Canvas, Rect(r.Left, r.Bottom - h, r.Right, r.Bottom), first + 3, false, false);
        break;
      }
      case tsdTop: {
        // The first set is the upper or left part in each direction, so here it is the one at the
        // free edge.
        const int h = picture(first)->Height();
        DrawSkinPart(Canvas, Rect(r.Left, r.Top, r.Right, r.Top + h), first, false, false);
        DrawSkinPart(Canvas, Rect(r.Left, r.Top + h, r.Right, r.Bottom), first + 3, false, true);
        break;
      }
      case tsdLeft: {
        const int w = picture(first)->Width();
        DrawSkinPart(Canvas, Rect(r.Left, r.Top, r.Left + w, r.Bottom), first, true, false);
        DrawSkinPart(Canvas, Rect(r.Left + w, r.Top, r.Right, r.Bottom), first + 3, true, true);
        break;
      }
      case tsdRight: {
        const int w = picture(first + 3)->Width();
        DrawSkinPart(Canvas, Rect(r.Left, r.Top, r.Right - w, r.Bottom), first, true, true);
        DrawSkinPart(Canvas, Rect(r.Right - w, r.Top, r.Right, r.Bottom), first + 3, true, false);
        break;
      }
    }
  }
  DrawTabText(Canvas, Index);
  return true;
}
