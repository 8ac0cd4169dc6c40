#pragma once
// The "Select Folder" window of the Kyt folder chooser: the folder tree of a file viewer, OK only
// for folders with a file-system path, and a button that makes "New Folder" (or "New Folder1",
// "New Folder2" ...) in the shown folder and starts its renaming. Every folder change reaches the
// chooser through a relay. TKytSelectDirectory makes one for each Execute.

#include "kyt-media/Kytfileviewer.h"
#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytskinform.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

class TUKytSelectDirectory : public TForm {
 public:
  explicit TUKytSelectDirectory(TComponent* AOwner);
  ~TUKytSelectDirectory() override;

  TKytFileViewer* fwViewer;
  TKytButton* BtnNewFolder;
  TKytButton* btnOk;
  TKytButton* btnCancel;
  TKytSkinForm* SkinForm;
  TTimer* AlphaBlandTimer;

  // Written by TKytSelectDirectory.
  TNotifyEvent FOnFolderSelect;
  bool FAlphaBlendShow = false;
  TKytAppPerfect* FAppPerfect = nullptr;

  // The key rule of FormKeyDown as the form's shortcut handler, so that it holds wherever the
  // focus is, except in a rename.
  void FormShortCut(TWMKey& Msg, bool& Handled);

 private:
  void BuildControls();
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormShow(TObject* Sender);
  void fwViewerChangePath(TObject* Sender);
  void BtnNewFolderClick(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void AlphaBlandTimerTimer(TObject* Sender);
  // Enter runs OK when it is enabled, Escape cancels.
  void KeyRule(WORD Key);
  // The new folder's node in the tree, named for editing.
  void ShowNewFolder(IShellFolder* Desktop, LPCITEMIDLIST Folder, const String& Name);
};
