// The splitter bar of ExtCtrls.

#include <algorithm>

#include "platform/vcl/ExtCtrls.h"

namespace {

bool Horizontal(TAlign align) { return align == alLeft || align == alRight; }

}  // namespace

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 3, 100);
  SetCursor(crHSplit);
  SetParentColor(true);
}

void TSplitter::SetMinSize(int Value) {
  // Zero and negative values are ignored and the old minimum stays.
  if (Value > 0) minSize_ = Value;
}

void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}


int TSplitter::SizeOf(TControl* control) const { return Horizontal(Align()) ? control->Width() : control->Height(); }

// The visible control of the same alignment that touches the splitter on that side.
TControl* TSplitter::FindResizedControl() const {
  if (!Parent()) return nullptr;
  TPoint p(Left(), Top());
  switch (Align()) {
    // The probe point is the first pixel outside the splitter on the side of the resized control.
    // For a splitter at Left 100 and 3 wide, alLeft probes 99 and alRight probes 103.
    case alLeft: --p.X; break;
    case alRight: p.X += Width(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += Height(); break;
    default: return nullptr;
  }
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* control = Parent()->Controls(i);
    if (control != this && control->Visible() && control->Align() == Align() && control->BoundsRect().Contains(p)) return control;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // From here until MouseUp a non-null control_ means that a drag is under way; MouseMove and
  // MouseUp do nothing without it.
  control_ = FindResizedControl();
  if (!control_) return;
  const bool horizontal = Horizontal(Align());
  // Measured in the parent's coordinates, since the splitter itself moves during an rsUpdate drag
  // and X alone would shift with it.
  downAt_ = horizontal ? X + Left() : Y + Top();
  startSize_ = newSize_ = SizeOf(control_);
  // Room: the parent's client extent less the other controls aligned on this axis.
  int room = horizontal ? Parent()->ClientWidth() : Parent()->ClientHeight();
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* other = Parent()->Controls(i);
    if (other == control_ || !other->Visible()) continue;
    const bool sameAxis = horizontal ? (other->Align() == alLeft || other->Align() == alRight)
                                     : (other->Align() == alTop || other->Align() == alBottom);
    // The splitter's own thickness is taken off here as well. A parent 500 wide with this splitter
    // of 3 and another control of 97 leaves 400; a minSize_ of 30 then gives a maximum of 370.
    if (sameAxis) room -= SizeOf(other);
  }
  maxSize_ = std::max(0, room - minSize_);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!control_) return;
  const int delta = (Horizontal(Align()) ? X + Left() : Y + Top()) - downAt_;
  // A right or bottom control grows when the mouse moves towards the left or top: from 100, a
  // delta of -20 gives 120.
  int size = (Align() == alLeft || Align() == alTop) ? startSize_ + delta : startSize_ - delta;
  // With autoSnap_ and a minSize_ of 30, a size of 14 snaps to 0, while 15 to 29 become 30.
  if (size < minSize_) size = autoSnap_ && size < minSize_ / 2 ? 0 : minSize_;
  // Applied last, so in a narrow parent the maximum wins over the minimum.
  size = std::min(size, maxSize_);
  bool accept = true;
  if (OnCanResize) OnCanResize(this, size, accept);
  // A refused size leaves newSize_ at the last accepted one, which MouseUp then applies.
  if (!accept) return;
  newSize_ = size;
  if (resizeStyle_ == rsUpdate) Apply(newSize_);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!control_ || Button != mbLeft) return;
  Apply(newSize_);
  // Cleared before OnMoved, so the handler finds the drag finished.
  control_ = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::Apply(int size) {
  if (SizeOf(control_) == size) return;
  const TRect r = control_->BoundsRect();
  switch (Align()) {
    case alLeft: control_->SetBounds(r.Left, r.Top, size, r.Height()); break;
    // The outer edge stays put: with Right at 400 a size of 120 moves Left to 280. The bottom case
    // does the same vertically.
    case alRight: control_->SetBounds(r.Right - size, r.Top, size, r.Height()); break;
    case alTop: control_->SetBounds(r.Left, r.Top, r.Width(), size); break;
    default: control_->SetBounds(r.Left, r.Bottom - size, r.Width(), size); break;
  }
}
