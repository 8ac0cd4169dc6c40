/*
 * Carries the file dialog's settings between the component's fields and its window. Initialize
 * writes the stored settings into a form in one pass, and Accept copies the user's choice back
 * into the fields. The setters store their value first and then, some under conditions of their
 * own, pass it to the open window that FForm points to. A value set while no window is open
 * therefore waits in its field for Initialize.
 */
#include "kyt/dialogs/Kytfiledialog.h"

#include "kyt-media/KytBrowserFrame.h"
#include "kyt/dialogs/KytDialogViewer.h"

TKytFileDialog::TKytFileDialog(TComponent* AOwner)
    : TKytDialogOf(AOwner), FFiles(new TStringList()) {
  FColorWindow = clWindow;
  FColorWindowAct = clWindow;
}

// The list that Files returns belongs to the dialog and ends with it.
TKytFileDialog::~TKytFileDialog() { delete FFiles; }

bool TKytFileDialog::Execute() { return RunWindow(); }

// Writes the fields directly, since the setters would send the values back into the window.
// FileName becomes empty when nothing was chosen. The names are copied with Assign because the
// form has its own list.
void TKytFileDialog::Accept(TfrmFileDialog* Form) {
  TStringList* chosen = Form->FSelectedFiles;
  FFileName = chosen->Count() > 0 ? chosen->Strings(0) : String();
  FCurrentDir = Form->fwViewer->Path();
  FFiles->Assign(chosen);
  FFilterIndex = Form->fwViewer->FilterIndex();
}

// The order matters: SetFilter fills the type box and selects its first entry, so the stored index
// can only be applied after it.
void TKytFileDialog::Initialize(TfrmFileDialog* Form) {
  if (!Form) return;
  Form->FAlphaBlendShow = FAlphaBlendShow;
  Form->fwViewer->SetListViewStyle(FListViewStyle);
  ApplyCaptions(Form);
  Form->SetFilter(FFilter);
  Form->FDefaultExt = FDefaultExt;
  // The index counts from 1 and the box from 0: with three filters, 3 selects entry 2, while 0 or
  // 4 leaves the first entry selected.
  if (FFilterIndex > 0 && Form->cmbType->GetItems()->Count() >= FFilterIndex)
    Form->SelectType(FFilterIndex - 1);
  // A stored file name takes precedence; the initial folder is used only without one.
  Form->fwViewer->SetFileName(FFileName);
  if (FFileName.empty()) Form->fwViewer->SetPath(FInitialDir);
  ApplyOptions(Form);
  // The border style is set only here: ApplyOptions, which SetOptions runs on an open window, does
  // not touch it.
  Form->SetBorderStyle(FOptions.Contains(fdoEnableSizing) ? bsSizeable : bsDialog);
  Form->fwViewer->SetThumbStyle(FThumbStyle);
  ApplyLooks(Form);
  // Comes before the two skin calls, which pass their values to the form's FAppPerfect only if it
  // is set.
  if (FAppPerfect) ApplyFrame(Form, Form->FAppPerfect);
  ApplySkinPostfix(Form);
  ApplySkinContainer(Form);
}

// Written into the viewer's set without its setter: the window takes them when it is made, an
// open viewer where it reads the set. The read-only bit is only ever added.
void TKytFileDialog::ApplyOptions(TfrmFileDialog* Form) {
  // A reference to the viewer's own set, so << and >> add and remove bits in place.
  TKytFileViewerStyles& style = Form->fwViewer->FViewStyle;
  if (FOptions.Contains(fdoReadOnly)) style << fvsReadOnly;
  if (FOptions.Contains(fdoAllowMultiSelect))
    style << fvsAllowMultiSelect;
  else
    style >> fvsAllowMultiSelect;
  if (FOptions.Contains(fdoShowSystemContext))
    style << fvsShowSystemContext;
  else
    style >> fvsShowSystemContext;
}

void TKytFileDialog::ApplyCaptions(TfrmFileDialog* Form) {
  Form->SetCaption(FDialogCaption);
  Form->KytLabel1->SetCaption(FFileNameCaption);
  Form->KytLabel2->SetCaption(FFileTypeCaption);
  // Must come before the label's width is read below to place it: a label 50 wide starts at x =
  // 35.
  Form->KytLabel3->SetCaption(FLookInCaption);
  Form->btnOk->SetCaption(FOkCaption);
  Form->btnCancel->SetCaption(FCancelCaption);
  // The look-in label ends at x = 85.
  Form->KytLabel3->SetLeft(85 - Form->KytLabel3->Width());
}

// Stores all six texts even when the caption is empty. FTitle keeps its value, whereas SetTitle
// changes both the title and the caption.
void TKytFileDialog::SetCaptions(const String& Caption, const String& LookInCaption,
                                 const String& FileNameCaption, const String& FileTypeCaption,
                                 const String& OkCaption, const String& CancelCaption) {
  FDialogCaption = Caption;
  FLookInCaption = LookInCaption;
  FFileNameCaption = FileNameCaption;
  FFileTypeCaption = FileTypeCaption;
  FOkCaption = OkCaption;
  FCancelCaption = CancelCaption;
  if (FForm && !Caption.empty()) ApplyCaptions(FForm);
}

void TKytFileDialog::SetStyle(TKytFileDialogStyle Value) {
  // Setting the current style again keeps custom texts; only a real change resets them.
  if (FStyle == Value) return;
  FStyle = Value;
  const bool save = Value == fdsSaveDialog;
  FTitle = FDialogCaption = save ? u"Save as" : u"Open";
  FFileNameCaption = u"File name:";
  FFileTypeCaption = u"Files of type:";
  FOkCaption = save ? u"Save" : u"Open";
  FCancelCaption = u"Cancel";
  FLookInCaption = save ? u"Save in:" : u"Look in:";
  if (FForm && save) ApplyCaptions(FForm);
}

void TKytFileDialog::SetTitle(const String& Value) {
  FTitle = FDialogCaption = Value;
  if (FForm) FForm->SetCaption(Value);
}

// An index outside the type box is stored but leaves the open window's selection alone. A type
// picked in the window reaches FFilterIndex only through Accept.
void TKytFileDialog::SetFilterIndex(int Value) {
  if (FFilterIndex == Value) return;
  FFilterIndex = Value;
  if (FForm && Value >= 1 && Value <= FForm->cmbType->GetItems()->Count())
    FForm->SelectType(Value - 1);
}

void TKytFileDialog::SetFileName(const String& Value) {
  if (FFileName == Value) return;
  FFileName = Value;
  if (!FForm) return;
  FForm->fwViewer->SetFileName(Value);
  // Without a name the window goes to the initial folder, the same rule as in Initialize.
  if (Value.empty()) FForm->fwViewer->SetPath(FInitialDir);
}

void TKytFileDialog::SetInitialDir(const String& Value) {
  if (FInitialDir == Value) return;
  FInitialDir = Value;
  // A stored file name keeps the open window where it is; the new folder is then only remembered.
  if (FForm && FFileName.empty()) FForm->fwViewer->SetPath(Value);
}

void TKytFileDialog::SetFilter(const String& Value) {
  if (FFilter == Value) return;
  FFilter = Value;
  // The open window falls back to the first filter, while FFilterIndex keeps its stored value.
  if (FForm) FForm->SetFilter(Value);
}

void TKytFileDialog::SetDefaultExt(const String& Value) {
  if (FDefaultExt == Value) return;
  FDefaultExt = Value;
  if (FForm) FForm->FDefaultExt = Value;
}

void TKytFileDialog::SetOptions(TKytFileDialogOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  if (FForm) ApplyOptions(FForm);
}

void TKytFileDialog::SetThumbStyle(TKytThumbStyles Value) {
  if (FThumbStyle == Value) return;
  FThumbStyle = Value;
  if (FForm) FForm->fwViewer->SetThumbStyle(Value);
}

TViewStyle TKytFileDialog::GetLVViewStyle() const {
  return FForm ? FForm->fwViewer->ListViewStyle() : FListViewStyle;
}

// There is no early return for an equal value, because the open window may show another style than
// the stored one and must still take this one.
void TKytFileDialog::SetLVViewStyle(TViewStyle Value) {
  FListViewStyle = Value;
  if (FForm) FForm->fwViewer->SetListViewStyle(Value);
}

// Needs a form whose completion list already exists. PlaceColors runs last, so its colour for the
// panel is the one that stays.
void TKytFileDialog::ApplyLooks(TfrmFileDialog* F) {
  F->SetColor(FColorFormBack);
  for (TKytButton* button : {F->btnOk, F->btnCancel}) ApplyButtonLooks(button, true);
  for (TKytComboBox* box : {F->cmbName, F->cmbType}) ApplyComboLooks(box);
  ApplyViewerLooks(*this, F->fwViewer);
  F->FNamePopup->SetBorderColor(FColorBorder);
  F->FNamePopup->SetActBorderColor(FColorBorderAct);
  F->FNamePopup->SetFaceColor(FColorWindow);
  ApplyPanelLooks(F->Panel1);
  PlaceColors(F);
}

// The places bar on the form's colour: the panel and the buttons' hot and pressed faces darker.
void TKytFileDialog::PlaceColors(TfrmFileDialog* F) {
  const TColor dark50 = ShadeColor(FColorFormBack, 50);
  F->Panel1->SetColor(FBorderStyle == sRect3D ? dark50 : FColorFormBack);
  for (TKytButton* button : F->PlaceButtons()) {
    button->SetStyle(FBorderStyle);
    // Sets the flat colours for all border styles; with sRect3D the three faces are then
    // overwritten with the darker shade.
    ApplyFlatButtonColors(button, FColorFormBack);
    if (FBorderStyle != sRect3D) continue;
    button->SetFaceColor(dark50);
    button->SetActiveFaceColor(dark50);
    button->SetDownFaceColor(dark50);
  }
}

// The places bar uses skin names of its own: with the postfix "Blue" its buttons take "Blue_Tool"
// and its panel "Blue_Delimeter", while the other controls take plain "Blue".
void TKytFileDialog::ApplySkinPostfix(TfrmFileDialog* F) {
  if (F->FAppPerfect) F->FAppPerfect->SetSkinPostfix(FSkinPostfix);
  F->SkinForm->SetSkinPostfix(FSkinPostfix);
  F->fwViewer->SetSkinPostfix(FSkinPostfix);
  F->cmbName->SetSkinPostfix(FSkinPostfix);
  F->cmbType->SetSkinPostfix(FSkinPostfix);
  F->btnOk->SetSkinPostfix(FSkinPostfix);
  F->btnCancel->SetSkinPostfix(FSkinPostfix);
  F->FNamePopup->SetSkinPostfix(FSkinPostfix);
  for (TKytButton* button : F->PlaceButtons()) button->SetSkinPostfix(FSkinPostfix + u"_Tool");
  F->Panel1->SetSkinPostfix(FSkinPostfix + u"_Delimeter");
}

// Reaches the same controls as ApplySkinPostfix, so a skinned control added to the form needs a
// line in both.
void TKytFileDialog::ApplySkinContainer(TfrmFileDialog* F) {
  if (F->FAppPerfect) F->FAppPerfect->SetSkinContainer(FSkinContainer);
  F->SkinForm->SetSkinContainer(FSkinContainer);
  F->fwViewer->SetSkinContainer(FSkinContainer);
  for (TKytButton* button : F->PlaceButtons()) button->SetSkinContainer(FSkinContainer);
  F->Panel1->SetSkinContainer(FSkinContainer);
  F->cmbName->SetSkinContainer(FSkinContainer);
  F->cmbType->SetSkinContainer(FSkinContainer);
  F->btnOk->SetSkinContainer(FSkinContainer);
  F->btnCancel->SetSkinContainer(FSkinContainer);
  F->FNamePopup->SetSkinContainer(FSkinContainer);
}
