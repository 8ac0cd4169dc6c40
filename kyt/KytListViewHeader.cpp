// The report view's column header band: skinned strips and dividers, themed cells, or plain
// colours and lines with an optional vertical gradient.

#include <algorithm>
#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

namespace {

const String kHeaderClass = u"HEADER";

// FillSolidRect is given no colour: it paints with the device context's background colour, which
// stays changed afterwards.
void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

// Picture Index over its mask, composed over what Canvas shows at Dest (stretched to Dest).
void ComposeOver(TCanvas* Canvas, TKytShareResBmp* Picture, TKytShareResBmp* Mask, const TRect& Dest) {
  // An empty target draws nothing, and callers lean on this: with a left part of 10 pixels and a
  // column of 8, the rest is -2 wide.
  if (!Picture || !Mask || Dest.Width() <= 0 || Dest.Height() <= 0) return;
  auto stretch = [&](TKytShareResBmp* Source) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Dest.Width(), Dest.Height());
    Source->StretchDraw(bitmap->Canvas(), Rect(0, 0, Dest.Width(), Dest.Height()));
    return bitmap;
  };
  auto picture = stretch(Picture), mask = stretch(Mask);
  TBitmap background;
  background.SetSize(Dest.Width(), Dest.Height());
  // The copy picks up what the canvas shows now, so the layers below must already be drawn.
  background.Canvas()->CopyRect(Rect(0, 0, Dest.Width(), Dest.Height()), Canvas, Dest);
  std::unique_ptr<TBitmap> composed(MaskPictureOverBitmap(picture.get(), mask.get(), &background));
  if (composed) Canvas->Draw(Dest.Left, Dest.Top, composed.get());
}

}  // namespace

// Paints one solid row at a time, mixing each channel by row / Height. Right is an edge while
// Height is a size. With red from 0 to 200 over 20 rows, row 10 gets 100 and the last row 190, so
// End is approached but not reached.
void DrawGradient(TCanvas* Canvas, TColor Start, TColor End, int Left, int Top, int Right, int Height, int) {
  if (Height <= 0) return;
  const COLORREF from = ColorToRGB(Start), to = ColorToRGB(End);
  const COLORREF saved = GetBkColor(Canvas->Handle());
  auto channel = [Height](int A, int B, int I) { return static_cast<BYTE>(A + I * static_cast<double>(B - A) / Height); };
  for (int i = 0; i < Height; ++i) {
    SetBkColor(Canvas->Handle(), RGB(channel(GetRValue(from), GetRValue(to), i), channel(GetGValue(from), GetGValue(to), i),
                                     channel(GetBValue(from), GetBValue(to), i)));
    FillSolidRect(Canvas, Left, Top + i, Right, Top + i + 1);
  }
  SetBkColor(Canvas->Handle(), saved);
}

// Skin pieces win over themes, and themes over plain colours; each path draws a column's
// background before DrawHeaderElement puts icon and caption on it. The font is set here because
// DrawHeaderElement measures with the font it finds on the canvas.
void TKytListView::DrawHeader(TCanvas* Canvas, int X, int Y) {
  if (FViewStyle != vsReport || !FShowColumnHeaders) return;
  const int hv = FHScroll->Value();
  const int height = FHeaderBandHeight;
  Canvas->Font()->Assign(FHeaderFont);
  Canvas->Brush()->SetStyle(bsClear);
  if (TKytSkinElement* element = Element(); element && HasSkinPieces()) {
    TBitmap* strip = FSkinPieces[Active() ? 21 : 20].get();
    TBitmap* pressed = FSkinPieces[22].get();
    // Columns start at X but the strip at X + hv, so with X = -30 and hv = 30 the columns are
    // scrolled left while the strip stays at 0.
    const int left = X + hv, stripWidth = strip->Width();
    const bool masked = element->Masked;
    const int leftWidth = element->GetPicture(masked ? 32 : 16)->Width();
    const int rightWidth = element->GetPicture(masked ? 34 : 18)->Width();
    Canvas->Draw(left, Y, strip);
    // The strip's two ends are copied again after the loop, because scrolled columns may have
    // painted over them. An end comes from the pressed strip if the pressed column crosses its
    // inner edge: with a left end of 8 pixels, a column from -5 to 40 does.
    TBitmap* leftFrom = strip;
    TBitmap* rightFrom = strip;
    int o = 0;
    for (int c = 0; c < FColumns->Count(); ++c) {
      const int w = static_cast<int>(FColumns->GetItem(c)->Width());
      if (w <= 0) continue;
      const int cx = X + o;
      DrawSkinHeaderSplit(Canvas, cx, Y, c);
      DrawHeaderElement(Canvas, cx, Y, 0, height, c);
      if (c == FPressedColumn) {
        const int l = cx - left, r = l + w;
        if (l < leftWidth && r > leftWidth) leftFrom = pressed;
        if (l < stripWidth - rightWidth && r > stripWidth - rightWidth) rightFrom = pressed;
      }
      o += w;
    }
    Canvas->CopyRect(Rect(left, Y, left + leftWidth, Y + leftFrom->Height()), leftFrom->Canvas(),
                     Rect(0, 0, leftWidth, leftFrom->Height()));
    Canvas->CopyRect(Rect(left + stripWidth - rightWidth, Y, left + stripWidth, Y + rightFrom->Height()),
                     rightFrom->Canvas(), Rect(rightFrom->Width() - rightWidth, 0, rightFrom->Width(), rightFrom->Height()));
    Canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  const bool themed = Themed();
  TZorbThemeManager* manager = themed && SkinContainer() ? SkinContainer()->ThemeManager() : nullptr;
  HWND parent = Parent() ? Parent()->Handle() : nullptr;
  // Flat borders start each rectangle one pixel early so that neighbours share a line: with 50
  // pixel columns, the first ends on pixel 49 and the second begins there.
  const int dx = FBorderStyle == sFlatRect ? 1 : 0, dy = FBorderStyle == sFlatRect && FShowBorder ? 1 : 0;
  const TColor start = Active() ? FColorHeaderActive : FColorHeader;
  const TColor end = Active() ? FColorHeaderActiveEnd : FColorHeaderEnd;
  const TColor line = FBorderStyle == sRect3D ? clBtnShadow : PenNow();
  const int w0 = Width();
  if (!themed) {
    if (FGradient)
      DrawGradient(Canvas, start, end, X, Y, w0, height, 0);
    else
      Fill(Canvas, start, X, Y, w0, Y + height);
    if (FBorderStyle != sRect3D) {
      Fill(Canvas, line, X, Y + height - 1, w0, Y + height);
    } else {
      Fill(Canvas, clBtnHighlight, X, Y, w0, Y + 1);
      Fill(Canvas, clBtnHighlight, X + FTotalColumnWidth, Y, X + FTotalColumnWidth + 1, Y + height + 1);
      Fill(Canvas, clBtnShadow, X, Y + height - 1, w0, Y + height);
    }
  }
  Canvas->Pen()->SetColor(line);
  int o = 0;
  for (int c = 0; c < FColumns->Count(); ++c) {
    const int w = static_cast<int>(FColumns->GetItem(c)->Width());
    if (w <= 0) continue;
    const int cx = X + o;
    o += w;
    if (themed) {
      if (manager) manager->DrawThemeRect(Canvas->Handle(), Rect(cx, Y + 1, cx + w, height), kHeaderClass, 1, c == FPressedColumn ? 3 : 1, parent);
      DrawHeaderElement(Canvas, cx, Y, 0, height, c);
      continue;
    }
    if (c == FPressedColumn) {
      // A pressed cell swaps the gradient's ends or is filled with the end colour. After a
      // gradient the brush is clear, so Rectangle adds only the outline. The content then moves
      // one pixel right and down.
      if (FGradient) {
        DrawGradient(Canvas, end, start, cx, Y, cx + w, height, 0);
        Canvas->Brush()->SetStyle(bsClear);
      } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(end);
      }
      Canvas->Rectangle(cx - dx, Y - dy, cx + w, Y + height);
      Canvas->Brush()->SetColor(start);
      Canvas->Brush()->SetStyle(bsClear);
      DrawHeaderElement(Canvas, cx + 1, Y + 1, 0, height, c);
      continue;
    }
    if (!FGradient) {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(start);
    }
    Canvas->Rectangle(cx - dx, Y - dy, cx + w, Y + height);
    Canvas->Brush()->SetStyle(bsClear);
    DrawHeaderElement(Canvas, cx, Y, 0, height, c);
    if (FBorderStyle == sRect3D) {
      Fill(Canvas, clBtnShadow, cx, Y + height - 1, cx + w, Y + height);
      Fill(Canvas, clBtnShadow, cx + w - 1, Y, cx + w, Y + height);
      Fill(Canvas, clBtnHighlight, cx, Y, cx + w, Y + 1);
      Fill(Canvas, clBtnHighlight, cx, Y, cx + 1, Y + height);
    }
  }
  if (themed && manager) {
    // The themed path has filled no background, so the space after the last column gets a normal
    // header cell of its own.
    const TRect rest = FShowBorder ? Rect(X + FTotalColumnWidth, Y + 1, w0 - 1, height) : Rect(X + FTotalColumnWidth, Y, w0, height);
    manager->DrawThemeRect(Canvas->Handle(), rest, kHeaderClass, 1, 1, parent);
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

// Needs a non-null Element(). DrawHeader calls it before the caption, which must land on top of
// the pressed background.
void TKytListView::DrawSkinHeaderSplit(TCanvas* Canvas, int X, int Y, int Column) {
  TKytSkinElement* element = Element();
  const int w = static_cast<int>(FColumns->GetItem(Column)->Width());
  const bool pressed = Column == FPressedColumn;
  auto pic = [element](int I) { return element->GetPicture(I); };
  if (!element->Masked) {
    if (pressed) {
      if (Column == 0) {
        pic(22)->Draw(Canvas, X, Y);
        pic(23)->StretchDraw(Canvas, Rect(X + pic(22)->Width(), Y, X + w, Y + FHeaderBandHeight));
      } else {
        pic(23)->StretchDraw(Canvas, Rect(X, Y, X + w, Y + FHeaderBandHeight));
      }
    }
    // Shifting X by half a divider centres it on the column edge: with X = 10, width 80 and a 5
    // pixel divider it starts at 88, around the edge at 90. The background above needs the
    // unshifted X, so the order matters.
    X -= pic(25)->Width() / 2;
    if (pressed) {
      // The left divider covers the one the previous column has just drawn there; column 0 has no
      // such neighbour.
      if (Column != 0) pic(27)->Draw(Canvas, X, Y);
      pic(28)->Draw(Canvas, X + w, Y);
    } else {
      pic(Active() ? 26 : 25)->Draw(Canvas, X + w, Y);
    }
    return;
  }
  if (pressed) {
    const int h = pic(39)->Height();
    if (Column == 0) {
      const int lw = pic(38)->Width();
      ComposeOver(Canvas, pic(39), pic(48), Rect(X, Y, X + pic(39)->Width(), Y + h));
      ComposeOver(Canvas, pic(39), pic(48), Rect(X + lw, Y, X + w, Y + h));
    } else {
      ComposeOver(Canvas, pic(39), pic(48), Rect(X, Y, X + w, Y + h));
    }
  }
  // Pressed wins over active, and a divider's mask lies four places after its picture, such as 57
  // for 53.
  const int d = pressed ? 53 : Active() ? 51 : 50;
  X -= pic(d)->Width() / 2;
  ComposeOver(Canvas, pic(d), pic(d + 4), Rect(X + w, Y, X + w + pic(d)->Width(), Y + pic(d)->Height()));
  if (pressed && Column > 0) ComposeOver(Canvas, pic(52), pic(56), Rect(X, Y, X + pic(52)->Width(), Y + pic(52)->Height()));
}

void TKytListView::DrawHeaderElement(TCanvas* Canvas, int X, int Y, int, int Height, int Column) {
  TKytListColumn* column = FColumns->GetItem(Column);
  String caption = column->Caption();
  const int image = column->ImageIndex();
  const bool showImage = FSmallImages && image >= 0;
  const int iw = FSmallImages ? FSmallImages->Width() : 0;
  const int ty = (Height - Canvas->TextHeight(caption.empty() ? String(u"Q") : caption)) / 2;
  const int iy = showImage ? (Height - FSmallImages->Height()) / 2 : 0;
  const int cw = static_cast<int>(column->Width());
  int available = cw;
  if (TKytSkinElement* element = Element(); element && Column == 0) {
    // In the first column icon and caption start after the strip's left end, which also narrows
    // the space for the text.
    const int leftWidth = element->GetPicture(element->Masked ? 32 : 16)->Width();
    X += leftWidth;
    available -= leftWidth;
  }
  TAlignment alignment = column->Alignment();
  // A 60 pixel caption with a 16 pixel icon needs 60 + 20 + 8 = 88. If only 80 are there, the
  // caption is cut to 80 - 20 - 8 = 52 and starts at the left.
  const int needed = Canvas->TextWidth(caption) + (showImage ? iw + 4 : 0) + 8;
  if (available < needed) {
    alignment = taLeftJustify;
    caption = FitToWidth(Canvas, caption, available - (showImage ? iw + 4 : 0) - 8);
  }
  const int tw = Canvas->TextWidth(caption);
  int ix = 4, tx = 4;
  // For a 100 pixel column, 40 pixel text and a 16 pixel icon, right alignment puts the icon at 36
  // and the text at 56, with 4 between them and 4 at the end; centred they go to 18 and 38.
  switch (alignment) {
    case taRightJustify:
      ix = cw - tw - iw - 8;
      tx = cw - tw - 4;
      break;
    case taCenter:
      ix = (cw - tw - iw - 4) / 2 - 2;
      tx = showImage ? ix + iw + 4 : (cw - tw) / 2 - 2;
      break;
    default: tx = showImage ? iw + 8 : 4; break;
  }
  if (showImage) {
    const int look = Column == FPressedColumn ? 2 : Active() ? 1 : 0;
    // The masked list holds three looks for each column in column order, so column 2 in the active
    // look uses entry 7; the plain list goes by the column's image index.
    if (FMaskSmallImages)
      FInternalImages[4]->Draw(Canvas, X + ix, Y + iy, 3 * Column + look);
    else
      FSmallImages->Draw(Canvas, X + ix, Y + iy, image, dsTransparent, itImage);
  }
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  if (Themed()) {
    if (TZorbThemeManager* manager = SkinContainer()->ThemeManager())
      manager->DrawThemeText(Canvas->Handle(), Rect(X + tx, Y + ty, X + tx + tw, Y + Height), kHeaderClass, 1,
                             Column == FPressedColumn ? 3 : 1, caption, 0);
  } else {
    Canvas->TextOut(X + tx, Y + ty, caption);
  }
  SetBkMode(Canvas->Handle(), OPAQUE);
}
