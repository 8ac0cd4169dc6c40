/*
 * Turns a scale's positions, colours and style into one finished picture. Paint fills an
 * off-screen bitmap, adds the border, then lets DrawScale lay down the bands, the ticks with their
 * labels and the critical marker, in that order, before a single copy to the target. Positions
 * become pixels through Column, which rests on ScaleMulDiv. The device context's background colour
 * serves as the fill colour for DrawRect, so the helpers that change it put the previous one back
 * before they return.
 */
#include "kyt-media/ScaleCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "kyt/Kytdrawing.h"
#include "platform/vcl/GraphicsObjects.h"

namespace {

// A field behind a colon: at least two digits.
String Field(long long Value) { return (Value <= 9 ? u":0" : u":") + IntToStr(Value); }

}  // namespace

// Cuts off what the format doesn't show instead of rounding. 3723456 ms gives 3723 seconds and 4
// tenths, then 62 minutes and 1 hour: type 1 reads 1:02:03.4 and type 3 reads 62:03.4, because
// only fields behind a colon are reduced modulo 60 and the leading one keeps growing.
String ScaleTimeText(int ScaleType, int Milliseconds) {
  if (ScaleType < 1 || ScaleType > 6) return IntToStr(Milliseconds);
  const long long seconds = Milliseconds / 1000;
  const long long tenths = (Milliseconds - seconds * 1000) / 100;
  const long long minutes = seconds / 60, hours = minutes / 60;
  const String point = u"." + IntToStr(tenths);
  switch (ScaleType) {
    case 1: return IntToStr(hours) + Field(minutes % 60) + Field(seconds % 60) + point;
    case 2: return IntToStr(hours) + Field(minutes % 60) + Field(seconds % 60);
    case 3: return IntToStr(minutes) + Field(seconds % 60) + point;
    case 4: return IntToStr(minutes) + Field(seconds % 60);
    case 5: return IntToStr(seconds) + point;
    default: return IntToStr(seconds);
  }
}

int ScaleFrameToTime(int Frame, int Framerate) {
  // Rate 0 is settled before the division: 0 / 0 would be a NaN, which the clamp below can't bring
  // into range for the cast.
  if (Framerate == 0) return Frame > 0 ? INT_MAX : Frame < 0 ? INT_MIN : 0;
  // The constant 1000.0 moves the product into floating point, so a large frame number can't
  // overflow an int. Frame 10 at rate 25 gives 400 ms, and frame 1 at rate 30 gives 33.
  const double time = Frame * 1000.0 / Framerate;
  return static_cast<int>(std::trunc(std::clamp(time, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
}

long long ScaleMulDiv(long long Value, long long Numerator, long long Denominator) {
  if (Denominator == 0) return -1;
  __int128 product = static_cast<__int128>(Value) * Numerator;
  __int128 divisor = Denominator;
  // The sign moves to the product, so the rounding below has to look at one sign only. With 5 * 1
  // / 2 the half is 1 and (5 + 1) / 2 gives 3; with -5 it is (-5 - 1) / 2, which gives -3.
  if (divisor < 0) product = -product, divisor = -divisor;
  const __int128 half = divisor / 2;
  const __int128 result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  return static_cast<long long>(std::clamp<__int128>(result, LLONG_MIN, LLONG_MAX));
}

void TScalePainter::Paint(TCanvas* Target, int Width, int Height, TFont* Font) const {
  if (Width <= 0 || Height <= 0) return;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(FLook.Back);
  canvas->FillRect(Rect(0, 0, Width, Height));
  DrawBorder(canvas, Width, Height);
  canvas->SetFont(Font);
  DrawScale(bitmap.get(), Rect(0, 0, Width, Height), FValues.MinPos, FValues.MaxPos, FLook.AtTop);
  // The only step that touches Target, so a half-drawn strip never shows on it.
  Target->Draw(0, 0, bitmap.get());
}

void TScalePainter::DrawBorder(TCanvas* Canvas, int Width, int Height) const {
  switch (FLook.Border) {
    case TScaleBorder::Rect3D: {
      HDC dc = Canvas->Handle();
      // DrawRect takes its colour from here. The strips overlap by design: the top row keeps the
      // right-hand corner light, since the right column starts at row 1, and the bottom row runs
      // the full width and makes the left-hand corner dark.
      const COLORREF old = SetBkColor(dc, ColorToRGB(clBtnHighlight));
      DrawRect(Canvas, 0, 0, Width, 1);
      DrawRect(Canvas, 0, 0, 1, Height - 1);
      SetBkColor(dc, ColorToRGB(clBtnShadow));
      DrawRect(Canvas, Width - 1, 1, Width, Height);
      DrawRect(Canvas, 0, Height - 1, Width, Height);
      SetBkColor(dc, old);
      break;
    }
    case TScaleBorder::FlatRect:
    case TScaleBorder::FlatRoundRect:
      Canvas->Pen()->SetColor(FLook.Frame);
      // Both shapes also fill their inside with the brush, so it must hold the back colour.
      // Outside the rounded corners the fill made by Paint remains.
      Canvas->Brush()->SetColor(FLook.Back);
      if (FLook.Border == TScaleBorder::FlatRect)
        Canvas->Rectangle(0, 0, Width, Height);
      else
        Canvas->RoundRect(0, 0, Width, Height, 5, 5);
      break;
  }
}

// Puts MinPos on R.Left and MaxPos three pixels before R.Right. In a strip from 0 to 503 with
// positions 0 to 10000, position 2500 lands on 2500 * 500 / 10000 = 125. If MinPos equals MaxPos,
// ScaleMulDiv answers -1 and the column is R.Left - 1, so callers must check the result against
// the strip.
long long TScalePainter::Column(const TRect& R, long long P, int MinPos, int MaxPos) {
  return R.Left + ScaleMulDiv(P - MinPos, R.Right - R.Left - 3, static_cast<long long>(MaxPos) - MinPos);
}

void TScalePainter::DrawRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom) {
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

void TScalePainter::FillColumn(TCanvas* Canvas, long long X, int Top, int Bottom, TColor Color) const {
  if (Top >= Bottom) return;
  HDC dc = Canvas->Handle();
  const COLORREF old = SetBkColor(dc, ColorToRGB(Color));
  // Half the int range leaves room for x + 1 below.
  const int x = static_cast<int>(std::clamp<long long>(X, INT_MIN / 2, INT_MAX / 2));
  DrawRect(Canvas, x, Top, x + 1, Bottom);
  SetBkColor(dc, old);
}

void TScalePainter::DrawGradient(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor From,
                                 TColor To) const {
  // Without rows the steps below would divide by zero.
  if (Top == Bottom) return;
  const COLORREF from = ColorToRGB(From), to = ColorToRGB(To);
  const double rows = Bottom - Top;
  const double stepR = (GetRValue(to) - GetRValue(from)) / rows, stepG = (GetGValue(to) - GetGValue(from)) / rows,
               stepB = (GetBValue(to) - GetBValue(from)) / rows;
  // The running channels stay fractional and are cut to bytes only for output, so the error
  // doesn't add up over the rows. From 0 to 200 over 4 rows the step is 50 and the rows get 0, 50,
  // 100 and 150.
  double r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
  HDC dc = Canvas->Handle();
  const COLORREF old = GetBkColor(dc);
  for (int row = Top; row < Bottom; ++row) {
    SetBkColor(dc, RGB(static_cast<BYTE>(std::trunc(r)), static_cast<BYTE>(std::trunc(g)),
                       static_cast<BYTE>(std::trunc(b))));
    DrawRect(Canvas, Left, row, Right, row + 1);
    r += stepR, g += stepG, b += stepB;
  }
  SetBkColor(dc, old);
}

void TScalePainter::DrawRectOnScale(TBitmap* Bitmap, const TRect& R, int MinPos, int MaxPos, int Start, int End,
                                    TColor Color, TColor ColorEnd) const {
  // The band starts one pixel right of its start column and stays off the outer pixel on each
  // side. With the strip 0 to 503 and positions 0 to 10000, a band from 2500 to 5000 gets x1 = 126
  // and x2 = 251, and x2 itself is not filled.
  const long long x1 = std::max(Column(R, Start, MinPos, MaxPos) + 1, static_cast<long long>(R.Left) + 1);
  const long long x2 = std::min(Column(R, End, MinPos, MaxPos) + 1, static_cast<long long>(R.Right) - 1);
  // A band wholly outside the strip is empty (a reversed rectangle would fill the other way).
  if (x1 >= x2 || R.Top + 1 >= R.Bottom - 1) return;
  TCanvas* canvas = Bitmap->Canvas();
  // The casts lose nothing: past the check above, both values lie between R.Left + 1 and R.Right -
  // 1.
  const int left = static_cast<int>(x1), right = static_cast<int>(x2);
  if (FValues.Gradient) {
    DrawGradient(canvas, left, R.Top + 1, right, R.Bottom - 1, Color, ColorEnd);
  } else {
    HDC dc = canvas->Handle();
    const COLORREF old = SetBkColor(dc, ColorToRGB(Color));
    DrawRect(canvas, left, R.Top + 1, right, R.Bottom - 1);
    SetBkColor(dc, old);
  }
}

void TScalePainter::DrawScale(TBitmap* Bitmap, const TRect& R, int MinPos, int MaxPos, bool AtTop) const {
  TCanvas* canvas = Bitmap->Canvas();
  HDC dc = canvas->Handle();
  const COLORREF oldBack = SetBkColor(dc, ColorToRGB(FLook.Back));
  const TScaleValues& v = FValues;
  const long long range = static_cast<long long>(MaxPos) - MinPos;
  // Allows at least five pixels per tick: a strip 503 wide has 100 units, so a range of 10000 gets
  // a step of 100. The test below keeps a narrow strip from dividing by zero units.
  const int units = (R.Right - R.Left - 3) / 5;
  if (units > 0 && range > 0) {
    int start = v.StartSelect, end = v.EndSelect;
    if (end < start) std::swap(start, end);
    if (v.StartSelect != v.EndSelect) {
      // A selection that runs past the critical position is split there: 2000 to 8000 with 5000
      // critical becomes a selected band up to 5000 and a critical band from there to 8000.
      const bool beyond = v.CriticalPos != -1 && end > v.CriticalPos;
      DrawRectOnScale(Bitmap, R, MinPos, MaxPos, start, beyond ? v.CriticalPos : end, v.SelectedColor,
                      v.SelectedColorEnd);
      if (beyond) DrawRectOnScale(Bitmap, R, MinPos, MaxPos, v.CriticalPos, end, v.CriticalColor, v.CriticalColorEnd);
    }

    const long long step = std::max<long long>(range / units, 1);
    // Without a frame rate there is no time: labels are the positions themselves.
    const bool times = v.ScaleType != 0 && v.RecalcFramerate != 0;
    const String sample = times ? ScaleTimeText(v.ScaleType, 0) : IntToStr(MaxPos);
    const TSize extent = canvas->TextExtent(sample);
    // A thousand times the pixel distance between two ticks: for step 100, width 503 and range
    // 10000 it is 5020. The width of the sample label times k is compared with this value.
    const long long f = ScaleMulDiv(step * 1000, R.Right - R.Left - 1, range);
    const double k = static_cast<double>(2.3f);  // the factor as the original single-precision constant
    long long n = 15;
    if (extent.cx * k >= f) {
      // Bounded in floating point before the cast, so that the multiplication by 10 below can't
      // overflow; f = 0 takes the bound itself instead of dividing.
      const double q = f > 0 ? std::trunc(extent.cx * k / f + 1.0) : static_cast<double>(LLONG_MAX / 10);
      n = 10 * static_cast<long long>(std::min(q, static_cast<double>(LLONG_MAX / 10)));
    }
    SetTextColor(dc, ColorToRGB(FLook.Text));
    // With centred alignment the x given to ExtTextOutW is the middle of the label, so each label
    // is centred on its tick.
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    const RECT client{0, 0, Bitmap->Width(), Bitmap->Height()};
    // Ticks stand at multiples of the step counted from position 0; those left of MinPos are
    // skipped, and one step below the first inside can still round onto the first column.
    const long long first = std::max<long long>((MinPos + step - 1) / step - 1, 0);
    for (long long i = first; step * i < MaxPos; ++i) {
      const long long p = step * i;
      const long long x = Column(R, p, MinPos, MaxPos);
      // Drops a tick whose column falls outside the strip, such as the extra one started below
      // MinPos.
      if (x < R.Left || x >= R.Right) continue;
      // Every n-th tick is long and labelled. Because i counts from position 0 and not from
      // MinPos, changing MinPos alone doesn't shift the count: with step 100 and n = 15 the labels
      // stand at 0, 1500, 3000.
      const int length = i % n == 0 ? 6 : 4;
      // Ticks leave the outermost row to the border, so length 6 fills five rows and length 4
      // fills three.
      const int top = AtTop ? R.Top + 1 : R.Bottom - length;
      const int bottom = AtTop ? R.Top + length : R.Bottom - 1;
      FillColumn(canvas, x, top, bottom, FLook.Tick);
      if (FLook.Border == TScaleBorder::Rect3D) FillColumn(canvas, x + 1, top, bottom, FLook.TickLight);
      if (length != 6) continue;
      String text = times ? ScaleTimeText(v.ScaleType, ScaleFrameToTime(static_cast<int>(p), v.RecalcFramerate))
                          : IntToStr(p);
      text += v.StringAddition;
      // Labels may lie over a band; in opaque mode each would paint a box in the background colour
      // over it.
      SetBkMode(dc, TRANSPARENT);
      ExtTextOutW(dc, static_cast<int>(x), AtTop ? R.Top + length : R.Bottom - length - extent.cy, ETO_CLIPPED,
                  &client, text.c_str(), static_cast<UINT>(text.size()), nullptr);
      SetBkMode(dc, OPAQUE);
    }
  }
  // Drawn last so that it covers ticks and bands, and outside the test above so that it appears
  // without them. The lower bound catches positions left of the strip, including the R.Left - 1 of
  // an empty range.
  if (v.CriticalPos != -1)
    FillColumn(canvas, std::max(Column(R, v.CriticalPos, MinPos, MaxPos), static_cast<long long>(R.Left)), R.Top + 1,
               R.Bottom - 1, v.TickCriticalColor);
  SetBkColor(dc, oldBack);
}
