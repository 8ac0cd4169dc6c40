/*
 * Scrolls child controls by shifting a content panel inside a smaller view panel that clips it.
 * ReSize is the centre: it moves foreign children into the content panel, measures them, sizes the
 * panel and lets SetScrolls lay out either the bars or the buttons. The bars report through
 * ScrollChange, which turns their values into the panel's position. The buttons go through
 * BtnClick, which a timer repeats while one is held. Both ways end in OnScroll.
 */
#include "kyt/Kytscrollbox.h"

#include <algorithm>
#include <vector>

#include "kyt/Kytbutton.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytvscrollbar.h"

namespace {

// Timer intervals in milliseconds; the steps below are pixels per move. TimerTimer shows how they
// follow each other.
constexpr UINT kFirstInterval = 500;
constexpr UINT kRepeatInterval = 75;
constexpr UINT kFastestInterval = 20;
constexpr UINT kAcceleratedInterval = 50;
constexpr int kStep = 3;
constexpr int kAcceleratedStep = 6;

// Makes a bare panel of no size that takes its parent's colour. Owner frees it.
TKytPanel* NewPanel(TComponent* Owner, TWinControl* Parent) {
  auto* panel = new TKytPanel(Owner);
  panel->SetBevelInner(bvNone);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(u"");
  panel->SetParentColor(true);
  panel->SetFullRepaint(false);
  panel->SetParent(Parent);
  panel->SetBounds(0, 0, 0, 0);
  return panel;
}

// The greatest right and bottom edges of Parent's children, from 0.
TPoint Extents(TWinControl* Parent) {
  // Without children the result is (0, 0). Hidden children count too, as visibility is not looked
  // at.
  TPoint extent{0, 0};
  for (int i = Parent->ControlCount() - 1; i >= 0; --i) {
    TControl* child = Parent->Controls(i);
    extent.X = std::max(extent.X, child->Left() + child->Width());
    extent.Y = std::max(extent.Y, child->Top() + child->Height());
  }
  return extent;
}

}  // namespace

TKytScrollBox::TKytScrollBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // One metric serves as the vertical bar's width and the horizontal bar's height; SetBarScrolls
  // reads both back from the bars.
  const int thickness = GetSystemMetrics(SM_CYVSCROLL);
  FVertScrollBar = new TKytVScrollBar(this);
  FVertScrollBar->SetBounds(0, 0, thickness, 0);
  FVertScrollBar->OnChange = [this](TObject*) { ScrollChange(); };
  FVertScrollBar->SetParent(this);
  FHorzScrollBar = new TKytHScrollBar(this);
  FHorzScrollBar->SetBounds(0, 0, 0, thickness);
  FHorzScrollBar->OnChange = [this](TObject*) { ScrollChange(); };
  FHorzScrollBar->SetParent(this);
  // The loop runs over the addresses of the members, so it can create both buttons and still tell
  // which one it is on.
  for (TKytButton** button : {&FTopButton, &FBottomButton}) {
    *button = new TKytButton(this);
    (*button)->SetAlign(button == &FTopButton ? alTop : alBottom);
    (*button)->SetParent(this);
    (*button)->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
    (*button)->OnMouseDown = [this](TObject* Sender, TMouseButton, TShiftState, int, int) {
      BtnMouseDown(Sender);
    };
    (*button)->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { BtnMouseUp(); };
  }
  // The content panel is a child of the view panel, so whatever lies outside the view is clipped.
  FViewPanel = NewPanel(this, this);
  FViewPanel->SetAnchors({akLeft, akTop, akRight, akBottom});
  FContentPanel = NewPanel(this, FViewPanel);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->OnTimer = [this](TObject*) { TimerTimer(); };
  SetParentColor(true);
  SetControlStyle({csAcceptsControls, csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable});
}

TKytScrollBox::~TKytScrollBox() {
  // The timer stops first, so no tick arrives during destruction. The container is told to forget
  // the box, because it can live on after it.
  FTimer->SetEnabled(false);
  if (FSkinContainer) FSkinContainer->RemoveFreeNotification(this);
}

// Tells the box's own controls from those placed on it. A new part has to be listed here, or
// ReSize would move it into the content panel.
bool TKytScrollBox::IsPart(const TControl* Control) const {
  return Control == FContentPanel || Control == FViewPanel || Control == FTopButton ||
         Control == FBottomButton || Control == FVertScrollBar || Control == FHorzScrollBar;
}

void TKytScrollBox::SetScrollsVisible(bool Value) {
  if (Value == FScrollsVisible) return;
  FScrollsVisible = Value;
  SetScrolls();
}

void TKytScrollBox::SetBtnsHeight(int Value) {
  if (Value == FBtnsHeight) return;
  FBtnsHeight = Value;
  SetScrolls();
}

// A switch hides what the other style showed: its buttons, or its bars at the start.
void TKytScrollBox::SetStyle(TKytScrollBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (FStyle == sbsScrolls) {
    // The button layout puts the view below the top button, and the bar layout keeps whatever top
    // it finds, so it is reset here.
    FViewPanel->SetTop(0);
  } else {
    for (TKytScrollBar* bar : {static_cast<TKytScrollBar*>(FVertScrollBar),
                               static_cast<TKytScrollBar*>(FHorzScrollBar)}) {
      bar->SetValue(0);
      bar->SetVisible(false);
    }
  }
  ReSize();
}

void TKytScrollBox::SetScrollsSet(TKytScrollsSet Value) {
  if (Value == FScrollsSet) return;
  FScrollsSet = Value;
  ReSize();
}

void TKytScrollBox::SetSkinPostfix(const String& Value) {
  if (Value == FSkinPostfix) return;
  FSkinPostfix = Value;
  FTopButton->SetSkinPostfix(Value);
  FBottomButton->SetSkinPostfix(Value);
  FVertScrollBar->SetSkinPostfix(Value);
  FHorzScrollBar->SetSkinPostfix(Value);
}

void TKytScrollBox::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == FSkinContainer) return;
  // Subscribing to the container lets Notification clear the pointer when the container is
  // destroyed, so the old subscription ends before the new one begins.
  if (FSkinContainer) FSkinContainer->RemoveFreeNotification(this);
  FSkinContainer = Value;
  if (FSkinContainer) FSkinContainer->FreeNotification(this);
  FTopButton->SetSkinContainer(Value);
  FBottomButton->SetSkinContainer(Value);
  FVertScrollBar->SetSkinContainer(Value);
  FHorzScrollBar->SetSkinContainer(Value);
}

int TKytScrollBox::GetScrollXPos() const { return -FContentPanel->Left(); }
int TKytScrollBox::GetScrollYPos() const { return -FContentPanel->Top(); }

void TKytScrollBox::SetScrollXPos(int Value) {
  if (FHorzScrollBar->Visible()) FHorzScrollBar->SetValue(Value);
}

void TKytScrollBox::SetScrollYPos(int Value) {
  if (FVertScrollBar->Visible()) FVertScrollBar->SetValue(Value);
}

int TKytScrollBox::GetMaxScrollXPos() const { return FViewPanel->Width() - FContentPanel->Width(); }
int TKytScrollBox::GetMaxScrollYPos() const { return FViewPanel->Height() - FContentPanel->Height(); }

void TKytScrollBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FSkinContainer) FSkinContainer = nullptr;
  if (Operation == opInsert && AComponent && AComponent->Owner() == this) Resize();
}

void TKytScrollBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WindowClassStyle = 0;  // no redraw of the whole window on a resize
}

void TKytScrollBox::CreateWnd() {
  TCustomControl::CreateWnd();
  FTopButton->SetHeight(0);
  FBottomButton->SetHeight(0);
  FTopButton->SetImageIndex(0);
  FBottomButton->SetImageIndex(1);
  // The panels start from nothing and ReSize lays them out again. With bars, ScrollChange then
  // takes the offset from the bars' values.
  FViewPanel->SetBounds(0, 0, 0, 0);
  FContentPanel->SetBounds(0, 0, 0, 0);
  ReSize();
}

void TKytScrollBox::ReSize() {
  // In the designer the controls stay direct children of the box and nothing is laid out.
  if (ComponentState() & csDesigning) return;
  // Backwards, because a child given a new parent leaves this list and shifts the ones after it.
  for (int i = ControlCount() - 1; i >= 0; --i)
    if (TControl* child = Controls(i); !IsPart(child)) child->SetParent(FContentPanel);
  // The panel first takes the box's new size plus the last overflow, so anchored children follow
  // the box. With an overflow of 100, a box going from 200 to 250 takes the panel from 300 to 350,
  // and a right-anchored child moves by 50.
  FContentPanel->SetBounds(FContentPanel->Left(), FContentPanel->Top(), Width() + FOverflowWidth,
                           Height() + FOverflowHeight);
  // The children are measured and the panel sized with their anchors off, so none moves; set
  // again, the anchors keep each one's distances in the new size.
  const int count = FContentPanel->ControlCount();
  // Saved by index, so the panel's child order must not change before the anchors are put back.
  std::vector<TAnchors> anchors(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) {
    TControl* child = FContentPanel->Controls(i);
    anchors[static_cast<size_t>(i)] = child->Anchors();
    child->SetAnchors({akLeft, akTop});
  }
  const TPoint extent = Extents(FContentPanel);
  FContentPanel->SetBounds(FContentPanel->Left(), FContentPanel->Top(), std::max(Width(), extent.X),
                           std::max(Height(), extent.Y));
  // Kept for the next call: children reaching 350 in a box 250 wide leave an overflow of 100.
  FOverflowWidth = std::max(extent.X - Width(), 0);
  FOverflowHeight = std::max(extent.Y - Height(), 0);
  for (int i = 0; i < count; ++i) FContentPanel->Controls(i)->SetAnchors(anchors[static_cast<size_t>(i)]);
  SetScrolls();
}

void TKytScrollBox::SetScrolls() {
  if (ComponentState() & csDesigning) return;
  if (FStyle == sbsScrolls)
    SetBarScrolls();
  else
    SetButtonScrolls();
}

void TKytScrollBox::SetBarScrolls() {
  FTopButton->SetVisible(false);
  FBottomButton->SetVisible(false);
  // This clears the property itself, so ScrollsVisible() reads false afterwards.
  if (FScrollsSet == sbsScrollNone) FScrollsVisible = false;
  const int W = Width(), H = Height();
  if (!FScrollsVisible) {
    FVertScrollBar->SetVisible(false);
    FVertScrollBar->SetMax(0);
    FVertScrollBar->SetHeight(0);
    FHorzScrollBar->SetMax(0);
    FHorzScrollBar->SetVisible(false);
    FHorzScrollBar->SetWidth(0);
    FViewPanel->SetBounds(FViewPanel->Left(), FViewPanel->Top(), W, H);
    return;
  }
  const int Vb = FVertScrollBar->Width(), Hb = FHorzScrollBar->Height();
  const bool bottomAllowed = FScrollsSet == sbsBottomRight || FScrollsSet == sbsBottomLeft;
  const bool leftBar = FScrollsSet == sbsBottomLeft || FScrollsSet == sbsLeft;
  const int contentWidth = FContentPanel->Width(), contentHeight = FContentPanel->Height();
  // Where a bottom bar is allowed, overflow on either side takes a bar off both w and h; the
  // children's extents below then decide which bars show. With a 200 × 100 box, 16-pixel bars and
  // children reaching 150 × 300, h is 84 and w is 184: 84 < 300 shows the vertical bar, 184 < 150
  // fails and the horizontal one stays hidden.
  int h = bottomAllowed && contentHeight > H ? H - Hb : H;
  int w = contentWidth > W ? W - Vb : W;
  if (w == W && h != H) w -= Vb;
  if (bottomAllowed && h == H && w != W) h -= Hb;
  FVertScrollBar->SetLeft(leftBar ? 0 : W - Vb);
  FHorzScrollBar->SetTop(H - Hb);
  // The panel is at least as large as the box, so comparing with its size would show a bar for
  // empty room. The children's edges are used instead.
  const TPoint extent = Extents(FContentPanel);

  if (h < extent.Y) {
    FVertScrollBar->SetMax(contentHeight - h);
    FVertScrollBar->SetHeight(w < extent.X && bottomAllowed ? H - Hb : H);
    // The thumb is a percentage of the content: a bar 84 high over a content of 300 gives 28.
    FVertScrollBar->SetThumbSize(FVertScrollBar->Height() * 100 / contentHeight);
    FVertScrollBar->SetLargeChange(FVertScrollBar->Height() / 2);
    FVertScrollBar->SetSmallChange(3);
    FVertScrollBar->SetVisible(true);
  } else {
    FVertScrollBar->SetVisible(false);
    FVertScrollBar->SetMax(0);
    FVertScrollBar->SetHeight(0);
  }
  // The vertical bar must be settled first, as the horizontal bar's left and width depend on it.
  const bool vertical = FVertScrollBar->Visible();
  if (w < extent.X && bottomAllowed) {
    FHorzScrollBar->SetMax(contentWidth - w);
    if (vertical)
      FHorzScrollBar->SetBounds(FScrollsSet == sbsBottomLeft ? Vb : 0, FHorzScrollBar->Top(), W - Vb, Hb);
    else
      FHorzScrollBar->SetBounds(0, FHorzScrollBar->Top(), W, Hb);
    FHorzScrollBar->SetThumbSize(FHorzScrollBar->Width() * 100 / contentWidth);
    FHorzScrollBar->SetLargeChange(FHorzScrollBar->Width() / 2);
    FHorzScrollBar->SetSmallChange(3);
    FHorzScrollBar->SetVisible(true);
  } else {
    FHorzScrollBar->SetMax(0);
    FHorzScrollBar->SetVisible(false);
    FHorzScrollBar->SetWidth(0);
  }
  const bool horizontal = FHorzScrollBar->Visible();
  FViewPanel->SetBounds(vertical && leftBar ? Vb : 0, FViewPanel->Top(), vertical ? W - Vb : W,
                        horizontal ? H - Hb : H);
  // Ranges and visibility may have changed, so the offset is applied again. OnScroll therefore
  // also runs after a layout, not just after a scroll.
  ScrollChange();
}

void TKytScrollBox::SetButtonScrolls() {
  const int W = Width(), H = Height();
  if (!FScrollsVisible) {
    for (TKytButton* button : {FTopButton, FBottomButton}) {
      button->SetHeight(0);
      button->SetVisible(false);
    }
    FViewPanel->SetBounds(0, 0, W, H);
    return;
  }
  FTopButton->SetBounds(0, 0, W, FBtnsHeight);
  FBottomButton->SetBounds(0, H - FBtnsHeight, W, FBtnsHeight);
  FTopButton->SetVisible(true);
  FBottomButton->SetVisible(true);
  // The buttons scroll vertically only, so any sideways offset left by the bars is dropped.
  FContentPanel->SetLeft(0);
  const int top = FTopButton->Height();
  FViewPanel->SetBounds(0, top, W, H - FBottomButton->Height() - top);
  // The buttons reveal what the children cover, not the panel's room beyond them.
  const int view = FViewPanel->Height(), content = Extents(FContentPanel).Y;
  if (FContentPanel->Top() > 0) FContentPanel->SetTop(0);
  // Closes a gap under the last child. With a view of 100, a content of 250 and a top of -160 the
  // content ends at 90, so the top becomes -150. Content shorter than the view is left alone.
  if (FContentPanel->Top() + content < view && content >= view) FContentPanel->SetTop(view - content);
  // The top button moves the content up, so it works while something is hidden below; the bottom
  // button works while something is hidden above.
  FTopButton->SetEnabled(FContentPanel->Top() + content > view);
  FBottomButton->SetEnabled(FContentPanel->Top() < 0);
}

void TKytScrollBox::ScrollChange() {
  // A hidden bar counts as 0, which brings its axis back to the start.
  const int x = FHorzScrollBar->Visible() ? FHorzScrollBar->Value() : 0;
  const int y = FVertScrollBar->Visible() ? FVertScrollBar->Value() : 0;
  FContentPanel->SetBounds(-x, -y, FContentPanel->Width(), FContentPanel->Height());
  if (OnScroll) OnScroll(this);
}

void TKytScrollBox::BtnClick(TObject* Sender) {
  const int top = FContentPanel->Top(), bottom = top + Extents(FContentPanel).Y;
  if (Sender == FTopButton && bottom > FViewPanel->Height())
    FContentPanel->SetBounds(0, top - FButtonStep, FContentPanel->Width(), FContentPanel->Height());
  else if (Sender == FBottomButton && top < 0)
    FContentPanel->SetBounds(0, top + FButtonStep, FContentPanel->Width(), FContentPanel->Height());
  // A step may go past the end, and the layout pulls it back: a content ending at 102 in a view of
  // 100 goes to 96 with a step of 6 and is set to 100.
  SetScrolls();
  if (OnScroll) OnScroll(this);
}

// The first repeat comes after 500 ms and sets 74, and each later one takes off 1 ms until 20 is
// reached. The next tick then goes back to 50 with the step doubled from 3 to 6. From there the
// interval falls to 20 again and stays, since the step is no longer kStep.
void TKytScrollBox::TimerTimer() {
  BtnClick(FPressedButton);
  UINT interval = FTimer->Interval();
  if (interval == kFirstInterval) interval = kRepeatInterval;
  if (interval > kFastestInterval) {
    --interval;
  } else if (FButtonStep == kStep) {
    interval = kAcceleratedInterval;
    FButtonStep = kAcceleratedStep;
  }
  FTimer->SetInterval(interval);
}

// Each press starts again with the long delay and the small step, so a press shorter than 500 ms
// moves the content by its click alone.
void TKytScrollBox::BtnMouseDown(TObject* Sender) {
  FPressedButton = Sender;
  FTimer->SetInterval(kFirstInterval);
  FButtonStep = kStep;
  FTimer->SetEnabled(true);
}

void TKytScrollBox::BtnMouseUp() {
  FPressedButton = nullptr;
  FTimer->SetEnabled(false);
}

void TKytScrollBox::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(Rect(0, 0, Width(), Height()));
}

void TKytScrollBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      ReSize();
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased. Paint fills the whole client area, so erasing it first
      // would only flicker.
      Message.Result = 1;
      return;
    // Key messages end here and don't reach the base class.
    case WM_KEYDOWN:
    case WM_KEYUP:
      return;
    case WM_GETBKGRND:
      // The canvas comes in wParam; a sender without one gets nothing.
      if (auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam)) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(Rect(0, 0, Width(), Height()));
      }
      return;
    case CM_COLORCHANGED: {
      // The base class handles the change before the children are asked to refresh. Controls
      // placed on the box are children of the content panel, so both parents are walked.
      TCustomControl::Dispatch(Message);
      for (TWinControl* parent : {static_cast<TWinControl*>(this), static_cast<TWinControl*>(FContentPanel)})
        for (int i = parent->ControlCount() - 1; i >= 0; --i) parent->Controls(i)->Perform(MSG_REFRESHBKGRND, 0, 0);
      return;
    }
    default:
      TCustomControl::Dispatch(Message);
  }
}
