#pragma once
// The frame the spin edits share: a borderless inner edit for typing and a TKytSpinButton at the
// right, laid out and framed from the skin element "TKytSpin" (link 0 the frame), the visual
// style or plain colours by Style. The spin edits hold the value; the frame hands them the
// button's mouse events, the wheel and the inner edit's focus.

#include "kyt/KytEditFrame.h"
#include "kyt/KytSkinned.h"
#include "kyt/Kytspinbutton.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"

class TKytSpinFrame : public TKytSkinned<TCustomControl> {
 public:
  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value);
  void SetEnabled(bool Value) override;
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value);
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value);
  // The spin button's face colours and their gradient ends.
  TColor SBFaceColor() const { return FSBFaceColor; }
  void SetSBFaceColor(TColor Value);
  TColor SBActiveFaceColor() const { return FSBActiveFaceColor; }
  void SetSBActiveFaceColor(TColor Value);
  TColor SBDownFaceColor() const { return FSBDownFaceColor; }
  void SetSBDownFaceColor(TColor Value);
  TColor SBFaceColorEnd() const { return FSBFaceColorEnd; }
  void SetSBFaceColorEnd(TColor Value);
  TColor SBActiveFaceColorEnd() const { return FSBActiveFaceColorEnd; }
  void SetSBActiveFaceColorEnd(TColor Value);
  TColor SBDownFaceColorEnd() const { return FSBDownFaceColorEnd; }
  void SetSBDownFaceColorEnd(TColor Value);
  // The spin button binds its own element of the same container and postfix.
  void SetSkinContainer(TKytSkinContainer* Value);
  void SetSkinPostfix(const String& Value);
  // The focus goes on to the inner edit.
  void SetFocus() override;

  // Both exist from the first window creation on.
  TCustomEdit* InnerEdit() const { return FEdit; }
  TKytSpinButton* SpinButton() const { return FButton; }
  TTimer* RepeatTimer() const { return FTimer; }

  TNotifyEvent OnChange;

 protected:
  explicit TKytSpinFrame(TComponent* AOwner);

  // The inner edit, once, with the value's text and its change and key handlers bound.
  virtual TCustomEdit* CreateEdit() = 0;
  // The spin button's mouse events, the wheel (key state and delta) and the repeat timer.
  virtual void ButtonDown(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void ButtonMove(TShiftState Shift, int X, int Y) = 0;
  virtual void ButtonUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void Wheel(TShiftState Shift, int Delta) = 0;
  virtual void RepeatTick() = 0;
  // The inner edit gained or lost the focus (focused is already set).
  virtual void EditEntered();
  virtual void EditExited();
  // Themed, the float spin lets its bordered edit fill the frame and draws nothing itself; the
  // integer spin keeps the plain layout and draws the "EDIT" frame.
  virtual bool ThemedEditFillsFrame() const { return true; }
  virtual void PaintThemed() {}

  void SkinChanged() override;
  void ThemaChanged(bool Flag) override;
  bool FitsSkinElement(const TKytSkinElement& Element) const override { return HasEditFrame(Element); }
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // Lays out the inner edit and the button.
  void MyReSize();
  bool Themed() const { return FThemed; }
  void FocusEdit();

  TCustomEdit* FEdit = nullptr;
  TKytSpinButton* FButton = nullptr;
  TTimer* FTimer;
  bool FOwnEnabled = true;
  bool FHot = false;
  bool FFocused = false;

 private:
  void UpdateThemed();
  void ResizeAndRebuild();

  bool FThemed = false;
  bool FGradient = false;
  TKytBorderStyle FStyle = sRect3D;
  TKytFramePictures FPictures;
  TColor FActiveBorderColor = clBtnShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FFaceColor = clWindow;
  TColor FActiveFaceColor = clWindow;
  TColor FSBFaceColor = clBtnFace;
  TColor FSBActiveFaceColor = clBtnFace;
  TColor FSBDownFaceColor = clBtnFace;
  TColor FSBFaceColorEnd = clWindow;
  TColor FSBActiveFaceColorEnd = clWindow;
  TColor FSBDownFaceColorEnd = clWindow;
};

// The key state the wheel's larger step asks for: exactly Shift or exactly Ctrl.
bool WheelWithLargeStep(TShiftState Shift);
