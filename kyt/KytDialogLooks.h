#pragma once
// What the Kyt dialog components share: the look they keep while no window exists and copy onto
// each window they make (border style, gradient, twelve colours, fade-in, skin postfix and
// container, the frame model), the show and close events, and the skin protocol, which does
// nothing for a component that draws nothing. A value set while a window is open reaches it.

#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/Kytspin.h"

class TKytDialogLooks : public TComponent, public TKytSkinnableComponent {
 public:
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool AlphaBlendShow() const { return FAlphaBlendShow; }
  void SetAlphaBlendShow(bool Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TColor ColorFormBack() const { return FColorFormBack; }
  void SetColorFormBack(TColor Value) { StoreLook(FColorFormBack, Value); }
  TColor ColorBorder() const { return FColorBorder; }
  void SetColorBorder(TColor Value) { StoreLook(FColorBorder, Value); }
  TColor ColorBorderAct() const { return FColorBorderAct; }
  void SetColorBorderAct(TColor Value) { StoreLook(FColorBorderAct, Value); }
  TColor ColorWindow() const { return FColorWindow; }
  void SetColorWindow(TColor Value) { StoreLook(FColorWindow, Value); }
  TColor ColorWindowAct() const { return FColorWindowAct; }
  void SetColorWindowAct(TColor Value) { StoreLook(FColorWindowAct, Value); }
  TColor ColorFace() const { return FColorFace; }
  void SetColorFace(TColor Value) { StoreLook(FColorFace, Value); }
  TColor ColorFaceEnd() const { return FColorFaceEnd; }
  void SetColorFaceEnd(TColor Value) { StoreLook(FColorFaceEnd, Value); }
  TColor ColorFaceAct() const { return FColorFaceAct; }
  void SetColorFaceAct(TColor Value) { StoreLook(FColorFaceAct, Value); }
  TColor ColorFaceActEnd() const { return FColorFaceActEnd; }
  void SetColorFaceActEnd(TColor Value) { StoreLook(FColorFaceActEnd, Value); }
  TColor ColorFaceDown() const { return FColorFaceDown; }
  void SetColorFaceDown(TColor Value) { StoreLook(FColorFaceDown, Value); }
  TColor ColorFaceDownEnd() const { return FColorFaceDownEnd; }
  void SetColorFaceDownEnd(TColor Value) { StoreLook(FColorFaceDownEnd, Value); }
  TKytAppPerfect* AppPerfect() const { return FAppPerfect; }
  void SetAppPerfect(TKytAppPerfect* Value);
  const String& SkinPostfix() const { return FSkinPostfix; }
  void SetSkinPostfix(const String& Value);
  TKytSkinContainer* SkinContainer() const { return FSkinContainer; }
  void SetSkinContainer(TKytSkinContainer* Value);

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

  void ChangeThema(bool) override {}
  void RefreshSkin(TKytSkinContainer*) override {}
  void ResetSkinElement() override {}
  // A container or frame model being freed is let go through its setter.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  explicit TKytDialogLooks(TComponent* AOwner) : TComponent(AOwner) {}

  // The open window, if any, takes the changed value.
  virtual void LooksChanged() = 0;
  virtual void AlphaBlendShowChanged() = 0;
  virtual void AppPerfectChanged() = 0;
  virtual void SkinPostfixChanged() = 0;
  virtual void SkinContainerChanged() = 0;

  // The look of a window's buttons (WithDown: the pressed colours too), spin edits, combo box,
  // edit and panels.
  void ApplyButtonLooks(TKytButton* Button, bool WithDown) const;
  void ApplySpinLooks(TKytSpin* Spin) const;
  void ApplyComboLooks(TKytComboBox* Box) const;
  void ApplyEditLooks(TKytEdit* Edit) const;
  void ApplyPanelLooks(TKytPanel* Panel) const;
  // Frame (made or updated on Form, or freed without a model), postfix and container of it.
  void ApplyFrame(TForm* Form, TKytAppPerfect*& Frame) const;

  bool FGradient = false;
  bool FAlphaBlendShow = false;
  TKytBorderStyle FBorderStyle = sRect3D;
  TColor FColorFormBack = clBtnFace;
  TColor FColorBorder = clBtnShadow;
  TColor FColorBorderAct = cl3DDkShadow;
  TColor FColorWindow = clWhite;
  TColor FColorWindowAct = clWhite;
  TColor FColorFace = clBtnFace;
  TColor FColorFaceEnd = clBtnFace;
  TColor FColorFaceAct = clBtnFace;
  TColor FColorFaceActEnd = clBtnFace;
  TColor FColorFaceDown = clBtnFace;
  TColor FColorFaceDownEnd = clBtnFace;
  TKytAppPerfect* FAppPerfect = nullptr;
  String FSkinPostfix;
  TKytSkinContainer* FSkinContainer = nullptr;

 private:
  void StoreLook(TColor& Field, TColor Value);
};
