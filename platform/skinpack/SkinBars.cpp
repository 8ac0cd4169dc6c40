/*
 * Draws and drives three controls that show a number within a range: a scroll bar, a track bar and
 * a gauge. Each has one setter that clamps the value and ignores an unchanged one; mouse, wheel
 * and range changes go through it, so the limits hold everywhere. Positions on screen are computed
 * from the current value and size when needed and not stored, and painting and mouse handling
 * share that geometry. Without a skin section or picture, Paint falls back to plain system
 * drawing.
 */
#include "platform/skinpack/SkinBars.h"

#include <algorithm>
#include <vector>

#include "platform/skinpack/SkinDraw.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

namespace {

enum Arrow { kNoArrow, kUp, kDown, kLeft, kRight };

void PlainButton(TCanvas* canvas, const TRect& r, Arrow arrow, bool pressed) {
  RECT face{r.Left, r.Top, r.Right, r.Bottom};
  DrawFrameControl(canvas->Handle(), &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  if (arrow == kNoArrow) return;
  // The arrow reaches a quarter of the shorter side from the centre, at least 2 pixels. A 17 by 17
  // button at 0, 0 gives a = 4, so the up arrow runs from 4, 10 and 12, 10 to its tip at 8, 6.
  const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, a = std::max(2, std::min(r.Width(), r.Height()) / 4);
  std::vector<TPoint> points;
  switch (arrow) {
    case kUp: points = {{cx - a, cy + a / 2}, {cx + a, cy + a / 2}, {cx, cy - a / 2}}; break;
    case kDown: points = {{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2}}; break;
    case kLeft: points = {{cx + a / 2, cy - a}, {cx + a / 2, cy + a}, {cx - a / 2, cy}}; break;
    default: points = {{cx - a / 2, cy - a}, {cx - a / 2, cy + a}, {cx + a / 2, cy}}; break;
  }
  canvas->Brush()->SetColor(clBtnText);
  canvas->Pen()->SetColor(clBtnText);
  canvas->Polygon(points);
}

}  // namespace

TspSkinScrollBar::TspSkinScrollBar(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"hscrollbar");
  SetBounds(0, 0, 120, 16);
}

void TspSkinScrollBar::SetKind(TspScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The skin name follows the direction only while it is the other direction's default; a name the
  // program chose stays.
  if (SkinDataName() == (Value == sbVertical ? u"hscrollbar" : u"vscrollbar"))
    SetSkinDataName(Value == sbVertical ? u"vscrollbar" : u"hscrollbar");
  // Turning the bar swaps its width and height. During loading the size is left as it was set.
  if (!(ComponentState() & csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

// The last position still shows a full page: for 0 to 99 with a page of 10 it is 90, without a
// page 99. It does not fall below FMin, which the clamp in SetPosition needs.
int TspSkinScrollBar::MaxPosition() const { return std::max(FMin, FPageSize > 0 ? FMax - FPageSize + 1 : FMax); }

void TspSkinScrollBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, MaxPosition());
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

// Mends the arguments in order: a maximum below the minimum is raised to it, then the page is
// limited to the number of positions. The old position is clamped last, and OnChange runs if that
// moves it.
void TspSkinScrollBar::SetRange(int AMin, int AMax, int APageSize) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  FPageSize = std::clamp(APageSize, 0, FMax - FMin + 1);
  Invalidate();
  SetPosition(FPosition);
}

void TspSkinScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // The range goes first so that APosition is checked against the new limits. OnChange may run for
  // both steps, once when the old position no longer fits and once for the new one.
  SetRange(AMin, AMax, FPageSize);
  SetPosition(APosition);
}

// Lays out the parts along the bar; span turns a stretch into a rectangle for either direction.
// Take a horizontal bar of 120 by 16, range 0 to 99, page 10, position 45: buttons of 16 leave a
// track of 88, the thumb is 88 * 10 / 100 = 8, it can travel 80, and it starts at 16 + 45 * 80 /
// 90 = 56.
TspSkinScrollBar::Layout TspSkinScrollBar::Geometry() const {
  const bool vertical = FKind == sbVertical;
  const int length = vertical ? Height() : Width(), thick = vertical ? Width() : Height();
  // On a very short bar the two buttons share the length and the track shrinks to nothing.
  const int button = std::min(thick, length / 2);
  const int trackLength = std::max(0, length - 2 * button);
  const int range = FMax - FMin + 1;
  int thumb = FPageSize > 0 ? trackLength * FPageSize / std::max(1, range) : thick;
  // The thumb stays at least 8 pixels long so that it can be grabbed, but no longer than the
  // track.
  thumb = std::min(trackLength, std::max(thumb, std::min(8, trackLength)));
  const int travel = trackLength - thumb, positions = MaxPosition() - FMin;
  // The product is taken in 64 bits, since a large range times the travel may not fit an int.
  const int at = button + (positions > 0 ? static_cast<int>(static_cast<long long>(FPosition - FMin) * travel / positions) : 0);
  auto span = [&](int from, int to) { return vertical ? TRect(0, from, thick, to) : TRect(from, 0, to, thick); };
  Layout layout;
  layout.first = span(0, button);
  layout.last = span(length - button, length);
  layout.track = span(button, length - button);
  // With a single position and no page there is nothing to drag, and the thumb is left empty.
  layout.thumb = MaxPosition() > FMin || FPageSize > 0 ? span(at, at + thumb) : TRect();
  return layout;
}

TspSkinScrollBar::Part TspSkinScrollBar::PartAt(int X, int Y) const {
  const Layout l = Geometry();
  const TPoint p{X, Y};
  if (l.first.Contains(p)) return kFirst;
  if (l.last.Contains(p)) return kLast;
  if (l.thumb.Contains(p)) return kThumb;
  if (!l.track.Contains(p)) return kNone;
  // An empty thumb starts at 0, so a click on the track then counts as after it; SetPosition
  // clamps the step away.
  const int along = FKind == sbVertical ? Y : X, thumbStart = FKind == sbVertical ? l.thumb.Top : l.thumb.Left;
  return along < thumbStart ? kTrackBefore : kTrackAfter;
}

void TspSkinScrollBar::Paint() {
  TCanvas* canvas = Canvas();
  const Layout l = Geometry();
  const bool vertical = FKind == sbVertical;
  const auto* data = SkinDataAs<TspDataSkinScrollBarControl>();
  TBitmap* picture = Picture(data);
  const bool hot = MouseInControl() && Enabled();
  if (data && picture) {
    TBitmap* mask = MaskPicture(data);
    DrawNineSlice(canvas, ClientRect(), picture, NineSliceOf(data, data->SkinRect), mask);
    auto state = [&](Part part, const TRect& normal, const TRect& active, const TRect& down) {
      // Pressed wins over hot, and a state without a picture of its own falls back to the normal
      // one. Hot means the mouse is anywhere over the bar, so both buttons and the thumb light up
      // together.
      const TRect& r = FPressed == part && !down.IsEmpty() ? down : hot && !active.IsEmpty() ? active : normal;
      return r;
    };
    DrawNineSlice(canvas, l.first, picture, WholeSlice(state(kFirst, data->FirstButtonRect, data->ActiveFirstButtonRect, data->DownFirstButtonRect)), mask);
    DrawNineSlice(canvas, l.last, picture, WholeSlice(state(kLast, data->LastButtonRect, data->ActiveLastButtonRect, data->DownLastButtonRect)), mask);
    if (!l.thumb.IsEmpty()) {
      const TRect t = state(kThumb, data->ThumbRect, data->ActiveThumbRect, data->DownThumbRect);
      TspNineSlice slice = WholeSlice(t);
      // The thumb's ends stay; its middle stretches along the bar.
      if (vertical) slice.LTPoint = {0, data->ThumbOffset1}, slice.RTPoint = {t.Width(), data->ThumbOffset1},
                    slice.LBPoint = {0, t.Height() - data->ThumbOffset2}, slice.RBPoint = {t.Width(), t.Height() - data->ThumbOffset2};
      else slice.LTPoint = {data->ThumbOffset1, 0}, slice.RTPoint = {t.Width() - data->ThumbOffset2, 0},
           slice.LBPoint = {data->ThumbOffset1, t.Height()}, slice.RBPoint = {t.Width() - data->ThumbOffset2, t.Height()};
      DrawNineSlice(canvas, l.thumb, picture, slice, mask);
    }
    return;
  }
  canvas->Brush()->SetColor(clBtnHighlight);
  canvas->FillRect(l.track);
  PlainButton(canvas, l.first, vertical ? kUp : kLeft, FPressed == kFirst);
  PlainButton(canvas, l.last, vertical ? kDown : kRight, FPressed == kLast);
  if (!l.thumb.IsEmpty()) PlainButton(canvas, l.thumb, kNoArrow, false);
}

void TspSkinScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  FPressed = PartAt(X, Y);
  // A click on the track moves by a page, or by FLargeChange when no page size is set.
  const int page = FPageSize > 0 ? FPageSize : FLargeChange;
  switch (FPressed) {
    case kFirst: SetPosition(FPosition - FSmallChange); break;
    case kLast: SetPosition(FPosition + FSmallChange); break;
    case kTrackBefore: SetPosition(FPosition - page); break;
    case kTrackAfter: SetPosition(FPosition + page); break;
    case kThumb: {
      const TRect t = Geometry().thumb;
      // Remembers where the thumb was gripped, so that it does not jump to the pointer on the
      // first move.
      FDragOffset = FKind == sbVertical ? Y - t.Top : X - t.Left;
      break;
    }
    case kNone: break;
  }
  Invalidate();
}

void TspSkinScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TspSkinCustomControl::MouseMove(Shift, X, Y);
  if (FPressed != kThumb) return;
  const Layout l = Geometry();
  const bool vertical = FKind == sbVertical;
  const int thumb = vertical ? l.thumb.Height() : l.thumb.Width();
  const int start = vertical ? l.track.Top : l.track.Left, travel = (vertical ? l.track.Height() : l.track.Width()) - thumb;
  const int at = (vertical ? Y : X) - FDragOffset - start;
  // The reverse of Geometry, rounded to the nearest position. In its example, a thumb gripped 4
  // pixels in and dragged to x = 76 gives at = 56 and position (56 * 90 + 40) / 80 = 63, which
  // draws the thumb at 72, again 4 pixels before the pointer. A thumb that fills the track has no
  // travel and is skipped.
  if (travel > 0) SetPosition(FMin + static_cast<int>((static_cast<long long>(std::clamp(at, 0, travel)) * (MaxPosition() - FMin) + travel / 2) / travel));
}

void TspSkinScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
  FPressed = kNone;
  Invalidate();
}

bool TspSkinScrollBar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TspSkinCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // One wheel notch is 120 and moves three small steps; turning away from the user is positive and
  // goes towards the minimum.
  SetPosition(FPosition - WheelDelta / 120 * 3 * FSmallChange);
  return true;
}

TspSkinTrackBar::TspSkinTrackBar(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"htrackbar");
  SetBounds(0, 0, 150, 20);
}

// Raises the maximum if needed so the range is never reversed, then pulls the value inside.
// Invalidate is still needed when the value stays, because the thumb's place depends on the range.
void TspSkinTrackBar::SetMinValue(int Value) {
  FMinValue = Value;
  FMaxValue = std::max(FMaxValue, Value);
  SetValue(FValue);
  Invalidate();
}

void TspSkinTrackBar::SetMaxValue(int Value) {
  FMaxValue = std::max(Value, FMinValue);
  SetValue(FValue);
  Invalidate();
}

void TspSkinTrackBar::SetValue(int Value) {
  Value = std::clamp(Value, FMinValue, FMaxValue);
  if (Value == FValue) return;
  FValue = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

int TspSkinTrackBar::ThumbWidth() const {
  const auto* data = SkinDataAs<TspDataSkinTrackBarControl>();
  return data && !data->ButtonRect.IsEmpty() ? data->ButtonRect.Width() : 11;
}

// The value is spread over the width less the thumb: at 150 wide with a thumb of 11, the value 50
// of 0 to 100 starts at 50 * 139 / 100 = 69.
TRect TspSkinTrackBar::ThumbRect() const {
  const int thumb = ThumbWidth(), travel = std::max(0, Width() - thumb), range = FMaxValue - FMinValue;
  const int at = range > 0 ? static_cast<int>(static_cast<long long>(FValue - FMinValue) * travel / range) : 0;
  return {at, 0, at + thumb, Height()};
}

// Centres the thumb on the pointer and rounds to the nearest value, undoing ThumbRect: x = 74
// gives 69 and then (69 * 100 + 69) / 139 = 50. Travel is at least 1 here because it is the
// divisor.
int TspSkinTrackBar::ValueAt(int X) const {
  const int thumb = ThumbWidth(), travel = std::max(1, Width() - thumb);
  const int at = std::clamp(X - thumb / 2, 0, travel);
  return FMinValue + static_cast<int>((static_cast<long long>(at) * (FMaxValue - FMinValue) + travel / 2) / travel);
}

void TspSkinTrackBar::Paint() {
  TCanvas* canvas = Canvas();
  const auto* data = SkinDataAs<TspDataSkinTrackBarControl>();
  TBitmap* picture = Picture(data);
  const TRect thumb = ThumbRect();
  if (data && picture) {
    PaintParentBackground(canvas);
    // Disabled wins over hot, and an empty rectangle falls back to the next choice, ending with
    // the normal picture.
    const TRect& frame = !Enabled() && !data->DisableSkinRect.IsEmpty() ? data->DisableSkinRect
                         : MouseInControl() && !data->ActiveSkinRect.IsEmpty() ? data->ActiveSkinRect : data->SkinRect;
    const TRect& a = data->TrackArea;  // distances from the control's edges
    DrawNineSlice(canvas, {a.Left, a.Top, Width() - a.Right, Height() - a.Bottom}, picture, NineSliceOf(data, frame), MaskPicture(data));
    const TRect& button = !Enabled() && !data->DisableButtonRect.IsEmpty() ? data->DisableButtonRect
                          : (FDragging || MouseInControl()) && !data->ActiveButtonRect.IsEmpty() ? data->ActiveButtonRect
                                                                                               : data->ButtonRect;
    DrawPicturePart(canvas, thumb.Left, (Height() - button.Height()) / 2, picture, button);
    return;
  }
  PaintParentBackground(canvas);
  RECT groove{2, Height() / 2 - 2, Width() - 2, Height() / 2 + 2};
  DrawFrameControl(canvas->Handle(), &groove, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  PlainButton(canvas, thumb, kNoArrow, FDragging);
}

void TspSkinTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    FDragging = true;
    // A click anywhere brings the thumb to the pointer at once, and the drag goes on from there.
    SetValue(ValueAt(X));
  }
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TspSkinTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragging) SetValue(ValueAt(X));
  TspSkinCustomControl::MouseMove(Shift, X, Y);
}

void TspSkinTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  Invalidate();
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

TspSkinGauge::TspSkinGauge(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"gauge");
  SetBounds(0, 0, 150, 16);
}

void TspSkinGauge::SetMinValue(int Value) {
  FMinValue = Value;
  FMaxValue = std::max(FMaxValue, Value);
  SetValue(FValue);
  Invalidate();
}

void TspSkinGauge::SetMaxValue(int Value) {
  FMaxValue = std::max(Value, FMinValue);
  SetValue(FValue);
  Invalidate();
}

void TspSkinGauge::SetValue(int Value) {
  // Progress loops set the same value many times a second: only a change repaints.
  Value = std::clamp(Value, FMinValue, FMaxValue);
  if (Value == FValue) return;
  FValue = Value;
  Invalidate();
}

void TspSkinGauge::Paint() {
  TCanvas* canvas = Canvas();
  const auto* data = SkinDataAs<TspDataSkinGaugeControl>();
  TBitmap* picture = Picture(data);
  const TRect all = ClientRect();
  const int range = FMaxValue - FMinValue;
  // Gives the done part of an area, growing upwards from the bottom when the skin is vertical and
  // otherwise from the left. For 50 of 0 to 200 in an area 148 wide that is 50 * 148 / 200 = 37.
  // An empty range gives nothing, which also avoids dividing by zero.
  auto filled = [&](const TRect& area) {
    const long long done = range > 0 ? FValue - FMinValue : 0;
    if (data && data->Vertical) {
      const int h = range > 0 ? static_cast<int>(done * area.Height() / range) : 0;
      return TRect(area.Left, area.Bottom - h, area.Right, area.Bottom);
    }
    const int w = range > 0 ? static_cast<int>(done * area.Width() / range) : 0;
    return TRect(area.Left, area.Top, area.Left + w, area.Bottom);
  };
  if (data && picture) {
    PaintParentBackground(canvas);
    DrawNineSlice(canvas, all, picture, NineSliceOf(data, data->SkinRect), MaskPicture(data));
    const TRect& a = data->ProgressArea;  // distances from the control's edges
    const TRect bar = filled({a.Left, a.Top, Width() - a.Right, Height() - a.Bottom});
    // At the minimum the bar has no size and is not drawn.
    if (!bar.IsEmpty()) DrawNineSlice(canvas, bar, picture, NineSliceOf(data, data->ProgressRect), MaskPicture(data));
    return;
  }
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect(all);
  canvas->Brush()->SetColor(clHighlight);
  // The fill stays one pixel inside, which leaves room for the frame drawn last.
  canvas->FillRect(filled({all.Left + 1, all.Top + 1, all.Right - 1, all.Bottom - 1}));
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FrameRect(all);
}
