// The boundless slider: the marquee with its colours, border, window region, themed look and
// skin binding. Every change repaints at once through a fresh bitmap.

#include "kyt/Kytboundlessslider.h"

#include <memory>

#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// Moves a spot or a train of thumbs along a bar and redraws it after each step. A timer tick
// advances the marquee's state with the current properties and then paints; the setters store a
// value, update what depends on it and paint in the same way. Paint fills a bitmap either through
// the theme manager or from the control's own colours, then copies it to the screen in one go. The
// automatic thumb length comes from the height, so resizing recalculates it along with the window
// region.
const String kClass = u"PROGRESS";
// Parts of the PROGRESS visual style: 1 is the horizontal bar, 3 its horizontal chunk.
constexpr int kPartBar = 1, kPartChunk = 3;

}  // namespace

TKytBoundlessSlider::TKytBoundlessSlider(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytBoundlessSlider", {kClass}), m_Timer(new TTimer(this)) {
  m_Timer->SetEnabled(false);
  m_Timer->SetInterval(30);
  m_Timer->OnTimer = [this](TObject*) { Timer1Timer(); };
  // Hands the default length to the marquee, so that its wrap piece is placed before the first
  // tick.
  FMarquee.ThumbLengthChanged(FThumbLength);
}

TKytBoundlessSlider::~TKytBoundlessSlider() { m_Timer->SetEnabled(false); }

void TKytBoundlessSlider::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  Paint();
}

void TKytBoundlessSlider::SetCaption(const String& Value) {
  FCaption = Value;
  Paint();
}

void TKytBoundlessSlider::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  if (!HandleAllocated()) return;
  ApplyRegion();
  Paint();
}

void TKytBoundlessSlider::SetSliderStyle(TKytBlsSliderStyle Value) {
  FSliderStyle = Value;
  ApplyThumbLengthRule();
  Paint();
}

void TKytBoundlessSlider::SetAutoThumbLength(bool Value) {
  FAutoThumbLength = Value;
  ApplyThumbLengthRule();
  Paint();
}

void TKytBoundlessSlider::SetThumbLength(int Value) {
  // Keeps the thumb two pixels shorter than the bar: at width 100 a request for 150 becomes 98.
  FThumbLength = std::min<std::int64_t>(Value, std::int64_t{Width()} - 2);
  FMarquee.ThumbLengthChanged(FThumbLength);
  ApplyThumbLengthRule();
  Paint();
}

void TKytBoundlessSlider::SetThumbCount(int Value) {
  FThumbCount = Value;
  Paint();
}

void TKytBoundlessSlider::SetRun(bool Value) {
  // An unchanged value is not skipped: Clear stops the timer but leaves FRun true, and setting
  // true again restarts it.
  FRun = Value;
  m_Timer->SetEnabled(Value);
  Paint();
}

void TKytBoundlessSlider::Clear() {
  m_Timer->SetEnabled(false);
  FMarquee.Clear();
  Paint();
}

void TKytBoundlessSlider::Timer1Timer() {
  FMarquee.Tick(FSliderStyle, FInterval, FThumbLength, FThumbCount, Width(), Height());
  Paint();
}

void TKytBoundlessSlider::ApplyThumbLengthRule() {
  // Overwrites FThumbLength, so switching the automatic length off keeps the last computed value.
  // The gradient style is left alone.
  if (FAutoThumbLength && FSliderStyle == bsThumbs) FThumbLength = TKytMarquee::AutoThumbLength(Height());
}

void TKytBoundlessSlider::ApplyRegion() {
  // The region excludes its right and bottom edges, hence the extra pixel. Null removes the shape.
  // Windows owns the region after this call, so it must not be deleted here.
  SetWindowRgn(Handle(),
               FBorderStyle == sFlatRoundRect ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5) : nullptr,
               true);
}

// Skin binding.

void TKytBoundlessSlider::SkinChanged() {
  // With no element the present colours stay in force.
  if (TKytSkinElement* element = Element()) {
    FColorBorder = element->GetColor(0);
    FColorBack = element->GetColor(1);
    FColorThumb = element->GetColor(2);
    FColorThumbEnd = element->GetColor(3);
  }
  Invalidate();
}

void TKytBoundlessSlider::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      if (!HandleAllocated()) return;
      ApplyThumbLengthRule();
      ApplyRegion();
      return Paint();
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default:
      return TKytSkinned::Dispatch(Message);
  }
}

// Painting.

void TKytBoundlessSlider::Paint() {
  // Setters may run before there is a parent or a window; the themed look also needs the parent's
  // handle.
  if (Parent() == nullptr || !HandleAllocated()) return;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width(), Height());
  if (BindingThemed())
    PaintThemed(bitmap->Canvas());
  else
    PaintPlain(bitmap->Canvas());
  Canvas()->Draw(0, 0, bitmap.get());
}

void TKytBoundlessSlider::PaintThemed(TCanvas* Canvas) {
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  HDC dc = Canvas->Handle();
  HWND parent = Parent()->Handle();
  const int w = Width(), h = Height();
  manager->DrawThemeRect(dc, Rect(0, 0, w, h), kClass, kPartBar, 0, parent);
  if (FMarquee.Shown()) {
    const int left = FMarquee.ThumbLeft();
    // Added in 64 bits and cut at the border: with w 100, left 80 and length 30, the sum 110
    // becomes 99.
    const int right = static_cast<int>(std::min<std::int64_t>(std::int64_t{left} + FThumbLength, w - 1));
    manager->DrawThemeRect(dc, Rect(left, 1, right, h - 1), kClass, kPartChunk, 0, parent);
  }
  Canvas->Font()->Assign(Font());
  const TSize size = Canvas->TextExtent(FCaption);
  // Half the text size either side of the middle: a text 60 wide on a bar of 200 starts at 70.
  const int tw = size.cx / 2, th = size.cy / 2;
  manager->DrawThemeText(dc, Rect(w / 2 - tw, h / 2 - th, w, h / 2 + th), kClass, kPartChunk, 0, FCaption, 0);
}

void TKytBoundlessSlider::PaintPlain(TCanvas* Canvas) {
  const int w = Width(), h = Height();
  Canvas->Pen()->SetColor(FColorBack);
  Canvas->Brush()->SetColor(FColorBack);
  Canvas->Rectangle(0, 0, w, h);
  if (FSliderStyle == bsGradient) {
    FMarquee.DrawSpots(Canvas, FColorThumb, FColorThumbEnd, FThumbLength, h);
    FMarquee.DrawCaption(Canvas, Font(), FCaption, FThumbLength, w, h);
  } else {
    Canvas->Pen()->SetColor(FColorThumb);
    Canvas->Brush()->SetColor(FColorThumb);
    FMarquee.DrawThumbs(Canvas, FColorThumb, FColorThumbEnd, FThumbLength, FThumbCount, w, h);
  }
  // Drawn last, so that the thumbs cannot cover the frame.
  TKytMarquee::DrawBorder(Canvas, FBorderStyle, FColorBorder, w, h);
}
