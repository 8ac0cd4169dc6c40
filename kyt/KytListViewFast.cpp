// The list view's repaints that skip a full rebuild: a vertical scroll of the icon views moves
// the old picture and draws the uncovered rows, a resize shows the old picture with the new
// strips at once, and a dragged column divider redraws one column and moves the rest.

#include <algorithm>
#include <cstdlib>

#include "kyt/Kytdrawing.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

namespace {

// FillSolidRect is given no colour, so the fill colour goes into the canvas's background colour
// first.
void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

}  // namespace

// Shifts the back buffer by the distance from FPaintedVertical, the scroll value it was drawn for,
// and redraws the rows at the uncovered edge. FPaintedVertical must follow on each way out, or the
// next shift is wrong.
void TKytListView::ScrollPaint() {
  const int value = FVScroll->Value();
  if (FBackBuffer->Empty()) {
    FPaintedVertical = value;
    return;
  }
  const int h = Height() - GetBorderHeight(0);
  int first = value / FRowHeight, last = (value + h) / FRowHeight;
  const int d = std::abs(value - FPaintedVertical), n = d / FRowHeight + 1;
  // With rows of 80 and h 400, a scroll from 100 to 130 gives rows 1 to 6, d 30 and n 1, so the
  // picture is moved; a jump of 400 gives n 6, more than last - first, and asks for a full repaint
  // instead.
  if (last - first < n) {
    FPaintedVertical = value;
    FRepaintAfterPress = true;
    InheritedInvalidate();
    return;
  }
  const int w = FBackBuffer->Width(), bh = FBackBuffer->Height();
  auto copy = std::make_unique<TBitmap>();
  copy->SetSize(w, bh);
  TCanvas* canvas = copy->Canvas();
  const TColor back = BackNow();
  if (value > FPaintedVertical) {
    canvas->CopyRect(Rect(0, 0, w, bh - d), FBackBuffer->Canvas(), Rect(0, d, w, bh));
    Fill(canvas, back, 0, bh - d, w, bh);
    // This redraws n + 1 rows, 5 and 6 in the example above, because the uncovered strip can start
    // inside a row that the old picture holds in part.
    first = last - n;
  } else {
    canvas->CopyRect(Rect(0, d, w, bh), FBackBuffer->Canvas(), Rect(0, 0, w, bh - d));
    Fill(canvas, back, 0, 0, w, d);
    last = first + n;
  }
  canvas->Pen()->SetColor(PenNow());
  const int count = FItems->Count();
  auto redraw = [&](int Index) {
    const int x = Index % FItemsPerLine * FCellWidth, y = Index / FItemsPerLine * FRowHeight - value;
    Fill(canvas, back, x, y, x + FCellWidth, y + FRowHeight);
    canvas->Brush()->SetStyle(bsClear);
    DrawIconItem(canvas, x, y, Index);
  };
  for (int r = std::max(first, 0); r <= last; ++r)
    for (int c = 0; c < FItemsPerLine && r * FItemsPerLine + c < count; ++c) redraw(r * FItemsPerLine + c);
  // The item at FItemIndex is drawn last because its caption can take several lines, which the
  // fill for the row below would cover.
  if (FItemIndex >= 0 && FItemIndex < count) {
    const int r = static_cast<int>(FItemIndex) / FItemsPerLine;
    if (r >= value / FRowHeight && r <= last) redraw(FItemIndex);
  }
  canvas->Brush()->SetStyle(bsSolid);
  FBackBuffer = std::move(copy);
  // The band goes on a copy, so the back buffer stays free of it and the next scroll does not move
  // an old band along.
  TBitmap shown;
  shown.Assign(FBackBuffer.get());
  const int ox = GetBorderWidth(-1), oy = GetBorderHeight(-1);
  FBandDrawn = {-1, -1};
  if (FBandActive) {
    DrawBand(shown.Canvas(), FLastMouse, {-ox, -oy});
    FBandDrawn = FLastMouse;
  }
  Canvas()->Draw(ox, oy, &shown);
  DrawBorder(Canvas());
  FPaintedVertical = value;
}

// Only what the old picture holds is copied; the strips it lacks get the background.
void TKytListView::ResizingPaint() {
  if (FBackBuffer->Empty() || Themed()) return;
  TCanvas* window = Canvas();
  const TColor back = BackNow();
  int bw = GetBorderWidth(0), bh = GetBorderHeight(0);
  if (!Element()) {
    if (bw) --bw;
    if (bh) --bh;
  }
  const int vh = Height() - bh - IsHScrollVisible(), vw = Width() - bw - IsVScrollVisible();
  const int ox = GetBorderWidth(-1), oy = GetBorderHeight(-1);
  const int bufferWidth = FBackBuffer->Width(), bufferHeight = FBackBuffer->Height();
  const bool report = FViewStyle == vsReport;
  // In the report view the strip starts under the header band, which is carried on to the new
  // right edge in its own colours below.
  if (vw >= bufferWidth) {
    Fill(window, back, bufferWidth + ox, (report ? FHeaderBandHeight : 0) + oy, vw + ox, vh + oy);
    if (report && FHeaderBandHeight > 0) {
      const int left = bufferWidth + ox, right = vw + ox, top = oy, bottom = oy + FHeaderBandHeight;
      const TColor start = Active() ? FColorHeaderActive : FColorHeader;
      const TColor end = Active() ? FColorHeaderActiveEnd : FColorHeaderEnd;
      if (FGradient)
        DrawGradient(window, start, end, left, top, right, FHeaderBandHeight, 0);
      else
        Fill(window, start, left, top, right, bottom);
      if (FBorderStyle != sRect3D) {
        Fill(window, PenNow(), left, bottom - 1, right, bottom);
      } else {
        Fill(window, clBtnHighlight, left, top, right, top + 1);
        Fill(window, clBtnShadow, left, bottom - 1, right, bottom);
      }
    }
  }
  if (vh >= bufferHeight) Fill(window, back, ox, bufferHeight + oy, vw + ox, vh + oy);
  // The smaller of view and buffer counts in each direction: a view 500 wide with a buffer of 420
  // copies 420, and the strip from 420 to 500 was filled above.
  const int cw = std::min(vw, bufferWidth), ch = std::min(vh, bufferHeight);
  if (cw > 0 && ch > 0) window->CopyRect(Rect(ox, oy, cw + ox, ch + oy), FBackBuffer->Canvas(), Rect(0, 0, cw, ch));
  DrawBorder(window);
}

// Builds the new picture from three parts: the resized column drawn afresh, the old picture to its
// left, and the old picture to its right moved by the change in width. What this leaves open on
// the right is drawn after.
void TKytListView::ResColPaint() {
  if (FBackBuffer->Empty() || FResizingColumn < 0 || FResizingColumn >= FColumns->Count()) return;
  int bw = GetBorderWidth(0), bh = GetBorderHeight(0);
  if (!Element()) {
    if (bw) --bw;
    if (bh) --bh;
  }
  const int height = Height() - bh - (FHScroll->Visible() ? FHScroll->Height() : 1);
  const int width = Width() - bw - (FVScroll->Visible() ? FVScroll->Width() : 1);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(std::max(width, 0), std::max(height, 0));
  TCanvas* canvas = bitmap->Canvas();
  Fill(canvas, BackNow(), 0, 0, width, height);
  const int hv = FHScroll->Value();
  int x0 = 0;
  for (int i = 0; i < FResizingColumn; ++i) x0 += static_cast<int>(FColumns->GetItem(i)->Width());
  // Drawn before the copies, which then cover whatever it put beyond the column's edges.
  DrawColumn(canvas, FResizingColumn);
  TCanvas* old = FBackBuffer->Canvas();
  if (x0 - hv > 0) canvas->CopyRect(Rect(0, 0, x0 - hv, height), old, Rect(0, 0, x0 - hv, height));
  const int newWidth = static_cast<int>(FColumns->GetItem(FResizingColumn)->Width());
  // With x0 200, scroll 50, old width 100 and new width 130, the right edge moves from 250 to 280;
  // a buffer 600 wide then has its pixels from 250 to 600 copied to 280 and on, up to copiedEnd
  // 630.
  const int oldRight = x0 + FWidthAtPress - hv, newRight = x0 + newWidth - hv;
  const int bufferWidth = FBackBuffer->Width();
  if (bufferWidth > oldRight)
    canvas->CopyRect(Rect(newRight, 0, newRight + bufferWidth - oldRight, height), old, Rect(oldRight, 0, bufferWidth, height));
  // The next step of the drag starts from this picture, so its width becomes the old one.
  FWidthAtPress = newWidth;
  const int copiedEnd = newRight + std::max(bufferWidth - oldRight, 0);
  int right = newRight;
  // The first column that ends past the copied part was cut off in the old picture and is drawn
  // again in full; without such a column, right ends up at the last column's edge.
  for (int c = FResizingColumn + 1; c < FColumns->Count(); ++c) {
    right += static_cast<int>(FColumns->GetItem(c)->Width());
    if (copiedEnd < right) {
      DrawColumn(canvas, c);
      break;
    }
  }
  if (right < copiedEnd + bw) {
    const TColor start = Active() ? FColorHeaderActive : FColorHeader;
    const TColor end = Active() ? FColorHeaderActiveEnd : FColorHeaderEnd;
    const TColor line = PenNow();
    const int hb = FHeaderBandHeight;
    if (hb > 0) {
      if (FGradient)
        DrawGradient(canvas, start, end, right, 0, bufferWidth, hb, 0);
      else
        Fill(canvas, start, right, 0, bufferWidth, hb);
      if (FBorderStyle != sRect3D) {
        canvas->Pen()->SetColor(line);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(right - 1, -1, bufferWidth, hb);
        canvas->Brush()->SetStyle(bsSolid);
      } else {
        Fill(canvas, clBtnHighlight, right, 0, bufferWidth, 1);
        Fill(canvas, clBtnHighlight, right, 0, right + 1, hb);
        Fill(canvas, clBtnShadow, right, hb - 1, bufferWidth, hb);
      }
    }
    const int vv = FVScroll->Value(), first = vv / FRowHeight;
    if (FGridLines) {
      // Two rows more than fit, for those cut off at the top and bottom.
      const int last = std::min(first + (Height() - hb) / FRowHeight + 2, FItems->Count());
      for (int r = first; r < last; ++r) {
        const int top = r * FRowHeight + hb - vv;
        Fill(canvas, line, right, top + FRowHeight - 1, bufferWidth, top + FRowHeight);
      }
    }
    // With Height 300, border 4, header 20, rows of 20 and first 5, n is 17, so rows 17 and 18 are
    // drawn again across the columns.
    const int n = std::max(std::min((Height() - GetBorderHeight(0) - hb) / FRowHeight + first - 1, FItems->Count() - 1), 0);
    DrawRow(canvas, n);
    DrawRow(canvas, n + 1);
  }
  // The swap waits until here because old and DrawColumn read the previous buffer.
  FBackBuffer = std::move(bitmap);
  Canvas()->Draw(GetBorderWidth(-1), GetBorderHeight(-1), FBackBuffer.get());
  DrawBorder(Canvas());
}

void TKytListView::DrawColumn(TCanvas* Canvas, int Column) {
  const int hv = FHScroll->Value(), vv = FVScroll->Value(), hb = FHeaderBandHeight;
  int x = -hv;
  for (int i = 0; i < Column; ++i) x += static_cast<int>(FColumns->GetItem(i)->Width());
  const int w = static_cast<int>(FColumns->GetItem(Column)->Width());
  const TColor line = PenNow(), back = BackNow();
  const TColor start = Active() ? FColorHeaderActive : FColorHeader;
  const TColor finish = Active() ? FColorHeaderActiveEnd : FColorHeaderEnd;
  const int blankHeight = Height() - GetBorderHeight(0) - hb;
  if (Column == 0) {
    // The start of column 0, with images and check boxes, does not depend on the column's width
    // and is copied from the old picture.
    const int strip = (FSmallImages ? FSmallImages->Width() + 4 : 0) + (FCheckBoxes ? FCheckBoxSize + 4 : 0);
    Canvas->CopyRect(Rect(x, 0, x + strip, hb + blankHeight), FBackBuffer->Canvas(), Rect(x, 0, x + strip, hb + blankHeight));
    Fill(Canvas, back, x + strip, hb, x + w, hb + blankHeight);
  } else {
    Fill(Canvas, back, x, hb, x + w - 2, hb + blankHeight);
  }
  Canvas->Pen()->SetColor(line);
  Canvas->Brush()->SetStyle(bsClear);
  const int first = vv / FRowHeight;
  const int end = std::min(first + (Height() - hb) / FRowHeight + 2, FItems->Count());
  const bool last = Column == FColumns->Count() - 1;
  for (int i = first; i < end; ++i) {
    TKytListItem* item = FItems->GetItem(i);
    const int t = i * FRowHeight + hb - vv;
    if (OnDrawItem) OnDrawItem(this, item, Canvas, Rect(x, t, x + w, t + FRowHeight));
    UseItemFont(Canvas, i);
    const bool band = InBand(i);
    const int nonText = Column == 0 ? CalculateNonTextWidth(Canvas, i) : 0;
    // Row selection is filled cell by cell: in column 0 it starts where the text does, in other
    // columns nonText is 0, so the pieces join into one bar.
    if (FRowSelect && (!FHideSelection || FFocusedFlag) && ShownSelected(item, band)) {
      Fill(Canvas, GetHighlightColor(), x + nonText, t, x + w, t + FRowHeight);
      Canvas->Brush()->SetStyle(bsClear);
    }
    if (Column >= 1 && !FRowSelect) Canvas->Font()->Assign(Font());
    bool defaultDraw = true;
    // Column c needs c sub-items; a shorter item leaves its cell blank.
    if (Column == 0 || item->SubItems()->Count() >= Column) {
      TRect cell = Rect(x, t, x + w, t + FRowHeight);
      // A handler that clears defaultDraw takes over the cell, and the focus line below is then
      // left out as well.
      if (FOwnerDraw) {
        if (Column == 0 && OnCustomDrawItem) OnCustomDrawItem(this, i, cell, Canvas, defaultDraw);
        if (Column > 0 && OnCustomDrawSubItem) OnCustomDrawSubItem(this, i, Column, cell, Canvas, defaultDraw);
      }
      if (defaultDraw) DrawElement(Canvas, x, t, 0, FRowHeight, i, Column, band);
    }
    if (FGridLines) {
      Fill(Canvas, line, x, t + FRowHeight - 1, x + w, t + FRowHeight);
      Fill(Canvas, line, x + w - 1, t, x + w, t + FRowHeight);
    }
    // The first and last columns add the left and right sides, so the pieces form one frame around
    // the row. With grid lines the bottom moves up a pixel: for t 100 and rows of 20 it is 118, as
    // the grid line holds 119.
    if (defaultDraw && item->Focused() && FRowSelect) {
      const int f = std::max(nonText, 1);
      const int bottom = t + FRowHeight - (FGridLines ? 2 : 1);
      DrawFocusLine(Canvas, x + f - 1, t, x + w - 1, t);
      DrawFocusLine(Canvas, x + f - 1, bottom, x + w - 1, bottom);
      if (Column == 0) DrawFocusLine(Canvas, x + f - 1, t + 2, x + f - 1, t + FRowHeight - 2);
      if (last) DrawFocusLine(Canvas, x + w - 1, t + 2, x + w - 1, t + FRowHeight - 2);
    }
  }
  // The header comes after the rows, so it covers the part of a row scrolled up under it.
  if (hb <= 0) return;
  Canvas->Font()->Assign(FHeaderFont);
  if (FGradient) {
    DrawGradient(Canvas, start, finish, x, 0, x + w - 1, hb, 0);
  } else {
    Fill(Canvas, start, x, 0, x + w - 1, hb);
  }
  Canvas->Brush()->SetStyle(bsClear);
  if (FBorderStyle != sRect3D) {
    Canvas->Pen()->SetColor(line);
    Canvas->Rectangle(x - 1, -1, x + w, hb);
  } else {
    Fill(Canvas, clBtnHighlight, x, 0, x + w, 1);
    Fill(Canvas, clBtnHighlight, x, 0, x + 1, hb);
    Fill(Canvas, clBtnShadow, x + 1, hb - 1, x + w, hb);
    Fill(Canvas, clBtnShadow, x + w - 1, 0, x + w, hb);
  }
  DrawHeaderElement(Canvas, x, 0, 0, hb, Column);
  Canvas->Brush()->SetStyle(bsSolid);
}

// Rows outside the list are ignored, which lets ResColPaint pass n + 1 without a check.
void TKytListView::DrawRow(TCanvas* Canvas, int Row) {
  if (Row < 0 || Row >= FItems->Count()) return;
  const int t = Row * FRowHeight + FHeaderBandHeight - FVScroll->Value();
  const int x = -FHScroll->Value();
  Fill(Canvas, BackNow(), x, t, x + Width(), t + FRowHeight);
  Canvas->Pen()->SetColor(PenNow());
  Canvas->Brush()->SetStyle(bsClear);
  DrawReportRow(Canvas, x, t, Row, true);
  Canvas->Brush()->SetStyle(bsSolid);
}
