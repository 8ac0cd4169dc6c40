// The slider's own flat and 3D styles, its arrow marks, grip lines and progress text. The round
// flat style draws as the flat one. Offsets along the bar are formed in 128 bits and saturated.

#include <algorithm>
#include <limits>
#include <vector>

#include "kyt/KytBarMath.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Kytslider.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// Lengths beyond any window's size draw as the largest one, so coordinates stay in int.
int Drawn(int Length) { return std::clamp(Length, -(1 << 24), 1 << 24); }

// The canvas tools the styles draw with.
struct Tools {
  TCanvas* canvas;
  void Pen(TColor Color) { canvas->Pen()->SetColor(Color); }
  // Rectangle outlines in whatever pen is current, so Pen comes before Box or Frame.
  void Box(const TRect& R, TColor Color) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color);
    canvas->Rectangle(R);
  }
  void Frame(const TRect& R) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(R);
  }
  void Grad(const TRect& R, TColor From, TColor To) { DrawVerticalGradient(canvas, From, To, R); }
  // A polyline in one colour; the last point is not drawn.
  void Line(TColor Color, std::initializer_list<TPoint> Points) {
    Pen(Color);
    auto p = Points.begin();
    canvas->MoveTo(p->X, p->Y);
    for (++p; p != Points.end(); ++p) canvas->LineTo(p->X, p->Y);
  }
};

}  // namespace

// The body goes first and the 3D edges, arrows, grip lines and text after it, since the body would
// paint over them.
void TKytSlider::PaintOwn(TBitmap* Buffer) {
  TCanvas* canvas = Buffer->Canvas();
  switch (FType) {
    case tProgress:
      PaintOwnProgress(canvas);
      DrawOuterEdges(canvas, false);
      DrawText(canvas);
      break;
    case tInnerSlider:
      PaintOwnInner(canvas);
      DrawOuterEdges(canvas, true);
      if (FArrows) DrawArrows(Buffer);
      break;
    case tSlider:
      PaintOwnSlider(canvas);
      // The grip lines belong to the horizontal flat thumb. The offset repeats the one
      // PaintOwnSlider gives that thumb, so the two formulas have to change together.
      if (!Vertical() && FThumbLines && (FBorderStyle == bsFlatRect || FBorderStyle == bsFlatRoundRect)) {
        DrawLines(Buffer, ScaledToInt(std::int64_t{Width()} - Drawn(FThumbLength), Offset(), Span()), 0);
      }
      if (FArrows) DrawArrows(Buffer);
      break;
  }
}

void TKytSlider::PaintOwnProgress(TCanvas* Canvas) {
  Tools t{Canvas};
  const bool active = Active(), lit = active && Enabled();
  const TColor pen = active ? FActiveBorderColor : FBorderColor;
  const TColor thumb = lit ? FActiveThumbColor : FThumbColor, thumbEnd = lit ? FActiveThumbColorEnd : FThumbColorEnd;
  const bool flat = FBorderStyle == bsFlatRect || FBorderStyle == bsFlatRoundRect;
  const std::int64_t m = flat && FSmooth ? 1 : 2;
  const std::int64_t w = Width(), h = Height();
  const bool vertical = Vertical();
  const std::int64_t len = ScaledToInt((vertical ? h : w) - 2 * m, Offset(), Span());
  std::vector<TRect> fills;
  auto rect = [](std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B) {
    return Rect(SaturateToInt(L), SaturateToInt(T), SaturateToInt(R), SaturateToInt(B));
  };
  if (FSmooth) {
    fills.push_back(vertical ? rect(m, h - m - len, w - m, h - m) : rect(m, m, m + len, h - m));
  } else {
    const std::int64_t step = std::int64_t{FThumbLength} + FThumbInterval;
    // A step of zero or less would divide by zero or never advance, so then no blocks are drawn.
    if (step > 0 && len > 0) {
      // Only the blocks that can show: the bar is never longer than the control.
      const std::int64_t count = std::min(len / step + (len % step ? 1 : 0), (vertical ? h : w) / step + 2);
      // A started step counts as a block: for a length of 96, blocks of 8 and gaps of 2 make 9
      // full steps and a rest of 6, so 10 blocks. The last one is not cut to the length and runs
      // from 90 to 98.
      for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t at = k * step;
        fills.push_back(vertical ? rect(m, h - m - at - FThumbLength, w - m, h - m - at)
                                 : rect(m + at, m, m + at + FThumbLength, h - m));
      }
    }
  }
  const TRect all = Rect(0, 0, Width(), Height());
  t.Pen(pen);
  t.Box(all, FBackColor);
  if (FGradient) {
    for (const TRect& r : fills) t.Grad(r, thumb, thumbEnd);
    // The frame comes again after the fills, because an uncut last block can reach over it: with a
    // margin of 2 in a control 100 wide, the block at 90 ends at 100.
    t.Pen(pen);
    t.Frame(all);
  } else {
    t.Pen(thumb);
    for (const TRect& r : fills) t.Box(r, thumb);
    if (!vertical) {
      t.Pen(FBorderColor);
      t.Frame(all);
    }
  }
}

void TKytSlider::PaintOwnInner(TCanvas* Canvas) {
  Tools t{Canvas};
  const bool active = Active(), lit = active && Enabled();
  const TColor pen = active ? FActiveBorderColor : FBorderColor, dark = active ? cl3DDkShadow : clBtnShadow;
  const TColor line = lit ? FActiveLineColor : FLineColor, lineEnd = lit ? FActiveLineColorEnd : FLineColorEnd;
  const TColor thumb = lit ? FActiveThumbColor : FThumbColor, thumbEnd = lit ? FActiveThumbColorEnd : FThumbColorEnd;
  const int w = Width(), h = Height(), tl = Drawn(FThumbLength);
  const bool vertical = Vertical();
  // The travel leaves out the thumb and one border pixel at either end. For a width of 100 and a
  // thumb of 10 it is 88, so k runs from 1 to 11 at the minimum and from 89 to 99 at the maximum.
  const int g = ScaledToInt(std::int64_t{vertical ? h : w} - tl - 2, Offset(), Span());
  const TRect k = vertical ? Rect(1, h - g - tl - 1, w - 1, h - g - 1) : Rect(g + 1, 1, g + tl + 1, h - 1);
  const TRect all = Rect(0, 0, w, h);
  t.Pen(pen);
  if (FGradient) {
    t.Grad(all, line, lineEnd);
    t.Frame(all);
    t.Grad(vertical ? Rect(1, h - g - tl - 1, w - 2, h - g - 1) : Rect(g + 1, 1, g + tl + 1, h - 2), thumb, thumbEnd);
    t.Frame(k);
  } else {
    t.Box(all, line);
    t.Box(k, thumb);
  }
  if (FBorderStyle == bsRect3DLowered || FBorderStyle == bsRect3DRaised) {
    if (!vertical) {
      // Dark runs along the bottom and right, light along the top and left, for both 3D styles, so
      // the thumb looks raised in either. The light line comes second and takes the corners the
      // two share.
      t.Line(dark, {{g + 1, h - 2}, {g + tl, h - 2}, {g + tl, 1}});
      t.Line(clBtnHighlight, {{g + tl, 1}, {g + 1, 1}, {g + 1, h - 1}});
    } else {
      t.Line(dark, {{1, h - g - 2}, {w - 2, h - g - 2}, {w - 2, h - g - tl - 1}});
      t.Line(clBtnHighlight, {{w - 2, h - g - tl - 1}, {1, h - g - tl - 1}, {1, h - g - 1}});
    }
  }
}

void TKytSlider::PaintOwnSlider(TCanvas* Canvas) {
  Tools t{Canvas};
  const bool active = Active(), lit = active && Enabled();
  const TColor pen = active ? FActiveBorderColor : FBorderColor, dark = active ? cl3DDkShadow : clBtnShadow;
  const TColor line = lit ? FActiveLineColor : FLineColor, lineEnd = lit ? FActiveLineColorEnd : FLineColorEnd;
  const TColor thumb = lit ? FActiveThumbColor : FThumbColor, thumbEnd = lit ? FActiveThumbColorEnd : FThumbColorEnd;
  const int w = Width(), h = Height(), tl = Drawn(FThumbLength), lh = Drawn(FLineHeight);
  const bool vertical = Vertical();
  const TRect track = vertical ? Rect(w / 2 - lh / 2, 0, (w + lh) / 2, h) : Rect(0, h / 2 - lh / 2, w, (h + lh) / 2);
  const TRect trackGrad = vertical ? Rect((w - lh) / 2, 0, (w + lh) / 2, h) : Rect(0, (h - lh) / 2, w, (h + lh) / 2);
  const int g = ScaledToInt(std::int64_t{vertical ? h : w} - tl, Offset(), Span());
  const TRect k = vertical ? Rect(0, h - g - tl, w, h - g) : Rect(g, 0, g + tl, h);
  if (FBorderStyle == bsFlatRect || FBorderStyle == bsFlatRoundRect) {
    t.Pen(pen);
    if (FGradient) {
      t.Grad(trackGrad, line, lineEnd);
      t.Frame(track);
      t.Grad(k, thumb, thumbEnd);
      t.Frame(k);
    } else {
      t.Box(track, line);
      t.Box(k, thumb);
    }
    return;
  }
  if (FGradient) {
    t.Grad(trackGrad, line, lineEnd);
  } else {
    t.Pen(pen);
    t.Box(track, line);
  }
  const int y1 = h / 2 - lh / 2, y2 = (h + lh) / 2, x1 = w / 2 - lh / 2, x2 = (w + lh) / 2;
  const TColor light = clBtnHighlight;
  // Lowered puts the dark lines at the track's top and left, raised at its bottom and right, as if
  // lit from the top left.
  if (FBorderStyle == bsRect3DLowered) {
    if (!vertical) {
      t.Line(dark, {{0, y1}, {0, y2 - 1}});
      t.Line(dark, {{0, y1}, {w, y1}});
      t.Line(light, {{1, y2 - 1}, {w - 1, y2 - 1}, {w - 1, y1}});
    } else {
      t.Line(dark, {{x1, 0}, {x1, h - 1}});
      t.Line(dark, {{x1, 0}, {x2 - 1, 0}});
      t.Line(light, {{x1 + 1, h - 1}, {x2 - 1, h - 1}, {x2 - 1, 0}});
    }
  } else if (!vertical) {
    t.Line(dark, {{0, y2 - 1}, {w - 1, y2 - 1}, {w - 1, y1}});
    t.Line(light, {{w - 2, y1}, {0, y1}, {0, y2 - 1}});
  } else {
    t.Line(dark, {{x1, h - 1}, {x2 - 1, h - 1}, {x2 - 1, 0}});
    t.Line(light, {{x2 - 2, 0}, {x1, 0}, {x1, h - 1}});
  }
  if (FGradient) {
    t.Grad(k, thumb, thumbEnd);
  } else {
    // The bevel lines left their own colour in the pen.
    t.Pen(pen);
    t.Box(k, thumb);
  }
  if (!vertical) {
    t.Line(dark, {{g, h - 1}, {g + tl - 1, h - 1}, {g + tl - 1, 0}});
    t.Line(light, {{g + tl - 2, 0}, {g, 0}, {g, h - 1}});
  } else {
    t.Line(dark, {{0, h - g - 1}, {w - 1, h - g - 1}, {w - 1, h - g - tl}});
    t.Line(light, {{w - 2, h - g - tl}, {0, h - g - tl}, {0, h - g}});
  }
}

void TKytSlider::DrawOuterEdges(TCanvas* Canvas, bool Inner) {
  if (FBorderStyle != bsRect3DLowered && FBorderStyle != bsRect3DRaised) return;
  Tools t{Canvas};
  const TColor dark = Active() ? cl3DDkShadow : clBtnShadow, light = clBtnHighlight;
  const int w = Width(), h = Height(), e = Inner ? 1 : 0;  // the inner slider's lines reach one further
  if (FBorderStyle == bsRect3DLowered) {
    // As a line's last point is not drawn, e decides whether it covers the corner: for a height of
    // 20 the left line ends at row 18 for the progress bar and at row 19 for the inner slider.
    t.Line(dark, {{0, 0}, {0, h - 1 + e}});
    t.Line(dark, {{0, 0}, {w - 1 + e, 0}});
    t.Line(light, {{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
  } else {
    t.Line(dark, {{0, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    t.Line(light, {{w - 2 + e, 0}, {0, 0}, {0, h - 1 + e}});
  }
}

void TKytSlider::DrawText(TCanvas* Canvas) {
  String text;
  // The percentage wins over the caption, which is then not shown. At a quarter of the span it
  // reads 25%.
  if (FNumericValue) {
    text = IntToStr(ScaledToInt(100, Offset(), Span())) + u"%";
  } else {
    if (FCaption.empty()) return;
    Canvas->Brush()->SetStyle(bsClear);
    text = FCaption;
  }
  // The font has to be set before TextExtent, which measures with the canvas's font.
  Canvas->Font()->Assign(Font());
  const TSize size = Canvas->TextExtent(text);
  Canvas->TextOut((Width() - size.cx) / 2, (Height() - size.cy) / 2, text);
}

void TKytSlider::DrawArrows(TBitmap* Bitmap) {
  if (FType == tProgress) return;
  TCanvas* canvas = Bitmap->Canvas();
  const HDC dc = canvas->Handle();
  const COLORREF saved = GetBkColor(dc);
  // FillSolidRect is given no colour and fills with the background colour of the device context,
  // so the arrows' colour goes there and the old one is restored at the end.
  SetBkColor(dc, ColorToRGB(Active() && Enabled() ? FActiveBorderColor : FBorderColor));
  const bool inner = FType == tInnerSlider, vertical = Vertical();
  const int w = Width(), h = Height(), tl = Drawn(FThumbLength), shift = inner ? 1 : 0;
  const int thickness = (vertical ? w : h) - (inner ? 2 : 0);
  // The arrows are sized by the smaller side of the thumb: a thumb 20 long on a plain slider 22
  // high gives a half of 10 and a gap a of 4, the least allowed.
  const int s = std::min(tl, thickness), half = s / 2, a = std::max(s / 5, 4);
  const int base = ScaledToInt(std::int64_t{vertical ? h : w} - tl - 2 * shift, Offset(), Span());
  if (!vertical) {
    int y = (h - half) / 2, n = h - 2 * y;
    int xr = SaturateToInt(std::int64_t{base} + (tl + a) / 2 + shift), xl = SaturateToInt(std::int64_t{base} + (tl - a) / 2 + shift);
    // Each pass draws one column of both arrows, two pixels shorter and one further out. With
    // those numbers the columns are 10, 8, 6, 4 and 2 high, the right arrow starting at 12 and the
    // left at 7 from the thumb's edge.
    for (; n > 0; n -= 2, ++y) {
      FillSolidRect(canvas, xr, y, xr + 1, y + n);
      FillSolidRect(canvas, xl - 1, y, xl, y + n);
      if (xr < std::numeric_limits<int>::max() - 1) ++xr;
      if (xl > std::numeric_limits<int>::min() + 1) --xl;
    }
  } else {
    int x = (w - half) / 2, n = w - 2 * x;
    // Vertical positions are measured from the bottom, so the signs turn: with a height of 100, a
    // thumb of 20 and a gap of 4, at the minimum yb is 92 and yt 88, either side of the thumb's
    // middle at 90.
    int yb = SaturateToInt(std::int64_t{h} - base + (a - tl) / 2 - shift);
    int yt = SaturateToInt(std::int64_t{h} - base + (-tl - a) / 2 - shift);
    for (; n > 0; n -= 2, ++x) {
      FillSolidRect(canvas, x, yb, x + n, yb + 1);
      FillSolidRect(canvas, x, yt - 1, x + n, yt);
      if (yb < std::numeric_limits<int>::max() - 1) ++yb;
      if (yt > std::numeric_limits<int>::min() + 1) --yt;
    }
  }
  SetBkColor(dc, saved);
}

void TKytSlider::DrawLines(TBitmap* Bitmap, int X, int Y) {
  if (Vertical()) return;
  TCanvas* canvas = Bitmap->Canvas();
  const HDC dc = canvas->Handle();
  const COLORREF saved = GetBkColor(dc);
  SetBkColor(dc, ColorToRGB(Active() && Enabled() ? FActiveBorderColor : FBorderColor));
  const int h = Height(), tl = Drawn(FThumbLength);
  // The lines are one pixel high and stay 2 pixels clear of the thumb's sides: for X of 30 and a
  // thumb of 10 they run from 32 to 38.
  FillSolidRect(canvas, X + 2, Y + 2, X + tl - 2, Y + 3);
  FillSolidRect(canvas, X + 2, Y + h - 3, X + tl - 2, Y + h - 2);
  SetBkColor(dc, saved);
}
