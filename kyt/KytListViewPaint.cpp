// The list view's painting: the back buffer rebuilt fully or for the dirty items only, the
// rubber band, the corner between the bars, the border and the themed frame.

#include <algorithm>

#include "kyt/Kytdrawing.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Paints in two stages: GenerateBitmap builds the content in FBackBuffer, and Paint puts it on the
// window together with the band, the corner between the bars and the border. Paint lays out first
// if FRelayoutBeforePaint asks for it and rebuilds the buffer only when FRegenerate is set or the
// buffer is empty. GenerateBitmap in turn draws everything or just the dirty items. The band goes
// on a copy or straight onto the window, so the buffer stays free of it and can be used again.
const String kListClass = u"LISTVIEW";

// The colour is passed through the canvas's background colour, which stays changed afterwards.
void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

}  // namespace

void TKytListView::ThemeBackground(TCanvas* Canvas, const TRect& Rect) {
  if (TKytSkinContainer* container = SkinContainer())
    if (TZorbThemeManager* manager = container->ThemeManager())
      manager->DrawThemeRect(Canvas->Handle(), Rect, kListClass, 12, 12, Parent() ? Parent()->Handle() : nullptr);
}

void TKytListView::Paint() {
  // The relayout and regenerate flags are left untouched, so the first paint after the sort
  // catches up on them.
  if (FSortPending) return;
  if (FRelayoutBeforePaint) {
    FRelayoutBeforePaint = false;
    ReSize(true);
    FRegenerate = true;
  }
  const bool themed = Themed();
  const int w = Width(), h = Height();
  if (themed) {
    FFrameBuffer->SetSize(w, h);
    // Without a border the rectangle is 2 pixels larger on every side, so the theme's own edge
    // falls outside the bitmap and is cut off.
    ThemeBackground(FFrameBuffer->Canvas(), FShowBorder ? Rect(0, 0, w, h) : Rect(-2, -2, w + 2, h + 2));
  }
  if (FRegenerate || FBackBuffer->Empty()) {
    GenerateBitmap();
    FRegenerate = false;
    FPaintedVertical = FVScroll->Value();
    // Must follow GenerateBitmap, which has just replaced the buffer and drawn the caption that is
    // to be blanked under the editor.
    if (IsEditing()) PrepareForEdit(FItemIndex);
    if (themed) {
      const int b = FShowBorder ? 1 : 0;
      FFrameBuffer->Canvas()->Draw(b, b, FBackBuffer.get());
      // The themed buffer is replaced by one that includes the frame, cut short of the bars. That
      // is why it is drawn at 0, 0 below, while the other looks start inside the border.
      auto framed = std::make_unique<TBitmap>();
      framed->SetSize(w - IsVScrollVisible(), h - IsHScrollVisible());
      framed->Canvas()->Draw(0, 0, FFrameBuffer.get());
      FBackBuffer = std::move(framed);
    }
  }
  const int ox = themed ? 0 : GetBorderWidth(-1), oy = themed ? 0 : GetBorderHeight(-1);
  const bool both = FVScroll->Visible() && FHScroll->Visible();
  const bool flat = FBorderStyle != sRect3D && !Element();
  TBitmap corner;
  // The square where the two bars meet belongs to neither of them and needs a picture of its own.
  if (both) {
    if (!FShowBorder || flat)
      corner.SetSize(FVScroll->Width(), FHScroll->Height());
    else
      corner.SetSize(w - FVScroll->Left(), h - FHScroll->Top());
    const int cw = corner.Width(), ch = corner.Height();
    if (themed)
      ThemeBackground(corner.Canvas(), FShowBorder ? Rect(0, 0, cw, ch) : Rect(-20, -20, cw + 10, ch + 10));
    else
      Fill(corner.Canvas(), BackNow(), 0, 0, cw, ch);
  }
  TCanvas* window = Canvas();
  if (themed && FShowBorder) {
    if (FVScroll->Visible()) {
      const int left = FVScroll->Left();
      // The framed buffer ends at the bars, so the strips of the frame beside them are drawn
      // directly on the window.
      for (TRect r : {Rect(left, -1, w, 1), Rect(w - 1, 0, w + 1, h), Rect(left, h - 1, w, h + 1)}) ThemeBackground(window, r);
    }
    if (FHScroll->Visible()) {
      const int top = FHScroll->Top();
      for (TRect r : {Rect(-1, top, 1, h), Rect(0, h - 1, w, h + 1), Rect(w - 1, top, w + 1, h)}) ThemeBackground(window, r);
    }
  }
  const bool header = FViewStyle == vsReport && FShowColumnHeaders;
  if (FBandOnly) {
    FBandOnly = false;
    if (!FBandActive) return;
    // The band inverts the pixels, so drawing the old outline again removes it before the new one
    // is drawn. The header is copied back afterwards, because the band may reach into it.
    if (FBandDrawn != TPoint(-1, -1)) DrawBand(window, FBandDrawn, {0, 0});
    DrawBand(window, FLastMouse, {0, 0});
    FBandDrawn = FLastMouse;
    if (header) window->CopyRect(Rect(ox, oy, w, oy + FHeaderBandHeight), FBackBuffer->Canvas(), Rect(0, 0, w - ox, FHeaderBandHeight));
    return;
  }
  TBitmap copy;
  copy.Assign(FBackBuffer.get());
  FBandDrawn = {-1, -1};
  if (FBandActive) {
    // DrawBand reckons in window coordinates, while the copy begins inside the border: with a
    // border of 2, window X 50 is X 48 in the copy.
    DrawBand(copy.Canvas(), FLastMouse, {-ox, -oy});
    FBandDrawn = FLastMouse;
    if (header)
      copy.Canvas()->CopyRect(Rect(0, 0, copy.Width(), FHeaderBandHeight), FBackBuffer->Canvas(),
                              Rect(0, 0, copy.Width(), FHeaderBandHeight));
  }
  // In this look the buffer runs above the vertical bar as well, to carry the header. It is copied
  // in two parts, so that the area of the bar below the header isn't painted over.
  if (Element() && FViewStyle == vsReport && FHeaderBandHeight > 0 && FVScroll->Visible()) {
    const int part = w - GetBorderWidth(0) - FVScroll->Width();
    window->CopyRect(Rect(ox, oy, ox + part, oy + copy.Height()), copy.Canvas(), Rect(0, 0, part, copy.Height()));
    window->CopyRect(Rect(ox + part, oy, ox + copy.Width(), oy + FHeaderBandHeight), copy.Canvas(),
                     Rect(part, 0, copy.Width(), FHeaderBandHeight));
  } else {
    window->Draw(ox, oy, &copy);
  }
  if (both && !corner.Empty()) {
    if (Element())
      window->Draw(w - FVScroll->Width() - GetBorderWidth(1), h - FHScroll->Height() - GetBorderHeight(1), &corner);
    else if (flat || !FShowBorder || themed)
      window->Draw(FVScroll->Left(), FHScroll->Top(), &corner);
    else
      window->Draw(w - FVScroll->Width() - 1, h - FHScroll->Height() - 1, &corner);
  }
  if (!themed) DrawBorder(window);
}

// Draws into a new bitmap and swaps it in at the end, because the partial redraw still copies the
// header from the old buffer. Without a parent the old buffer stays.
void TKytListView::GenerateBitmap() {
  if (!Parent()) return;
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  const bool themed = Themed(), skinned = Element() && HasSkinPieces();
  int w = themed && FShowBorder ? Width() - 2 : Width() - GetBorderWidth(0);
  int h = themed && FShowBorder ? Height() - 2 : Height() - GetBorderHeight(0);
  const int full = w, fullHeight = h;
  if (!FShowBorder || skinned) {
    h -= IsHScrollVisible();
    if (!(skinned && FViewStyle == vsReport && FHeaderBandHeight >= 1)) w -= IsVScrollVisible();
  } else {
    if (FHScroll->Visible()) h -= FHScroll->Height() - 1;
    if (FVScroll->Visible()) w -= FVScroll->Width() - 1;
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(std::max(w, 0), std::max(h, 0));
  TCanvas* canvas = bitmap->Canvas();
  if (themed) {
    const TRect source = FShowBorder ? Rect(1, 1, Width() - 1, Height() - 1) : Rect(0, 0, Width(), Height());
    // Relies on Paint having filled FFrameBuffer with the theme's background just before.
    canvas->CopyRect(Rect(0, 0, source.Width(), source.Height()), FFrameBuffer->Canvas(), source);
  }
  bool process = true;
  if (FOwnerDraw && OnCustomDraw) OnCustomDraw(this, process);
  if (!process) {
    FBackBuffer = std::move(bitmap);
    return;
  }
  if (!themed) {
    canvas->Pen()->SetColor(BackNow());
    canvas->Brush()->SetColor(BackNow());
    Fill(canvas, BackNow(), 0, 0, bitmap->Width(), bitmap->Height());
  }
  if (FShareImage) {
    // The part below the header goes through a bitmap of its own, so the share image is drawn over
    // the background there and leaves the header alone.
    TBitmap scratch;
    scratch.SetSize(full, fullHeight - FHeaderBandHeight);
    scratch.Canvas()->CopyRect(Rect(0, 0, bitmap->Width(), bitmap->Height() - FHeaderBandHeight), canvas,
                               Rect(0, FHeaderBandHeight, bitmap->Width(), bitmap->Height()));
    FShareImage->Draw(&scratch);
    canvas->CopyRect(Rect(0, FHeaderBandHeight, full, fullHeight), scratch.Canvas(), Rect(0, 0, full, scratch.Height()));
  }
  const int hv = FHScroll->Value(), vv = FVScroll->Value();
  // A partial redraw needs listed items and an earlier buffer. A full one covers every listed
  // item, so after a press or a full request the list and the flags are cleared.
  if (FFullRepaint || FRepaintAfterPress || !FPartialPending || FBackBuffer->Empty() || themed) {
    if (FFullRepaint || FRepaintAfterPress) {
      FDirtyItems.clear();
      FFullRepaint = FRepaintAfterPress = FPartialPending = false;
    }
    CalculateHeaderMetrics(MeasureCanvas());
    DrawElements(canvas, -hv, FHeaderBandHeight - vv);
    // Drawn after the items, which start at the header's height less the scroll value: with 20 and
    // 50 the first row begins at -30. The header then covers whatever has slid under it.
    DrawHeader(canvas, -hv - (FShowBorder ? 0 : 1), 0);
  } else {
    DrawNeedBeRefreshed(canvas, -hv, FHeaderBandHeight - vv);
    if (FViewStyle == vsReport && FShowColumnHeaders)
      canvas->CopyRect(Rect(0, 0, Width(), FHeaderBandHeight), FBackBuffer->Canvas(), Rect(0, 0, Width(), FHeaderBandHeight));
  }
  FBackBuffer = std::move(bitmap);
}

// Drawn with the inverting focus rectangle, so drawing it again removes it.
void TKytListView::DrawBand(TCanvas* Canvas, TPoint Corner, TPoint Origin) {
  // FPressPoint is in content coordinates and Corner in window ones, so the scroll offset is taken
  // off again: content Y 130 with the bar at 100 gives 30.
  int ax = FPressPoint.X, ay = FPressPoint.Y;
  switch (FViewStyle) {
    case vsIcon:
    case vsSmallIcon: ay -= FVScroll->Value(); break;
    case vsList: ax -= FHScroll->Value() * (FListColWidth + 10); break;
    case vsReport:
      ax -= FHScroll->Value();
      ay -= FVScroll->Value();
      break;
  }
  TRect band(std::min(ax, Corner.X), std::min(ay, Corner.Y), std::max(ax, Corner.X), std::max(ay, Corner.Y));
  // Only a band small in both directions is left out; one of 1 by 40 is still drawn.
  if (band.Width() < 3 && band.Height() < 3) return;
  if (FViewStyle == vsReport && FShowBorder) ++band.Left;
  if (FVScroll->Visible()) band.Right = std::min<int>(band.Right, Width() - GetBorderWidth(1) - FVScroll->Width());
  if (FHScroll->Visible()) band.Bottom = std::min<int>(band.Bottom, Height() - GetBorderHeight(1) - FHScroll->Height());
  band = Rect(band.Left + Origin.X, band.Top + Origin.Y, band.Right + Origin.X, band.Bottom + Origin.Y);
  SetBkColor(Canvas->Handle(), ColorToRGB(FColorBackActive));
  const RECT r{band.Left, band.Top, band.Right, band.Bottom};
  ::DrawFocusRect(Canvas->Handle(), &r);
}

void TKytListView::DrawBorder(TCanvas* Canvas) {
  if (Themed()) return;
  const int w = Width(), h = Height();
  const TColor line = Active() ? FColorBorderActive : FColorBorder;
  if (FShowBorder && Element() && HasSkinPieces()) {
    // The pieces for the active look start at 8, those for the normal look at 0.
    DrawFrameSkinPieces(Canvas, &FSkinPieces[Active() ? 8 : 0], w, h);
    return;
  }
  if (FShowBorder && FBorderStyle != sRect3D) {
    // With a solid brush the rectangle would be filled and cover the content already drawn. The
    // solid style is put back because later drawing expects the brush to fill.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(line);
    if (FBorderStyle == sFlatRoundRect)
      Canvas->RoundRect(0, 0, w, h, 5, 5);
    else
      Canvas->Rectangle(0, 0, w, h);
    Canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  if (FShowBorder) {
    Fill(Canvas, clBtnHighlight, 0, h - 1, w - 1, h);
    Fill(Canvas, clBtnHighlight, w - 1, 0, w, h);
    // The shadow lines stop one pixel short, so the highlight drawn before keeps the top right and
    // bottom left corners.
    Fill(Canvas, clBtnShadow, 0, 0, w - 1, 1);
    Fill(Canvas, clBtnShadow, 0, 0, 1, h - 1);
    const TColor inner = Active() ? cl3DDkShadow : FColorBack;
    Fill(Canvas, inner, 1, 1, w - 1, 2);
    Fill(Canvas, inner, 1, 1, 2, h - 1);
    // The inner line at the bottom or right is drawn only when no bar occupies that side.
    if (!FHScroll->Visible()) Fill(Canvas, clBtnFace, 1, h - 2, w - 1, h - 1);
    if (!FVScroll->Visible()) Fill(Canvas, clBtnFace, w - 2, 1, w - 1, h - 1);
    return;
  }
  // Without an outer border a flat report view still gets an outline around its header, which ends
  // at the vertical bar if there is one.
  if (FBorderStyle != sRect3D && FViewStyle == vsReport && FShowColumnHeaders) {
    const int right = FVScroll->Visible() ? w - FVScroll->Width() + 1 : w;
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(line);
    Canvas->Rectangle(0, 0, right, FHeaderBandHeight);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

// Blanks the caption in the buffer, so that the drawn text doesn't show beside the editor. Report
// view is left out.
void TKytListView::PrepareForEdit(long Index) {
  if (FBackBuffer->Empty() || Index < 0 || FViewStyle == vsReport) return;
  TRect r;
  if (FViewStyle == vsList) {
    const int nonText = CalculateNonTextWidth(MeasureCanvas(), Index);
    // With 10 items per line, FListColWidth 90 and the bar at 1, item 23 is in visible column 2 -
    // 1 = 1 and row 3, so its column starts at 100. The check box and picture to the left of the
    // text are not blanked.
    const int left = (static_cast<int>(Index) / FItemsPerLine - FHScroll->Value()) * (FListColWidth + 10) + nonText;
    const int top = static_cast<int>(Index) % FItemsPerLine * FRowHeight;
    r = Rect(left, top, left + FListColWidth - nonText, top + FRowHeight);
  } else {
    // t is the space above the caption: with pictures 32 high it is 40, and only the rest of the
    // cell is blanked.
    int t = 8;
    if (FViewStyle == vsSmallIcon && FThumbImages) t += FThumbImages->Height();
    if (FViewStyle == vsIcon && FLargeImages) t += FLargeImages->Height();
    const int left = static_cast<int>(Index) % FItemsPerLine * FCellWidth + 3;
    const int top = static_cast<int>(Index) / FItemsPerLine * FRowHeight + t - FVScroll->Value();
    r = Rect(left, top, left + FCellWidth - 6, top + FRowHeight - t);
  }
  Fill(FBackBuffer->Canvas(), BackNow(), r.Left, r.Top, r.Right, r.Bottom);
}

// --- Dotted lines -------------------------------------------------------------------------------

void TKytListView::DrawFocusLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  // Inverting a pixel twice restores it: 200 becomes 55, then 200 again.
  auto invert = [Canvas](int X, int Y) {
    const COLORREF c = ColorToRGB(Canvas->Pixels(X, Y));
    Canvas->SetPixels(X, Y, static_cast<TColor>(RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c))));
  };
  // Lines are either horizontal or vertical: Y2 is ignored when the X values differ, and every
  // second pixel is inverted.
  if (X1 != X2) {
    for (int x = X1; x <= X2; x += 2) invert(x, Y1);
  } else {
    for (int y = Y1; y <= Y2; y += 2) invert(X1, y);
  }
}

void TKytListView::DrawFocusRectangle(TCanvas* Canvas, int Left, int Top, int Right, int Bottom) {
  if (!FFocusedFlag) return;
  if (FViewStyle == vsReport && FShowBorder) ++Left;
  if (Right - Left < 3 && Bottom - Top < 3) return;
  DrawFocusLine(Canvas, Left, Top, Right, Top);
  // The start is chosen so that the dots run on around the corner. With a width of 10 the top line
  // ends on the corner and the next dot is 2 below; with 11 it ends one pixel before, so the next
  // is 1 below. No corner pixel is inverted twice, which would erase it. The bottom line follows
  // the left one in the same way.
  DrawFocusLine(Canvas, Right, Top + ((Right - Left) % 2 == 0 ? 2 : 1), Right, Bottom);
  DrawFocusLine(Canvas, Left, Top + 2, Left, Bottom);
  DrawFocusLine(Canvas, Left + ((Bottom - Top) % 2 == 0 ? 2 : 1), Bottom, Right - 1, Bottom);
}
