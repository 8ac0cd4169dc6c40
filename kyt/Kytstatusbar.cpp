/*
 * Keeps a row of text panels, paints them straight onto the bar's canvas and lets the user drag
 * the owner form's size from the corner. A changed panel reports through its collection's Update,
 * which either redraws that one panel or, for a width or count change, has UpdatePanels work out
 * the right edges in FRights again. Later paints only read those edges, so a layout must come
 * before them; CreateWnd makes the first one, since nothing is laid out or drawn without a window
 * handle. The mouse handlers only note the wanted form size, and the timer applies it.
 */
#include "kyt/Kytstatusbar.h"

#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// DT_NOPREFIX prints an ampersand as it stands, and DT_VCENTER works only together with
// DT_SINGLELINE.
constexpr UINT kTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;  // 0x824
constexpr int kGripSquare = 15;
constexpr int kPictureCount = 6;  // left end, middle, right end, inner left, inner right, grip

UINT AlignmentFormat(TAlignment Alignment) {
  return Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
}

}  // namespace

// Panels.

// Joins its collection last, once its own fields are set: the bar lays the panels out then.
TKytStatusPanel::TKytStatusPanel(TCollection* Collection) : TCollectionItem(nullptr) {
  SetCollection(Collection);
}

void TKytStatusPanel::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  // A new width moves the panels to its right, so the whole row is laid out again. The other
  // setters pass false and redraw only their own panel.
  Changed(true);
}

void TKytStatusPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Kept ready as a DrawText flag, so painting need not convert the alignment each time.
  FFormat = AlignmentFormat(Value);
  Changed(false);
}

void TKytStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed(false);
}

void TKytStatusPanel::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

void TKytStatusPanel::Assign(TPersistent* Source) {
  auto* panel = dynamic_cast<TKytStatusPanel*>(Source);
  if (!panel) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Goes through the setters, so each value that differs triggers its own update. Wrap copies of
  // many panels in BeginUpdate and EndUpdate, as FlipChildren does.
  SetText(panel->Text());
  SetWidth(panel->Width());
  SetAlignment(panel->Alignment());
  SetStyle(panel->Style());
}

String TKytStatusPanel::GetDisplayName() {
  return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

TKytStatusPanels::TKytStatusPanels(TKytStatusBar* StatusBar)
    : TCollection(CollectionItemClass<TKytStatusPanel>()), FStatusBar(StatusBar) {}

TKytStatusPanel* TKytStatusPanels::AddItem(TKytStatusPanel* Item, int Index) {
  // A panel from the bar's CreatePanel has joined the bar's collection in its own constructor.
  if (!Item) Item = FStatusBar->CreatePanel();
  Item->SetCollection(this);
  // The item is already counted here, so Count() - 1 is the last place: adding to three panels
  // gives a count of 4 and index 3.
  Item->SetIndex(Index < 0 ? Count() - 1 : Index);
  return Item;
}

void TKytStatusPanels::Update(TCollectionItem* Item) {
  // A null item stands for a change that touches the whole collection.
  if (Item)
    FStatusBar->UpdatePanel(Item->Index());
  else
    FStatusBar->UpdatePanels(true);
}

TPersistent* TKytStatusPanels::GetOwner() { return FStatusBar; }

// The bar.

TKytStatusBar::TKytStatusBar(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytStatusBar"), FTimer(new TTimer(this)) {
  SetControlStyle({csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
  SetHeight(19);
  SetAlign(alBottom);
  SetParentColor(true);
  // During construction the virtual call resolves to this class's own CreatePanels.
  FPanels = CreatePanels();
  FTimer->SetInterval(50);
  FTimer->OnTimer = [this](TObject*) { TimerExecute(); };
}

TKytStatusBar::~TKytStatusBar() = default;

TKytStatusPanel* TKytStatusBar::CreatePanel() { return new TKytStatusPanel(FPanels.get()); }

std::unique_ptr<TKytStatusPanels> TKytStatusBar::CreatePanels() { return std::make_unique<TKytStatusPanels>(this); }

void TKytStatusBar::SetSimplePanel(bool Value) {
  if (Value == FSimplePanel) return;
  FSimplePanel = Value;
  PaintNow();
}

void TKytStatusBar::SetSimpleText(const String& Value) {
  if (Value == FSimpleText) return;
  FSimpleText = Value;
  PaintNow();
}

void TKytStatusBar::SetSizeable(bool Value) {
  if (Value == FSizeable) return;
  FSizeable = Value;
  PaintNow();
}

void TKytStatusBar::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  PaintNow();
}

void TKytStatusBar::PaintNow() {
  // Paints at once instead of waiting for WM_PAINT. Before the window exists there is nothing to
  // do, as CreateWnd draws the first time.
  if (HandleAllocated()) Paint();
}

bool TKytStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

bool TKytStatusBar::ExecuteAction(TBasicAction* Action) {
  // DoHint stands last, so OnHint is raised only for a hint action with AutoHint on. When a
  // handler takes the hint, the action goes on to the base. The cast below rests on the class name
  // tested here.
  if (FAutoHint && SameText(Action->ClassName(), u"THintAction") && !DoHint()) {
    const String& hint = static_cast<THintAction*>(Action)->Hint();
    // The hint goes where it can be seen: the simple text, or else the first panel.
    if (FSimplePanel || FPanels->Count() == 0)
      SetSimpleText(hint);
    else
      FPanels->Items(0)->SetText(hint);
    return true;
  }
  return TKytSkinned::ExecuteAction(Action);
}

void TKytStatusBar::FlipChildren(bool) {
  const int count = FPanels->Count();
  if (!HandleAllocated() || FSimplePanel || count == 0) return;
  // The last panel's stored width is not what it shows, so its real room is what the others leave.
  // In a client width of 300 with widths 50, 80 and 20, room is 300 - 50 - 80 = 170.
  int room = ClientWidth();
  for (int i = 0; i < count - 1; ++i) room -= FPanels->Items(i)->Width();
  // Copies in reverse order are needed because assigning in place would overwrite panels that are
  // still to be read.
  TCollection reversed(CollectionItemClass<TKytStatusPanel>());
  for (int i = count - 1; i >= 0; --i) reversed.Add()->Assign(FPanels->Items(i));
  // Holds back the updates of the single assignments until EndUpdate.
  FPanels->BeginUpdate();
  const int firstWidth = FPanels->Items(0)->Width();
  for (int i = 0; i < count; ++i) FPanels->Items(i)->Assign(reversed.Items(i));
  if (count > 1) {
    // In the example above the widths end as 170, 80 and 50: the old first panel is now last, and
    // the new first one takes the room.
    FPanels->Items(count - 1)->SetWidth(firstWidth);
    FPanels->Items(0)->SetWidth(room);
  }
  FPanels->EndUpdate();  // lays the panels out again
}

// Layout and drawing.

void TKytStatusBar::UpdatePanels(bool UpdateRects) {
  if (!HandleAllocated()) return;
  int count = FPanels->Count();
  if (UpdateRects) {
    // FRights has kMaxPanels entries, so the layout must stop there.
    count = std::min(count, kMaxPanels);
    if (count == 0) {
      FRights[0] = -1;
      DrawPanel(nullptr, 0, 0);
      return;
    }
    int right = 0;
    // Each entry is a running sum: widths 50, 80 and 30 store 50, 130 and then -1 for the last.
    for (int i = 0; i < count - 1; ++i) FRights[static_cast<size_t>(i)] = right += FPanels->Items(i)->Width();
    // -1 stands for the bar's current width, so the last panel follows a size change without a new
    // layout.
    FRights[static_cast<size_t>(count - 1)] = -1;
  }
  if (FSimplePanel || count == 0) {
    DrawPanel(nullptr, 0, 0);
  } else {
    // The second limit matters when UpdateRects is false, as count has not been cut down then.
    for (int i = 0; i < count && i < kMaxPanels; ++i) UpdatePanel(i);
  }
  // Drawn last so that it lies over the last panel.
  DrawRightBottomCorner();
}

void TKytStatusBar::UpdatePanel(int Index) {
  if (Index >= kMaxPanels || !HandleAllocated()) return;
  int left = Index == 0 ? 0 : FRights[static_cast<size_t>(Index - 1)];
  const int edge = FRights[static_cast<size_t>(Index)];
  const int right = edge == -1 ? Width() : edge;
  // DrawPanel starts its frame and pictures at Left + 2, so -2 puts the first panel flush with the
  // bar's edge.
  if (left == 0) left = -2;
  DrawPanel(FPanels->Items(Index), left, right);
}

void TKytStatusBar::DrawPanel(TKytStatusPanel* Panel, int Left, int Right) {
  TCanvas* canvas = Canvas();
  const int W = Width(), H = Height();
  // The handler replaces all drawing of the panel. For the first panel its rectangle starts at -2,
  // and for the simple panel it gets a null Panel and the whole bar.
  if (OnDrawPanel) {
    OnDrawPanel(this, Panel, Panel ? Rect(Left, 0, Right, H) : Rect(0, 0, W, H));
    return;
  }
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  TKytSkinElement* element = Element();
  if (Panel) {
    if (Left > W) return;
    if (element) {
      // The outer ends of the bar use pictures 0 and 2; ends between two panels use 3 and 4.
      TKytShareResBmp* leftCap = element->GetPicture(Left <= 0 ? 0 : 3);
      TKytShareResBmp* rightCap = element->GetPicture(Right == W ? 2 : 4);
      // The middle is drawn only when the two caps leave room for it. The pictures sit 2 pixels
      // right of the stored edges, so edges 50 and 130 are painted from 52 to 132.
      if (leftCap->Width() + rightCap->Width() < Right - Left)
        element->GetPicture(1)->StretchDraw(canvas, Rect(Left + 2, 0, Right + 2, H));
      leftCap->StretchDraw(canvas, Rect(Left + 2, 0, Left + 2 + leftCap->Width(), H));
      rightCap->StretchDraw(canvas, Rect(Right + 2 - rightCap->Width(), 0, Right + 2, H));
    } else {
      canvas->FillRect(Rect(Left, 0, Right, H));
      DrawRectangle(canvas, Rect(Left + 2, 2, Right - 1, H - 1));
    }
    DrawText(Panel, Rect(Left + 4, 3, Right - 2, H - 2), Panel->Text(), Panel->Format());
    // A panel whose edge lies past the bar has painted over the corner, so the corner is drawn
    // again.
    if (Right > W) DrawRightBottomCorner();
  } else {
    String text = FSimpleText;
    // Without a simple text the first panel's text is shown.
    if (text.empty() && FPanels->Count() > 0) text = FPanels->Items(0)->Text();
    if (element) {
      TKytShareResBmp* leftEnd = element->GetPicture(0);
      TKytShareResBmp* rightEnd = element->GetPicture(2);
      if (leftEnd->Width() + rightEnd->Width() < W) element->GetPicture(1)->StretchDraw(canvas, Rect(0, 0, W, H));
      leftEnd->StretchDraw(canvas, Rect(0, 0, leftEnd->Width(), H));
      rightEnd->StretchDraw(canvas, Rect(W - rightEnd->Width(), 0, W, H));
    } else {
      canvas->FillRect(Rect(0, 0, W, H));
      DrawRectangle(canvas, Rect(0, 1, W - 1, H - 1));
    }
    DrawText(nullptr, Rect(4, 3, W - 2, H - 2), text, 0);
  }
  // DrawText leaves the brush clear, so it is made solid again for later fills.
  canvas->Brush()->SetStyle(bsSolid);
}

// Clear brush, the owner's say, then the text unless the owner drew it.
void TKytStatusBar::DrawText(TKytStatusPanel* Panel, TRect Rect, const String& Text, UINT Format) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  bool defaultDraw = true;
  if (OnDrawText) OnDrawText(this, Panel, Rect, defaultDraw);
  if (!defaultDraw) return;
  // Keeps the picture or fill under the text visible.
  SetBkMode(canvas->Handle(), TRANSPARENT);
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  DrawTextW(canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &r, kTextFlags | Format);
}

// Right and Bottom of R are themselves painted, unlike in FillRect: a bottom of 18 draws on row
// 18, the last row of a bar 19 high. Dark top and left with light bottom and right give the sunken
// look.
void TKytStatusBar::DrawRectangle(TCanvas* Canvas, const TRect& R) {
  TBrush* brush = Canvas->Brush();
  brush->SetColor(clBtnShadow);
  Canvas->FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
  Canvas->FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
  brush->SetColor(FBorderStyle == sRect3D ? clBtnHighlight : clBtnShadow);
  Canvas->FillRect(Rect(R.Left, R.Bottom, R.Right, R.Bottom + 1));
  Canvas->FillRect(Rect(R.Right, R.Top, R.Right + 1, R.Bottom + 1));
}

void TKytStatusBar::DrawRightBottomCorner() {
  TCanvas* canvas = Canvas();
  const int W = Width(), H = Height();
  if (TKytSkinElement* element = Element()) {
    TKytShareResBmp* rightEnd = element->GetPicture(2);
    // The right end is painted afresh first, so the grip does not pile up on its earlier drawing.
    rightEnd->StretchDraw(canvas, Rect(W - rightEnd->Width(), 0, W, H));
    if (FSizeable) {
      TKytShareResBmp* grip = element->GetPicture(5);
      grip->Draw(canvas, W - grip->Width(), H - grip->Height());
    }
    return;
  }
  const bool raised = FBorderStyle == sRect3D;
  canvas->Brush()->SetColor(raised ? clBtnHighlight : clBtnShadow);
  canvas->FillRect(Rect(W - 1, 2, W, H));
  if (!FSizeable) return;
  canvas->Pen()->SetColor(clBtnShadow);
  // Three diagonals 3 pixels apart. In a bar of 300 by 19 they run from (296, 17) to (299, 14),
  // (293, 17) to (299, 11) and (290, 17) to (299, 8); LineTo leaves out the end point.
  for (int i = 0; i < 3; ++i) {
    canvas->MoveTo(W - 4 - 3 * i, H - 2);
    canvas->LineTo(W - 1, H - 5 - 3 * i);
  }
  if (!raised) return;
  canvas->Pen()->SetColor(clBtnHighlight);
  // The light lines start one pixel left of the dark ones, which makes the ridges look raised.
  for (int i = 0; i < 3; ++i) {
    canvas->MoveTo(W - 5 - 3 * i, H - 2);
    canvas->LineTo(W - 1, H - 6 - 3 * i);
  }
}

void TKytStatusBar::CreateWnd() {
  TKytSkinned::CreateWnd();
  // Panels added before the window existed were not laid out, so their edges are computed now.
  UpdatePanels(true);
}

void TKytStatusBar::Paint() { UpdatePanels(false); }

void TKytStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      if (!(ComponentState() & csLoading)) Resize();
      // A plain repaint is enough, because the stored edges do not depend on the bar's width.
      PaintNow();
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default:
      TKytSkinned::Dispatch(Message);
  }
}

// Skin.

bool TKytStatusBar::FitsSkinElement(const TKytSkinElement& Element) const {
  // With fewer pictures the element is refused, so the code can use indexes 0 to 5 without
  // checking.
  return Element.GetPicturesCount() >= kPictureCount;
}

void TKytStatusBar::SkinChanged() {
  TKytSkinContainer* container = SkinContainer();
  if (!Element() && container && !SkinPostfix().empty()) {
    // An element of the postfix's name that is only too short keeps the postfix.
    TKytSkinElement* named = container->RegisterComponent(u"TKytStatusBar" + SkinPostfix(),
                                                          u"TKytStatusBar" + SkinPostfix(), nullptr, false);
    if (!named) {
      SetSkinPostfix(u"");  // binds again under the bare name and comes back here
      return;
    }
    // The element was looked up only to learn whether it exists, so its count is lowered again.
    named->DecreaseRef();
  }
  if (TKytSkinElement* element = Element()) {
    TKytShareResBmp* leftEnd = element->GetPicture(0);
    SetHeight(leftEnd->Height());
    if (TFont* font = element->GetFont(0)) Font()->Assign(font);
    leftEnd->Bitmap()->SetTransparent(false);  // the bar's pictures are drawn opaque
  }
  PaintNow();
}

// Sizing the owner form from the grip.

bool TKytStatusBar::InGripSquare(int X, int Y) const {
  // In a bar of 300 by 19 this holds for X above 285 and Y above 4.
  return X > Width() - kGripSquare && Y > Height() - kGripSquare;
}

TPoint TKytStatusBar::FormPoint(int X, int Y) {
  // The bar moves down as the form grows, so its own coordinates would shift during a drag; the
  // form's client origin stays put. The caller must have checked that the owner is a form.
  return static_cast<TForm*>(Owner())->ScreenToClient(ClientToScreen({X, Y}));
}

void TKytStatusBar::MouseDown(TMouseButton, TShiftState, int X, int Y) {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form || !InGripSquare(X, Y)) return;
  FPressSize = {form->Width(), form->Height()};
  FPressPoint = FormPoint(X, Y);
}

void TKytStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!FSizeable || !form) return;
  // An X of -1 means that no press began in the grip square.
  if (FPressPoint.X != -1 && (Shift.Contains(ssLeft) || Shift.Contains(ssRight))) {
    const TPoint point = FormPoint(X, Y);
    // A form 400 wide, pressed at 390 and dragged to 410, gets 400 + 410 - 390 = 420.
    FPendingWidth = FPressSize.cx + point.X - FPressPoint.X;
    FPendingHeight = FPressSize.cy + point.Y - FPressPoint.Y;
    if (FPendingWidth != form->Width() || FPendingHeight != form->Height()) FResizePending = true;
  }
  SetCursor(InGripSquare(X, Y) ? crSizeNWSE : crDefault);
}

void TKytStatusBar::MouseUp(TMouseButton, TShiftState, int, int) {
  // Ends the drag; a size still pending is applied by the next tick.
  FPressPoint = {-1, -1};
  FPressSize = {-1, -1};
}

void TKytStatusBar::TimerExecute() {
  // Moves between two ticks overwrite the pending size, so only the latest one reaches the form.
  if (!FResizePending) return;
  auto* form = dynamic_cast<TForm*>(Owner());
  if (form) form->SetBounds(form->Left(), form->Top(), FPendingWidth, FPendingHeight);
  FResizePending = false;
}
