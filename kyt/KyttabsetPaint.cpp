// The tab set's plain look: background, base line, trapezoid tabs and button pages, and the two
// scroll buttons with their arrow glyphs. The strip is composed off-screen and copied in one go;
// the scroll buttons are drawn on the control after it.

#include <algorithm>
#include <memory>
#include <vector>

#include "kyt/Kytdrawing.h"
#include "kyt/Kyttabset.h"

namespace {

// Paint shows either the ready skinned picture or a strip it composes afresh, then puts the scroll
// buttons on top. PaintStrip fixes the layering for both looks, since GenerateSkinPicture calls it
// too: unselected tabs, base line, then the selected tab, which covers the line where the two
// meet. DrawTab offers a tab to the skin first and falls back to the trapezoid or page shapes. The
// shapes take their places from FTabRects, so the layout has to run before them. The layout,
// scroll and mouse fields are read here but not assigned.
enum ArrowDirection { adLeft, adRight, adUp, adDown };

// Fills (Left, Top, Right, Bottom) in Color through the device context's background colour,
// which is restored after.
void FillInColor(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  // VCL colours such as clBtnShadow name system colours, which SetBkColor does not take, so
  // ColorToRGB resolves them first.
  const COLORREF previous = SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
  SetBkColor(Canvas->Handle(), previous);
}

// LineTo leaves out its end pixel and leaves the pen at To. Callers rely on both: a line to w ends
// in column w - 1, and DrawPlainTabShape carries on from To with a bare LineTo.
void Line(TCanvas* Canvas, TPoint From, TPoint To) {
  Canvas->MoveTo(From.X, From.Y);
  Canvas->LineTo(To.X, To.Y);
}

// One run of an arrow glyph: Along is the column (left and right arrows) or the row (up and
// down), From and To the other coordinate, both ends included.
struct GlyphRun {
  int along, from, to;
};

}  // namespace

// With dithering on, the result is a plain RGB value lightened by 30 per channel; with it off, the
// base colour is returned as it is and may still be a system colour.
TColor TKytTabSet::StripColor() const {
  const TColor base = FParentBackground ? Color() : FBackgroundColor;
  if (!FDitherBackground) return base;
  const COLORREF rgb = ColorToRGB(base);
  // Stops at 255 instead of wrapping within the byte: 200 gives 230, 225 gives 255, and 226 or
  // more stays at 255.
  const auto lighter = [](int Channel) { return Channel >= 226 ? 255 : Channel + 30; };
  return static_cast<TColor>(RGB(lighter(GetRValue(rgb)), lighter(GetGValue(rgb)), lighter(GetBValue(rgb))));
}

void TKytTabSet::Paint() {
  if (FUpdateCount > 0) return;
  // The composed picture is shown as it stands, so a new hot or selected tab appears in the
  // skinned look only after GenerateSkinPicture has run again.
  if (FSkinPicture) {
    Canvas()->Draw(0, 0, FSkinPicture.get());
    DrawBtns(Canvas());
    return;
  }
  auto strip = std::make_unique<TBitmap>();
  if (FBackPicture) {
    // The tabs are drawn on a copy, which keeps FBackPicture free of them for the next paint and
    // for DrawPlainPage, which copies from it.
    strip->Assign(FBackPicture.get());
  } else {
    strip->SetSize(Width(), Height());
    strip->Canvas()->Brush()->SetColor(StripColor());
    strip->Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
  PaintStrip(strip->Canvas());
  Canvas()->Draw(0, 0, strip.get());
  // The buttons are not part of the strip, so a press or release shows without composing the
  // skinned picture again.
  DrawBtns(Canvas());
}

// Every tab but the selected one from the last to the first, the base line, the selected tab.
void TKytTabSet::PaintStrip(TCanvas* Canvas) {
  // The target is a bitmap whose canvas has a font of its own, so the control's font is handed
  // over before captions are drawn.
  Canvas->Font()->Assign(Font());
  const int selected = SelectedTab();
  // The smaller of the two counts keeps the index inside both the list and the rectangles. Going
  // down from the last tab puts a lower index on top where neighbours overlap.
  for (int i = std::min(FTabs->Count(), static_cast<int>(FTabRects.size())) - 1; i >= 0; --i)
    if (i != selected) DrawTab(Canvas, i);
  // Drawn between the two groups: the line runs over the foot of the unselected tabs, and the
  // selected tab then paints over the line.
  DrawLine(Canvas);
  if (selected != -1) DrawTab(Canvas, selected);
}

void TKytTabSet::DrawTab(TCanvas* Canvas, int Index) {
  // True means the skin has drawn both shape and caption, so going on would draw the caption
  // twice.
  if (DrawTabSkin(Canvas, Index)) return;
  if (FStyle == tssTabs)
    DrawPlainTabShape(Canvas, Index);
  else
    DrawPlainPage(Canvas, Index);
  DrawTabText(Canvas, Index);
}

// A frame one pixel thick, with Right and Bottom exclusive. The left and top sides take the first
// colour and own the top right and bottom left corners; the others start one pixel later. For (0,
// 0, 10, 5) the left side is column 0, rows 0 to 4, and the right side column 9, rows 1 to 4.
// Sunken swaps light and shadow in the 3D look and picks the darker border colour in the flat
// ones.
void TKytTabSet::DrawRectangle(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, bool Sunken) {
  const bool rect3D = FBorderStyle == sRect3D;
  const TColor first = rect3D ? (Sunken ? clBtnShadow : clBtnHighlight) : (Sunken ? FDarkBorderColor : FBorderColor);
  const TColor second = rect3D ? (Sunken ? clBtnHighlight : clBtnShadow) : first;
  FillInColor(Canvas, first, Left, Top, Left + 1, Bottom);
  FillInColor(Canvas, first, Left, Top, Right, Top + 1);
  FillInColor(Canvas, second, Right - 1, Top + 1, Right, Bottom);
  FillInColor(Canvas, second, Left + 1, Bottom - 1, Right, Bottom);
}

void TKytTabSet::DrawLine(TCanvas* Canvas) {
  const int w = Width(), h = Height();
  // The one line of a direction, at its place along the base.
  const auto line = [&](TColor Color) {
    Canvas->Pen()->SetColor(Color);
    switch (FDirection) {
      case tsdBottom: return Line(Canvas, {0, 0}, {w, 0});
      case tsdTop: return Line(Canvas, {0, h - 1}, {w, h - 1});
      case tsdLeft: return Line(Canvas, {w - 1, 0}, {w - 1, h});
      case tsdRight: return Line(Canvas, {0, 0}, {0, h});
    }
  };
  const bool rect3D = FBorderStyle == sRect3D;
  // FSkinPicture already exists while GenerateSkinPicture is composing it, so a skinned strip gets
  // the single line too.
  if (!rect3D || (Element() && FSkinPicture)) return line(FBorderColor);
  if (FStyle == tssPages)
    return line(FDirection == tsdBottom || FDirection == tsdRight ? clBtnShadow : clBtnHighlight);
  // Across means a horizontal line. Outer lies on the control's very edge and Inner one pixel
  // inside it: with a height of 20, tsdTop has them in rows 19 and 18.
  const auto pair = [&](TColor Inner, TColor Outer, bool Across, int InnerAt, int OuterAt) {
    Canvas->Pen()->SetColor(Inner);
    Across ? Line(Canvas, {0, InnerAt}, {w, InnerAt}) : Line(Canvas, {InnerAt, 0}, {InnerAt, h});
    Canvas->Pen()->SetColor(Outer);
    Across ? Line(Canvas, {0, OuterAt}, {w, OuterAt}) : Line(Canvas, {OuterAt, 0}, {OuterAt, h});
  };
  switch (FDirection) {
    case tsdBottom: return pair(cl3DDkShadow, clBtnShadow, true, 1, 0);
    case tsdTop: return pair(clBtnFace, clBtnHighlight, true, h - 2, h - 1);
    case tsdLeft: return pair(clBtnFace, clBtnHighlight, false, w - 2, w - 1);
    case tsdRight: return pair(cl3DDkShadow, clBtnShadow, false, 1, 0);
  }
}

// A trapezoid: P0 and P3 on the base line, P1 and P2 on the free edge.
void TKytTabSet::DrawPlainTabShape(TCanvas* Canvas, int Index) {
  const TRect r = FTabRects[Index];
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const bool selected = Index == SelectedTab(), rect3D = FBorderStyle == sRect3D;
  // The base is one pixel wider than the rectangle at each end and the sides slope over four
  // pixels. With L = 10 and R = 60, p0 to p3 stand at x = 9, 13, 57 and 61.
  TPoint p0, p1, p2, p3;
  switch (FDirection) {
    case tsdBottom: p0 = {L - 1, T}, p1 = {L + 3, B}, p2 = {R - 3, B}, p3 = {R + 1, T}; break;
    case tsdTop: p0 = {L - 1, B}, p1 = {L + 3, T}, p2 = {R - 3, T}, p3 = {R + 1, B}; break;
    case tsdLeft: p0 = {R, T - 1}, p1 = {L, T + 3}, p2 = {L, B - 3}, p3 = {R, B + 1}; break;
    case tsdRight: p0 = {L, T - 1}, p1 = {R, T + 3}, p2 = {R, B - 3}, p3 = {L, B + 1}; break;
  }
  // The sign of the way from the base line to the free edge, so that subtracting k from a point on
  // the free edge steps one pixel into the tab.
  const int k = FDirection == tsdBottom || FDirection == tsdRight ? 1 : -1;
  TColor pen = rect3D ? cl3DDkShadow : FBorderColor;
  // The selected tab grows by one pixel at its free edge. The highlight drawn later at p1.Y - k
  // then falls on T, with the face colour outside it.
  if (rect3D && selected && FDirection == tsdTop) {
    pen = clBtnFace;
    p1.Y = p2.Y = T - 1;
  }
  if (rect3D && selected && FDirection == tsdLeft) {
    pen = clBtnFace;
    p1.X = p2.X = L - 1;
  }
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetColor(selected ? FSelectedColor : FUnselectedColor);
  // Over a background picture an unselected tab is only an open outline, which lets the picture
  // show through. Polygon closes the shape and fills it.
  if (FBackPicture && !selected)
    Canvas->Polyline({p0, p1, p2, p3});
  else
    Canvas->Polygon({p0, p1, p2, p3});
  if (!selected) return;
  Canvas->Pen()->SetColor(FSelectedColor);
  const bool across = Horizontal();
  // Paints the base side in the tab's own colour, over the base line PaintStrip has just drawn, so
  // that the tab opens onto the page.
  Line(Canvas, across ? TPoint{p0.X + 1, p0.Y} : TPoint{p0.X, p0.Y + 1}, p3);
  if (!rect3D) return;
  if (across) {
    Canvas->Pen()->SetColor(clBtnHighlight);
    Line(Canvas, {p0.X + 1, p0.Y}, {p1.X + 1, p1.Y});
    if (FDirection != tsdTop) Canvas->Pen()->SetColor(clBtnShadow);
    // The inner edge, one pixel inside the free edge: still highlight for tsdTop, shadow for
    // tsdBottom.
    Line(Canvas, {p1.X + 1, p1.Y - k}, {p2.X, p2.Y - k});
    Canvas->Pen()->SetColor(clBtnShadow);
    Line(Canvas, {p2.X - 1, p2.Y}, {p3.X - 1, p3.Y});
    // Goes on from the end of the slope, along the base line to p3.X + 1, so the shadow has a
    // short foot.
    Canvas->LineTo(p3.X + 2, p3.Y);
    Canvas->Pen()->SetColor(FDirection == tsdTop ? clBtnFace : cl3DDkShadow);
    Line(Canvas, p1, p2);
    // The highlight slope began on this pixel of the base side, so it gets the tab's colour back.
    Canvas->SetPixels(p0.X + 1, p0.Y, FSelectedColor);
  } else {
    Canvas->Pen()->SetColor(clBtnHighlight);
    Line(Canvas, {p0.X, p0.Y + 1}, {p1.X, p1.Y + 1});
    if (FDirection != tsdLeft) Canvas->Pen()->SetColor(clBtnShadow);
    Line(Canvas, {p1.X - k, p1.Y + 1}, {p2.X - k, p2.Y});
    Canvas->Pen()->SetColor(clBtnShadow);
    Line(Canvas, {p2.X, p2.Y - 1}, {p3.X, p3.Y - 1});
    Canvas->LineTo(p3.X, p3.Y + 2);
    Canvas->Pen()->SetColor(FDirection == tsdLeft ? clBtnFace : cl3DDkShadow);
    Line(Canvas, p1, p2);
    Canvas->SetPixels(p0.X, p0.Y + 1, FSelectedColor);
  }
  Canvas->SetPixels(p0.X, p0.Y, clBtnShadow);
}

void TKytTabSet::DrawPlainPage(TCanvas* Canvas, int Index) {
  const TRect r = FTabRects[Index];
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const TColor oldPen = Canvas->Pen()->Color(), oldBrush = Canvas->Brush()->Color();
  // Pen and brush share one colour because Rectangle draws its border with the pen; the result is
  // a solid block without a frame.
  const auto filled = [&](TColor Color, const TRect& Area) {
    Canvas->Pen()->SetColor(Color);
    Canvas->Brush()->SetColor(Color);
    Canvas->Rectangle(Area);
  };
  if (Index == SelectedTab()) {
    const TColor strip = StripColor();
    const COLORREF previous = SetBkColor(Canvas->Handle(), ColorToRGB(strip));
    // The frame is drawn closed, then edge and inside wipe its base side so the page opens onto
    // the strip. For tsdTop with L = 10, T = 2, R = 50, B = 20, the frame's last row is 19 and
    // inside covers rows 3 to 19 of columns 11 to 49, leaving only the two side columns in that
    // row.
    TRect frame, edge, inside;
    switch (FDirection) {
      case tsdBottom: frame = {L, T, R + 1, B}, edge = {L + 1, T, R + 1, T + 1}, inside = {L + 1, T, R, B - 1}; break;
      case tsdTop: frame = {L, T, R + 1, B}, edge = {L + 1, B - 1, R, B}, inside = {L + 1, T + 1, R, B}; break;
      case tsdLeft: frame = {L, T, R, B + 1}, edge = {R - 1, T + 1, R, B}, inside = {L + 1, T + 1, R, B}; break;
      case tsdRight: frame = {L, T, R, B}, edge = {L, T + 1, L + 1, B}, inside = {L, T + 1, R - 1, B - 1}; break;
    }
    DrawRectangle(Canvas, frame.Left, frame.Top, frame.Right, frame.Bottom, false);
    if (FBackPicture)
      Canvas->CopyRect(edge, FBackPicture->Canvas(), edge);
    else
      FillInColor(Canvas, strip, edge.Left, edge.Top, edge.Right, edge.Bottom);
    SetBkColor(Canvas->Handle(), previous);
    filled(FSelectedColor, inside);
  } else if (Index != FHotIndex) {
    // Two pixels short of the free edge, so the selected page stands out: for tsdBottom with B =
    // 20 the frame ends in row 17, the selected one in row 19. The base side stays closed here.
    TRect frame, inside;
    switch (FDirection) {
      case tsdBottom: frame = {L, T, R, B - 2}, inside = {L + 1, T + 1, R - 1, B - 3}; break;
      case tsdTop: frame = {L, T + 2, R, B}, inside = {L + 1, T + 3, R - 1, B - 1}; break;
      case tsdLeft:
        frame = {L + 2, FLettersOrientation ? T + 2 : T, R, B}, inside = {L + 3, T + 1, R - 1, B - 1};
        break;
      case tsdRight: frame = {L, T, R - 2, B}, inside = {L + 1, T + 1, R - 3, B - 1}; break;
    }
    DrawRectangle(Canvas, frame.Left, frame.Top, frame.Right, frame.Bottom, false);
    filled(FUnselectedColor, inside);
  } else {
    // The hot page: an outline with cut corners; the bracketed steps of the 3D look shade it.
    const bool rect3D = FBorderStyle == sRect3D;
    Canvas->Pen()->SetColor(rect3D ? clBtnHighlight : FBorderColor);
    const auto pen = [&](TColor Color) {
      if (rect3D) Canvas->Pen()->SetColor(Color);
    };
    // Draws the dark outer line of the far side, then returns the pen to Back, where the outline
    // goes on in shadow colour. In the flat looks it does nothing, and the outline runs on from
    // its last point.
    const auto shade = [&](TPoint From, TPoint To, TPoint Back) {
      if (!rect3D) return;
      Canvas->Pen()->SetColor(cl3DDkShadow);
      Line(Canvas, From, To);
      Canvas->MoveTo(Back.X, Back.Y);
      Canvas->Pen()->SetColor(clBtnShadow);
    };
    std::vector<TPoint> body;
    switch (FDirection) {
      case tsdTop:
        Canvas->MoveTo(L, B);
        Canvas->LineTo(L, T + 2);
        Canvas->LineTo(L + 2, T);
        Canvas->LineTo(R - 2, T);
        shade({R - 1, T + 2}, {R - 1, B}, {R - 2, T});
        Canvas->LineTo(R, T + 2);
        Canvas->LineTo(R, B);
        body = {{L + 2, T + 1}, {L + 1, T + 2}, {L + 1, B - 1}, {R - 2, B - 1}, {R - 2, T + 1}};
        break;
      case tsdBottom:
        Canvas->MoveTo(L, T);
        Canvas->LineTo(L, B - 3);
        pen(clBtnShadow);
        Canvas->LineTo(L + 2, B - 1);
        Canvas->LineTo(R - 2, B - 1);
        shade({R - 1, B - 3}, {R - 1, T}, {R - 2, B - 1});
        Canvas->LineTo(R, B - 3);
        Canvas->LineTo(R, T);
        body = {{L + 1, T}, {L + 1, B - 3}, {L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T}};
        break;
      case tsdLeft:
        Canvas->MoveTo(R, T);
        Canvas->LineTo(L + 2, T);
        Canvas->LineTo(L, T + 2);
        Canvas->LineTo(L, B - 2);
        shade({R, B - 1}, {L + 1, B - 1}, {L, B - 2});
        Canvas->LineTo(L + 2, B);
        Canvas->LineTo(R, B);
        body = {{L + 2, T + 1}, {L + 1, T + 2}, {L + 1, B - 2}, {R - 1, B - 2}, {R - 1, T + 1}};
        break;
      case tsdRight:
        Canvas->MoveTo(L, T);
        Canvas->LineTo(R - 3, T);
        pen(clBtnShadow);
        Canvas->LineTo(R - 1, T + 2);
        Canvas->LineTo(R - 1, B - 2);
        shade({L, B - 2}, {R - 2, B - 2}, {R - 1, B - 3});
        Canvas->LineTo(R - 2, B - 1);
        Canvas->LineTo(L, B - 1);
        body = {{L, T + 1}, {L, B - 3}, {R - 2, B - 3}, {R - 2, T + 2}, {R - 3, T + 1}};
        break;
    }
    // The body is filled after the outline, in the unselected colour; being hot changes a page's
    // outline, not its fill.
    Canvas->Pen()->SetColor(FUnselectedColor);
    Canvas->Brush()->SetColor(FUnselectedColor);
    Canvas->Polygon(body);
  }
  Canvas->Pen()->SetColor(oldPen);
  Canvas->Brush()->SetColor(oldBrush);
}

// Scroll buttons.

void TKytTabSet::DrawBtns(TCanvas* Canvas) {
  const int count = FTabs->Count();
  // The buttons exist only while some tabs do not fit.
  if (FVisibleCount >= count) return;
  Canvas->Pen()->SetColor(FBorderColor);
  Canvas->Brush()->SetColor(FParentBackground ? Color() : FBackgroundColor);
  const bool backHeld = FPressedButton == 0 && FFirstTab > 0;
  // A held button looks sunken only if it can still scroll. With 10 tabs and 4 visible, forward
  // works until FFirstTab is 6.
  const bool forwardHeld = FPressedButton == 1 && count - FVisibleCount != FFirstTab;
  const bool backEnabled = FFirstTab > 0, forwardEnabled = FFirstTab + FVisibleCount != count;
  if (Horizontal()) {
    // The two boxes share a border column: at a width of 200, x0 is 174, back takes columns 174 to
    // 185 and forward 185 to 196.
    const int x0 = Width() - 26;
    Canvas->Rectangle(x0, 3, x0 + 12, 16);
    Canvas->Rectangle(x0 + 11, 3, x0 + 23, 16);
    if (FBorderStyle == sRect3D) {
      DrawRectangle(Canvas, x0 + 1, 4, x0 + 11, 15, backHeld);
      DrawRectangle(Canvas, x0 + 12, 4, x0 + 22, 15, forwardHeld);
    }
    DrawArrow(Canvas, adLeft, x0, 3, FPressedButton == 0, backEnabled);
    DrawArrow(Canvas, adRight, x0 + 11, 3, FPressedButton == 1, forwardEnabled);
  } else {
    const int y0 = Height() - 26;
    Canvas->Rectangle(3, y0, 16, y0 + 12);
    Canvas->Rectangle(3, y0 + 11, 16, y0 + 23);
    if (FBorderStyle == sRect3D) {
      DrawRectangle(Canvas, 4, y0 + 1, 15, y0 + 11, backHeld);
      DrawRectangle(Canvas, 4, y0 + 12, 15, y0 + 22, forwardHeld);
    }
    DrawArrow(Canvas, adUp, 3, y0, FPressedButton == 0, backEnabled);
    DrawArrow(Canvas, adDown, 3, y0 + 11, FPressedButton == 1, forwardEnabled);
  }
}

void TKytTabSet::DrawArrow(TCanvas* Canvas, int Direction, int X, int Y, bool Pressed, bool Enabled) {
  // Indexed by ArrowDirection, so the order of the glyphs must follow that enum.
  static const std::vector<GlyphRun> glyphs[] = {
      // left: columns
      {{2, 5, 5}, {3, 4, 6}, {4, 3, 7}, {5, 2, 8}, {6, 4, 6}, {7, 4, 6}},
      // right: columns
      {{2, 4, 6}, {3, 4, 6}, {4, 2, 8}, {5, 3, 7}, {6, 4, 6}, {7, 5, 5}},
      // up: rows
      {{2, 5, 5}, {3, 4, 6}, {4, 3, 7}, {5, 2, 8}, {6, 4, 6}, {7, 4, 6}},
      // down: rows
      {{2, 4, 6}, {3, 4, 6}, {4, 2, 8}, {5, 3, 7}, {6, 4, 6}, {7, 5, 5}},
  };
  if (Direction < adLeft || Direction > adDown) return;
  // A held arrow moves one pixel right and down with its button; a disabled one stays in place.
  const int c = Pressed && Enabled ? 2 : 1;
  const int a = X + c, b = Y + c;
  const TColor color = Enabled ? FDarkBorderColor : FBorderColor;
  const bool columns = Direction == adLeft || Direction == adRight;
  // The + 1 turns the inclusive run ends into exclusive ones. A left arrow at X = 174, Y = 3, not
  // held, has a = 175 and b = 4, so its tip {2, 5, 5} is the one pixel at (177, 9).
  for (const GlyphRun& run : glyphs[Direction]) {
    if (columns)
      FillInColor(Canvas, color, a + run.along, b + run.from, a + run.along + 1, b + run.to + 1);
    else
      FillInColor(Canvas, color, a + run.from, b + run.along, a + run.to + 1, b + run.along + 1);
  }
}
