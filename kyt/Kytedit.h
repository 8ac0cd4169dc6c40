#pragma once
// The Kyt one-line edit: a self-drawn frame (skin element "TKytEdit" whose link 0 is the frame,
// the "EDIT" visual style, or plain colours by Style) around a borderless TEdit that is in view
// only while it has the focus. The rest of the time the edit is parked right of the client area
// and the control draws the text itself.

#include "kyt/KytEditFrame.h"
#include "kyt/KytSkinned.h"
#include "platform/vcl/StdCtrls.h"

class TKytEdit : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytEdit(TComponent* AOwner);

  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value);
  void SetEnabled(bool Value) override;
  // Text is the inner edit's text; setting it with a window goes through the edit (OnChange).
  void SetText(const String& Value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t Value);
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { StoreColor(FActiveBorderColor, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreColor(FBorderColor, Value); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { StoreColor(FFaceColor, Value); }
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value);

  void SetFocus() override;
  // The mouse is gone: the look is no longer hot.
  void KillFocus();
  // The inner edit, once the window exists.
  TEdit* InnerEdit() const { return FEdit; }

  TNotifyEvent OnChange;
  TNotifyEvent OnFocus;

 protected:
  void SkinChanged() override;
  bool FitsSkinElement(const TKytSkinElement& Element) const override { return HasEditFrame(Element); }
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void StoreColor(TColor& Field, TColor Value);
  void SizeChanged();
  // The inner edit's left edge while in view.
  int TextInset();
  // The text as drawn: one PasswordChar per character when it is set.
  String ShownText() const;
  int InnerHeight();

  TEdit* FEdit = nullptr;
  bool FOwnEnabled = true;
  bool FHot = false;
  bool FFocused = false;
  bool FReadOnly = false;
  int FMaxLength = -1;
  char16_t FPasswordChar = 0;
  TKytBorderStyle FStyle = sRect3D;
  TKytFramePictures FPictures;
  TColor FActiveBorderColor = clBtnShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FFaceColor = clWindow;
  TColor FActiveFaceColor = clWindow;
};
