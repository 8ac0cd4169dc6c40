// The list view's metrics, layout, scroll bars, hit testing and item rectangles.

#include <algorithm>
#include <iterator>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowFunctions.h"

// Metrics.

int TKytListView::GetBorderWidth(int Side) const {
  // Side is -1 for the left border, 1 for the right and 0 for both together. A plain sRect3D
  // border gives 2, 2 and 4. A themed binding gives 1 whatever the side.
  if (!FShowBorder) return 0;
  if (BindingThemed()) return 1;
  // A skinned view measures as the plain styles until its border pieces are built.
  if (Element() && HasSkinPieces()) {
    const int left = FSkinPieces[6]->Width(), right = FSkinPieces[7]->Width();
    return Side == -1 ? left : Side == 1 ? right : Side == 0 ? left + right : 0;
  }
  const int side = FBorderStyle == sRect3D ? 2 : 1;
  return Side == 0 ? 2 * side : side;
}

int TKytListView::GetBorderHeight(int Side) const {
  if (!FShowBorder) return 0;
  if (BindingThemed()) return 1;
  if (Element() && HasSkinPieces()) {
    // Same Side convention as GetBorderWidth, with -1 for the top and 1 for the bottom.
    const int top = FSkinPieces[4]->Height(), bottom = FSkinPieces[5]->Height();
    return Side == -1 ? top : Side == 1 ? bottom : Side == 0 ? top + bottom : 0;
  }
  const int side = FBorderStyle == sRect3D ? 2 : 1;
  return Side == 0 ? 2 * side : side;
}

int TKytListView::PlacementBorder(int Side, bool Vertical) const {
  const int border = Vertical ? GetBorderHeight(Side) : GetBorderWidth(Side);
  const int first = Vertical ? GetBorderHeight(-1) : GetBorderWidth(-1);
  // Plain borders let a scroll bar cover one pixel of the frame: a side of 2 becomes 1, a side of
  // 1 becomes 0. Skinned and themed borders keep their full size.
  return first != 0 && !Element() && !BindingThemed() ? border - 1 : border;
}

// Gives the bar's width in pixels, not a flag, so that callers can subtract it from the room; a
// hidden bar takes 0.
int TKytListView::IsVScrollVisible() const { return FVScroll->Visible() ? FVScroll->Width() : 0; }

int TKytListView::IsHScrollVisible() const { return FHScroll->Visible() ? FHScroll->Height() : 0; }

void TKytListView::CalculateHeaderMetrics(TCanvas* Canvas) {
  // Cleared first, so that each early return below leaves a header band of 0. The column total is
  // summed for every view style, since it comes before the first return.
  FHeaderBandHeight = 0;
  FTotalColumnWidth = 0;
  for (int i = 0; i < FColumns->Count(); ++i) FTotalColumnWidth += static_cast<int>(FColumns->GetItem(i)->Width());
  if (FViewStyle != vsReport) return;
  Canvas->Font()->Assign(FHeaderFont);
  if (!FShowColumnHeaders) return;
  if (TKytSkinElement* element = Element(); element && HasSkinPieces()) {
    // A skinned header is as high as its picture; fonts, images and FHeaderHeight have no say.
    FHeaderBandHeight = element->GetPicture(element->Masked ? 32 : 16)->Height();
    return;
  }
  int height = Canvas->TextHeight(u"AQqyg12") + 4;
  if (FSmallImages) {
    for (int i = 0; i < FColumns->Count(); ++i)
      if (FColumns->GetItem(i)->ImageIndex() >= 0) height = std::max(height, FSmallImages->Height() + 4);
  }
  // FHeaderHeight is a lower limit: text of 13 gives 17, a 16 pixel image raises that to 20, and
  // an FHeaderHeight of 18 changes nothing.
  FHeaderBandHeight = std::max<int>(height, FHeaderHeight);
}

void TKytListView::CalculateItemsMetrics(TCanvas* Canvas) {
  Canvas->Font()->Assign(Font());
  const int textHeight = Canvas->TextHeight(u"Q");
  switch (FViewStyle) {
    case vsList:
    case vsReport:
      FRowHeight = textHeight + 1;
      if (FSmallImages) FRowHeight = std::max(FRowHeight, FSmallImages->Height() + 1);
      // FItemHeight can only make rows higher, never lower than the text or the small images need.
      FRowHeight = std::max<int>(FRowHeight, FItemHeight);
      break;
    case vsIcon:
      if (FLargeImages) {
        // The 40 leaves 20 pixels on each side of the image, which ItemIndexAtIcons counts on: a
        // 32 pixel image gives a cell of 72.
        FCellWidth = FLargeImages->Width() + 40;
        FRowHeight = textHeight + FLargeImages->Height() + 28;
      } else {
        FCellWidth = Canvas->TextWidth(u"WWWWW") + 8;
        FRowHeight = textHeight + 8;
      }
      break;
    case vsSmallIcon:
      FCellWidth = (FThumbImages ? FThumbImages->Width() : 0) + 40;
      FRowHeight = textHeight + (FThumbImages ? FThumbImages->Height() : 0) + 28;
      break;
  }
}

// Measures only the items that Existing returns; the others are skipped, so the width can grow
// once more items are there.
void TKytListView::CalculateMaxItemWidth(TCanvas* Canvas) {
  Canvas->Font()->Assign(Font());
  int widest = 0;
  for (int i = 0; i < FItems->Count(); ++i)
    if (TKytListItem* item = FItems->Existing(i)) widest = std::max(widest, Canvas->TextWidth(item->Caption()));
  if (FSmallImages) widest += FSmallImages->Width() + 4;
  if (FCheckBoxes) widest += FCheckBoxSize + 4;
  widest += 8;
  // Only the list style is held between the limits. FMinListColWidth must not exceed
  // FMaxListColWidth, as std::clamp is undefined then.
  FListColWidth = FViewStyle == vsList ? std::clamp<int>(widest, FMinListColWidth, FMaxListColWidth) : widest;
}

int TKytListView::CalculateItemWidth(TCanvas* Canvas, long Index) {
  TKytListItem* item = FItems->Existing(Index);
  // An item that isn't there measures 0. ContentWidthOfItem calls GetItem first for this reason.
  if (!item) return 0;
  Canvas->Font()->Assign(Font());
  int width = Canvas->TextWidth(item->Caption()) + 8;
  if (FSmallImages && item->ImageIndex() != -1) width += FSmallImages->Width() + 4;
  if (FCheckBoxes) width += FCheckBoxSize + 4;
  return width;
}

int TKytListView::CalculateNonTextWidth(TCanvas*, long Index) {
  TKytListItem* item = FItems->Existing(Index);
  if (!item) return 0;
  int width = 0;
  if (FSmallImages && item->ImageIndex() != -1) width += FSmallImages->Width() + 4;
  if (FCheckBoxes) width += FCheckBoxSize + 4;
  // The last 4 is added only when something stands before the text: a 16 pixel image and a box of
  // 13 give 20 + 17 + 4 = 41.
  return width ? width + 4 : 0;
}

// The width an item's first column needs, read first when it never was.
int TKytListView::ContentWidthOfItem(long Index) {
  FItems->GetItem(Index);
  return CalculateItemWidth(MeasureCanvas(), Index);
}

// Layout.

void TKytListView::HideBar(TKytScrollBar* Bar, bool Vertical) {
  // Only the length goes to zero. The thickness must stay, because PlaceVertical and
  // PlaceHorizontal read it back from the bar.
  if (Vertical)
    Bar->SetHeight(0);
  else
    Bar->SetWidth(0);
  Bar->SetMax(0);
  Bar->SetVisible(false);
}

void TKytListView::PlaceVertical(int Top, int Height, int Max, int ThumbSize, int LargeChange, int SmallChange) {
  FVScroll->SetBounds(Width() - FVScroll->Width() - PlacementBorder(1, false), Top, FVScroll->Width(), Height);
  FVScroll->SetMax(Max);
  FVScroll->SetThumbSize(ThumbSize);
  FVScroll->SetLargeChange(LargeChange);
  FVScroll->SetSmallChange(SmallChange);
  // With ScrollsVisible off the bar stays hidden but still has its range, so its value can go on
  // moving the view.
  FVScroll->SetVisible(ScrollsVisible);
}

void TKytListView::PlaceHorizontal(int Left, int Width, int Max, int ThumbSize, int LargeChange) {
  FHScroll->SetBounds(Left, Height() - FHScroll->Height() - PlacementBorder(1, true), Width, FHScroll->Height());
  FHScroll->SetMax(Max);
  FHScroll->SetThumbSize(ThumbSize);
  FHScroll->SetLargeChange(LargeChange);
  FHScroll->SetVisible(ScrollsVisible);
}

void TKytListView::ReSize(bool Again) {
  // Row and cell sizes come first, as the minimum height and every layout below divide by or build
  // on them. The header band isn't measured here; its last value is used.
  CalculateItemsMetrics(MeasureCanvas());
  if (HandleAllocated()) {
    // Room for the header, one row and the horizontal bar, plus one pixel.
    const int minimum = FHScroll->Height() + FRowHeight + FHeaderBandHeight + 1;
    if (Height() < minimum || Width() < 40) SetBounds(Left(), Top(), std::max(Width(), 40), std::max(Height(), minimum));
    const bool round = FBorderStyle == sFlatRoundRect;
    // FHasRegion remembers that a region was set, so that leaving the round style removes it once
    // with nullptr. After the call the system owns the region, so it isn't deleted here.
    if (round || FHasRegion) SetWindowRgn(Handle(), round ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5) : nullptr, TRUE);
    FHasRegion = round;
  }
  switch (FViewStyle) {
    case vsIcon:
    case vsSmallIcon: ReSizeIcons(); break;
    case vsList: ReSizeList(); break;
    case vsReport: ReSizeReport(); break;
  }
  // Each bar takes room from the other, and the first pass worked with the old visibility. One
  // more pass settles this; false keeps it from recursing further.
  if (Again && (FVScroll->Visible() || FHScroll->Visible())) ReSize(false);
}

void TKytListView::ReSizeIcons() {
  HideBar(FHScroll, false);
  const int h = Height() - GetBorderHeight(0);
  const int w = Width() - IsVScrollVisible() - GetBorderWidth(0);
  // At least one item a line, since the row count below divides by this.
  FItemsPerLine = std::max(1, w / FCellWidth);
  const int count = FItems->Count();
  // Rounds up: 10 items at 4 a line make 3 rows, and no items make 0.
  const int rows = (count + FItemsPerLine - 1) / FItemsPerLine;
  int extraLines = 0;
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  // Only the captions of the last row can hang below the content when they wrap, so only they add
  // to the range, by two lines at most. The FCellWidth test guards the division.
  for (int i = std::max(0, (rows - 1) * FItemsPerLine); i < count && FCellWidth > 8; ++i)
    if (TKytListItem* item = FItems->Existing(i))
      extraLines = std::max(extraLines, std::min(2, canvas->TextWidth(item->Caption()) / (FCellWidth - 8)));
  const int range = rows * FRowHeight - h + extraLines * canvas->TextHeight(u"Wq");
  const int content = rows * FRowHeight;
  // Nothing to scroll, or no rows at all; the second test keeps the thumb size from dividing by
  // zero.
  if (range <= 0 || content == 0) {
    HideBar(FVScroll, true);
    return;
  }
  const bool flat = FBorderStyle != sRect3D && !Element();
  const int top = flat ? 0 : GetBorderHeight(-1);
  // A flat bar covers the whole side: with Height 200 and a border of 1 this is 200 - 1 - 0 + 1 =
  // 200, starting at 0.
  const int height = Height() - GetBorderHeight(-1) - PlacementBorder(1, true) + (flat ? 1 : 0);
  // The thumb size is the share on view in percent: 300 of 900 pixels gives 33.
  PlaceVertical(top, height, range, h * 100 / content, h, FRowHeight / 3);
}

void TKytListView::ReSizeList() {
  HideBar(FVScroll, true);
  const int rowsPerColumn = std::max(1, (Height() - GetBorderHeight(0) - IsHScrollVisible()) / FRowHeight);
  // In this style a line is a column, so FItemsPerLine holds the rows of one column.
  FItemsPerLine = rowsPerColumn;
  const int columns = (FItems->Count() + rowsPerColumn - 1) / rowsPerColumn;
  CalculateMaxItemWidth(MeasureCanvas());
  const int b = Width() - GetBorderWidth(0);
  // Columns are 10 apart with no gap after the last: three of 100 need 320. With no columns the
  // test stops here, before the division by columns.
  if (columns == 0 || b >= (FListColWidth + 10) * columns - 10) {
    HideBar(FHScroll, false);
    return;
  }
  const int visible = (b + 10) / (FListColWidth + 10);
  const bool flat = FBorderStyle != sRect3D && !Element();
  const int left = flat ? 0 : GetBorderWidth(-1);
  const int width = Width() - GetBorderWidth(-1) - PlacementBorder(1, false) + (flat ? 1 : 0);
  // This bar counts whole columns, not pixels: 3 columns with 2 on view give a Max of 1.
  PlaceHorizontal(left, width, columns - visible, visible * 100 / columns, visible);
}

void TKytListView::ReSizeReport() {
  const int content = FItems->Count() * FRowHeight + FHeaderBandHeight;
  const int w = Width() - IsVScrollVisible();
  int total = 0;
  for (int i = 0; i < FColumns->Count(); ++i) total += static_cast<int>(FColumns->GetItem(i)->Width());
  const bool flat = FBorderStyle != sRect3D && !Element();
  const int roomX = w - GetBorderWidth(0);
  // A bar with nothing to divide by (no room, no columns or rows) stays hidden.
  if (total > 0 && roomX < total) {
    const int left = flat ? 0 : GetBorderWidth(-1);
    const int width = w - GetBorderWidth(-1) - PlacementBorder(1, false) + (flat ? 1 : 0);
    // Max is the part of the columns that doesn't fit: with a Width of 300, borders of 2 in all
    // and columns of 500, it is 500 + 2 - 300 = 202.
    PlaceHorizontal(left, width, total + GetBorderWidth(0) - w, roomX * 100 / total, roomX / 2);
  } else {
    HideBar(FHScroll, false);
  }
  // The horizontal bar has to be settled before this line, because its height reduces the room for
  // the rows.
  const int hh = Height() - IsHScrollVisible();
  const int roomY = hh - GetBorderHeight(0);
  if (content > 0 && roomY < content) {
    int top = GetBorderHeight(-1), height = hh - GetBorderHeight(-1) - PlacementBorder(1, true);
    // A skinned view starts the bar below the header; the other styles let it run beside the
    // header as well.
    if (Element()) {
      top += FHeaderBandHeight;
      height -= FHeaderBandHeight;
    } else if (flat) {
      top = 0;
      height += 1;
    }
    // A page is cut to whole rows: Height 210, a header of 20 and rows of 18 give 10 rows, so 180.
    PlaceVertical(top, height, content + GetBorderHeight(0) - hh, roomY * 100 / content,
                  ((Height() - FHeaderBandHeight) / FRowHeight) * FRowHeight, FRowHeight);
  } else {
    HideBar(FVScroll, true);
  }
}

// Needs bars that the layout has already placed, as it takes over their Top and Left. When both
// show, each is shortened by the other's thickness, so they don't overlap in the corner.
void TKytListView::FitScrolls() {
  const bool v = FVScroll->Visible(), h = FHScroll->Visible();
  if (!v && !h) return;
  const int right = PlacementBorder(1, false), bottom = PlacementBorder(1, true);
  const int top = FVScroll->Top(), left = FHScroll->Left();
  const int vLength = Height() - top - bottom, hLength = Width() - left - right;
  if (v) {
    FVScroll->SetBounds(Width() - FVScroll->Width() - right, top, FVScroll->Width(), vLength - (h ? FHScroll->Height() : 0));
    FVScroll->SetGradient(FGradient);
  }
  if (h) {
    FHScroll->SetBounds(left, Height() - FHScroll->Height() - bottom, hLength - (v ? FVScroll->Width() : 0),
                        FHScroll->Height());
    FHScroll->SetGradient(FGradient);
  }
}

bool TKytListView::IsEditing() const { return FEdit->Visible() || FMemo->Visible(); }

void TKytListView::ScrollChange(TObject* Sender) {
  // An editor would stay where it is while its item moves away under it.
  if (IsEditing()) HideEditors();
  FHotItem = -1;
  // The icon views move their old picture; every other change rebuilds it.
  if (Sender == FVScroll && (FViewStyle == vsIcon || FViewStyle == vsSmallIcon) && HandleAllocated() && !FSortPending &&
      FVScroll->Value() != FPaintedVertical) {
    ScrollPaint();
  } else {
    FRepaintAfterPress = true;
    InheritedInvalidate();
  }
  if (OnScroll) OnScroll(this);
}

// Hit testing.

int TKytListView::PartAt(long Index, int X) {
  // Answers 0 for the check box, 1 for the image, 2 for the caption and -1 to the right of them. X
  // counts from the item's left edge: with a box of 13 and an image of 16, the box ends at 17 and
  // the image at 37.
  TKytListItem* item = FItems->GetItem(Index);
  if (X >= ContentWidthOfItem(Index) + 2) return -1;
  const int checkOffset = FCheckBoxes ? FCheckBoxSize + 4 : 0;
  if (FCheckBoxes && X < checkOffset) return 0;
  if (FSmallImages && item->ImageIndex() != -1 && X < FSmallImages->Width() + checkOffset + 4) return 1;
  return 2;
}

int TKytListView::GetItemIndexAt(int X, int Y) {
  // The helpers work without the border, so it is taken off once here. FHitPart is reset so that
  // no part from an earlier call is left.
  X -= GetBorderWidth(-1);
  Y -= GetBorderHeight(-1);
  FHitPart = -1;
  switch (FViewStyle) {
    case vsReport: return ItemIndexAtReport(X, Y);
    case vsList: return ItemIndexAtList(X, Y);
    default: return ItemIndexAtIcons(X, Y);
  }
}

TKytListItem* TKytListView::GetItemAt(int X, int Y) {
  const int index = GetItemIndexAt(X, Y);
  return index < 0 ? nullptr : FItems->GetItem(index);
}

int TKytListView::ItemIndexAtReport(int X, int Y) {
  // The row and column are recorded even when the result is -1, as for a cell outside the first
  // column without FRowSelect.
  FHitRow = FHitColumn = -1;
  const int x = X + FHScroll->Value(), y = Y + FVScroll->Value();
  int total = 0;
  for (int i = 0; i < FColumns->Count(); ++i) total += static_cast<int>(FColumns->GetItem(i)->Width());
  if (x < 0 || x > total || FColumns->Count() == 0 || y < FHeaderBandHeight) return -1;
  const int first = FVScroll->Value() / FRowHeight;
  // An exclusive end; the extra row is the one that may be partly visible at the bottom.
  const int last = std::min(first + (Height() - FHeaderBandHeight) / FRowHeight + 1, FItems->Count());
  const int row = (y - FHeaderBandHeight) / FRowHeight;
  if (row < first || row >= last) return -1;
  int right = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    right += static_cast<int>(FColumns->GetItem(i)->Width());
    // The column is the first whose right edge lies beyond x. At x equal to the total there is
    // none, and FHitColumn stays -1.
    if (right > x) {
      FHitColumn = i;
      break;
    }
  }
  FHitRow = row;
  const int firstWidth = static_cast<int>(FColumns->GetItem(0)->Width());
  FHitPart = PartAt(row, x);
  if (FHitPart == -1) {
    // Empty space beside the content hits the row only with FRowSelect, and with FMultiSelect not
    // within the first column. What remains is part 3.
    if (!FRowSelect || (FMultiSelect && x < firstWidth)) return -1;
    FHitPart = 3;
  }
  return FRowSelect || x < firstWidth ? row : -1;
}

int TKytListView::ItemIndexAtList(int X, int Y) {
  if (X < 0 || Y < 0) return -1;
  const int pitch = FListColWidth + 10;
  const int columns = (Width() - GetBorderWidth(0) + 10) / pitch;
  const int k = X / pitch, l = Y / FRowHeight;
  // k may equal columns, because one more column can be partly visible at the right.
  if (k > columns || l >= FItemsPerLine) return -1;
  // The bar's value is the first column shown: value 2, k 1, 10 rows a column and l 4 give item
  // 34.
  const int index = (FHScroll->Value() + k) * FItemsPerLine + l;
  if (index >= FItems->Count()) return -1;
  const int x = X - k * pitch;
  // Misses the gap between columns and the space after a short caption.
  if (x >= std::min(ContentWidthOfItem(index), FListColWidth)) return -1;
  FHitPart = PartAt(index, x);
  return index;
}

// Breaks between characters, not words, and stops at 3 lines. A width too small for a single W
// counts as one line.
int TKytListView::CaptionLineCount(const String& Caption, int Width) {
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  if (canvas->TextWidth(Caption) <= Width || Width < canvas->TextWidth(u"W")) return 1;
  int lines = 0;
  size_t start = 0;
  while (start < Caption.size() && lines < 3) {
    // Starting at one character makes each round advance, even when that character is wider than
    // Width.
    size_t length = 1;
    while (start + length < Caption.size() && canvas->TextWidth(Caption.substr(start, length + 1)) <= Width) ++length;
    start += length;
    ++lines;
  }
  return lines;
}

int TKytListView::ItemIndexAtIcons(int X, int Y) {
  TCustomImageList* images = FViewStyle == vsSmallIcon ? FThumbImages : FLargeImages;
  const int imageWidth = images ? images->Width() : 0, imageHeight = images ? images->Height() : 0;
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  const int y = Y + FVScroll->Value();
  if (X < 0 || y < 0) return -1;
  const int first = FVScroll->Value() / FRowHeight;
  const int last = (Height() + FVScroll->Value() - GetBorderHeight(0)) / FRowHeight;
  const int m = y / FRowHeight, n = X / FCellWidth;
  if (m < first || m > last || n >= FItemsPerLine) return -1;
  const int index = m * FItemsPerLine + n;
  if (index >= FItems->Count()) return -1;
  const int rowTop = m * FRowHeight, cellLeft = n * FCellWidth;
  // The image box starts 4 below the row's top and 20 inside the cell, in content coordinates for
  // y.
  if (y >= rowTop + 4 && y < rowTop + imageHeight + 4 && X >= cellLeft + 20 && X < cellLeft + imageWidth + 20) {
    FHitPart = 1;
    return index;
  }
  TKytListItem* item = FItems->GetItem(index);
  const int c = std::min(canvas->TextWidth(item->Caption()), FCellWidth - 8);
  // The caption is centred: 30 pixels in a cell of 72 cover 21 up to, but not including, 51.
  const bool inCaptionBand = X >= cellLeft + (FCellWidth - c) / 2 && X < cellLeft + (FCellWidth + c) / 2;
  const int captionTop = rowTop + imageHeight + 8, lineHeight = canvas->TextHeight(u"Wq");
  int lines = 1;
  // Wrapped lines count only for the focused item or with ForceFullCaption; other captions are hit
  // on their first line alone.
  if (ForceFullCaption || index == FItemIndex) lines = CaptionLineCount(item->Caption(), FCellWidth - 8);
  if (inCaptionBand && y >= captionTop && y < captionTop + lines * lineHeight) {
    FHitPart = 2;
    return index;
  }
  return -1;
}

// Item rectangles and scrolling into view.

TRect TKytListView::GetItemRect(long Index) {
  const TRect none(-1, -1, -1, -1);
  if (Index < 0 || Index >= FItems->Count()) return none;
  const int l = GetBorderWidth(-1), t = GetBorderHeight(-1);
  switch (FViewStyle) {
    case vsReport: {
      const int left = l - FHScroll->Value();
      const int top = t + FHeaderBandHeight - FVScroll->Value() + static_cast<int>(Index) * FRowHeight;
      return TRect(left, top, Width() + FHScroll->Max() - left, top + FRowHeight);
    }
    case vsList: {
      const int left = l + (FListColWidth + 10) * (static_cast<int>(Index) / FItemsPerLine - FHScroll->Value());
      const int top = t + (static_cast<int>(Index) % FItemsPerLine) * FRowHeight;
      return TRect(left, top, left + FListColWidth, top + FRowHeight);
    }
    default: {
      // FItemsPerLine divides below, so without a layout that has set it there is no rectangle to
      // give.
      if (FItemsPerLine < 1) return none;
      const int left = l + (static_cast<int>(Index) % FItemsPerLine) * FCellWidth;
      const int top = t - FVScroll->Value() + (static_cast<int>(Index) / FItemsPerLine) * FRowHeight;
      return TRect(left, top, left + FCellWidth, top + FRowHeight);
    }
  }
}

// True only for an item that is wholly in view. The report tests just the vertical edges, as its
// rows may run wider than the view. An index out of range yields the -1 rectangle and so false.
bool TKytListView::IsItemVisible(long Index) {
  const TRect r = GetItemRect(Index);
  const int l = GetBorderWidth(-1), t = GetBorderHeight(-1), right = GetBorderWidth(1), bottom = GetBorderHeight(1);
  if (FViewStyle == vsReport)
    return r.Top >= t + FHeaderBandHeight && r.Bottom <= Height() - bottom - IsHScrollVisible();
  return r.Left >= l && r.Top >= t && r.Right <= Width() - right - IsVScrollVisible() &&
         r.Bottom <= Height() - bottom - IsHScrollVisible();
}

void TKytListView::MakeVisible(long Index) {
  const int count = FItems->Count();
  if (count == 0) return;
  TKytScrollBar* bar = FViewStyle == vsList ? static_cast<TKytScrollBar*>(FHScroll) : FVScroll;
  // An index out of range isn't ignored: below zero goes to the start, past the end to the bar's
  // Max.
  if (Index < 0) {
    bar->SetValue(0);
    return;
  }
  if (Index >= count) {
    bar->SetValue(bar->Max());
    return;
  }
  const int index = static_cast<int>(Index);
  switch (FViewStyle) {
    case vsIcon:
    case vsSmallIcon: {
      if (!FVScroll->Visible()) return;
      // Counted again from the present width, because the row of the item depends on it.
      FItemsPerLine = std::max(1, (Width() - IsVScrollVisible() - GetBorderWidth(0)) / FCellWidth);
      const int r = index / FItemsPerLine;
      const int firstRow = FVScroll->Value() / FRowHeight;
      const int lastRow = (Height() + FVScroll->Value() - GetBorderHeight(0)) / FRowHeight;
      // The first and last rows may be cut off, so an item in either of them is still scrolled.
      if (r > firstRow && r < lastRow) return;
      FVScroll->SetValue(r > firstRow ? (r + 1) * FRowHeight + GetBorderHeight(0) - Height() : r * FRowHeight);
      break;
    }
    case vsList: {
      if (!FHScroll->Visible()) return;
      const int columns = std::max(1, (Width() - GetBorderWidth(0) + 10) / (FListColWidth + 10));
      const int firstItem = FHScroll->Value() * FItemsPerLine;
      if (index >= firstItem && index < firstItem + columns * FItemsPerLine) return;
      // Makes the item's column the first one shown, whichever side it came from.
      FHScroll->SetValue(index / FItemsPerLine);
      break;
    }
    case vsReport: {
      if (!FVScroll->Visible()) return;
      int first = FVScroll->Value() / FRowHeight;
      if (FVScroll->Value() % FRowHeight) ++first;
      const int last = std::max(0, first + (Height() - FHeaderBandHeight - IsHScrollVisible()) / FRowHeight - 1);
      // Rows brought into view get a third of the height as context: row 10 with rows of 20 and
      // Height 300 goes to 200 - 100 = 100.
      if (index < first)
        FVScroll->SetValue(index * FRowHeight - Height() / 3);
      else if (index > last)
        FVScroll->SetValue(FHeaderBandHeight + IsHScrollVisible() + Height() / 3 + (index + 1) * FRowHeight - Height());
      break;
    }
  }
}

void TKytListView::FitColumn(TKytListColumn* Column) {
  if (!Column) return;
  const int n = Column->Index();
  const int first = FVScroll->Value() / FRowHeight;
  // Only the rows on view and a little beyond are measured, so the width depends on the scroll
  // position and long lists stay quick.
  const int last = std::min(first + (Height() - FHeaderBandHeight) / FRowHeight + 2, FItems->Count());
  TCanvas* canvas = MeasureCanvas();
  int widest = 0;
  for (int i = first; i < last; ++i) {
    TKytListItem* item = FItems->GetItem(i);
    canvas->Font()->Assign(Font());
    if (n == 0)
      widest = std::max(widest, CalculateItemWidth(canvas, i));
    else if (item->SubItems()->Count() >= n)
      widest = std::max(widest, canvas->TextWidth(item->SubItems()->Strings(n - 1)) + 8);
  }
  int minimum = n == 0 && FCheckBoxes ? FCheckBoxSize + 22 : 18;
  if (FSmallImages) minimum += FSmallImages->Width() + 4;
  // When the content isn't wider than the minimum, the column gets one pixel more than it: 18 plus
  // a 16 pixel image and its 4 make 38, so 39.
  Column->SetWidth(static_cast<TWidth>(widest > minimum ? widest : minimum + 1));
}

// The rubber band.

std::vector<int> TKytListView::BandItems(TPoint A, TPoint B) {
  std::vector<int> inside;
  // A and B may be any two opposite corners. They must be in scrolled content coordinates, because
  // the item boxes below are built without subtracting the bars' values; only items in the range
  // on view are tested.
  const TRect band(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
  // A band of 3 pixels or less both ways takes in nothing, so a slight slip of the mouse selects
  // no items.
  if (band.Width() <= 3 && band.Height() <= 3) return inside;
  auto overlaps = [&band](int Left, int Top, int Right, int Bottom) {
    return band.Left < Right && band.Right > Left && band.Top < Bottom && band.Bottom > Top;
  };
  const int l = GetBorderWidth(-1), t = GetBorderHeight(-1), count = FItems->Count();
  switch (FViewStyle) {
    case vsIcon:
    case vsSmallIcon: {
      // Shortens each cell at the bottom, so that a band in the space between two rows doesn't
      // catch the upper one.
      const int margin = FViewStyle == vsSmallIcon || FLargeImages ? 24 : 4;
      const int first = FVScroll->Value() / FRowHeight;
      const int last = (Height() + FVScroll->Value() - GetBorderHeight(0)) / FRowHeight;
      for (int i = first; i <= last; ++i)
        for (int j = 0; j < FItemsPerLine && i * FItemsPerLine + j < count; ++j)
          if (overlaps(l + j * FCellWidth, t + i * FRowHeight, l + (j + 1) * FCellWidth, t + (i + 1) * FRowHeight - margin))
            inside.push_back(i * FItemsPerLine + j);
      break;
    }
    case vsList: {
      const int pitch = FListColWidth + 10;
      const int columns = (Width() - GetBorderWidth(0) + 10) / pitch;
      for (int k = 0; k <= columns; ++k) {
        const int column = FHScroll->Value() + k, left = l + column * pitch;
        for (int r = 0; r < FItemsPerLine && column * FItemsPerLine + r < count; ++r)
          if (overlaps(left, t + r * FRowHeight, left + FListColWidth, t + (r + 1) * FRowHeight))
            inside.push_back(column * FItemsPerLine + r);
      }
      break;
    }
    case vsReport: {
      const int first = FVScroll->Value() / FRowHeight;
      const int last = std::min(first + (Height() - FHeaderBandHeight) / FRowHeight + 2, count - 1);
      // Without FRowSelect the band must reach the first column to catch a row; with it, any
      // column will do.
      const int limit = FRowSelect || FColumns->Count() == 0 ? FTotalColumnWidth + 1
                                                             : static_cast<int>(FColumns->GetItem(0)->Width()) + 1;
      for (int r = first; r <= last; ++r) {
        const int top = t + FHeaderBandHeight + r * FRowHeight;
        if (band.Left < l + limit && band.Top < top + FRowHeight && band.Bottom > top) inside.push_back(r);
      }
      break;
    }
  }
  return inside;
}

std::vector<int> TKytListView::UpdateBand(TPoint A, TPoint B) {
  const std::vector<int> inside = BandItems(A, B);
  std::vector<int> changed;
  // Gives the items that entered or left the band: 2, 3, 4 before and 3, 4, 5 now yield 2 and 5.
  // Both lists must be ascending, which BandItems ensures by the order of its loops.
  std::set_symmetric_difference(FBandItems.begin(), FBandItems.end(), inside.begin(), inside.end(),
                                std::back_inserter(changed));
  // Stored only after the comparison, as the next call needs it as the old state.
  FBandItems = inside;
  return changed;
}
