/*
 * Draws an endlessly moving bar, with the position and the drawing left to a marquee object. A
 * timer tick advances the marquee and repaints, and the property setters store a value and repaint
 * as well. Painting goes to an off-screen bitmap that is copied to the control in one step.
 */
#include "kyt-media/SpKytBoundlessSlider.h"

#include <algorithm>
#include <memory>

#include "platform/vcl/WindowFunctions.h"

TspKytBoundlessSlider::TspKytBoundlessSlider(TComponent* AOwner)
    : TspSkinCustomControl(AOwner), m_Timer(new TTimer(this)) {
  m_Timer->SetEnabled(false);
  m_Timer->SetInterval(30);
  m_Timer->OnTimer = [this](TObject*) { Timer1Timer(); };
  FMarquee.ThumbLengthChanged(FThumbLength);
}

// The timer's handler captures this, so ticking stops before the members go.
TspKytBoundlessSlider::~TspKytBoundlessSlider() { m_Timer->SetEnabled(false); }

void TspKytBoundlessSlider::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  Paint();
}

void TspKytBoundlessSlider::SetCaption(const String& Value) {
  FCaption = Value;
  Paint();
}

void TspKytBoundlessSlider::SetBorderStyle(TspKytBorderStyle Value) {
  FBorderStyle = Value;
  // Without a window there is nothing to shape yet; the WM_SIZE handler applies the stored style
  // later.
  if (!HandleAllocated()) return;
  ApplyRegion();
  Paint();
}

void TspKytBoundlessSlider::SetSliderStyle(TspKytBlsSliderStyle Value) {
  FSliderStyle = Value;
  ResizeThumb();
  Paint();
}

void TspKytBoundlessSlider::SetAutoThumbLength(bool Value) {
  FAutoThumbLength = Value;
  ResizeThumb();
  Paint();
}

void TspKytBoundlessSlider::SetThumbLength(int Value) {
  // The thumb may not exceed the inner width: in a control 200 wide, a request for 500 becomes
  // 198.
  FThumbLength = static_cast<int>(std::min<std::int64_t>(Value, std::int64_t{Width()} - 2));
  FMarquee.ThumbLengthChanged(FThumbLength);
  ResizeThumb();
  Paint();
}

void TspKytBoundlessSlider::SetThumbCount(int Value) {
  FThumbCount = Value;
  Paint();
}

void TspKytBoundlessSlider::SetRun(bool Value) {
  FRun = Value;
  m_Timer->SetEnabled(Value);
  Paint();
}

void TspKytBoundlessSlider::Clear() {
  m_Timer->SetEnabled(false);
  FMarquee.Clear();
  Paint();
}

void TspKytBoundlessSlider::Timer1Timer() {
  FMarquee.Tick(Style(), FInterval, FThumbLength, FThumbCount, Width(), Height());
  Paint();
}

void TspKytBoundlessSlider::ResizeThumb() {
  // This overwrites a length set by hand, but the gradient style keeps it.
  if (FAutoThumbLength && FSliderStyle == spblsThumbs) FThumbLength = TKytMarquee::AutoThumbLength(Height());
}

void TspKytBoundlessSlider::ApplyRegion() {
  // The region leaves out its right and bottom edges, hence the + 1. The system owns it after the
  // call, so it is not deleted here; a null region makes the window rectangular again.
  SetWindowRgn(Handle(),
               FBorderStyle == spbsFlatRoundRect ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5) : nullptr,
               true);
}

void TspKytBoundlessSlider::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      if (!HandleAllocated()) return;
      ResizeThumb();
      ApplyRegion();
      return Paint();
    case WM_ERASEBKGND:
      // Paint covers the whole area, so erasing first would only add flicker.
      Message.Result = 1;
      return;
    default:
      return TspSkinCustomControl::Dispatch(Message);
  }
}

void TspKytBoundlessSlider::Paint() {
  // The setters call Paint directly, possibly before the control has a parent or a window to draw
  // on.
  if (Parent() == nullptr || !HandleAllocated()) return;
  TColor back = FColorBack, thumb = FColorThumb, thumbEnd = FColorThumbEnd;
  if (SkinData() && !(ComponentState() & csDesigning)) {
    const TspSkinColors& colors = SkinData()->SkinColors();
    back = colors.cWindow;
    thumb = colors.cBtnShadow;
    thumbEnd = colors.cWindow;
  }
  const int w = Width(), h = Height();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(w, h);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Pen()->SetColor(back);
  canvas->Brush()->SetColor(back);
  canvas->Rectangle(0, 0, w, h);
  if (FSliderStyle == spblsGradient) {
    FMarquee.DrawSpots(canvas, thumb, thumbEnd, FThumbLength, h);
    FMarquee.DrawCaption(canvas, Font(), FCaption, FThumbLength, w, h);
  } else {
    FMarquee.DrawThumbs(canvas, thumb, thumbEnd, FThumbLength, FThumbCount, w, h);
  }
  // The cast goes by number, so both border enumerations must list their styles in the same order.
  TKytMarquee::DrawBorder(canvas, static_cast<TKytBorderStyle>(FBorderStyle), FColorBorder, w, h);
  Canvas()->Draw(0, 0, bitmap.get());
}
