// The button's properties, its skin binding, messages and input.

#include "kyt/Kytbutton.h"

#include <algorithm>
#include <utility>

// Keeps the button's properties and input state, and refreshes what was derived from them. A
// setter that sees a real change redoes the steps its value affects (pictures, window region,
// caption split, layout) and then invalidates, so painting can rely on prepared results. Dispatch
// turns window messages into the same steps, and turns the Return key into a mouse press and
// release at the centre. FPressed links MouseDown to MouseUp, which decides whether the press
// counts as a click. One change link serves all five image lists.
TKytButton::TKytButton(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytButton", {u"BUTTON"}),
      FImageChangeLink(std::make_unique<TChangeLink>()) {
  FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  // No click of the framework's own: MouseUp raises OnClick.
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);
}

// The lists are not owned and may outlive the button, while the change link dies with it, so each
// list has to forget the link here.
TKytButton::~TKytButton() {
  for (TImageList* list :
       {FImageList, FHotImageList, FDisImageList, FMaskImageList, FMaskImageListHot}) {
    if (list) list->UnRegisterChanges(FImageChangeLink.get());
  }
}

void TKytButton::SetStyle(TKytBorderStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  GenerateRegion();
  Invalidate();
}

void TKytButton::SetBtnStyle(TKytButtonStyle Value) {
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  CreateMaskPictures();
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetSizeSeparator(int Value) {
  // Limited before the comparison, so that -5 on a field already at -1 counts as no change.
  Value = std::max(Value, -1);
  if (Value == FSizeSeparator) return;
  FSizeSeparator = Value;
  ReSize();
  Invalidate();
}

void TKytButton::SetMargin(int Value) {
  Value = std::max(Value, -1);
  if (Value == FMargin) return;
  FMargin = Value;
  ReSize();
  Invalidate();
}

void TKytButton::SetPositionImage(TKytPositionImage Value) {
  if (Value == FPositionImage) return;
  FPositionImage = Value;
  // The old split belongs to the old image position. It is dropped and made again before ReSize
  // places the text.
  FCaptionLines.reset();
  CheckCaptionLength();
  ReSize();
  Invalidate();
}

void TKytButton::SetCaption(const String& Value) {
  // A new text comes back as CM_TEXTCHANGED, as one set through TControl does.
  if (Value == Caption())
    CaptionChanged();
  else
    TCustomControl::SetCaption(Value);
}

// Reached directly for an equal text and through CM_TEXTCHANGED for a new one. The split comes
// before the layout, which has to place its lines.
void TKytButton::CaptionChanged() {
  FCaptionLines.reset();
  CheckCaptionLength();
  ReSize();
  Invalidate();
}

// A negative index means no image, as WithImage tests, so a change can alter the layout as well as
// the picture.
void TKytButton::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  ReSize();
  Invalidate();
}

namespace {

// Stores a colour; false when it is unchanged.
bool Store(TColor& Field, TColor Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

// Border colours need only a repaint; the face colours go through SetFace, which also regenerates
// the pictures.
void TKytButton::SetActiveBorderColor(TColor Value) {
  if (Store(FActiveBorderColor, Value)) Invalidate();
}

void TKytButton::SetDownBorderColor(TColor Value) {
  if (Store(FDownBorderColor, Value)) Invalidate();
}

void TKytButton::SetBorderColor(TColor Value) {
  if (Store(FBorderColor, Value)) Invalidate();
}

// Shared by the six face colour setters, each passing its own field by reference. An unchanged
// colour costs no regeneration.
void TKytButton::SetFace(TColor& Field, TColor Value) {
  if (!Store(Field, Value)) return;
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetFaceColor(TColor Value) { SetFace(FFaceColor, Value); }
void TKytButton::SetActiveFaceColor(TColor Value) { SetFace(FActiveFaceColor, Value); }
void TKytButton::SetDownFaceColor(TColor Value) { SetFace(FDownFaceColor, Value); }
void TKytButton::SetEndFaceColor(TColor Value) { SetFace(FEndFaceColor, Value); }
void TKytButton::SetEndActiveFaceColor(TColor Value) { SetFace(FEndActiveFaceColor, Value); }
void TKytButton::SetEndDownFaceColor(TColor Value) { SetFace(FEndDownFaceColor, Value); }

void TKytButton::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  CreateMaskPictures();
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetGradient(bool Value) {
  if (Value == FGradient) return;
  FGradient = Value;
  GenerateMaskPictures();
  Invalidate();
}

// FDown survives a change of style: a checked button switched to bsButton reads false, and reads
// true again once it is back in a check style.
bool TKytButton::GetDown() const { return CheckStyle() && FDown; }

void TKytButton::SetDown(bool Value) {
  if (!CheckStyle() || Value == FDown) return;
  FDown = Value;
  Invalidate();
}

bool TKytButton::GetEnabled() const { return TCustomControl::GetEnabled(); }

void TKytButton::SetEnabled(bool Value) {
  if (Value == GetEnabled()) return;
  TCustomControl::SetEnabled(Value);
  // Drops a press in progress, so that a release arriving after the button is enabled again does
  // not click.
  FPressed = false;
  Invalidate();
}

// The change link follows the lists; a list still held by another property keeps it.
void TKytButton::LinkList(TImageList*& Field, TImageList* Value) {
  // The field is replaced before the comparison below, so only the remaining uses count. With one
  // list as both normal and hot list, clearing the hot one finds it still in FImageList and keeps
  // the link.
  TImageList* old = std::exchange(Field, Value);
  const bool stillUsed =
      old && (old == FImageList || old == FHotImageList || old == FDisImageList ||
              old == FMaskImageList || old == FMaskImageListHot);
  if (old && !stillUsed) old->UnRegisterChanges(FImageChangeLink.get());
  if (Value) {
    Value->RegisterChanges(FImageChangeLink.get());
    // Asks for the opRemove notice, on which Notification empties the field when the list is
    // freed.
    Value->FreeNotification(this);
  }
}

void TKytButton::SetImageList(TImageList* Value) {
  LinkList(FImageList, Value);
  CreateMaskPictures();
  ReSize();
  Invalidate();
}

// The hot and disabled lists do not rerun the layout; the normal and mask lists do.
void TKytButton::SetHotImageList(TImageList* Value) {
  LinkList(FHotImageList, Value);
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetDisImageList(TImageList* Value) {
  LinkList(FDisImageList, Value);
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetMaskImageList(TImageList* Value) {
  LinkList(FMaskImageList, Value);
  CreateMaskPictures();
  ReSize();
  Invalidate();
}

void TKytButton::SetMaskHotImageList(TImageList* Value) {
  LinkList(FMaskImageListHot, Value);
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::ImageListChange(TObject*) {
  CreateMaskPictures();
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetNoSkinGeneration(bool Value) {
  FNoSkinGeneration = Value;
  // Switching generation off keeps the pictures as they are; switching it on again rebuilds them
  // at once to catch up.
  if (Value) return;
  GenerateMaskPictures();
  Invalidate();
}

void TKytButton::SetSkinRegion(bool Value) {
  FSkinRegion = Value;
  // Without an element the flag is only stored; SkinChanged rebuilds the region when a binding
  // arrives.
  if (!SkinElement()) return;
  GenerateRegion();
  Invalidate();
}

int TKytButton::Offset(int Index) const {
  const int data = SkinElement() ? SkinElement()->GetData(static_cast<WORD>(Index)) : 0;
  // Beyond a million pixels a picture or caption is off the button anyway; kept there, the sums
  // with positions and sizes stay within int whatever a damaged skin holds.
  constexpr int kFarOff = 1 << 20;
  // Missing data counts as 0, and other values are limited: 5000000 becomes 1048576, while -3
  // stays -3.
  return data == kKytMissingData ? 0 : std::clamp(data, -kFarOff, kFarOff);
}

void TKytButton::ApplyElementFont() {
  if (SkinElement() && SkinElement()->GetFont(0)) Font()->Assign(SkinElement()->GetFont(0));
}

// After a new binding: the element's font, the pictures it needs, the WM_SIZE work, a repaint.
void TKytButton::SkinChanged() {
  // The font comes first, so that the caption split and layout in SizeChanged work with the new
  // one.
  ApplyElementFont();
  CreateMaskPictures();
  SizeChanged();
  Invalidate();
}

void TKytButton::ThemaChanged(bool) {
  CreateMaskPictures();
  GenerateMaskPictures();
}

void TKytButton::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent) {
    // A list being freed has let go of the change link already and must not be called: the
    // property is emptied first, so that its setter only does the rest.
    auto drop = [&](TImageList*& Field, void (TKytButton::*Set)(TImageList*)) {
      if (Field != AComponent) return;
      Field = nullptr;
      (this->*Set)(nullptr);
    };
    // One list may sit in several properties, so all five are checked; a field passed over would
    // keep pointing to a freed list.
    drop(FImageList, &TKytButton::SetImageList);
    drop(FHotImageList, &TKytButton::SetHotImageList);
    drop(FDisImageList, &TKytButton::SetDisImageList);
    drop(FMaskImageList, &TKytButton::SetMaskImageList);
    drop(FMaskImageListHot, &TKytButton::SetMaskHotImageList);
  }
}

// Does nothing without a window. It does not repaint; SkinChanged invalidates after calling it.
void TKytButton::SizeChanged() {
  if (!HandleAllocated()) return;
  GenerateRegion();
  FCaptionLines.reset();
  CheckCaptionLength();
  ReSize();
}

void TKytButton::PaintNow() {
  if (HandleAllocated()) Paint();
}

void TKytButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      return SizeChanged();
    case WM_MOVE:
      if (FRegenerateOnMove) GenerateMaskPictures();
      return Invalidate();
    case MSG_REFRESHBKGRND:
      GenerateMaskPictures();
      return Invalidate();
    case WM_ERASEBKGND:  // Paint covers every pixel
    case WM_CONTEXTMENU:
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN) {
        FKeyPressed = true;
        // The centre lies inside the button, for example 40, 12 on one of 80 by 24, so the
        // matching release passes MouseUp's bounds test.
        MouseDown(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case WM_KEYUP:
      if (Message.WParam == VK_RETURN) {
        // Cleared first, so that the painting and OnClick inside MouseUp already find the key up.
        FKeyPressed = false;
        MouseUp(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case CM_TEXTCHANGED:
      return CaptionChanged();
    case CM_DIALOGCHAR:
      // Calls Click directly, without the press and release steps. The result of 1 reports the
      // accelerator as used.
      if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      return Broadcast(Message);
    case CM_MOUSEENTER:
      // A disabled button does not turn hot, but the event is raised all the same.
      FHot = Enabled();
      if (OnMouseEnter) OnMouseEnter(this);
      return Invalidate();
    case CM_MOUSELEAVE:
      FHot = false;
      if (OnMouseLeave) OnMouseLeave(this);
      return Invalidate();
    case CM_ENTER:
      FHasFocus = Enabled() && TabStop();
      return Invalidate();
    case CM_EXIT:
      FHasFocus = false;
      return Invalidate();
    default:
      return TCustomControl::Dispatch(Message);
  }
}

void TKytButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Any button but the right one arms the press, and only while the control is enabled.
  if (Button != mbRight) FPressed = Enabled();
  FHasFocus = Enabled() && TabStop();
  // CanFocus is asked first because SetFocus raises an exception on a control that cannot take the
  // focus.
  if (FHasFocus && CanFocus()) SetFocus();
  PaintNow();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TKytButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressed) {
    FPressed = false;
    // The mouse is captured, so a release outside arrives too and must not click: at width 80, X
    // 79 is inside and 80 is not.
    if (X >= 0 && Y >= 0 && X < Width() && Y < Height() && Enabled()) {
      // Toggled and painted before OnClick, so the handler reads the new Down and the released
      // face shows while it runs.
      if (CheckStyle()) FDown = !FDown;
      PaintNow();
      if (OnClick) OnClick(this);
      TCustomControl::MouseUp(Button, Shift, X, Y);
      return;
    }
  }
  // Reached without a click, as after dragging off the button: the face is redrawn released and
  // Down stays as it was.
  PaintNow();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}
