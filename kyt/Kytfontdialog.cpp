/*
 * Holds a font, an opacity, captions and looks, and carries them into a TfrmFontDialog and back.
 * Initialize fills a form from the stored values, BeforeModal hooks the form's change report,
 * which FontChanging hands on to OnChanging, and Accept copies the chosen font and opacity into
 * the component. The setters store their value first and touch the form only when FForm is set, so
 * the component can be set up without a window.
 */
#include "kyt/Kytfontdialog.h"

#include <algorithm>

TColor DarkenedColor(TColor Color) {
  // A system colour holds an index instead of channels, so it is resolved before any arithmetic.
  const COLORREF rgb = ColorToRGB(Color);
  auto channel = [&](int Shift) {
    // Each channel is taken out, lowered and put back separately, so a small one stops at 0
    // instead of borrowing from its neighbour: 100, 20, 255 becomes 70, 0, 225.
    return std::max(static_cast<int>(rgb >> Shift & 0xFF) - 30, 0) << Shift;
  };
  return static_cast<TColor>(channel(0) | channel(8) | channel(16));
}

TKytFontDialog::TKytFontDialog(TComponent* AOwner)
    : TKytDialogOf(AOwner), FFont(std::make_unique<TFont>()) {}

// A window left open from before only takes the font again.
bool TKytFontDialog::Execute() {
  if (FForm) FForm->SetDialogFont(FFont.get());
  return RunWindow();
}

void TKytFontDialog::BeforeModal(TfrmFontDialog* Form) {
  Form->FShown = false;
  // The handler captures this component; AfterModal takes it off the form again.
  Form->FOnFontChange = [this](TObject* Sender) { FontChanging(Sender); };
}

void TKytFontDialog::Accept(TfrmFontDialog* Form) {
  // Copies into the existing object, so a pointer obtained from Font() stays valid.
  FFont->Assign(Form->GetDialogFont());
  FAlpha = Form->GetAlphaValue();
}

void TKytFontDialog::SetCaptions(const TCaptions& Captions) {
  FCaptions = Captions;
  if (FForm) ApplyCaptions(FForm);
}

// The opacity field always takes Alpha, so a confirmed window with the field hidden gives the
// caller's value back.
void TKytFontDialog::Initialize(TfrmFontDialog* Form) {
  if (!Form) return;
  Form->SetDialogFont(FFont.get());
  Form->FAlphaBlendShow = FAlphaBlendShow;
  Form->spAlpha->SetValue(FAlpha);
  Form->spAlpha->SetVisible(FAlphaShow);
  Form->Label6->SetVisible(FAlphaShow);
  ApplyLooks(Form);
  ApplySizeLimits(Form);
  // Comes after ApplyLooks, which also dresses these four buttons, so that the darkened colours
  // are set last. Start and end are swapped, which turns the gradient round while a button is
  // down.
  for (TKytButton* button :
       {Form->btnBold, Form->btnItalic, Form->btnUnderline, Form->btnStrikeout}) {
    button->SetDownFaceColor(DarkenedColor(FColorFaceEnd));
    button->SetEndDownFaceColor(DarkenedColor(FColorFace));
  }
  ApplyCaptions(Form);
  if (FAppPerfect) ApplyFrame(Form, Form->FAppPerfect);
  ApplySkinPostfix(Form);
  ApplySkinContainer(Form);
}

void TKytFontDialog::FontChanging(TObject*) {
  // Hands out the form's current font and opacity. FFont and FAlpha stay as they were until
  // Accept, so a preview alone does not change them.
  if (OnChanging && FForm) OnChanging(this, FForm->GetDialogFont(), FForm->GetAlphaValue());
}

void TKytFontDialog::ApplyLooks(TfrmFontDialog* F) {
  F->SetColor(FColorFormBack);
  F->pnlSample->SetColor(FColorFormBack);
  TKytCheckListBox* list = F->FontName;
  list->SetBorderStyle(FBorderStyle);
  list->SetGradient(FGradient);
  list->SetBorderColor(FColorBorder);
  list->SetActBorderColor(FColorBorderAct);
  list->SetFaceColor(FColorWindow);
  list->SetActFaceColor(FColorWindowAct);
  list->SetScrollFaceColor(FColorFace);
  list->SetScrollFaceColorEnd(FColorFaceEnd);
  list->SetActScrollFaceColor(FColorFaceAct);
  list->SetActScrollFaceColorEnd(FColorFaceActEnd);
  list->SetDownScrollFaceColor(FColorFaceDown);
  list->SetDownScrollFaceColorEnd(FColorFaceDownEnd);
  ApplyEditLooks(F->eFontName);
  // spAlpha gets its looks even while hidden, because SetAlphaShow reveals it without dressing it
  // again.
  for (TKytSpin* spin : {F->FontSize, F->FixedR, F->FixedG, F->FixedB, F->spAlpha})
    ApplySpinLooks(spin);
  ApplyComboLooks(F->ColorCombo);
  for (TKytButton* button : {F->btnOk, F->btnCancel}) ApplyButtonLooks(button, true);
  for (TKytButton* button : {F->btnBold, F->btnItalic, F->btnUnderline, F->btnStrikeout})
    ApplyButtonLooks(button, false);
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->pnlSampleO}) ApplyPanelLooks(panel);
}

void TKytFontDialog::ApplySizeLimits(TfrmFontDialog* F) {
  // A limit of 0 or less means none is set, and the spin keeps the bound it has.
  if (FMinFontSize > 0) F->FontSize->SetMin(FMinFontSize);
  if (FMaxFontSize > 0) F->FontSize->SetMax(FMaxFontSize);
}

void TKytFontDialog::ApplyCaptions(TfrmFontDialog* F) {
  // The window caption decides for the whole set. Once it is filled, the other ten are applied as
  // they are, even empty ones.
  if (FCaptions[0].empty()) return;
  F->SetCaption(FCaptions[0]);
  // The order follows FCaptions, not the label numbers: Label7 takes caption 3, the colour, and
  // Label6 takes caption 7, the alpha label that is hidden along with spAlpha.
  TLabel* labels[] = {F->Label1, F->Label2, F->Label7, F->Label3, F->Label4, F->Label5, F->Label6};
  for (int i = 0; i < 7; ++i) labels[i]->SetCaption(FCaptions[1 + i]);
  F->pnlSample->SetCaption(FCaptions[8]);
  F->btnOk->SetCaption(FCaptions[9]);
  F->btnCancel->SetCaption(FCaptions[10]);
}

void TKytFontDialog::ApplySkinPostfix(TfrmFontDialog* F) {
  if (F->FAppPerfect) F->FAppPerfect->SetSkinPostfix(FSkinPostfix);
  F->SkinForm->SetSkinPostfix(FSkinPostfix);
  F->eFontName->SetSkinPostfix(FSkinPostfix);
  F->FontName->SetSkinPostfix(FSkinPostfix);
  for (TKytSpin* spin : {F->FontSize, F->FixedR, F->FixedG, F->FixedB, F->spAlpha})
    spin->SetSkinPostfix(FSkinPostfix);
  F->ColorCombo->SetSkinPostfix(FSkinPostfix);
  F->btnOk->SetSkinPostfix(FSkinPostfix);
  F->btnCancel->SetSkinPostfix(FSkinPostfix);
  // Panels and the four style buttons use skin variants of their own: a postfix of Blue becomes
  // Blue_Delimeter and Blue_Flat, while the other controls get plain Blue.
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->pnlSampleO})
    panel->SetSkinPostfix(FSkinPostfix + u"_Delimeter");
  for (TKytButton* button : {F->btnBold, F->btnItalic, F->btnUnderline, F->btnStrikeout})
    button->SetSkinPostfix(FSkinPostfix + u"_Flat");
}

void TKytFontDialog::ApplySkinContainer(TfrmFontDialog* F) {
  // The form may have no FAppPerfect, so it is checked here and in ApplySkinPostfix.
  if (F->FAppPerfect) F->FAppPerfect->SetSkinContainer(FSkinContainer);
  F->SkinForm->SetSkinContainer(FSkinContainer);
  F->eFontName->SetSkinContainer(FSkinContainer);
  F->FontName->SetSkinContainer(FSkinContainer);
  for (TKytSpin* spin : {F->FontSize, F->FixedR, F->FixedG, F->FixedB, F->spAlpha})
    spin->SetSkinContainer(FSkinContainer);
  F->ColorCombo->SetSkinContainer(FSkinContainer);
  F->btnOk->SetSkinContainer(FSkinContainer);
  F->btnCancel->SetSkinContainer(FSkinContainer);
  for (TKytPanel* panel : {F->KytPanel1, F->KytPanel2, F->pnlSampleO})
    panel->SetSkinContainer(FSkinContainer);
  for (TKytButton* button : {F->btnBold, F->btnItalic, F->btnUnderline, F->btnStrikeout})
    button->SetSkinContainer(FSkinContainer);
}

void TKytFontDialog::SetAlphaShow(bool Value) {
  if (FAlphaShow == Value) return;
  FAlphaShow = Value;
  if (!FForm) return;
  // Set before the field appears, so it shows the stored opacity and not what it last held.
  if (Value) FForm->spAlpha->SetValue(FAlpha);
  FForm->spAlpha->SetVisible(Value);
  FForm->Label6->SetVisible(Value);
}

void TKytFontDialog::SetMaxFontSize(int Value) {
  if (FMaxFontSize == Value) return;
  FMaxFontSize = Value;
  if (FForm && Value > 0) FForm->FontSize->SetMax(Value);
}

void TKytFontDialog::SetMinFontSize(int Value) {
  if (FMinFontSize == Value) return;
  FMinFontSize = Value;
  if (FForm && Value > 0) FForm->FontSize->SetMin(Value);
}

void TKytFontDialog::SetAlpha(int Value) {
  // Clamped before the comparison, so 300 counts as 255 and changes nothing when FAlpha is already
  // 255.
  Value = std::clamp(Value, 0, 255);
  if (FAlpha == Value) return;
  FAlpha = Value;
  if (FForm) FForm->spAlpha->SetValue(Value);
}

void TKytFontDialog::SetFont(TFont* Value) {
  if (!Value) return;
  FFont->Assign(Value);
  if (FForm) FForm->SetDialogFont(FFont.get());
}
