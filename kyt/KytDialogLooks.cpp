/*
 * Stores the look of a dialog component and copies it onto the controls of its window. Each setter
 * ignores an unchanged value, stores a new one and then calls a change hook, through which the
 * derived class can update an open window. The Apply methods do the copying and read only the
 * stored fields, so they can run when a window is made as well as after a change.
 */
#include "kyt/KytDialogLooks.h"

#include "kyt/KytDialogFrame.h"

// Field is one of the colour members, passed by reference. It is stored before LooksChanged,
// because the Apply methods read the members.
void TKytDialogLooks::StoreLook(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  LooksChanged();
}

void TKytDialogLooks::SetGradient(bool Value) {
  if (FGradient == Value) return;
  FGradient = Value;
  LooksChanged();
}

void TKytDialogLooks::SetAlphaBlendShow(bool Value) {
  if (FAlphaBlendShow == Value) return;
  FAlphaBlendShow = Value;
  AlphaBlendShowChanged();
}

void TKytDialogLooks::SetBorderStyle(TKytBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  LooksChanged();
}

void TKytDialogLooks::SetAppPerfect(TKytAppPerfect* Value) {
  if (FAppPerfect == Value) return;
  // The old model's notification is withdrawn and the new one's requested, so Notification hears
  // when the current model is freed. The hook comes last and sees the new pointer.
  if (FAppPerfect) FAppPerfect->RemoveFreeNotification(this);
  FAppPerfect = Value;
  if (FAppPerfect) FAppPerfect->FreeNotification(this);
  AppPerfectChanged();
}

void TKytDialogLooks::SetSkinPostfix(const String& Value) {
  if (FSkinPostfix == Value) return;
  FSkinPostfix = Value;
  SkinPostfixChanged();
}

void TKytDialogLooks::SetSkinContainer(TKytSkinContainer* Value) {
  if (FSkinContainer == Value) return;
  if (FSkinContainer) FSkinContainer->RemoveFreeNotification(this);
  FSkinContainer = Value;
  if (FSkinContainer) FSkinContainer->FreeNotification(this);
  SkinContainerChanged();
}

void TKytDialogLooks::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Going through the setter clears the pointer and also runs the change hook, so an open window
  // can let go of the container too.
  if (AComponent == FSkinContainer) SetSkinContainer(nullptr);
  if (AComponent == FAppPerfect) SetAppPerfect(nullptr);
}

void TKytDialogLooks::ApplyButtonLooks(TKytButton* Button, bool WithDown) const {
  Button->SetStyle(FBorderStyle);
  Button->SetGradient(FGradient);
  Button->SetBorderColor(FColorBorder);
  Button->SetActiveBorderColor(FColorBorderAct);
  Button->SetFaceColor(FColorFace);
  Button->SetEndFaceColor(FColorFaceEnd);
  Button->SetActiveFaceColor(FColorFaceAct);
  Button->SetEndActiveFaceColor(FColorFaceActEnd);
  // Without WithDown the button keeps the pressed colours it already has.
  if (!WithDown) return;
  Button->SetDownFaceColor(FColorFaceDown);
  Button->SetEndDownFaceColor(FColorFaceDownEnd);
}

void TKytDialogLooks::ApplySpinLooks(TKytSpin* Spin) const {
  Spin->SetStyle(FBorderStyle);
  Spin->SetGradient(FGradient);
  Spin->SetBorderColor(FColorBorder);
  Spin->SetActiveBorderColor(FColorBorderAct);
  // The window colours go to the spin edit's own face, the face colours to its SB parts, which
  // also take the pressed pair.
  Spin->SetFaceColor(FColorWindow);
  Spin->SetActiveFaceColor(FColorWindowAct);
  Spin->SetSBFaceColor(FColorFace);
  Spin->SetSBFaceColorEnd(FColorFaceEnd);
  Spin->SetSBActiveFaceColor(FColorFaceAct);
  Spin->SetSBActiveFaceColorEnd(FColorFaceActEnd);
  Spin->SetSBDownFaceColor(FColorFaceDown);
  Spin->SetSBDownFaceColorEnd(FColorFaceDownEnd);
}

void TKytDialogLooks::ApplyComboLooks(TKytComboBox* Box) const {
  Box->SetBorderStyle(FBorderStyle);
  Box->SetGradient(FGradient);
  Box->SetBorderColor(FColorBorder);
  Box->SetActBorderColor(FColorBorderAct);
  // The same split as in ApplySpinLooks: window colours for the box, face colours for its button.
  Box->SetFaceColor(FColorWindow);
  Box->SetActFaceColor(FColorWindowAct);
  Box->SetBtnFaceColor(FColorFace);
  Box->SetBtnFaceColorEnd(FColorFaceEnd);
  Box->SetActBtnFaceColor(FColorFaceAct);
  Box->SetActBtnFaceColorEnd(FColorFaceActEnd);
  Box->SetDownBtnFaceColor(FColorFaceDown);
  Box->SetDownBtnFaceColorEnd(FColorFaceDownEnd);
}

// An edit takes neither the gradient nor the face colours, only the border and window ones.
void TKytDialogLooks::ApplyEditLooks(TKytEdit* Edit) const {
  Edit->SetStyle(FBorderStyle);
  Edit->SetBorderColor(FColorBorder);
  Edit->SetActiveBorderColor(FColorBorderAct);
  Edit->SetFaceColor(FColorWindow);
  Edit->SetActiveFaceColor(FColorWindowAct);
}

void TKytDialogLooks::ApplyPanelLooks(TKytPanel* Panel) const {
  Panel->SetStyle(FBorderStyle);
  Panel->SetBorderColor(FColorBorder);
}

// Frame refers to the window's own pointer, so a frame made or deleted by CopyDialogFrame shows
// there at once.
void TKytDialogLooks::ApplyFrame(TForm* Form, TKytAppPerfect*& Frame) const {
  CopyDialogFrame(FAppPerfect, Form, Frame, FSkinPostfix, FSkinContainer);
}
