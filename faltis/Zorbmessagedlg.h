#pragma once
// The cover program's message box: an icon and a localised caption for the kind, the text in a
// read-only rich edit whose web and mail links open, and one skinned button per requested button
// in a fixed order. The box fits its size to the text and returns the result of the button
// pressed; Escape and every other way of closing give 2.

#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

class TKytAppPerfect;
class TKytButton;
class TKytMaskedImage;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TKytSkinLinks;
class TRichEdit;
class TTimer;

class TfrmMessageDlg : public TForm {
 public:
  explicit TfrmMessageDlg(TComponent* AOwner);

  // Hands the container to the form's skinned parts; null shows the box without skin.
  void SetSkinContainer(TKytSkinContainer* Value);
  void SetMessage(const String& Text);
  // Kinds 0 to 3 (warning, error, information, confirmation) show their icon and caption; any
  // other kind shows no icon, a wider text and the application's title.
  void SetDialogKind(TMsgDlgType Kind);
  void SetButtons(TMsgDlgButtons Buttons);

  int Kind() const { return FKind; }
  const std::vector<TKytButton*>& ButtonList() const { return FButtons; }

  TKytPanel* pnlMain;
  TKytMaskedImage *imgMessDlg1, *imgMessDlg2, *imgMessDlg3, *imgMessDlg5;
  TRichEdit* edMsg;
  TKytPanel* pnlBottom;
  TKytPanel* pnlBtns;
  TKytAppPerfect* KytAppPerfect1;
  TKytSkinForm* SkinForm;
  TKytSkinLinks* SkinLinks;
  TTimer* AlphaBlendTimer;

 protected:
  // A left press on a link opens it; every notification then takes the usual way.
  void WndProc(TMessage& Message) override;

 private:
  TKytMaskedImage* Icon(const char16_t* Name, const char16_t* Picture);
  void LayoutButtons();
  void CentreIcons();
  void edMsgResizeRequest(const TRect& Rect);
  void FormShow();
  // The kind's icon, or null for a kind without one.
  TKytMaskedImage* KindIcon(int Kind) const;

  int FKind = 4;
  std::vector<TKytButton*> FButtons;
  TKytSkinContainer* FSkinContainer = nullptr;
  String msgCaptionInfo, msgCaptionConfirm, msgCaptionWarning, msgCaptionError, btnYes, btnNo, btnOk, btnCancel,
      btnAbort, btnRetry, btnIgnore, btnError, btnAll, btnNoToAll, btnYesToAll, btnHelp, btnSave, btnSaveAll,
      btnSaveAs, btnNotSave, btnOpen, btnOpenFolder, msgShowAgain, msgTimer;
};

// The box while ShowMessageDlg runs, else null.
extern TfrmMessageDlg* frmMessageDlg;

// Callers compare the result with 6 (Yes), 7 (No), 1 (OK), 2 (Cancel), 3 (Abort), 4 (Retry),
// 5 (Ignore), 8 (All), 9 (No to all), 10 (Yes to all) and 11 (Help).
int ShowMessageDlg(const String& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, TKytSkinContainer* Container);
