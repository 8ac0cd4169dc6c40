/*
 * Keeps the settings of a folder chooser and hands them to its window. Execute has Initialize fill
 * a new window, then sets the start folder and runs it; AfterModal copies the viewer's path into
 * Directory only for mrOk, so a cancelled window leaves Directory alone. While a window is open,
 * SetTitle, SetCaptions and SetOptions can also pass a new value on through FForm, which is null
 * when there is no window.
 */
#include "kyt/dialogs/Kytselectdirectory.h"

#include "kyt/dialogs/KytDialogViewer.h"

TKytSelectDirectory::TKytSelectDirectory(TComponent* AOwner) : TKytDialogOf(AOwner) {
  FColorWindow = clWindow;
  FColorWindowAct = clWindow;
}

bool TKytSelectDirectory::Execute() {
  if (!FForm) {
    FForm = new TUKytSelectDirectory(this);
    Initialize(FForm);
  }
  // An empty Directory leaves the viewer where it started. The relay is already in place from
  // Initialize, so OnSelect can hear this move.
  if (!Directory.empty()) FForm->fwViewer->SetPath(Directory);
  return RunWindow();
}

void TKytSelectDirectory::AfterModal(TUKytSelectDirectory* Form) {
  if (Form->ModalResult() == mrOk) Directory = Form->fwViewer->Path();
}

void TKytSelectDirectory::Initialize(TUKytSelectDirectory* Form) {
  if (!Form) return;
  Form->FAlphaBlendShow = FAlphaBlendShow;
  Form->SetCaption(FTitle);
  Form->btnOk->SetCaption(FOkCaption);
  Form->btnCancel->SetCaption(FCancelCaption);
  Form->BtnNewFolder->SetCaption(FNewFolderCaption);
  // Without a handler at this point the window gets no relay, so one assigned to OnSelect later
  // waits for the next window.
  if (OnSelect) Form->FOnFolderSelect = [this](TObject* Sender) { Select(Sender); };
  ApplyOptions(Form);
  // sdoEnableSizing is read here and not in ApplyOptions, so SetOptions on an open window leaves
  // its border as it is.
  Form->SetBorderStyle(FOptions.Contains(sdoEnableSizing) ? bsSizeable : bsDialog);
  ApplyLooks(Form);
  if (FAppPerfect) ApplyFrame(Form, Form->FAppPerfect);
  ApplySkinPostfix(Form);
  ApplySkinContainer(Form);
  Form->HandleNeeded();
}

// The new-folder button follows sdoReadOnly alone; the drive and read-only bits take effect where
// the viewer reads its set.
void TKytSelectDirectory::ApplyOptions(TUKytSelectDirectory* Form) {
  TKytFileViewerStyles& style = Form->fwViewer->FViewStyle;
  const std::pair<TKytSelectDirOption, TKytFileViewerStyle> bits[] = {
      {sdoShowCD, fvsShowCD},
      {sdoShowRemovable, fvsShowRemovable},
      {sdoShowRAM, fvsShowRAM},
      {sdoReadOnly, fvsReadOnly}};
  // Bits are cleared as well as set, because the viewer's set may hold older ones: with only
  // {sdoReadOnly}, the three fvsShow bits go off and fvsReadOnly goes on.
  for (const auto& [option, viewerStyle] : bits) {
    if (FOptions.Contains(option))
      style << viewerStyle;
    else
      style >> viewerStyle;
  }
  Form->BtnNewFolder->SetVisible(!FOptions.Contains(sdoReadOnly));
}

void TKytSelectDirectory::Select(TObject*) {
  if (OnSelect && FForm) FForm->FOnFolderSelect = OnSelect;
}

void TKytSelectDirectory::SetCaptions(const String& OkCaption, const String& CancelCaption,
                                      const String& NewFolderCaption) {
  FOkCaption = OkCaption;
  FCancelCaption = CancelCaption;
  FNewFolderCaption = NewFolderCaption;
  // The texts are stored even when the window is skipped, so the next Initialize writes them, an
  // empty OK text included.
  if (FForm && !FOkCaption.empty()) ApplyCaptions(FForm);
}

void TKytSelectDirectory::ApplyCaptions(TUKytSelectDirectory* Form) {
  Form->btnOk->SetCaption(FOkCaption);
  Form->btnCancel->SetCaption(FCancelCaption);
  Form->BtnNewFolder->SetCaption(FNewFolderCaption);
}

void TKytSelectDirectory::SetTitle(const String& Value) {
  FTitle = Value;
  if (FForm) FForm->SetCaption(FTitle);
}

void TKytSelectDirectory::SetOptions(TKytSelectDirOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  if (FForm) ApplyOptions(FForm);
}

void TKytSelectDirectory::ApplyLooks(TUKytSelectDirectory* Form) {
  Form->SetColor(FColorFormBack);
  for (TKytButton* button : {Form->BtnNewFolder, Form->btnOk, Form->btnCancel})
    ApplyButtonLooks(button, true);
  ApplyViewerLooks(*this, Form->fwViewer);
}

void TKytSelectDirectory::ApplySkinPostfix(TUKytSelectDirectory* Form) {
  if (Form->FAppPerfect) Form->FAppPerfect->SetSkinPostfix(FSkinPostfix);
  Form->SkinForm->SetSkinPostfix(FSkinPostfix);
  Form->fwViewer->SetSkinPostfix(FSkinPostfix);
  for (TKytButton* button : {Form->BtnNewFolder, Form->btnOk, Form->btnCancel})
    button->SetSkinPostfix(FSkinPostfix);
}

void TKytSelectDirectory::ApplySkinContainer(TUKytSelectDirectory* Form) {
  if (Form->FAppPerfect) Form->FAppPerfect->SetSkinContainer(FSkinContainer);
  Form->SkinForm->SetSkinContainer(FSkinContainer);
  Form->fwViewer->SetSkinContainer(FSkinContainer);
  for (TKytButton* button : {Form->BtnNewFolder, Form->btnOk, Form->btnCancel})
    button->SetSkinContainer(FSkinContainer);
}
