#include "kyt/Kytcolordialog.h"

#include "kyt/KytDialogFrame.h"

TKytColorDialog::TKytColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

TKytColorDialog::~TKytColorDialog() {
  delete FForm;
  FForm = nullptr;
}

bool TKytColorDialog::Execute() {
  if (!FForm) {
    FForm = new TfrmColorDialog(this);
    Initialize(FForm);
  }
  bool accepted = false;
  try {
    if (OnShow) OnShow(this);
    FForm->ShowModal();
    if (OnClose) OnClose(this);
    accepted = FForm->ModalResult() == mrOk;
    if (accepted) FColor = FForm->FColor;
  } catch (...) {
    delete FForm;
    FForm = nullptr;
    throw;
  }
  delete FForm;
  FForm = nullptr;
  return accepted;
}

void TKytColorDialog::SetCaptions(const TCaptions& Captions) {
  FCaptions = Captions;
  FCaptions[4] = u" " + Captions[4] + u" ";
  FCaptions[5] = u" " + Captions[5] + u" ";
  if (FForm) ApplyCaptions(FForm);
}

void TKytColorDialog::Initialize(TfrmColorDialog* Form) {
  if (!Form) return;
  Form->FColor = FColor;
  Form->FAlphaBlendShow = FAlphaBlendShow;
  ApplyLooks(Form);
  ApplyPages(Form);
  const bool hex = FStyle.Contains(cdsShowHex), picker = FStyle.Contains(cdsShowPicker);
  Form->KytPanel5->SetVisible(hex);
  Form->lblHex->SetVisible(hex);
  Form->pnlPicker->SetVisible(picker);
  Form->lblPicker->SetVisible(picker);
  ApplyCaptions(Form);
  if (FAppPerfect) CopyDialogFrame(FAppPerfect, Form, Form->FAppPerfect, FSkinPostfix, FSkinContainer);
  ApplySkinPostfix(Form);
  ApplySkinContainer(Form);
}

void TKytColorDialog::ApplyLooks(TfrmColorDialog* F) {
  F->SetColor(FColorFormBack);
  for (TKytButton* button : {F->btnOk, F->btnCancel}) {
    button->SetGradient(FGradient);
    button->SetStyle(FBorderStyle);
    button->SetBorderColor(FColorBorder);
    button->SetActiveBorderColor(FColorBorderAct);
    button->SetFaceColor(FColorFace);
    button->SetEndFaceColor(FColorFaceEnd);
    button->SetActiveFaceColor(FColorFaceAct);
    button->SetEndActiveFaceColor(FColorFaceActEnd);
    button->SetDownFaceColor(FColorFaceDown);
    button->SetEndDownFaceColor(FColorFaceDownEnd);
  }
  for (TKytSpin* spin : {F->FixedR, F->FixedG, F->FixedB}) {
    spin->SetGradient(FGradient);
    spin->SetStyle(FBorderStyle);
    spin->SetBorderColor(FColorBorder);
    spin->SetActiveBorderColor(FColorBorderAct);
    spin->SetFaceColor(FColorWindow);
    spin->SetActiveFaceColor(FColorWindowAct);
    spin->SetSBFaceColor(FColorFace);
    spin->SetSBFaceColorEnd(FColorFaceEnd);
    spin->SetSBActiveFaceColor(FColorFaceAct);
    spin->SetSBActiveFaceColorEnd(FColorFaceActEnd);
    spin->SetSBDownFaceColor(FColorFaceDown);
    spin->SetSBDownFaceColorEnd(FColorFaceDownEnd);
  }
  TKytComboBox* box = F->FixedName;
  box->SetGradient(FGradient);
  box->SetBorderStyle(FBorderStyle);
  box->SetBorderColor(FColorBorder);
  box->SetActBorderColor(FColorBorderAct);
  box->SetFaceColor(FColorWindow);
  box->SetActFaceColor(FColorWindowAct);
  box->SetBtnFaceColor(FColorFace);
  box->SetBtnFaceColorEnd(FColorFaceEnd);
  box->SetActBtnFaceColor(FColorFaceAct);
  box->SetActBtnFaceColorEnd(FColorFaceActEnd);
  box->SetDownBtnFaceColor(FColorFaceDown);
  box->SetDownBtnFaceColorEnd(FColorFaceDownEnd);
  F->FixedHex->SetStyle(FBorderStyle);
  F->FixedHex->SetBorderColor(FColorBorder);
  F->FixedHex->SetActiveBorderColor(FColorBorderAct);
  F->FixedHex->SetFaceColor(FColorWindow);
  F->FixedHex->SetActiveFaceColor(FColorWindowAct);
  F->PageControl1->SetBorderStyle(FBorderStyle);
  F->PageControl1->SetBorderColor(FColorBorder);
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->KytPanel3, F->KytPanel4, F->KytPanel5}) {
    panel->SetStyle(FBorderStyle);
    panel->SetBorderColor(FColorBorder);
  }
}

void TKytColorDialog::ApplyCaptions(TfrmColorDialog* F) {
  if (FCaptions[0].empty()) return;
  F->SetCaption(FCaptions[0]);
  F->FixedTabSheet->SetCaption(FCaptions[1]);
  F->SystemTabSheet->SetCaption(FCaptions[2]);
  F->ModelsTabSheet->SetCaption(FCaptions[3]);
  F->lblReference->SetCaption(FCaptions[4]);
  F->Label1->SetCaption(FCaptions[5]);
  F->Label8->SetCaption(FCaptions[6]);
  F->Label9->SetCaption(FCaptions[7]);
  F->Label10->SetCaption(FCaptions[8]);
  F->Label11->SetCaption(FCaptions[9]);
  F->Label12->SetCaption(FCaptions[10]);
  F->Label13->SetCaption(FCaptions[11]);
  F->btnOk->SetCaption(FCaptions[12]);
  F->btnCancel->SetCaption(FCaptions[13]);
  F->lblPicker->SetCaption(FCaptions[14]);
}

// A hidden page goes to the end, so the shown ones keep their order from the first tab on.
void TKytColorDialog::ApplyPages(TfrmColorDialog* F) {
  struct PageSwitch {
    TKytColorDialogStyle Member;
    TKytPage* Page;
    bool* Enabled;
  };
  const PageSwitch pages[] = {{cdsModel, F->ModelsTabSheet, &F->FModelsEnabled},
                              {cdsSystemColors, F->SystemTabSheet, &F->FSystemEnabled},
                              {cdsFixedColors, F->FixedTabSheet, &F->FFixedEnabled}};
  for (const PageSwitch& page : pages) {
    if (FStyle.Contains(page.Member)) continue;
    page.Page->SetTabVisible(false);
    page.Page->SetPageIndex(2);
    *page.Enabled = false;
  }
}

void TKytColorDialog::ApplySkinPostfix(TfrmColorDialog* F) {
  if (F->FAppPerfect) F->FAppPerfect->SetSkinPostfix(FSkinPostfix);
  F->SkinForm->SetSkinPostfix(FSkinPostfix);
  F->PageControl1->SetSkinPostfix(FSkinPostfix);
  for (TKytSpin* spin : {F->FixedR, F->FixedG, F->FixedB}) spin->SetSkinPostfix(FSkinPostfix);
  F->FixedHex->SetSkinPostfix(FSkinPostfix);
  F->FixedName->SetSkinPostfix(FSkinPostfix);
  F->btnOk->SetSkinPostfix(FSkinPostfix);
  F->btnCancel->SetSkinPostfix(FSkinPostfix);
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->KytPanel3, F->KytPanel4, F->KytPanel5})
    panel->SetSkinPostfix(FSkinPostfix + u"_Delimeter");
}

void TKytColorDialog::ApplySkinContainer(TfrmColorDialog* F) {
  if (F->FAppPerfect) F->FAppPerfect->SetSkinContainer(FSkinContainer);
  F->SkinForm->SetSkinContainer(FSkinContainer);
  F->PageControl1->SetSkinContainer(FSkinContainer);
  for (TKytSpin* spin : {F->FixedR, F->FixedG, F->FixedB}) spin->SetSkinContainer(FSkinContainer);
  F->FixedHex->SetSkinContainer(FSkinContainer);
  F->FixedName->SetSkinContainer(FSkinContainer);
  F->btnOk->SetSkinContainer(FSkinContainer);
  F->btnCancel->SetSkinContainer(FSkinContainer);
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->KytPanel3, F->KytPanel4, F->KytPanel5, F->pnlPicker,
                           F->pnlPickerView})
    panel->SetSkinContainer(FSkinContainer);
  F->btnPicker->SetSkinContainer(FSkinContainer);
}

void TKytColorDialog::StoreLook(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FForm) ApplyLooks(FForm);
}

void TKytColorDialog::SetGradient(bool Value) {
  if (FGradient == Value) return;
  FGradient = Value;
  if (FForm) ApplyLooks(FForm);
}

void TKytColorDialog::SetAlphaBlendShow(bool Value) {
  if (FAlphaBlendShow == Value) return;
  FAlphaBlendShow = Value;
  if (FForm) FForm->FAlphaBlendShow = Value;
}

void TKytColorDialog::SetBorderStyle(TKytBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (FForm) ApplyLooks(FForm);
}

void TKytColorDialog::SetColorFormBack(TColor Value) { StoreLook(FColorFormBack, Value); }
void TKytColorDialog::SetColorBorder(TColor Value) { StoreLook(FColorBorder, Value); }
void TKytColorDialog::SetColorBorderAct(TColor Value) { StoreLook(FColorBorderAct, Value); }
void TKytColorDialog::SetColorWindow(TColor Value) { StoreLook(FColorWindow, Value); }
void TKytColorDialog::SetColorWindowAct(TColor Value) { StoreLook(FColorWindowAct, Value); }
void TKytColorDialog::SetColorFace(TColor Value) { StoreLook(FColorFace, Value); }
void TKytColorDialog::SetColorFaceEnd(TColor Value) { StoreLook(FColorFaceEnd, Value); }
void TKytColorDialog::SetColorFaceAct(TColor Value) { StoreLook(FColorFaceAct, Value); }
void TKytColorDialog::SetColorFaceActEnd(TColor Value) { StoreLook(FColorFaceActEnd, Value); }
void TKytColorDialog::SetColorFaceDown(TColor Value) { StoreLook(FColorFaceDown, Value); }
void TKytColorDialog::SetColorFaceDownEnd(TColor Value) { StoreLook(FColorFaceDownEnd, Value); }

// An open window keeps its swatches: only its colour field changes.
void TKytColorDialog::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (FForm) FForm->FColor = Value;
}

// On an open window pages are only hidden, never shown again; the panels stay.
void TKytColorDialog::SetStyle(TKytColorDialogStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (FForm) ApplyPages(FForm);
}

void TKytColorDialog::SetAppPerfect(TKytAppPerfect* Value) {
  if (FAppPerfect == Value) return;
  if (FAppPerfect) FAppPerfect->RemoveFreeNotification(this);
  FAppPerfect = Value;
  if (FAppPerfect) FAppPerfect->FreeNotification(this);
  if (FForm) CopyDialogFrame(FAppPerfect, FForm, FForm->FAppPerfect, FSkinPostfix, FSkinContainer);
}

void TKytColorDialog::SetSkinPostfix(const String& Value) {
  if (FSkinPostfix == Value) return;
  FSkinPostfix = Value;
  if (FForm) ApplySkinPostfix(FForm);
}

void TKytColorDialog::SetSkinContainer(TKytSkinContainer* Value) {
  if (FSkinContainer == Value) return;
  if (FSkinContainer) FSkinContainer->RemoveFreeNotification(this);
  FSkinContainer = Value;
  if (FSkinContainer) FSkinContainer->FreeNotification(this);
  if (FForm) ApplySkinContainer(FForm);
}

void TKytColorDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinContainer) SetSkinContainer(nullptr);
  if (AComponent == FAppPerfect) SetAppPerfect(nullptr);
}
