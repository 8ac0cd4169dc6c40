// The scroll bar's three looks, drawn into a fresh bitmap of its size at every paint.

#include <algorithm>
#include <memory>

#include "kyt/KytScrollBar.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

const String kClass = u"SCROLLBAR";

// FillSolidRect paints in the device context's background colour, which stays changed afterwards;
// DrawButton saves and restores it around its calls.
void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

int AlongOf(TKytShareResBmp* Picture, bool Horizontal) { return Horizontal ? Picture->Width() : Picture->Height(); }

}  // namespace

void TKytScrollBar::Paint() {
  if (!HandleAllocated()) return;
  const int w = Width(), h = Height();
  // The system owns the region after this call, so it is not deleted here. A null region removes
  // the rounded shape left by an earlier style. The region excludes its right and bottom edges,
  // hence the + 1. No redraw is requested because the whole bar is painted below.
  SetWindowRgn(Handle(), FBorderStyle == sFlatRoundRect ? CreateRoundRectRgn(0, 0, w + 1, h + 1, 5, 5) : nullptr,
               false);
  // Composing off screen keeps the half-drawn stages from being seen.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(w, h);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(FBackColor);
  canvas->FillRect(Rect(0, 0, w, h));
  if (Element())
    PaintSkinned(canvas);
  else if (BindingThemed())
    PaintThemed(canvas);
  else
    PaintPlain(canvas);
  Canvas()->Draw(0, 0, bitmap.get());
}

void TKytScrollBar::PaintSkinned(TCanvas* Canvas) {
  TKytSkinElement* element = Element();
  auto picture = [element](int Index) { return element->GetPicture(static_cast<WORD>(Index)); };
  const bool horizontal = FAxis.horizontal;
  const int length = Length();
  const int thumb = GetThumbSizePix();
  const int start = FButtonSize + ThumbOffset();
  if (FState == ssTrackHeld) {
    // The seam between the two track pictures lies behind the thumb's first end picture, where the
    // thumb hides it. Picture 17 goes on the side being paged through, 11 on the other.
    const int split = start + AlongOf(picture(2), horizontal);
    const bool forward = FTimer->Tag() > 0;
    picture(forward ? 11 : 17)->StretchDraw(Canvas, Span(0, split));
    picture(forward ? 17 : 11)->StretchDraw(Canvas, Span(split, length));
  } else {
    picture(FMouseInside ? 11 : 5)->StretchDraw(Canvas, Span(0, length));
  }
  if (HasThumb()) {
    // The thumb's pictures come in threes, first end, last end and middle: 2 to 4 normal, 8 to 10
    // hot, 14 to 16 dragged.
    const int base = FState == ssThumbDragged ? 14 : FState == ssThumbHot ? 8 : 2;
    TKytShareResBmp* last = picture(base + 1);
    TKytShareResBmp* middle = picture(base + 2);
    // The middle is stretched between the ends: a 40-pixel thumb with two 6-pixel ends leaves
    // start + 6 to start + 34. The ends are drawn after it at their own size.
    const int from = start + AlongOf(picture(2), horizontal), to = start + thumb - AlongOf(last, horizontal);
    middle->StretchDraw(Canvas, horizontal ? Rect(from, 0, to, middle->Height()) : Rect(0, from, middle->Width(), to));
    const int lastAt = start + thumb - AlongOf(last, horizontal);
    if (horizontal) {
      picture(base)->Draw(Canvas, start, 0);
      last->Draw(Canvas, lastAt, 0);
    } else {
      picture(base)->Draw(Canvas, 0, start);
      last->Draw(Canvas, 0, lastAt);
    }
  }
  // The track was stretched over the full length, so the arrows are drawn on top of it.
  picture(FState == ssFirstHeld ? 12 : FState == ssFirstHot ? 6 : 0)->Draw(Canvas, 0, 0);
  TKytShareResBmp* second = picture(FState == ssSecondHeld ? 13 : FState == ssSecondHot ? 7 : 1);
  if (horizontal)
    second->Draw(Canvas, length - second->Width(), 0);
  else
    second->Draw(Canvas, 0, length - second->Height());
}

void TKytScrollBar::PaintThemed(TCanvas* Canvas) {
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  HDC dc = Canvas->Handle();
  HWND parent = Parent() ? Parent()->Handle() : nullptr;
  const bool enabled = Enabled(), lit = FFocused || FMouseInside;
  const int length = Length(), b = FButtonSize;
  // The first match wins: disabled, held, hot, lit, normal. This is the order of the state arrays
  // in Axis.
  auto arrowState = [&](const int (&States)[5], TScrollState Held, TScrollState Hot) {
    return !enabled ? States[0] : FState == Held ? States[1] : FState == Hot ? States[2] : lit ? States[3] : States[4];
  };
  manager->DrawThemeRect(dc, Rect(0, 0, Width(), Height()), kClass, FAxis.trackPart, !enabled ? 4 : lit ? 2 : 1,
                         parent);
  manager->DrawThemeRect(dc, Span(0, b), kClass, 1, arrowState(FAxis.firstArrow, ssFirstHeld, ssFirstHot), parent);
  manager->DrawThemeRect(dc, Span(length - b, length), kClass, 1,
                         arrowState(FAxis.secondArrow, ssSecondHeld, ssSecondHot), parent);
  if (!HasThumb()) return;
  const int offset = ThumbOffset(), thumb = GetThumbSizePix();
  if (FState == ssTrackHeld) {
    // With b = 17, offset 75, thumb 16 and length 200, paging forward marks 107 to 184, one pixel
    // under the thumb and one past the track's end. Paging back marks 17 to 92 on a horizontal bar
    // and 17 to 93 on a vertical one. The thumb is drawn later and covers the overlap.
    const TRect paged = FTimer->Tag() > 0 ? Span(b + offset + thumb - 1, length - b + 1)
                                          : Span(b, b + offset + FAxis.pagedBeforeEnd);
    manager->DrawThemeRect(dc, paged, kClass, FAxis.trackPart, 3, parent);
  }
  const int thumbState = !enabled ? 4 : FState == ssThumbDragged ? 3 : FState == ssThumbHot ? 2 : 1;
  manager->DrawThemeRect(dc, Span(b + offset, b + offset + thumb), kClass, FAxis.thumbPart, thumbState, parent);
}

void TKytScrollBar::PaintPlain(TCanvas* Canvas) {
  const int length = Length(), b = FButtonSize;
  DrawButton(Canvas, Span(0, b), 2, FState == ssFirstHeld);
  DrawButton(Canvas, Span(length - b, length), 1, FState == ssSecondHeld);
  if (HasThumb()) {
    const int start = b + ThumbOffset();
    DrawButton(Canvas, Span(start, start + GetThumbSizePix()), 0, FState == ssThumbDragged);
  }
  // The outline comes last, and a clear brush keeps it from filling over the buttons.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(FFocused || FMouseInside ? FActBorderColor : FBorderColor);
  if (FBorderStyle == sFlatRoundRect)
    Canvas->RoundRect(0, 0, Width(), Height(), 5, 5);
  else
    Canvas->Rectangle(0, 0, Width(), Height());
}

// Kept lit while the first arrow or the thumb is held with the mouse outside the bar.
bool TKytScrollBar::Active(bool Pressed) const {
  // A pressed button is not lit while the mouse is inside. The second condition does not look at
  // Pressed, so it lights the other buttons along with the held one.
  return ((FFocused || FMouseInside) && !Pressed) ||
         (Enabled() && !FMouseInside && (FState == ssFirstHeld || FState == ssThumbDragged));
}

// Kind 0 the thumb, 1 the second arrow, 2 the first.
void TKytScrollBar::DrawButton(TCanvas* Canvas, const TRect& R, int Kind, bool Pressed) {
  const bool active = Active(Pressed);
  const TColor face = active ? FActFaceColor : FFaceColor;
  const TColor faceEnd = active ? FActFaceColorEnd : FFaceColorEnd;
  // Moving off the bar while holding a button raises it again; coming back sinks it.
  const bool sunken = Enabled() && Pressed && FMouseInside;
  HDC dc = Canvas->Handle();
  const COLORREF saved = GetBkColor(dc);
  // The Rectangle calls below fill with this brush; a clear one lets the gradient show through and
  // adds just the outline.
  if (FGradient)
    Canvas->Brush()->SetStyle(bsClear);
  else
    Canvas->Brush()->SetColor(face);
  if (FBorderStyle != sRect3D) {
    Canvas->Pen()->SetColor(active ? FActBorderColor : FBorderColor);
    if (!Pressed)
      DrawGradient(Canvas, face, faceEnd, R);
    else if (FGradient)
      DrawGradient(Canvas, FDownFaceColor, FDownFaceColorEnd, R);
    else
      Canvas->Brush()->SetColor(FDownFaceColor);
    Canvas->Rectangle(R);
  } else if (sunken) {
    Canvas->Pen()->SetColor(clBtnShadow);
    if (FGradient)
      DrawGradient(Canvas, FDownFaceColor, FDownFaceColorEnd, R);
    else
      Canvas->Brush()->SetColor(FDownFaceColor);
    Canvas->Rectangle(R);
  } else {
    Canvas->Pen()->SetColor(clBtnFace);
    // The gradient has to come before the outline and the edges, or it would cover them.
    if (FGradient) DrawGradient(Canvas, face, faceEnd, R);
    Canvas->Rectangle(R);
    const int l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
    if (!FGradient) {
      // For a button from 0 to 17 both ways, the light edges lie on row 1 and column 1, the outer
      // dark edges on row 16 and column 16. A lit button gets a second, softer shadow on row 15
      // and column 15.
      Fill(Canvas, clBtnHighlight, l + 1, t + 1, r - 2, t + 2);
      Fill(Canvas, clBtnHighlight, l + 1, t + 2, l + 2, b - 2);
    }
    if (active) {
      Fill(Canvas, clBtnShadow, r - 2, t + 1, r - 1, b - 2);
      Fill(Canvas, clBtnShadow, l, b - 2, r - 1, b - 1);
    }
    const TColor outer = active ? cl3DDkShadow : clBtnShadow;
    Fill(Canvas, outer, r - 1, t, r, b - 1);
    Fill(Canvas, outer, l - 1, b - 1, r, b);
  }
  // The thumb has no arrow.
  if (Kind != 0) DrawGlyph(Canvas, R, Kind == 2, sunken);
  SetBkColor(dc, saved);
}

// A triangle of four lines, its base along the cross axis: the first arrow points to the start.
void TKytScrollBar::DrawGlyph(TCanvas* Canvas, const TRect& R, bool First, bool Sunken) {
  const bool horizontal = FAxis.horizontal;
  // The triangle extends from this point back towards the start, so the centre is moved one pixel
  // along the bar to balance it.
  int cx = R.Left + (R.Right - R.Left) / 2 + (horizontal ? 1 : 0);
  int cy = R.Top + (R.Bottom - R.Top) / 2 + (horizontal ? 0 : 1);
  // Shifting the arrow by a pixel both ways makes it sink with the button.
  if (Sunken) ++cx, ++cy;
  const int main = horizontal ? cx : cy, cross = horizontal ? cy : cx;
  for (int i = 0; i <= 3; ++i) {
    // For the first arrow of a vertical bar in a 17-pixel square, rows 9, 8, 7 and 6 are 7, 5, 3
    // and 1 pixels wide, so the tip points to the start. The second arrow reverses the widths.
    const int half = First ? 3 - i : i, at = main - i;
    if (horizontal)
      Fill(Canvas, clBtnText, at, cross - half, at + 1, cross + half + 1);
    else
      Fill(Canvas, clBtnText, cross - half, at, cross + half + 1, at + 1);
  }
}

// Across the bar: rows top to bottom (horizontal bar), columns left to right (vertical bar), each
// channel advanced by a floating step and truncated when the line is filled.
void TKytScrollBar::DrawGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& R) {
  const int height = R.Bottom - R.Top;
  if (height <= 0) return;
  const int lines = FAxis.horizontal ? height : R.Right - R.Left;
  // Also keeps the steps below from dividing by zero.
  if (lines <= 0) return;
  const COLORREF from = ColorToRGB(From), to = ColorToRGB(To);
  double red = GetRValue(from), green = GetGValue(from), blue = GetBValue(from);
  // The last line stops one step short of To: from 200 to 100 over 10 lines the step is -10 and
  // the final line is 110.
  const double dr = (GetRValue(to) - red) / lines, dg = (GetGValue(to) - green) / lines,
               db = (GetBValue(to) - blue) / lines;
  HDC dc = Canvas->Handle();
  const COLORREF saved = GetBkColor(dc);
  for (int i = 0; i < lines; ++i) {
    SetBkColor(dc, RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue)));
    if (FAxis.horizontal)
      FillSolidRect(Canvas, R.Left, R.Top + i, R.Right, R.Top + i + 1);
    else
      FillSolidRect(Canvas, R.Left + i, R.Top, R.Left + i + 1, R.Bottom);
    red += dr, green += dg, blue += db;
  }
  SetBkColor(dc, saved);
}
