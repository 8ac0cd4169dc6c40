/*
 * Copies the component's stored settings onto a colour dialog window and passes later changes on
 * while one is open. Initialize does the full copy in one pass; the setters store their value
 * first and touch the window only when FForm is set. A confirmed window hands its colour back
 * through Accept. The skin steps cover more controls than the looks step, so a control added to
 * the form may need an entry in several of these methods.
 */
#include "kyt/Kytcolordialog.h"

TKytColorDialog::TKytColorDialog(TComponent* AOwner) : TKytDialogOf(AOwner) {}

bool TKytColorDialog::Execute() { return RunWindow(); }

// Captions() returns the padded texts, so passing its result back in adds a second pair of spaces
// to those two.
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
  // Each panel is shown or hidden together with its label. The default style holds neither member,
  // so both stay hidden unless asked for. This is decided only here; SetStyle goes through
  // ApplyPages alone.
  const bool hex = FStyle.Contains(cdsShowHex), picker = FStyle.Contains(cdsShowPicker);
  Form->KytPanel5->SetVisible(hex);
  Form->lblHex->SetVisible(hex);
  Form->pnlPicker->SetVisible(picker);
  Form->lblPicker->SetVisible(picker);
  ApplyCaptions(Form);
  // Runs before the two skin steps, which also pass the postfix and the container to the form's
  // FAppPerfect when it is set.
  if (FAppPerfect) ApplyFrame(Form, Form->FAppPerfect);
  ApplySkinPostfix(Form);
  ApplySkinContainer(Form);
}

void TKytColorDialog::ApplyLooks(TfrmColorDialog* F) {
  F->SetColor(FColorFormBack);
  for (TKytButton* button : {F->btnOk, F->btnCancel}) ApplyButtonLooks(button, true);
  for (TKytSpin* spin : {F->FixedR, F->FixedG, F->FixedB}) ApplySpinLooks(spin);
  ApplyComboLooks(F->FixedName);
  ApplyEditLooks(F->FixedHex);
  F->PageControl1->SetBorderStyle(FBorderStyle);
  F->PageControl1->SetBorderColor(FColorBorder);
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->KytPanel3, F->KytPanel4, F->KytPanel5})
    ApplyPanelLooks(panel);
}

void TKytColorDialog::ApplyCaptions(TfrmColorDialog* F) {
  // Only the first text is tested. Once it is filled, an empty text further on is still applied
  // and blanks its control.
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
  // Ties a style member to its page and to the form's own flag for that page, which is cleared
  // through the pointer.
  struct PageSwitch {
    TKytColorDialogStyle Member;
    TKytPage* Page;
    bool* Enabled;
  };
  const PageSwitch pages[] = {{cdsModel, F->ModelsTabSheet, &F->FModelsEnabled},
                              {cdsSystemColors, F->SystemTabSheet, &F->FSystemEnabled},
                              {cdsFixedColors, F->FixedTabSheet, &F->FFixedEnabled}};
  // Pages named in the style are skipped, not switched on, so the loop can only take pages away.
  // Index 2 is the last of the three places: if they stand as fixed, system, model and system is
  // left out, the order becomes fixed, model, system.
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
  // The panels ask for a name of their own: postfix "Blue" reaches them as "Blue_Delimeter". The
  // spelling is part of that name and must not be tidied up here alone.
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
  // The picker's two panels and its button get the container here, though ApplySkinPostfix and
  // ApplyLooks leave them out.
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->KytPanel3, F->KytPanel4, F->KytPanel5,
                           F->pnlPicker, F->pnlPickerView})
    panel->SetSkinContainer(FSkinContainer);
  F->btnPicker->SetSkinContainer(FSkinContainer);
}

void TKytColorDialog::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // Accept reads the colour from the window, so without this copy a confirmed dialog would
  // overwrite the new value with the window's older one.
  if (FForm) FForm->FColor = Value;
}

// Setting the style it already has does nothing. With no window open the value just waits for the
// next Initialize.
void TKytColorDialog::SetStyle(TKytColorDialogStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (FForm) ApplyPages(FForm);
}
