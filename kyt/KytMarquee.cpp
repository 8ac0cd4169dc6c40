// The marquee's motion and painters. Positions are kept in int but every sum and product is
// formed in 64 bits and saturated, so extreme lengths, counts and intervals never wrap.

#include <algorithm>
#include <limits>

#include "kyt/KytBarMath.h"
#include "kyt/Kytboundlessslider.h"
#include "kyt/Kytdrawing.h"

namespace {

// One colour of a fade: From moved by Step / Steps of the way to To, per channel, truncated.
COLORREF Fade(COLORREF From, COLORREF To, std::int64_t Step, std::int64_t Steps) {
  // The difference is taken in double, so falling channels work as well: 200 to 0 at step 1 of 4
  // gives 150. Steps must not be 0, which both painters ensure by returning early. Their Step
  // stays below Steps, so To itself is never quite reached.
  auto channel = [&](BYTE a, BYTE b) {
    return static_cast<BYTE>(a + static_cast<double>(Step) * (static_cast<double>(b) - a) / static_cast<double>(Steps));
  };
  return RGB(channel(GetRValue(From), GetRValue(To)), channel(GetGValue(From), GetGValue(To)),
             channel(GetBValue(From), GetBValue(To)));
}

// Leaves the canvas's background colour changed; the painters save it before their loops and
// restore it after.
void Fill(TCanvas* Canvas, COLORREF Color, std::int64_t Left, int Top, std::int64_t Right, int Bottom) {
  SetBkColor(Canvas->Handle(), Color);
  FillSolidRect(Canvas, SaturateToInt(Left), Top, SaturateToInt(Right), Bottom);
}

}  // namespace

// A tenth of the height less 4, but at least 1: height 24 gives 2, height 10 gives 1. Tick and
// DrawThumbs both use it, so the restart position fits the spacing drawn.
int TKytMarquee::Gap(int Height) { return std::max(1, SaturateToInt((std::int64_t{Height} - 4) / 10)); }

// Height 24 gives 10. Heights of 5 and less give 0 or a negative length, for which the painters
// draw nothing.
int TKytMarquee::AutoThumbLength(int Height) { return SaturateToInt((std::int64_t{Height} - 4) / 2); }

// FPosition is the thumb's right edge. Once it passes Width, a second piece enters from the left:
// with width 100, length 20 and position 110 the thumb covers 90 to 110 and the wrapped piece -10
// to 10.
void TKytMarquee::Tick(TKytBlsSliderStyle Style, int Interval, int ThumbLength, int ThumbCount, int Width,
                       int Height) {
  FShown = true;
  FPosition = SaturateToInt(std::int64_t{FPosition} + Interval);
  const std::int64_t position = FPosition;
  FThumbLeft = SaturateToInt(position - ThumbLength);
  FThumbRight = FPosition;
  if (position > Width) {
    FWrapLeft = SaturateToInt(position - Width - ThumbLength);
    FWrapRight = SaturateToInt(position - Width);
  } else {
    // Until then the wrapped piece is parked just left of the bar, where it does not show.
    FWrapLeft = SaturateToInt(-std::int64_t{ThumbLength});
    FWrapRight = 0;
  }
  // The pieces above still show this tick's place; the reset takes effect at the next one.
  if (Style == bsGradient) {
    // The wrapped piece has fully entered by now, and the thumb takes over its place: at position
    // 121 in the example the piece covers 1 to 21, and the restart is at 20.
    if (position > std::int64_t{Width} + ThumbLength) FPosition = ThumbLength;
  } else if (position > Width) {
    // Goes back by the length of the whole row of thumbs. With length 10, gap 2 and 5 thumbs the
    // position becomes -58, so DrawThumbs puts the last thumb at -8, just reaching into the bar.
    FPosition = SaturateToInt(2 - (std::int64_t{ThumbLength} + Gap(Height)) * ThumbCount);
  }
}

void TKytMarquee::Clear() {
  // The piece positions keep their old values; clearing FShown is what stops DrawSpots and
  // CaptionGrey from using them before the next Tick.
  FShown = false;
  FPosition = 0;
}

void TKytMarquee::ThumbLengthChanged(int ThumbLength) {
  FWrapLeft = SaturateToInt(std::int64_t{FPosition} - ThumbLength);
  FWrapRight = FPosition;
}

// The grey rises from black to white and falls back as a piece passes TextX. With length 20, a
// piece at 90 and TextX 101, the fraction is 10 / 20 and the result 255.
int TKytMarquee::CaptionGrey(int TextX, int ThumbLength) const {
  if (!FShown || ThumbLength <= 0) return 0;
  auto cover = [&](std::int64_t Left) {
    // The extra pixel and the strict comparisons keep a covered point's fraction between 1 /
    // ThumbLength and 1, so 0 can only mean not covered.
    const std::int64_t right = Left + ThumbLength + 1;
    return Left < TextX && TextX < right ? static_cast<double>(right - TextX) / ThumbLength : 0.0;
  };
  double f = cover(FThumbLeft);
  if (f == 0) f = cover(FWrapLeft);
  if (f == 0) return 0;
  return static_cast<int>(f < 0.5 ? f * 2 * 255 : (1 - f) * 2 * 255);
}

// Paints single columns outwards in pairs from the centre, where Color is full, fading towards
// ColorEnd. Length 20 gives n = 9 and columns from Left + 2 to Left + 18. The top and bottom rows
// stay free, and lengths below 4 draw nothing.
void TKytMarquee::DrawSpot(TCanvas* Canvas, TColor Color, TColor ColorEnd, int Left, int ThumbLength, int Height) {
  const std::int64_t n = (std::int64_t{ThumbLength} - 2) / 2;
  if (n <= 0 || Height < 3) return;
  const COLORREF from = ColorToRGB(Color), to = ColorToRGB(ColorEnd);
  const COLORREF saved = GetBkColor(Canvas->Handle());
  const std::int64_t centre = std::int64_t{Left} + 1 + n;
  for (std::int64_t i = 0; i < n; ++i) {
    const COLORREF colour = Fade(from, to, i, n);
    Fill(Canvas, colour, centre - i, 1, centre - i + 1, Height - 1);
    Fill(Canvas, colour, centre + i, 1, centre + i + 1, Height - 1);
  }
  SetBkColor(Canvas->Handle(), saved);
}

// Fades from top to bottom, one row at a time, leaving two rows free above and below: height 24
// paints rows 2 to 21.
void TKytMarquee::DrawBlock(TCanvas* Canvas, TColor Color, TColor ColorEnd, int Left, int ThumbLength, int Height) {
  const int rows = SaturateToInt(std::int64_t{Height} - 4);
  if (ThumbLength <= 0 || rows <= 0) return;
  const COLORREF from = ColorToRGB(Color), to = ColorToRGB(ColorEnd);
  const COLORREF saved = GetBkColor(Canvas->Handle());
  for (int k = 0; k < rows; ++k)
    Fill(Canvas, Fade(from, to, k, rows), Left, 2 + k, std::int64_t{Left} + ThumbLength, 3 + k);
  SetBkColor(Canvas->Handle(), saved);
}

void TKytMarquee::DrawSpots(TCanvas* Canvas, TColor Color, TColor ColorEnd, int ThumbLength, int Height) const {
  if (!FShown) return;
  DrawSpot(Canvas, Color, ColorEnd, FThumbLeft, ThumbLength, Height);
  DrawSpot(Canvas, Color, ColorEnd, FWrapLeft, ThumbLength, Height);
}

void TKytMarquee::DrawThumbs(TCanvas* Canvas, TColor Color, TColor ColorEnd, int ThumbLength, int ThumbCount,
                             int Width, int Height) const {
  if (ThumbLength <= 0) return;
  const std::int64_t step = std::int64_t{ThumbLength} + Gap(Height);
  const std::int64_t origin = std::int64_t{FPosition} + 2;
  // Only the thumbs that reach into the bar: the first whose right edge passes 0, up to the
  // first that starts beyond the right edge.
  const std::int64_t before = -(origin + ThumbLength);
  // Whole thumbs left of the bar are skipped by division, so a huge count costs no time. With
  // length 10, step 12 and origin -56, before is 46 and the loop starts at 46 / 12 + 1 = 4, the
  // thumb at -8. One that ends exactly at 0 is skipped too.
  for (std::int64_t i = before < 0 ? 0 : before / step + 1; i < ThumbCount; ++i) {
    const std::int64_t left = origin + i * step;
    if (left >= Width) break;
    DrawBlock(Canvas, Color, ColorEnd, SaturateToInt(left), ThumbLength, Height);
  }
}

void TKytMarquee::DrawCaption(TCanvas* Canvas, TFont* Font, const String& Caption, int ThumbLength, int Width,
                              int Height) const {
  Canvas->Font()->Assign(Font);
  Canvas->Brush()->SetStyle(bsClear);
  // Measured after the font is assigned, since the centring depends on its size.
  const TSize size = Canvas->TextExtent(Caption);
  const int tx = (Width - size.cx) / 2, ty = (Height - size.cy) / 2;
  // The shade is taken at the text's left edge and used for the whole caption.
  const int grey = CaptionGrey(tx, ThumbLength);
  Canvas->Font()->SetColor(static_cast<TColor>(RGB(grey, grey, grey)));
  Canvas->TextOut(tx, ty, Caption);
}

void TKytMarquee::DrawBorder(TCanvas* Canvas, TKytBorderStyle Style, TColor Color, int Width, int Height) {
  // The clear brush keeps Rectangle and RoundRect from painting over the bar's inside.
  Canvas->Brush()->SetStyle(bsClear);
  switch (Style) {
    case sRect3D: {
      const COLORREF saved = GetBkColor(Canvas->Handle());
      auto fill = [Canvas](TColor Fill, int Left, int Top, int Right, int Bottom) {
        SetBkColor(Canvas->Handle(), ColorToRGB(Fill));
        FillSolidRect(Canvas, Left, Top, Right, Bottom);
      };
      // Shadow at the top and left with highlight at the bottom and right makes the bar look
      // sunken. The shadow strips stop one pixel short, so the two shared corners belong to the
      // highlight.
      fill(clBtnShadow, 0, 0, Width - 1, 1);
      fill(clBtnShadow, 0, 0, 1, Height - 1);
      fill(clBtnHighlight, 0, Height - 1, Width - 1, Height);
      fill(clBtnHighlight, Width - 1, 0, Width, Height);
      SetBkColor(Canvas->Handle(), saved);
      break;
    }
    case sFlatRect:
      Canvas->Pen()->SetColor(Color);
      Canvas->Rectangle(0, 0, Width, Height);
      break;
    case sFlatRoundRect:
      Canvas->Pen()->SetColor(Color);
      Canvas->RoundRect(0, 0, Width, Height, 5, 5);
      break;
  }
}
