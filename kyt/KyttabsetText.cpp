// The tab set's captions and images: where each stands in its tab, by style, direction and the
// image's place, whole and turned along a side tab, or letter by letter upright.

#include <optional>

#include "kyt/Kyttabset.h"

namespace {

// Draws one tab's image and caption at places worked out from the tab's rectangle. DrawTabText
// gathers the measures into a TabMetrics, reads the place code from the tab's data and picks the
// table for the style and direction, which returns pixel positions. The tables only compute; font
// changes and drawing stay in DrawTabText. Captions set letter by letter take their positions from
// UprightLetter instead. The font has to be chosen before measuring, because the places depend on
// its letter height.
int half(int x) { return x / 2; }

// What the rules read of one tab: its rectangle, the caption's and image's sizes, the separator
// and the page shift.
struct TabMetrics {
  // The field order is a contract: DrawTabText fills the struct by position and the tables unpack
  // it by position. As the fields are all int, a swapped pair would still compile and only
  // misplace the drawing.
  int L, T, R, B, W, H;
  int QH, QW, IW, IH, Sep, p;
};

// Where the image and the whole caption stand for place code Code (-1: no image shown).
struct Placement {
  TPoint image;
  TPoint caption;
};

Placement TabsBottomTop(const TabMetrics& m, int Code, bool Top) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  // Halving both sizes apart can differ by a pixel from halving their difference: H = 20 and IH =
  // 15 give 10 - 7 = 3, not 2. Bottom tabs sit one pixel lower.
  const int sideY = T + half(H) - half(IH) + (Top ? 0 : 1);
  switch (Code) {
    case 0: return {{L + 5, sideY}, {L + IW + Sep + 5, T + half(H - QH)}};
    case 1: return {{L + half(W) - half(IW) + 1, T + 5}, {L + 6, T + IH + Sep}};
    case 2: return {{R - IW - 5, sideY}, {L + 6, T + half(H - QH)}};
    case 3: return {{L + half(W) - half(IW) + 1, B - IH - 5}, {L + 6, B - QH - IH - 5 - Sep}};
    default: return {{}, Top ? TPoint{L + 6, T + 1} : TPoint{L + 6, B - QH - 1}};
  }
}

// The caption is turned to read upwards, so its point is the lower end of the text and x is the
// left edge of a column QH wide. With B = 100, IH = 16 and Sep = 4, code 3 puts the image at y =
// 79 and starts the caption above it at 75.
Placement TabsLeft(const TabMetrics& m, int Code) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  switch (Code) {
    case 0: return {{L + 3, T + half(H) - half(IH)}, {L + IW + Sep, B - 6}};
    case 1: return {{L + half(W) - half(IW), T + 5}, {L + half(W - QH), B - 6}};
    case 2: return {{R - IW - 4, T + half(H) - half(IH)}, {R - QH - IW - Sep, B - 6}};
    case 3: return {{L + half(W) - half(IW), B - IH - 5}, {L + half(W - QH), B - IH - 5 - Sep}};
    default: return {{}, {R - QH - 1, B - 3}};
  }
}

// Here the caption reads downwards and its point is the upper right corner of the column, hence
// the added QH. With L = 0, W = 24 and QH = 14, code 1 gives x = 19, so the column covers 5 to 19
// and is centred.
Placement TabsRight(const TabMetrics& m, int Code) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  switch (Code) {
    case 0: return {{L + 3, T + half(H) - half(IH)}, {L + QH + IW + Sep, T + 6}};
    case 1: return {{L + half(W) - half(IW) + 1, T + 6}, {L + half(QH + W), T + IH + Sep + 6}};
    case 2: return {{R - IW - 4, T + half(H) - half(IH)}, {R - IW - Sep, T + 6}};
    case 3: return {{L + half(W) - half(IW) + 1, B - IH - 4}, {L + half(QH + W) + 1, T + 8}};
    default: return {{}, {L + QH + 1, T + 6}};
  }
}

// One table serves both directions, since they differ only in the value of p.
Placement PagesBottomTop(const TabMetrics& m, int Code) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  switch (Code) {
    case 0: return {{L + 3, T + half(H) - half(IH) + p}, {L + IW + Sep, T + half(H - QH) + p}};
    case 1: return {{L + half(W) - half(IW), T + 5 + p}, {L + 6, T + IH + Sep + p}};
    case 2: return {{R - IW - 3, T + half(H) - half(IH) + p}, {L + 6, T + half(H - QH) + p}};
    case 3: return {{L + half(W) - half(IW), B - IH - 5 + p}, {L + 6, B - QH - IH - 5 - Sep + p}};
    default: return {{}, {L + 6, T + half(H - QH) + p}};
  }
}

Placement PagesLeft(const TabMetrics& m, int Code) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  switch (Code) {
    case 0: return {{L + 7 + p, T + half(H) - half(IH)}, {L + IW + Sep + 2 + p, B - 6}};
    case 1: return {{L + half(W) - half(IW) + p, T + 5}, {L + half(W - QH) + p, B - 6}};
    case 2: return {{R - IW - 5 + p, T + half(H) - half(IH)}, {R - QH - IW - 5 - Sep + p, B - 6}};
    case 3: return {{L + half(W) - half(IW) + p, B - IH - 5}, {L + half(W - QH) + p, B - IH - 5 - Sep}};
    default: return {{}, {L + half(W - QH) + p, B - 6}};
  }
}

// The page shift is taken off here, except for a caption without image.
Placement PagesRight(const TabMetrics& m, int Code) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  switch (Code) {
    case 0: return {{L + 2 - p, T + half(H) - half(IH)}, {L + QH + IW + Sep + 2 - p, T + 6}};
    case 1: return {{L + half(W) - half(IW) - p, T + 5}, {L + half(QH + W) - p, T + IH + Sep + 6}};
    case 2: return {{R - IW - 5 - p, T + half(H) - half(IH)}, {R - IW - 5 - Sep - p, T + 6}};
    case 3: return {{L + half(W) - half(IW) - p, B - IH - 5}, {L + half(QH + W) - p, T + 6}};
    default: return {{}, {L + half(QH + W) + p, T + 6}};
  }
}

// Upright letters: the x of a letter LW wide, and the y of the first letter.
struct Upright {
  int x;
  int y1;
};

// Only x depends on LW, and only where letters are centred one by one. Beside an image they share
// a left edge; for code 2 that edge leaves room for one Q before the image.
Upright UprightLetter(const TabMetrics& m, bool Pages, bool Left, int Code, int LW) {
  const auto [L, T, R, B, W, H, QH, QW, IW, IH, Sep, p] = m;
  if (!Pages && Left) {
    switch (Code) {
      case 0: return {L + IW + Sep + 2, T + 3};
      case 1: return {L + half(W - LW) - 1, T + Sep + IH + 2};
      case 2: return {R - IW - 1 - QW - Sep, T + 3};
      case 3: return {L + half(W - LW) - 1, T + 3};
      default: return {L + half(W) - half(LW), T + 3};
    }
  }
  if (!Pages) {
    switch (Code) {
      case 0: return {L + IW + Sep + 3, T + 3};
      case 1: return {L + half(W - LW) - 1, T + Sep + IH + 2};
      case 2: return {R - IW - 1 - QW - Sep, T + 3};
      case 3: return {L + half(W - LW) - 1, T + 6};
      default: return {L + half(W) - half(LW) + 2, T + 3};
    }
  }
  if (Left) {
    switch (Code) {
      case 0: return {L + IW + Sep + 2 + p, T + 3};
      case 1: return {L + half(W - LW) - 1 + p, T + Sep + IH + 3};
      case 2: return {R - IW - 5 - QW - Sep + p, T + 3};
      case 3: return {L + half(W - LW) - 1 + p, T + 3};
      default: return {L + half(W) - half(LW) + p, T + 6};
    }
  }
  switch (Code) {
    case 0: return {L + IW + Sep + 2 - p, T + 2};
    case 1: return {L + half(W - LW) - 1 - p, T + Sep + IH + 2};
    case 2: return {R - IW - 5 - QW - Sep - p, T + 2};
    case 3: return {L + half(W - LW) - 1 - p, T + 2};
    default: return {L + half(W) - half(LW), T + 3};
  }
}

}  // namespace

void TKytTabSet::DrawTabText(TCanvas* Canvas, int Index) {
  if (Index < 0 || Index >= FTabs->Count() || Index >= static_cast<int>(FTabRects.size())) return;
  const bool hot = Index == FHotIndex;
  Canvas->Font()->Assign(hot && (FHotTrack || Element()) ? FHotFont.get() : Font());
  TFont saved;
  HFONT rotated = nullptr;
  if (Rotated()) {
    // The font is saved before its handle is replaced, so that the turned handle can be let go at
    // the end. The angles are tenths of a degree: 900 reads upwards, 2700 downwards.
    saved.Assign(Canvas->Font());
    rotated = CreateLogFont(Canvas->Font(), FDirection == tsdLeft ? 900 : 2700);
    Canvas->Font()->SetHandle(rotated);
  }
  SetBkMode(Canvas->Handle(), TRANSPARENT);

  const TRect r = FTabRects[Index];
  const String caption = FTabs->Strings(Index);
  const bool pages = FStyle == tssPages;
  const bool active = Index == SelectedTab() || hot;
  // Only pages shift. At the bottom the selected or hot page moves by 1, elsewhere the other pages
  // do.
  const int shift = !pages ? 0 : FDirection == tsdBottom ? (active ? 1 : 0) : (active ? 0 : 1);
  TabMetrics m{r.Left, r.Top, r.Right, r.Bottom, r.Width(), r.Height(), Canvas->TextHeight(u"Q"), Canvas->TextWidth(u"Q"),
               FImageList ? FImageList->Width() : 0, FImageList ? FImageList->Height() : 0, FSeparatorSize, shift};
  const int data = FTabs->GetData(Index);
  const bool imageShown = ImageShown(Index, m.QH);
  // The low byte of the data is the image index and the next four bits are the place code: 0x0203
  // means image 3 at place 2. Codes 4 to 15 draw neither image nor caption, while -1 still draws
  // the caption.
  const int code = imageShown ? (data >> 8 & 0xF) : -1;
  if (code <= 3) {
    Placement place;
    switch (FDirection) {
      case tsdBottom:
      case tsdTop: place = pages ? PagesBottomTop(m, code) : TabsBottomTop(m, code, FDirection == tsdTop); break;
      case tsdLeft: place = pages ? PagesLeft(m, code) : TabsLeft(m, code); break;
      case tsdRight: place = pages ? PagesRight(m, code) : TabsRight(m, code); break;
    }
    if (imageShown) FImageList->Draw(Canvas, place.image.X, place.image.Y, data & 0xFF, true);
    if (Horizontal() || !FLettersOrientation) {
      Canvas->TextOut(place.caption.X, place.caption.Y, caption);
    } else {
      const bool left = FDirection == tsdLeft;
      // The width can be 0 here because the first letter's y does not depend on it.
      const int y1 = UprightLetter(m, pages, left, code, 0).y1;
      for (std::size_t n = 0; n < caption.size(); ++n) {
        const String letter(1, caption[n]);
        const int x = UprightLetter(m, pages, left, code, Canvas->TextWidth(letter)).x;
        // Steps grow with the letter's index: a height of 13 gives 6 + 3 = 9, so letters start at
        // 0, 9, 18.
        const int step = n == 0 ? 0 : (half(Canvas->TextHeight(String(1, caption[n - 1]))) + 3) * static_cast<int>(n);
        Canvas->TextOut(x, y1 + step, letter);
      }
    }
  }
  if (rotated) {
    // The canvas must drop the turned font before it is deleted, as GDI objects should not be
    // deleted while selected into a device context.
    Canvas->Font()->Assign(&saved);
    DeleteObject(rotated);
  }
  if (hot) Canvas->Font()->Assign(Font());
}
