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
#include "platform/vcl/Forms.h"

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

// A dialog component of one window class: the window exists only inside Execute, made anew each
// time, and every changed look reaches it while it is open.
template <class TWindow>
class TKytDialogOf : public TKytDialogLooks {
 public:
  ~TKytDialogOf() override {
    delete FForm;
    FForm = nullptr;
  }
  // The window while Execute runs, else null.
  TWindow* Form() const { return FForm; }

 protected:
  using TKytDialogLooks::TKytDialogLooks;

  virtual void Initialize(TWindow* Form) = 0;
  virtual void ApplyLooks(TWindow* Form) = 0;
  virtual void ApplySkinPostfix(TWindow* Form) = 0;
  virtual void ApplySkinContainer(TWindow* Form) = 0;
  // Around the modal show, and for a confirmed window.
  virtual void BeforeModal(TWindow*) {}
  virtual void AfterModal(TWindow*) {}
  virtual void Accept(TWindow* Form) = 0;

  // Makes and dresses a window (unless one is open), raises OnShow, shows it modally, raises
  // OnClose and frees it; true when it ended with OK, after Accept.
  bool RunWindow() {
    if (!FForm) {
      FForm = new TWindow(this);
      Initialize(FForm);
    }
    struct Freed {
      TWindow*& Form;
      ~Freed() {
        delete Form;
        Form = nullptr;
      }
    } freed{FForm};
    if (OnShow) OnShow(this);
    BeforeModal(FForm);
    FForm->ShowModal();
    AfterModal(FForm);
    if (OnClose) OnClose(this);
    if (FForm->ModalResult() != mrOk) return false;
    Accept(FForm);
    return true;
  }

  void LooksChanged() override {
    if (FForm) ApplyLooks(FForm);
  }
  void AlphaBlendShowChanged() override {
    if (FForm) FForm->FAlphaBlendShow = FAlphaBlendShow;
  }
  void AppPerfectChanged() override {
    if (FForm) ApplyFrame(FForm, FForm->FAppPerfect);
  }
  void SkinPostfixChanged() override {
    if (FForm) ApplySkinPostfix(FForm);
  }
  void SkinContainerChanged() override {
    if (FForm) ApplySkinContainer(FForm);
  }

  TWindow* FForm = nullptr;
};
