// The list view's items in the back buffer: the full and the partial pass, the cells of the list
// and report views, the icons and thumbnails, the check box, and the caption shortening.

#include <algorithm>

#include "kyt/Kytdrawing.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

namespace {

void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

}  // namespace

// --- Caption shortening -------------------------------------------------------------------------

String FitToWidth(TCanvas* Canvas, const String& Text, int Width) {
  // Text that fits exactly is returned whole, while text shortened with dots must stay below
  // Width.
  if (Text.empty() || Canvas->TextWidth(Text) <= Width) return Text;
  // The longest part that with "..." stays narrower than Width; widths grow with the length.
  size_t lo = 0, hi = Text.size() - 1;
  // Rounding mid up keeps the search moving: with lo = 4 and hi = 5 it tries 5, while rounding
  // down would try 4 again and never end. Starting hi at size - 1 drops at least one character.
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (Canvas->TextWidth(Text.substr(0, mid) + u"...") < Width)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo > 0) return Text.substr(0, lo) + u"...";
  const String first = Text.substr(0, 1);
  // Not even one character fits with three dots, so fewer are tried. The first character is
  // returned at any width, even a negative one, so non-empty text never comes back empty.
  for (const String& tail : {String(u".."), String(u".")})
    if (Canvas->TextWidth(first + tail) < Width) return first + tail;
  return first;
}

// Breaks off at most two lines and shortens what is left into a last one, so the result has up to
// three. Empty text gives no lines unless Width is negative.
std::vector<String> FitToWidthLines(TCanvas* Canvas, const String& Text, int Width) {
  std::vector<String> lines;
  String rest = Text;
  while (lines.size() < 2 && Canvas->TextWidth(rest) > Width) {
    size_t fits = 1;
    while (fits < rest.size() && Canvas->TextWidth(rest.substr(0, fits + 1)) <= Width) ++fits;
    // A space inside the part that fits is the preferred break and is itself dropped: if 7
    // characters of "red apple pie" fit, the line is "red" and "apple pie" remains. A leading
    // space does not count, as it would give an empty line.
    const size_t space = rest.rfind(u' ', fits - 1);
    if (space != String::npos && space > 0) {
      lines.push_back(rest.substr(0, space));
      rest = rest.substr(space + 1);
    } else {
      lines.push_back(rest.substr(0, fits));
      rest = rest.substr(fits);
    }
  }
  if (!rest.empty()) lines.push_back(FitToWidth(Canvas, rest, Width));
  return lines;
}

// --- Looks --------------------------------------------------------------------------------------

bool TKytListView::InBand(long Index) const {
  // The binary search needs FBandItems in ascending order.
  return FBandActive && std::binary_search(FBandItems.begin(), FBandItems.end(), static_cast<int>(Index));
}

// Items in the band only look selected; their stored state is not touched. With Ctrl down they
// show the opposite of that state, otherwise they all appear selected.
bool TKytListView::ShownSelected(TKytListItem* Item, bool InBand) const {
  if (!InBand) return Item->Selected();
  return CtrlDown() ? !Item->Selected() : true;
}

TImageList* TKytListView::MaskedOfLook(bool Large) const {
  const int base = Large ? 2 : 0;
  // Small lists are at 0 and 1, large ones at 2 and 3. The second of a pair is used only while the
  // control is active and its active background colour differs from the normal one.
  return FInternalImages[base + (FColorBackActive != FColorBack && Active() ? 1 : 0)];
}

void TKytListView::UseItemFont(TCanvas* Canvas, long Index) {
  Canvas->Font()->Assign(FHotTrack && Index == FHotItem ? FHotFont : Font());
}

// --- Passes -------------------------------------------------------------------------------------

void TKytListView::DrawIconItem(TCanvas* Canvas, int X, int Y, long Index) {
  TKytListItem* item = FItems->GetItem(Index);
  if (OnDrawItem) OnDrawItem(this, item, Canvas, Rect(X, Y, X + FCellWidth, Y + FRowHeight));
  // The font is set after OnDrawItem and before OnCustomDrawItem, so a font chosen by the latter
  // stays for the caption. A handler that clears defaultDraw takes over the item.
  UseItemFont(Canvas, Index);
  const bool band = InBand(Index);
  bool defaultDraw = true;
  if (FOwnerDraw && OnCustomDrawItem) {
    TRect cell = Rect(X, Y, X + FCellWidth, Y + FRowHeight);
    OnCustomDrawItem(this, Index, cell, Canvas, defaultDraw);
  }
  if (defaultDraw) DrawIconElement(Canvas, X, Y, Index, band);
}

void TKytListView::DrawListItem(TCanvas* Canvas, int X, int Y, long Index) {
  TKytListItem* item = FItems->GetItem(Index);
  if (OnDrawItem) OnDrawItem(this, item, Canvas, Rect(X, Y, X + FListColWidth, Y + FRowHeight));
  UseItemFont(Canvas, Index);
  const bool band = InBand(Index);
  bool defaultDraw = true;
  if (FOwnerDraw && OnCustomDrawItem) {
    TRect cell = Rect(X, Y, X + FListColWidth, Y + FRowHeight);
    OnCustomDrawItem(this, Index, cell, Canvas, defaultDraw);
  }
  if (defaultDraw) DrawElement(Canvas, X, Y, 0, FRowHeight, Index, 0, band);
}

// Paints the row from back to front: selection, cells, focus rectangle. A partial redraw keeps to
// the columns' width, the area DrawNeedBeRefreshed has blanked, and adds the bottom grid line last
// instead of first.
void TKytListView::DrawReportRow(TCanvas* Canvas, int X, int T, long Index, bool Partial) {
  TKytListItem* item = FItems->GetItem(Index);
  const bool band = InBand(Index);
  const int total = FTotalColumnWidth;
  if (OnDrawItem) OnDrawItem(this, item, Canvas, Rect(X, T, X + total, T + FRowHeight));
  const TColor pen = PenNow();
  auto bottomLine = [&] { Fill(Canvas, pen, X, T + FRowHeight - 1, Partial ? X + total : Width(), T + FRowHeight); };
  if (FGridLines && !Partial) bottomLine();
  UseItemFont(Canvas, Index);
  const int nonText = CalculateNonTextWidth(Canvas, Index);
  // The highlight starts nonText pixels in and is painted before the cells, so their text stays on
  // top.
  if (FRowSelect && (!FHideSelection || FFocusedFlag) && ShownSelected(item, band))
    Fill(Canvas, GetHighlightColor(), X + nonText, T, X + total, T + FRowHeight);
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetStyle(bsClear);
  bool defaultDraw = true;
  int offset = 0;
  for (int j = 0; j < FColumns->Count(); ++j) {
    const int width = static_cast<int>(FColumns->GetItem(j)->Width());
    if (width <= 0) continue;
    // Starting one pixel up and left makes neighbours share lines: a 50 pixel column at 0 ends on
    // pixel 49, where the next one begins. The clear brush keeps the highlight visible.
    if (FGridLines) Canvas->Rectangle(X + offset - 1, T - 1, X + offset + width, T + FRowHeight);
    if (j == 1 && !FRowSelect) Canvas->Font()->Assign(Font());
    // Column j shows the sub item at j - 1, so the row needs at least j of them; a shorter row
    // leaves the cell empty but still advances the offset.
    if (j == 0 || item->SubItems()->Count() >= j) {
      defaultDraw = true;
      TRect cell = Rect(X + offset, T, X + offset + width, T + FRowHeight);
      if (FOwnerDraw) {
        if (j == 0 && OnCustomDrawItem) OnCustomDrawItem(this, Index, cell, Canvas, defaultDraw);
        if (j > 0 && OnCustomDrawSubItem) OnCustomDrawSubItem(this, Index, j, cell, Canvas, defaultDraw);
      }
      if (defaultDraw) DrawElement(Canvas, X + offset, T, 0, FRowHeight, Index, j, band);
    }
    offset += width;
  }
  if (defaultDraw && item->Focused() && FRowSelect) {
    // If nonText is 0, w becomes 1 so that the left edge is X and not X - 1. Grid lines take one
    // more pixel off the bottom to stay clear of the line there.
    const int w = nonText ? nonText : 1;
    DrawFocusRectangle(Canvas, X + w - 1, T, X + total - 1, T + FRowHeight - (FGridLines ? 2 : 1));
  }
  if (FGridLines && Partial && defaultDraw) bottomLine();
}

void TKytListView::DrawElements(TCanvas* Canvas, int X, int Y) {
  // A full pass draws whatever is in view, so the items noted for a partial pass can be dropped.
  FDirtyItems.clear();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(PenNow());
  const int count = FItems->Count();
  const int hv = FHScroll->Value(), vv = FVScroll->Value();
  switch (FViewStyle) {
    case vsIcon:
    case vsSmallIcon: {
      // At least one item per line, even in a very narrow control, since rows are found by
      // dividing by this.
      FItemsPerLine = std::max(1, (Width() - GetBorderWidth(0) - IsVScrollVisible()) / FCellWidth);
      // last is inclusive and so covers a row cut by the lower edge: scrolled by 250, with rows of
      // 100 and 400 visible, rows 2 to 6 are drawn.
      const int first = vv / FRowHeight, last = (vv + Height() - GetBorderHeight(0)) / FRowHeight;
      // The item at FItemIndex waits until the end, because a focused item's caption may run to
      // three lines and the items below would paint over it.
      for (int r = first; r <= last; ++r)
        for (int c = 0; c < FItemsPerLine && r * FItemsPerLine + c < count; ++c)
          if (r * FItemsPerLine + c != FItemIndex) DrawIconItem(Canvas, X + c * FCellWidth, Y + r * FRowHeight, r * FItemsPerLine + c);
      if (FItemIndex >= 0 && FItemIndex < count) {
        const int r = static_cast<int>(FItemIndex) / FItemsPerLine;
        if (r >= first && r <= last)
          DrawIconItem(Canvas, X + static_cast<int>(FItemIndex) % FItemsPerLine * FCellWidth, Y + r * FRowHeight, FItemIndex);
      }
      break;
    }
    case vsList: {
      const int pitch = FListColWidth + 10;
      // Rounds up: 23 items at 10 a column need 3 columns. FItemsPerLine must not be zero here.
      const int columns = (count + FItemsPerLine - 1) / FItemsPerLine;
      // The last column needs no gap, hence the + 10: a width of 320 holds three columns of 100
      // with two gaps. The loop goes one column further for the one that is cut off.
      const int fit = std::min((Width() - GetBorderWidth(0) + 10) / pitch, columns);
      for (int k = hv; k <= hv + fit; ++k) {
        const int left = X + hv + (k - hv) * pitch;
        for (int l = 0; l < FItemsPerLine && k * FItemsPerLine + l < count; ++l)
          DrawListItem(Canvas, left, Y + l * FRowHeight, k * FItemsPerLine + l);
      }
      break;
    }
    case vsReport: {
      if (FColumns->Count() == 0) break;
      // Finds the row just under the header: with a band of 20, Y = -80 and rows of 20 this is row
      // 5, which lands at 20. The + 2 allows for rows cut at the top and at the bottom.
      const int first = (FHeaderBandHeight - Y) / FRowHeight;
      const int end = std::min(first + (Height() - FHeaderBandHeight) / FRowHeight + 2, count);
      for (int i = std::max(first, 0); i < end; ++i) DrawReportRow(Canvas, X, Y + i * FRowHeight, i, false);
      break;
    }
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

void TKytListView::DrawNeedBeRefreshed(TCanvas* Canvas, int X, int Y) {
  // Starting from the back buffer's picture means that only the dirty items have to be painted
  // anew.
  Canvas->Draw(0, 0, FBackBuffer.get());
  Canvas->Pen()->SetColor(PenNow());
  Canvas->Brush()->SetStyle(bsClear);
  const int count = FItems->Count();
  const TColor blank = BackNow();
  // Taking the list away first leaves the member empty, so items marked while handlers run are
  // kept for a later pass and do not disturb the loop.
  const std::vector<int> dirty = std::exchange(FDirtyItems, {});
  for (int index : dirty) {
    // Stopping at the first index past the end relies on the list being in ascending order.
    if (index >= count) break;
    if (index < 0) continue;
    switch (FViewStyle) {
      case vsIcon:
      case vsSmallIcon: {
        FItemsPerLine = std::max(1, (Width() - GetBorderWidth(0) - IsVScrollVisible()) / FCellWidth);
        const int cx = X + index % FItemsPerLine * FCellWidth, cy = Y + index / FItemsPerLine * FRowHeight;
        // Unselected text is drawn without a background, so the old picture of the cell has to be
        // wiped first. The brush is cleared again for each item because handlers work on the same
        // canvas.
        Fill(Canvas, blank, cx, cy, cx + FCellWidth, cy + FRowHeight);
        Canvas->Brush()->SetStyle(bsClear);
        DrawIconItem(Canvas, cx, cy, index);
        break;
      }
      case vsList: {
        const int hv = FHScroll->Value();
        // With 10 items per column and hv = 1, item 25 lies in column 2, one pitch right of X +
        // hv, in row 5.
        const int cx = X + hv + (index / FItemsPerLine - hv) * (FListColWidth + 10);
        const int cy = Y + index % FItemsPerLine * FRowHeight;
        Fill(Canvas, blank, cx, cy, cx + FListColWidth, cy + FRowHeight);
        Canvas->Brush()->SetStyle(bsClear);
        DrawListItem(Canvas, cx, cy, index);
        break;
      }
      case vsReport: {
        if (FColumns->Count() == 0) break;
        const int t = Y + index * FRowHeight;
        Fill(Canvas, blank, X, t, X + FTotalColumnWidth, t + FRowHeight);
        Canvas->Brush()->SetStyle(bsClear);
        DrawReportRow(Canvas, X, t, index, true);
        break;
      }
    }
  }
  FPartialPending = false;
  Canvas->Brush()->SetStyle(bsSolid);
}

// --- Cells --------------------------------------------------------------------------------------

void TKytListView::DrawElement(TCanvas* Canvas, int X, int Y, int Decorations, int RowHeight, long Index, int Column,
                               bool InBand) {
  TKytListItem* item = FItems->GetItem(Index);
  String text = Column == 0 ? item->Caption()
                            : (item->SubItems()->Count() >= Column ? item->SubItems()->Strings(Column - 1) : String());
  const int image = Column == 0 ? item->ImageIndex() : -1;
  // A value of -1 leaves out the icon and the check box; the place of the check box stays
  // reserved, that of the icon does not.
  const bool decorations = Decorations != -1;
  const bool showImage = FSmallImages && image >= 0 && decorations;
  const int iw = FSmallImages ? FSmallImages->Width() : 0;
  const int textHeight = Canvas->TextHeight(text.empty() ? String(u"Q") : text);
  const int ty = (RowHeight - textHeight) / 2;
  const int iy = showImage ? (RowHeight - FSmallImages->Height()) / 2 : 0;
  TAlignment alignment = FColumns->Count() > 0 ? FColumns->GetItem(Column)->Alignment() : taLeftJustify;
  const int cw = FColumns->Count() > 0 ? static_cast<int>(FColumns->GetItem(Column)->Width()) : FListColWidth;
  const bool checkHere = Column == 0 && FCheckBoxes;
  const int needed = Canvas->TextWidth(text) + (showImage ? iw + 4 : 0) + (checkHere ? FCheckBoxSize : 0) + 8;
  // With an 80 pixel column, 70 pixel text and a 16 pixel icon, 98 are needed, so the text is cut
  // to 80 - 20 - 8 = 52 and starts at the left.
  if (FViewStyle == vsReport && cw < needed) {
    alignment = taLeftJustify;
    text = FitToWidth(Canvas, text, cw - (showImage ? iw + 4 : 0) - (checkHere ? FCheckBoxSize + 4 : 0) - 8);
  } else if (FViewStyle == vsList) {
    text = FitToWidth(Canvas, text, FListColWidth - CalculateNonTextWidth(Canvas, Index));
  }
  const int tw = Canvas->TextWidth(text);
  int ix = 4, tx = 4;
  switch (alignment) {
    case taRightJustify:
      ix = cw - iw - tw - 8;
      tx = showImage ? ix + iw + 4 : cw - tw - 4;
      break;
    case taCenter:
      ix = (cw - iw - tw - 4) / 2 - 2;
      tx = showImage ? ix + iw + 4 : (cw - tw) / 2 - 2;
      break;
    default:
      if (checkHere) {
        ix = FCheckBoxSize + 8;
        tx = showImage ? iw + FCheckBoxSize + 12 : FCheckBoxSize + 8;
      } else {
        tx = showImage ? iw + 8 : 4;
      }
      break;
  }
  // Sub items show the selection only when whole rows are selected.
  const bool selected = (Column == 0 || (FViewStyle == vsReport && FRowSelect)) && ShownSelected(item, InBand);
  if (checkHere && decorations)
    DrawCheckBox(Canvas, X + 4, Y + (RowHeight - FCheckBoxSize) / 2, item->Checked(), clWindowText, clWindowText, clWindow);
  if (showImage) {
    const int index = image < FSmallImages->Count() ? image : 0;
    if (selected && FFocusedFlag && BlendSelectedIcons)
      (FMaskSmallImages ? MaskedOfLook(false) : FSmallImages)->Draw(Canvas, X + ix, Y + iy, index, dsSelected, itImage);
    else if (FMaskSmallImages)
      MaskedOfLook(false)->Draw(Canvas, X + ix, Y + iy, index);
    else
      FSmallImages->Draw(Canvas, X + ix, Y + iy, index, dsTransparent, itImage);
  }
  const TRect box = Rect(X + tx - 1, Y, X + tx + tw + 1, Y + RowHeight);
  const TColor brush = Canvas->Brush()->Color(), fontColor = Canvas->Font()->Color();
  const TBrushStyle style = Canvas->Brush()->Style();
  if (selected && (!FHideSelection || FFocusedFlag)) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(GetHighlightColor());
    Canvas->Font()->SetColor(GetHighlightTextColor());
  }
  Canvas->TextRect(box, X + tx, Y + ty, text);
  // In VCL, setting a colour can turn a clear brush solid, so the style is restored after the
  // colour.
  Canvas->Brush()->SetColor(brush);
  Canvas->Brush()->SetStyle(style);
  Canvas->Font()->SetColor(fontColor);
  if (FViewStyle == vsList && item->Focused())
    DrawFocusRectangle(Canvas, box.Left, box.Top, box.Right - 1, box.Bottom - 1);
  // With row selection DrawReportRow frames the whole row, so the cell draws its own frame only
  // without it.
  if (FViewStyle == vsReport && !FRowSelect && Column == 0 && item->Focused())
    DrawFocusRectangle(Canvas, box.Left, box.Top, box.Right - 1, box.Bottom - (FGridLines ? 2 : 1));
}

void TKytListView::DrawIconElement(TCanvas* Canvas, int X, int Y, long Index, bool InBand) {
  TKytListItem* item = FItems->GetItem(Index);
  const bool thumbs = FViewStyle == vsSmallIcon;
  // The caption starts at Y + ih + 7 whether or not this item has a picture, so the captions in a
  // row line up.
  const int ih = thumbs ? (FThumbImages ? FThumbImages->Height() : 0) : (FLargeImages ? FLargeImages->Height() : 0);
  const bool selected = ShownSelected(item, InBand);
  const bool selectedFocused = selected && FFocusedFlag;
  if (FLargeImages && item->ImageIndex() >= 0) {
    const int image = item->ImageIndex();
    if (thumbs) {
      const int tw = FThumbImages ? FThumbImages->Width() : 0, th = ih;
      // StateIndex picks the thumbnail. Without a valid one the large image is centred in its
      // place: a 32 pixel image in a 96 pixel thumbnail starts 32 further in.
      if (FThumbImages && item->StateIndex() >= 0 && item->StateIndex() < FThumbImages->Count()) {
        FThumbImages->Draw(Canvas, X + 20, Y + 4, item->StateIndex(), dsTransparent, itImage);
      } else {
        const int lx = X + 20 + (tw - FLargeImages->Width()) / 2, ly = Y + 4 + (th - FLargeImages->Height()) / 2;
        if (FMaskLargeImages)
          MaskedOfLook(true)->Draw(Canvas, lx, ly, image);
        else
          FLargeImages->Draw(Canvas, lx, ly, image, dsTransparent, itImage);
      }
      // The frame is two pixels thick in the highlight colour for a selected item in a focused
      // control, otherwise a one pixel line.
      if (selectedFocused) {
        const TColor c = GetHighlightColor();
        Fill(Canvas, c, X + 19, Y + 3, X + tw + 21, Y + 5);
        Fill(Canvas, c, X + 19, Y + 3, X + 21, Y + th + 5);
        Fill(Canvas, c, X + tw + 20, Y + 3, X + tw + 22, Y + th + 5);
        Fill(Canvas, c, X + 19, Y + th + 4, X + tw + 22, Y + th + 6);
      } else {
        Fill(Canvas, clBtnFace, X + 20, Y + 4, X + tw + 20, Y + 5);
        Fill(Canvas, clBtnFace, X + 20, Y + 4, X + 21, Y + th + 4);
        Fill(Canvas, clBtnFace, X + tw + 20, Y + 4, X + tw + 21, Y + th + 4);
        Fill(Canvas, clBtnFace, X + 20, Y + th + 4, X + tw + 21, Y + th + 5);
      }
    } else if (selectedFocused) {
      if (FMaskLargeImages)
        MaskedOfLook(true)->Draw(Canvas, X + 20, Y + 4, image, dsSelected, itImage);
      else
        FLargeImages->Draw(Canvas, X + 20, Y + 4, image, BlendSelectedIcons ? dsSelected : dsTransparent, itImage);
    } else if (FMaskLargeImages) {
      MaskedOfLook(true)->Draw(Canvas, X + 20, Y + 4, image);
    } else {
      FLargeImages->Draw(Canvas, X + 20, Y + 4, image, dsTransparent, itImage);
    }
  }
  const String& caption = item->Caption();
  const bool highlight = selected && (!FHideSelection || FFocusedFlag);
  const TColor brush = Canvas->Brush()->Color(), fontColor = Canvas->Font()->Color();
  const TBrushStyle style = Canvas->Brush()->Style();
  auto useSelection = [&] {
    if (!highlight) return;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(GetHighlightColor());
    Canvas->Font()->SetColor(GetHighlightTextColor());
  };
  TRect box;
  // Only a focused item, or any item under ForceFullCaption, spreads a long caption over several
  // lines; the others get one shortened line.
  if ((item->Focused() || ForceFullCaption) && Canvas->TextWidth(caption) >= FCellWidth - 8) {
    const std::vector<String> lines = FitToWidthLines(Canvas, caption, FCellWidth - 8);
    const int lineHeight = Canvas->TextHeight(caption);
    const int top = Y + ih + 7;
    box = Rect(X + 3, top, X + FCellWidth - 3, top + static_cast<int>(lines.size()) * lineHeight);
    useSelection();
    if (highlight) Canvas->FillRect(box);
    Canvas->Brush()->SetStyle(bsClear);  // each line would fill the whole box again
    for (size_t i = 0; i < lines.size(); ++i) {
      const int lx = box.Left + (box.Width() - Canvas->TextWidth(lines[i])) / 2;
      Canvas->TextRect(box, lx, top + static_cast<int>(i) * lineHeight, lines[i]);
    }
  } else {
    const String text = FitToWidth(Canvas, caption, FCellWidth - 8);
    const TSize size = Canvas->TextExtent(text);
    const int top = Y + ih + 7;
    // With a cell of 100 and text of 60 the box runs from 19 to 81, one pixel beyond the text on
    // each side.
    box = Rect(X + (FCellWidth - size.cx) / 2 - 1, top, X + (FCellWidth + size.cx) / 2 + 1, top + size.cy + 1);
    useSelection();
    Canvas->TextRect(box, box.Left + 1, box.Top + 1, text);
  }
  Canvas->Brush()->SetColor(brush);
  Canvas->Brush()->SetStyle(style);
  Canvas->Font()->SetColor(fontColor);
  if (item->Focused()) DrawFocusRectangle(Canvas, box.Left, box.Top, box.Right - 1, box.Bottom - 1);
}

// Tries the skin first and falls back to a box drawn with pen and brush. A masked skin without
// prepared pieces also ends in the fallback, while an unmasked one returns even if its picture is
// missing.
void TKytListView::DrawCheckBox(TCanvas* Canvas, int X, int Y, bool Checked, TColor BorderColor, TColor TickColor,
                                TColor BoxColor) {
  const int s = Active() ? 2 : 0;
  if (TKytSkinElement* element = Element()) {
    if (TKytSkinElement* check = element->GetLink(0)) {
      if (check->Masked && HasSkinPieces()) {
        // Pieces 16 and 17 are unchecked and checked, 18 and 19 the same pair for the active look.
        Canvas->Draw(X, Y, FSkinPieces[16 + s + (Checked ? 1 : 0)].get());
        return;
      }
      if (!check->Masked) {
        if (TKytShareResBmp* picture = check->GetPicture(Checked ? 5 : 0)) picture->Draw(Canvas, X, Y);
        return;
      }
    }
  }
  const TColor pen = Canvas->Pen()->Color(), brush = Canvas->Brush()->Color();
  const TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Pen()->SetColor(BorderColor);
  Canvas->Brush()->SetColor(BoxColor);
  Canvas->Brush()->SetStyle(bsSolid);
  if (FBorderStyle == sFlatRoundRect)
    Canvas->RoundRect(X, Y, X + FCheckBoxSize, Y + FCheckBoxSize, 3, 3);
  else
    Canvas->Rectangle(X, Y, X + FCheckBoxSize, Y + FCheckBoxSize);
  if (Checked) {
    Canvas->Pen()->SetColor(TickColor);
    // Three strokes, each one pixel lower, thicken the tick. Its points are fixed and do not grow
    // with FCheckBoxSize.
    for (int i = 0; i < 3; ++i) Canvas->Polyline({{X + 2, Y + i + 4}, {X + 4, Y + i + 6}, {X + 9, Y + i + 1}});
  }
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetColor(brush);
  Canvas->Brush()->SetStyle(style);
}
