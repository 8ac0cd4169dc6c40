/*
 * Keeps a borderless TEdit and a self-painted box in step. The setters store a value and pass it
 * to the inner edit once there is one; CreateWnd builds that edit and gives it the values stored
 * so far. The edit's enter and exit events move it between the text inset and a spot past the
 * right edge, and Paint draws the text itself while the edit is parked there. Style and size
 * changes, and a skin that brings an element, run through SizeChanged, which lays out the edit,
 * regenerates the frame pictures and repaints.
 */
#include "kyt/Kytedit.h"

#include <algorithm>
#include <memory>

#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

TKytEdit::TKytEdit(TComponent* AOwner) : TKytSkinned(AOwner, u"TKytEdit", {u"EDIT"}) {
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);
  SetCursor(crIBeam);
}

void TKytEdit::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  Invalidate();
}

void TKytEdit::SetActiveFaceColor(TColor Value) {
  FActiveFaceColor = Value;
  if (FEdit) FEdit->SetColor(Value);
  Invalidate();
}

void TKytEdit::SetStyle(TKytBorderStyle Value) {
  FStyle = Value;
  SizeChanged();
}

void TKytEdit::SetEnabled(bool Value) {
  FOwnEnabled = Value;
  TKytSkinned::SetEnabled(Value);
  if (FEdit) FEdit->SetEnabled(Value);
  Invalidate();
}

// The base keeps its own copy, so Text() works before there is a window; CreateWnd later hands
// that copy to the new edit.
void TKytEdit::SetText(const String& Value) {
  TKytSkinned::SetText(Value);
  if (FEdit) FEdit->SetText(Value);
  Invalidate();
}

void TKytEdit::SetMaxLength(int Value) {
  FMaxLength = Value;
  if (FEdit) FEdit->SetMaxLength(Value);
  Invalidate();
}

void TKytEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FEdit) FEdit->SetReadOnly(Value);
  Invalidate();
}

void TKytEdit::SetPasswordChar(char16_t Value) {
  FPasswordChar = Value;
  if (FEdit) FEdit->SetPasswordChar(Value);
  Invalidate();
}

void TKytEdit::SetFocus() {
  TKytSkinned::SetFocus();
  // The window system does not move the focus on from inside a focus change (CM_ENTER).
  if (FEdit && !FEdit->Focused() && FEdit->CanFocus()) FEdit->SetFocus();
  FHot = FFocused = true;
  if (OnFocus) OnFocus(this);
}

// FFocused is left to the inner edit's OnExit. While it is set, Paint uses the active look
// whatever FHot says, so no repaint is needed.
void TKytEdit::KillFocus() {
  FHot = false;
  if (!FFocused) Invalidate();
}

// Must give the same number as inset in SizeChanged, which tells by it whether the edit is in
// view. With a left inset of 4 and a data word of 2, both give 6.
int TKytEdit::TextInset() {
  TKytSkinElement* element = Element();
  return element ? FrameInsets(element).Left + ElementData(element, 0) : 3;
}

String TKytEdit::ShownText() const {
  return FPasswordChar ? String(Text().size(), FPasswordChar) : Text();
}

// Needs FEdit, which callers check first. The sample text has ascenders and descenders, so the
// height suits any ordinary line.
int TKytEdit::InnerHeight() {
  Canvas()->Font()->Assign(FEdit->Font());
  return Canvas()->TextHeight(u"Ajgyp12") + 2;
}

void TKytEdit::CreateWnd() {
  TKytSkinned::CreateWnd();
  // A window created anew finds the edit already built and keeps it, with its handlers.
  if (FEdit) return;
  FEdit = new TEdit(this);
  FEdit->SetParent(this);
  FEdit->SetEnabled(FOwnEnabled);
  FEdit->SetText(Text());
  FEdit->SetLeft(Width() + 5);
  int width = Width() - 6;
  if (TKytSkinElement* element = Element()) {
    const TKytFrameInsets insets = FrameInsets(element);
    width = Width() - insets.Left - insets.Right - ElementData(element, 0) - ElementData(element, 1);
  }
  // A control narrower than its frame would give a negative width: 4 - 6 = -2 becomes 0.
  FEdit->SetWidth(std::max(width, 0));
  Canvas()->Font()->Assign(FEdit->Font());
  FEdit->SetHeight(Canvas()->TextHeight(u"Ag"));
  FEdit->SetTop((Height() - FEdit->Height()) / 2);
  FEdit->SetBorderStyle(bsNone);
  FEdit->SetMaxLength(FMaxLength);
  FEdit->SetReadOnly(FReadOnly);
  FEdit->SetPasswordChar(FPasswordChar);
  // The handlers are attached after the stored text is set, so building the edit raises no
  // OnChange.
  FEdit->OnEnter = [this](TObject*) {
    FFocused = true;
    FEdit->SetLeft(TextInset());
    Invalidate();
    if (OnEnter) OnEnter(this);
  };
  FEdit->OnExit = [this](TObject*) {
    FFocused = false;
    FEdit->SetLeft(Width() + 5);
    Invalidate();
    if (OnExit) OnExit(this);
  };
  FEdit->OnChange = [this](TObject*) {
    // Goes to the base on purpose: this class's SetText would write to the edit again from inside
    // its own change event.
    TKytSkinned::SetText(FEdit->Text());
    if (OnChange) OnChange(this);
  };
  // The key events pass on the inner edit as Sender, while OnEnter, OnExit and OnChange pass this
  // control.
  FEdit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(Sender, Key, Shift);
  };
  FEdit->OnKeyPress = [this](TObject* Sender, char16_t& Key) {
    if (OnKeyPress) OnKeyPress(Sender, Key);
  };
  FEdit->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(Sender, Key, Shift);
  };
}

void TKytEdit::SkinChanged() {
  if (TKytSkinElement* element = Element()) {
    TakeSkinLook(element, FFaceColor, FActiveFaceColor, Font());
    SizeChanged();
  } else {
    FPictures.Clear();
  }
  Invalidate();
}

// Measuring and the region need a window, so nothing happens before there is one.
void TKytEdit::SizeChanged() {
  if (!HandleAllocated()) return;
  if (FEdit) {
    const int inner = InnerHeight();
    int width = Width() - 6, frame = 6, inset = 3;
    if (TKytSkinElement* element = Element()) {
      const TKytFrameInsets insets = FrameInsets(element);
      width = Width() - insets.Left - insets.Right - ElementData(element, 0) - ElementData(element, 1);
      frame = insets.Top + insets.Bottom;
      inset = insets.Left + ElementData(element, 0);
    }
    // Grows a box too low for its text: with height 20, frame 6 and inner 17, 14 < 17 makes it 23.
    // If that comes back as WM_SIZE, the nested pass finds 23 - 6 = 17 and does not grow it again.
    if (Height() - frame < inner) SetHeight(inner + frame);
    FEdit->SetHeight(inner);
    FEdit->SetTop((Height() - inner) / 2);
    FEdit->SetWidth(std::max(width, 0));
    // An edit at the inset is in view and stays there. Otherwise it is parked anew, since its old
    // spot, 105 for a width of 100, would show once the control grows to 200.
    if (FEdit->Left() != inset) FEdit->SetLeft(Width() + 5);
  }
  ApplyFrameRegion(this, FStyle);
  FPictures.Generate(this, Element());
  Invalidate();
}

void TKytEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseDown(Button, Shift, X, Y);
  // A click on the painted text lands on this control; focusing the edit brings it into view
  // through OnEnter.
  if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
}

void TKytEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      if (HandleAllocated()) {
        FPictures.Generate(this, Element());
        Invalidate();
      }
      return;
    case WM_SIZE:
      return SizeChanged();
    case WM_ERASEBKGND:
      // Reports the background as erased, because Paint covers the whole area from one bitmap and
      // erasing first would flicker.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      FHot = FOwnEnabled;
      if (!FFocused) Invalidate();
      return;
    case CM_MOUSELEAVE:
      FHot = false;
      if (!FFocused) Invalidate();
      return;
    case CM_ENTER:
      if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
      return;
    default:
      return TKytSkinned::Dispatch(Message);
  }
}

void TKytEdit::Paint() {
  if (!Parent() || !FEdit) return;
  const int w = Width(), h = Height();
  const bool active = FHot || FFocused;
  const bool themed = BindingThemed();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(w, h);
  TCanvas* canvas = bitmap->Canvas();
  TKytSkinElement* element = Element();
  if (element)
    FPictures.Draw(canvas, active);
  else if (!themed)
    DrawPlainFrame(canvas, w, h, FStyle, active, active ? FActiveFaceColor : FFaceColor,
                   active ? FActiveBorderColor : FBorderColor);
  canvas->Brush()->SetStyle(bsClear);
  if (themed) {
    TZorbThemeManager* manager = SkinContainer()->ThemeManager();
    manager->DrawThemeRect(canvas->Handle(), Rect(0, 0, w, h), u"EDIT", 11, 10, Parent()->Handle());
    canvas->Font()->Assign(FEdit->Font());
    const int top = FEdit->Top();
    manager->DrawThemeText(canvas->Handle(), Rect(3, top, w, top + FEdit->Height()), u"EDIT", 11, 10, ShownText(), 0);
  } else if (FFocused) {
    FEdit->SetColor(FActiveFaceColor);
    FEdit->Invalidate();
  } else {
    canvas->Font()->Assign(FEdit->Font());
    if (!FOwnEnabled) canvas->Font()->SetColor(cl3DDkShadow);
    RECT r{3, 3, w - 3, h - 3};
    if (element) {
      const TKytFrameInsets insets = FrameInsets(element);
      r = {insets.Left + ElementData(element, 0), insets.Top, w - insets.Right - ElementData(element, 1),
           h - insets.Bottom};
    }
    const String text = ShownText();
    // DrawText is a plain GDI call on the handle, so colour and background mode are set there
    // directly. DT_NOPREFIX keeps an ampersand in the text as a character.
    SetTextColor(canvas->Handle(), ColorToRGB(canvas->Font()->Color()));
    SetBkMode(canvas->Handle(), TRANSPARENT);
    DrawText(canvas->Handle(), reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  Canvas()->Draw(0, 0, bitmap.get());
}
