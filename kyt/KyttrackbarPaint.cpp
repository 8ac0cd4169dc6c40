// The track bar's drawing: background pictures, ticks, track, selection and thumb from skin
// pictures, the visual style or its own colours. Every paint composes a buffer of the control's
// size and copies it once.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "kyt/KytBarMath.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Kyttrackbar.h"
#include "kyt/Zorbthememanager.h"

namespace {

// The caller owns the returned bitmap and draws on it. Paint relies on this: the selection and
// thumb land on the copy, so the cached background can serve the next paint unchanged.
std::unique_ptr<TBitmap> Copy(TBitmap* Source) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(Source);
  return copy;
}

void Fill(TBitmap* Bitmap, int Width, int Height, TColor Color) {
  Bitmap->SetSize(Width, Height);
  Bitmap->Canvas()->Brush()->SetColor(Color);
  Bitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
}

// Rows one pixel high from From to To, row i spanning Span(i) (left, right); the colour of a row
// is the running value rounded, advanced by (To - From) / Rows after each row.
void GradientRows(TCanvas* Canvas, TColor From, TColor To, int Top, int Rows,
                  const std::function<std::pair<int, int>(int)>& Span) {
  // Besides skipping empty shapes, this keeps the division by Rows below away from zero.
  if (Rows <= 0) return;
  // System colours such as clBtnShadow carry an index instead of colour bytes, so they are
  // resolved before the channels are split.
  const COLORREF from = ColorToRGB(From), to = ColorToRGB(To);
  double value[3], step[3];
  for (int c = 0; c < 3; ++c) {
    value[c] = (from >> (8 * c)) & 0xFF;
    // The end colour itself is not reached: a channel going from 0 to 100 in 4 rows steps by 25
    // and gives 0, 25, 50 and 75.
    step[c] = (static_cast<double>((to >> (8 * c)) & 0xFF) - value[c]) / Rows;
  }
  HDC dc = Canvas->Handle();
  // FillSolidRect takes no colour argument; the row's colour travels in the device context's
  // background colour, which is therefore saved here and put back after the last row.
  const COLORREF saved = GetBkColor(dc);
  for (int i = 0; i < Rows; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(static_cast<int>(value[c] + 0.5), 0, 255);
    SetBkColor(dc, RGB(rgb[0], rgb[1], rgb[2]));
    const auto [left, right] = Span(i);
    // An empty or crossed span draws nothing, yet the running value still advances, so the rows
    // below keep the colour their position calls for.
    if (right > left) FillSolidRect(Canvas, left, Top + i, right, Top + i + 1);
    for (int c = 0; c < 3; ++c) value[c] += step[c];
  }
  SetBkColor(dc, saved);
}

// A rounded shape's first and last rows lose a pixel at the left and two at the right.
std::pair<int, int> Trimmed(int Left, int Right, int Row, int Rows, int Style) {
  // Style 3 is what the callers pass for bsFlatRoundRect. A span of 0 to 10 becomes 1 to 8 in the
  // first and last row; other styles keep full rows.
  if (Style == 3 && (Row == 0 || Row == Rows - 1)) return {Left + 1, Right - 2};
  return {Left, Right};
}

}  // namespace

// Gradients.

void TKytTrackBar::DrawGradient(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows,
                                int Style) {
  GradientRows(Canvas, From, To, Top, Rows, [&](int i) -> std::pair<int, int> {
    // Style 5 steps in over two rows at each end. With Left 0 and Right 20 the rows span 2 to 16,
    // then 1 to 18, then the full 0 to 20, and the same backwards at the bottom.
    if (Style == 5) {
      if (i == 0 || i == Rows - 1) return {Left + 2, Right - 4};
      if (i == 1 || i == Rows - 2) return {Left + 1, Right - 2};
      return {Left, Right};
    }
    return Trimmed(Left, Right, i, Rows, Style);
  });
}

// Point at the top: each of the first half rows is one pixel wider on both sides than the one
// before. For a width of 11, half is 5, row 0 covers 5 to 6 (one pixel) and row 5 is the first
// full one. An even width leaves row 0 empty.
void TKytTrackBar::GradientThumbU(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows,
                                  int Style) {
  const int half = (Right - Left) / 2;
  GradientRows(Canvas, From, To, Top, Rows, [&](int i) -> std::pair<int, int> {
    if (i < half) return {Left + half - i, Right - (half - i)};
    // Only the base is trimmed for the rounded style, because the other end is already the point.
    if (Style == 3 && i == Rows - 1) return {Left + 1, Right - 2};
    return {Left, Right};
  });
}

// Mirror of GradientThumbU with the point at the bottom. For a width of 11 and 20 rows, full is
// 15: row 15 spans 1 to 10 and row 19 is down to the single pixel 5 to 6.
void TKytTrackBar::GradientThumbD(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows,
                                  int Style) {
  const int half = (Right - Left) / 2, full = Rows - half;
  GradientRows(Canvas, From, To, Top, Rows, [&](int i) -> std::pair<int, int> {
    if (i >= full) return {Left + i - full + 1, Right - (i - full + 1)};
    if (Style == 3 && i == 0) return {Left + 1, Right - 2};
    return {Left, Right};
  });
}

// Point at the left, halfway down. The left edge moves in by the row's distance from the middle:
// with 11 rows, row 0 starts 5 pixels in, row 5 at Left itself and row 10 again 5 pixels in.
// Trimmed then shortens the end rows further for style 3.
void TKytTrackBar::GradientThumbL(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows,
                                  int Style) {
  const int half = Rows / 2;
  GradientRows(Canvas, From, To, Top, Rows, [&](int i) {
    return Trimmed(Left + std::abs(half - i), Right, i, Rows, Style);
  });
}

// The same slope as GradientThumbL taken off the right edge, so the point lies at the right.
void TKytTrackBar::GradientThumbR(TCanvas* Canvas, TColor From, TColor To, int Left, int Top, int Right, int Rows,
                                  int Style) {
  const int half = Rows / 2;
  GradientRows(Canvas, From, To, Top, Rows, [&](int i) {
    return Trimmed(Left, Right - std::abs(half - i), i, Rows, Style);
  });
}

// Geometry.

std::int64_t TKytTrackBar::Position(std::int64_t Length, std::int64_t Value) const {
  // Offset of Value along Length, with the minimum at 0. Callers pass the control's length less
  // the thumb's, so the result is the thumb's leading edge; adding half a thumb gives its centre.
  // The 64-bit Value keeps the subtraction from overflowing for far apart limits.
  return MulDivRounded(Length, Value - FMinValue, Range());
}

// N is the strip kept for ticks at the top or left, F the one at the bottom or right. Their
// difference also matters: it shifts the track and selects the thumb's shape, so both strips must
// keep the same width of 4 for the tests in DrawThumb to hold.
void TKytTrackBar::TickSpaces(int& N, int& F) const {
  N = FTicks == mtBoth || FTicks == mtTopLeft ? 4 : 0;
  F = FTicks == mtBoth || FTicks == mtBottomRight ? 4 : 0;
}

// Pictures.

void TKytTrackBar::CreatePictures() {
  // Both caches are dropped first because an opaque bar without a skin element builds neither;
  // Paint then fills its buffer by itself.
  FBackground.reset();
  FHotBackground.reset();
  TKytSkinElement* element = Element();
  const int w = std::max(Width(), 0), h = std::max(Height(), 0);
  if (FTransparent) {
    FBackground = std::make_unique<TBitmap>();
    FBackground->SetSize(w, h);
    DrawParentBackground(this, FBackground->Canvas());
  } else if (element) {
    FBackground = std::make_unique<TBitmap>();
    Fill(FBackground.get(), w, h, ParentColor() ? Color() : FBackColor);
  }
  // Without a skin element the cache holds just the parent's background. Track and ticks are left
  // to each Paint, since their colours follow the hover and drag state.
  if (!element) return;
  int n, f;
  TickSpaces(n, f);
  // The hot picture must be copied before anything is drawn on the normal one, or the normal track
  // and ticks would show beneath the hot ones.
  FHotBackground = Copy(FBackground.get());
  DrawTrack(FBackground.get(), n, f, false);
  DrawTicks(FBackground.get(), n, f, false);
  DrawTrack(FHotBackground.get(), n, f, true);
  DrawTicks(FHotBackground.get(), n, f, true);
}

// Draws one skin picture into Dest, stretching it only when the sizes differ. The element must
// exist; the callers test Element() before they come here.
void TKytTrackBar::DrawSkinPicture(TBitmap* Bitmap, int Picture, const TRect& Dest) {
  TKytSkinElement* element = Element();
  TKytShareResBmp* picture = element->GetPicture(static_cast<WORD>(Picture));
  const int w = Dest.Width(), h = Dest.Height();
  // An empty Dest is an ordinary case: the middle of a track vanishes when the two ends fill the
  // control.
  if (!picture || w <= 0 || h <= 0) return;
  TCanvas* canvas = Bitmap->Canvas();
  const bool stretched = w != picture->Width() || h != picture->Height();
  if (!element->Masked) {
    if (stretched)
      picture->StretchDraw(canvas, Dest);
    else
      picture->Draw(canvas, Dest.Left, Dest.Top);
    return;
  }
  // A mask sits 12 places after its picture. Masked elements thus hold horizontal pictures at 0 to
  // 11, their masks at 12 to 23, vertical pictures at 24 to 35 and their masks at 36 to 47, which
  // is why the vertical offset elsewhere is 24 when masked and 12 when not.
  TKytShareResBmp* mask = element->GetPicture(static_cast<WORD>(Picture + 12));
  if (!mask) return;
  TBitmap patch;
  patch.SetSize(w, h);
  // The pixels already under Dest are taken out first, so that the blend shows the background
  // wherever the mask lets it through.
  patch.Canvas()->CopyRect(Rect(0, 0, w, h), canvas, Dest);
  std::unique_ptr<TBitmap> result;
  if (!stretched) {
    result.reset(MaskSkinPictureOverBitmap(picture, mask, &patch));
  } else {
    // Picture and mask are both brought to the size of the patch before blending, so the three
    // match pixel for pixel.
    TBitmap pictureCut, maskCut;
    pictureCut.SetSize(w, h);
    maskCut.SetSize(w, h);
    picture->DrawPart(pictureCut.Canvas(), true, Rect(0, 0, picture->Width(), picture->Height()), Rect(0, 0, w, h));
    mask->DrawPart(maskCut.Canvas(), true, Rect(0, 0, mask->Width(), mask->Height()), Rect(0, 0, w, h));
    result.reset(MaskPictureOverBitmap(&pictureCut, &maskCut, &patch));
  }
  if (result) canvas->Draw(Dest.Left, Dest.Top, result.get());
}

// The middle stretched between the two ends; masked, the ends blend over the middle's edges.
void TKytTrackBar::DrawSkinTrack(TBitmap* Bitmap, bool HotState) {
  TKytSkinElement* element = Element();
  // Index of the first of three consecutive pictures: start, middle, end. A hot vertical track
  // begins at 6 + 12 = 18 unmasked and at 6 + 24 = 30 masked.
  const int s = (HotState ? 6 : 0) + (Vertical() ? (element->Masked ? 24 : 12) : 0);
  auto pic = [element](int Index) { return element->GetPicture(static_cast<WORD>(Index)); };
  const int w = Bitmap->Width(), h = Bitmap->Height();
  TKytShareResBmp *start = pic(s), *middle = pic(s + 1), *end = pic(s + 2);
  TRect first, between, last;
  if (!Vertical()) {
    // The start picture's height centres all three parts, so they share one top edge: a height of
    // 30 and a start picture of 10 give y = 10.
    const int y = (h - start->Height()) / 2;
    between = Rect(start->Width(), y, w - end->Width(), y + middle->Height());
    first = Rect(0, y, start->Width(), y + start->Height());
    last = Rect(w - end->Width(), y, w, y + end->Height());
  } else {
    const int x = (w - start->Width()) / 2;
    between = Rect(x, start->Height(), x + middle->Width(), h - end->Height());
    first = Rect(x, 0, x + start->Width(), start->Height());
    last = Rect(x, h - end->Height(), x + end->Width(), h);
  }
  DrawSkinPicture(Bitmap, s + 1, between);
  // The order decides which end stays on top when a short control makes them overlap: the start
  // with masks, the end without.
  if (element->Masked) {
    DrawSkinPicture(Bitmap, s + 2, last);
    DrawSkinPicture(Bitmap, s, first);
  } else {
    DrawSkinPicture(Bitmap, s, first);
    DrawSkinPicture(Bitmap, s + 2, last);
  }
}

// All drawing in the visual style passes through here; callers choose the part by orientation and
// the state by the control's condition.
void TKytTrackBar::DrawThemedPart(TBitmap* Bitmap, const TRect& R, int Part, int State) {
  SkinContainer()->ThemeManager()->DrawThemeRect(Bitmap->Canvas()->Handle(), R, u"TRACKBAR", Part, State, nullptr);
}

// Paint.

void TKytTrackBar::Paint() {
  if (!HandleAllocated()) return;
  TKytSkinElement* element = Element();
  // The caches are built on first need. A transparent bar without a skin element needs only
  // FBackground, so a missing hot picture does not trigger a rebuild for it.
  if ((element || FTransparent) && (!FBackground || (element && !FHotBackground))) CreatePictures();
  std::unique_ptr<TBitmap> buffer;
  if (element || FTransparent) {
    buffer = Copy(element && FHot ? FHotBackground.get() : FBackground.get());
  } else {
    buffer = std::make_unique<TBitmap>();
    Fill(buffer.get(), Width(), Height(), ParentColor() ? Color() : FBackColor);
  }
  int n, f;
  TickSpaces(n, f);
  // With a skin element the ticks and track are already in the copied cache. Here they are drawn
  // anew, the track after the ticks and so above them, while the cache has the ticks above the
  // track.
  if (!element) {
    DrawTicks(buffer.get(), n, f, false);
    DrawTrack(buffer.get(), n, f, false);
  }
  // The order is the stacking: the selection covers the track, and the thumb covers both.
  DrawSelections(buffer.get(), n, f);
  if (FThumbVisible) DrawThumb(buffer.get(), n, f);
  Canvas()->Draw(0, 0, buffer.get());
  // DrawFocusRect inverts pixels, so a second call would erase the first. Drawing it once, after
  // the buffer has replaced the old contents, keeps it visible.
  if (FFocused && TabStop()) Canvas()->DrawFocusRect(Rect(0, 0, Width(), Height()));
}

// Ticks: one every TickFrequency from the minimum, the last one at most at the maximum. Where
// they stand closer than a pixel, every pixel from the first to the last one has a tick, which
// is what stepping through every value would draw.
void TKytTrackBar::DrawTicks(TBitmap* Bitmap, int N, int F, bool HotState) {
  if (N <= 0 && F <= 0) return;
  const int w = Bitmap->Width(), h = Bitmap->Height();
  const bool themed = Themed();
  TKytSkinElement* element = Element();
  const TColor colour = element ? element->GetColor(WORD(HotState ? 1 : 0)) : clBlack;
  TCanvas* canvas = Bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  // Ticks run along the path of the thumb's centre. A width of 200 with a thumb of 11 gives length
  // 189 and t2 5, so the ticks lie between pixels 5 and 194.
  const std::int64_t length = std::int64_t{Vertical() ? h : w} - FThumbLength, t2 = FThumbLength / 2;
  const std::int64_t range = Range(), frequency = FTickFrequency;
  // The integer division drops the remainder: minimum 0, range 10 and frequency 3 end at 9. The
  // frequency must be at least 1, here and for the loop at the end.
  const std::int64_t lastValue = FMinValue + range / frequency * frequency;
  auto tick = [&](int P) {
    // With N = 4 this spans -1 to 3, three visible pixels; the far tick covers the last three. A
    // side with no space yields an empty or inverted rectangle, which the loop skips.
    TRect near = Vertical() ? Rect(-1, P, N - 1, P + 1) : Rect(P, -1, P + 1, N - 1);
    TRect far = Vertical() ? Rect(w - F + 1, P, w, P + 1) : Rect(P, h - F + 1, P + 1, h);
    for (const TRect& r : {near, far}) {
      if (r.IsEmpty()) continue;
      if (themed)
        DrawThemedPart(Bitmap, r, Vertical() ? 10 : 9, 1);
      else
        canvas->FillRect(r);
    }
  };
  // True when neighbouring ticks are at most a pixel apart. A range of 1000000 with frequency 1
  // over 189 pixels then costs 190 ticks instead of a million. The absolute value, like min and
  // max below, covers a thumb longer than the control, where length is negative.
  if (frequency * std::abs(length) <= range) {
    const std::int64_t first = Position(length, FMinValue) + t2, last = Position(length, lastValue) + t2;
    for (std::int64_t p = std::min(first, last); p <= std::max(first, last); ++p) tick(SaturateToInt(p));
    return;
  }
  // The counter is 64 bits wide, so the step past a maximum near the int limit ends the loop
  // instead of wrapping.
  for (std::int64_t v = FMinValue; v <= FMaxValue; v += frequency) tick(SaturateToInt(Position(length, v) + t2));
}

void TKytTrackBar::DrawTrack(TBitmap* Bitmap, int N, int F, bool HotState) {
  if (Element()) return DrawSkinTrack(Bitmap, HotState);
  const int w = Bitmap->Width(), h = Bitmap->Height(), lh = FLineHeight;
  if (Themed()) {
    if (!Vertical())
      DrawThemedPart(Bitmap, Rect(0, (h - lh) / 2, w, (h + lh) / 2), 1, 1);
    else
      DrawThemedPart(Bitmap, Rect((w - lh) / 2, 0, (w + lh) / 2, h), 2, 1);
    return;
  }
  TCanvas* canvas = Bitmap->Canvas();
  const bool active = HotState || FHot || FDragging;
  // Moves the track to the middle of the space the thumb occupies: ticks on top only give N = 4, F
  // = 0 and a shift of 2 down, ticks below only give 2 up, and both or none give 0.
  const int c = (N - F) / 2;
  canvas->Pen()->SetColor(active ? (ThreeD() ? cl3DDkShadow : FBorderActiveColor)
                                 : (ThreeD() ? clBtnShadow : FBorderColor));
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FLineBkColor);
  const TRect r = !Vertical() ? Rect(0, (h - lh) / 2 + c, w, (h + lh) / 2 + c)
                              : Rect((w - lh) / 2 + c, 0, (w + lh) / 2 + c, h);
  // The gradient goes down first; the brush is then cleared so that the frame drawn over it does
  // not fill it in again.
  if (FGradient) {
    DrawGradient(canvas, active ? FLineActiveBkColor : FLineBkColor, active ? FLineActiveBkColorEnd : FLineBkColorEnd,
                 r.Left, r.Top, r.Right, !Vertical() ? lh : h, FBorderStyle == bsFlatRoundRect ? 3 : 0);
    canvas->Brush()->SetStyle(bsClear);
  }
  if (FBorderStyle == bsFlatRoundRect)
    canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 3, 3);
  else
    canvas->Rectangle(r);
  if (!ThreeD()) return;
  // Rectangles exclude their right and bottom edge, while line points name pixels, hence the - 1.
  const int lt = r.Left, rt = r.Right - 1, tp = r.Top, bt = r.Bottom - 1;
  canvas->Pen()->SetColor(clBtnHighlight);
  std::vector<TPoint> edge;
  // Raised puts the highlight along the top and left edges, the other 3D styles along the bottom
  // and right.
  if (FBorderStyle == bsRect3DRaised)
    edge = !Vertical() ? std::vector<TPoint>{{0, bt}, {0, tp}, {w - 1, tp}}
                       : std::vector<TPoint>{{rt, 0}, {lt, 0}, {lt, h - 1}};
  else
    edge = !Vertical() ? std::vector<TPoint>{{w - 1, tp}, {w - 1, bt}, {0, bt}}
                       : std::vector<TPoint>{{lt, h - 1}, {rt, h - 1}, {rt, 0}};
  canvas->Polyline(edge);
}

void TKytTrackBar::DrawSelections(TBitmap* Bitmap, int N, int F) {
  DrawSelection(Bitmap, FSelStart, FSelEnd, N, F, false);
}

// The selection bar lies inside the track, g pixels in from its edges; a selection reaching an
// end of the range reaches the end of the track.
void TKytTrackBar::DrawSelection(TBitmap* Bitmap, int From, int To, int N, int F, bool Framed) {
  // A skin track is centred without regard to the ticks, so the shift is dropped to keep the bar
  // on it.
  if (Element()) N = F = 0;
  if (From == To) return;
  const int g = ThreeD() ? 2 : 1, lh = FLineHeight;
  // Nothing is left between the insets, as with a line height of 4 and g = 2.
  if (2 * g >= lh) return;
  const bool round = FBorderStyle == bsFlatRoundRect;
  const int w = Bitmap->Width(), h = Bitmap->Height(), c = (N - F) / 2, t2 = FThumbLength / 2;
  TRect r;
  if (!Vertical()) {
    const std::int64_t room = std::int64_t{w} - FThumbLength;
    // Other ends lie at the thumb's centre. With a width of 210, a thumb of 10 and a range of 0 to
    // 100, To = 50 gives 100 + 5 = 105, while From = 0 snaps to g instead of 5.
    r.Left = From == FMinValue ? g : SaturateToInt(Position(room, From) + t2);
    r.Right = To == FMaxValue ? w - g : SaturateToInt(Position(room, To) + t2);
    r.Top = (h - lh) / 2 + c + g;
    r.Bottom = (h + lh) / 2 + c - g;
  } else {
    const std::int64_t room = std::int64_t{h} - FThumbLength;
    // Vertical values grow upwards, so To sets the top and From the bottom, each measured back
    // from the lower edge.
    r.Top = To == FMaxValue ? g : SaturateToInt(h - Position(room, To) - t2);
    r.Bottom = From == FMinValue ? h - g : SaturateToInt(h - Position(room, From) - t2);
    r.Left = (w - lh) / 2 + c + g;
    r.Right = (w + lh) / 2 + c - g;
  }
  TCanvas* canvas = Bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FLineSelectBkColor);
  canvas->Pen()->SetColor(Framed ? FBorderColor : FLineSelectBkColor);
  if (FGradient) {
    DrawGradient(canvas, FLineSelectBkColor, FLineSelectBkColorEnd, r.Left, r.Top, r.Right,
                 !Vertical() ? lh - 2 * g : r.Bottom - r.Top, round ? 3 : 0);
    canvas->Brush()->SetStyle(bsClear);
  }
  if (round)
    canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 3, 3);
  else
    canvas->Rectangle(r);
}

// The thumb points toward the ticks of one side, and is a block for none or both. While the
// track is no longer than the thumb it stands at the start.
void TKytTrackBar::DrawThumb(TBitmap* Bitmap, int N, int F) {
  const int w = Bitmap->Width(), h = Bitmap->Height(), tl = FThumbLength;
  const std::int64_t room = std::int64_t{Vertical() ? h : w} - tl;
  // Vertically the value is mirrored to put the maximum at the top: in a range of 0 to 100, 30 is
  // placed like 70. The sum is made in 64 bits because two large limits would overflow an int.
  const int along = room <= 0 ? 0 : SaturateToInt(Vertical() ? Position(room, std::int64_t{FMaxValue} + FMinValue - FValue)
                                                        : Position(room, FValue));
  const int x = Vertical() ? 0 : along, y = Vertical() ? along : 0;
  // The number doubles as the offset of the thumb's picture, right after the three track pictures.
  // 5 points up or left, 4 down or right.
  const int shape = N == F + 4 ? 5 : F == N + 4 ? 4 : 3;  // near, far, block
  if (TKytSkinElement* element = Element()) {
    // A hot horizontal thumb of shape 5 uses picture 11; its vertical masked counterpart uses 35.
    const int p = shape + (FHot ? 6 : 0) + (Vertical() ? (element->Masked ? 24 : 12) : 0);
    TKytShareResBmp* picture = element->GetPicture(static_cast<WORD>(p));
    const int pw = picture->Width(), ph = picture->Height();
    const TPoint at = Vertical() ? TPoint((w - pw) / 2, y) : TPoint(x, (h - ph) / 2);
    return DrawSkinPicture(Bitmap, p, Rect(at.X, at.Y, at.X + pw, at.Y + ph));
  }
  if (Themed()) {
    // The first match wins: disabled hides hover, and hover hides dragging.
    const int state = !Enabled() ? 5 : FHot ? 4 : FDragging ? 3 : 1;
    if (!Vertical())
      DrawThemedPart(Bitmap, Rect(x, N, x + tl, h - F), 3, state);
    else
      DrawThemedPart(Bitmap, Rect(N, y, w - F, y + tl), 6, state);
    return;
  }
  DrawOwnThumb(Bitmap, along, shape, N, F);
}

// The outline and highlight points of each shape, as tables of corners.
void TKytTrackBar::DrawOwnThumb(TBitmap* Bitmap, int Along, int Shape, int N, int F) {
  TCanvas* Canvas = Bitmap->Canvas();
  const bool active = FHot || FDragging, round = FBorderStyle == bsFlatRoundRect;
  const int w = Bitmap->Width(), h = Bitmap->Height(), tl = FThumbLength, t2 = tl / 2;
  const int shape = Shape, X = Along, Y = Along;
  Canvas->Pen()->SetColor(active ? (ThreeD() ? cl3DDkShadow : FBorderActiveColor)
                                 : (ThreeD() ? clBtnShadow : FBorderColor));
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(active ? FThumbActiveColor : FThumbColor);
  const TColor from = active ? FThumbActiveColor : FThumbColor, to = active ? FThumbActiveColorEnd : FThumbColorEnd;
  const int style = round ? 3 : 0;
  std::vector<TPoint> outline, highlight;
  TRect block;
  if (!Vertical()) {
    // r and b are the last pixels inside, for the corner tables, while block and the gradients
    // take exclusive edges. A thumb of 11 at 0 has r = 10.
    const int x = X, r = X + tl - 1, b = h - F - 1, n = N, rows = h - F - N;
    block = Rect(x, n, x + tl, h - F);
    if (FGradient) {
      if (shape == 5)
        GradientThumbU(Canvas, from, to, x, n, x + tl, rows, style);
      else if (shape == 4)
        GradientThumbD(Canvas, from, to, x, n, x + tl, rows, style);
      else
        DrawGradient(Canvas, from, to, x, n, x + tl, rows, style);
    }
    if (shape == 5) {
      // The rounded form replaces each of the two base corners by a pair of points one pixel
      // apart, cutting it off diagonally; the tip at t2 is the same in both.
      outline = round ? std::vector<TPoint>{{x, n + t2}, {x + t2, n}, {r, n + t2}, {r, b - 1}, {r - 1, b}, {x + 1, b}, {x, b - 1}}
                      : std::vector<TPoint>{{x, n + t2}, {x + t2, n}, {r, n + t2}, {r, b}, {x, b}};
      highlight = {{x, b - 1}, {x, n + t2}, {x + t2, n}};
    } else if (shape == 4) {
      outline = round ? std::vector<TPoint>{{r, b - t2}, {x + t2, b}, {x, b - t2}, {x, n + 1}, {x + 1, n}, {r - 1, n}, {r, n + 1}}
                      : std::vector<TPoint>{{r, b - t2}, {x + t2, b}, {x, b - t2}, {x, n}, {r, n}};
      highlight = {{r - 1, n}, {x, n}, {x, b - t2}, {x + t2, b}};
    } else {
      // A block leaves outline empty, which is what sends it to RoundRect or Rectangle below.
      highlight = {{r - 1, n}, {x, n}, {x, b}};
    }
  } else {
    const int l = N, y = Y, rr = w - F - 1, bt = Y + tl - 1;
    block = Rect(l, y, w - F, y + tl);
    if (FGradient) {
      if (shape == 5)
        GradientThumbL(Canvas, from, to, l, y, w - F, tl, style);
      else if (shape == 4)
        GradientThumbR(Canvas, from, to, l, y, w - F, tl, style);
      else
        DrawGradient(Canvas, from, to, l, y, w - F, tl, style);
    }
    if (shape == 5) {
      outline = round ? std::vector<TPoint>{{l + t2, y}, {l, y + t2}, {l + t2, bt}, {rr - 1, bt}, {rr, bt - 1}, {rr, y + 1}, {rr - 1, y}}
                      : std::vector<TPoint>{{l + t2, y}, {l, y + t2}, {l + t2, bt}, {rr, bt}, {rr, y}};
      highlight = {{rr - 1, y}, {l + t2, y}, {l, y + t2}};
    } else if (shape == 4) {
      outline = round ? std::vector<TPoint>{{rr - t2, bt}, {rr, y + t2}, {rr - t2, y}, {l + 1, y}, {l, y + 1}, {l, bt - 1}, {l + 1, bt}}
                      : std::vector<TPoint>{{rr - t2, bt}, {rr, y + t2}, {rr - t2, y}, {l, y}, {l, bt}};
      highlight = {{l, bt - 1}, {l, y}, {rr - t2, y}, {rr, y + t2}};
    } else {
      highlight = {{rr - 1, y}, {l, y}, {l, bt}};
    }
  }
  // From here only the outline may be drawn, or the fill would cover the gradient.
  if (FGradient) Canvas->Brush()->SetStyle(bsClear);
  if (!outline.empty())
    Canvas->Polygon(outline);
  else if (round)
    Canvas->RoundRect(block.Left, block.Top, block.Right, block.Bottom, 3, 3);
  else
    Canvas->Rectangle(block);
  if (!ThreeD()) return;
  // Drawn last, because it runs over the lit edges of the outline just made.
  Canvas->Pen()->SetColor(clBtnHighlight);
  Canvas->Polyline(highlight);
}
