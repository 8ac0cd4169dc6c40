#pragma once
// The update dialog: the service's message, "Download now..." opening the download address, and
// "Check out every:" choosing how often the program asks. Made anew for each showing; closing it
// writes the check schedule under the record's user key.

#include "faltis/Updatezorb.h"
#include "platform/vcl/Forms.h"

class TKytAppPerfect;
class TKytButton;
class TKytComboBox;
class TKytMaskedImage;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TKytSkinLinks;
class TLabel;
class TRichEdit;
class TTimer;

class TfrmUpdate : public TForm {
 public:
  explicit TfrmUpdate(TComponent* AOwner);

  // Takes the record, and the skin named by "SkinPath" under the user hive and its machine key.
  void SetInfo(const update_info& Info);
  const update_info& Info() const { return FInfo; }

  TKytPanel* pnlStep1;
  TKytMaskedImage* imgMessDlg5;
  TRichEdit* reMessage;
  TLabel* lblCheck;
  TKytComboBox* cbRemind;
  TKytButton* btnYes;
  TKytButton* btnNo;
  TKytPanel* Panel1;
  TTimer* AlphaBlendTimer;
  TKytAppPerfect* KytAppPerfect1;
  TKytSkinContainer* SkinContainer;
  TKytSkinForm* SkinForm;
  TKytSkinLinks* SkinLinks;

 private:
  void FormShow();
  void FormClose();
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void btnYesClick();
  void reMessageResizeRequest(const TRect& Rect);
  void FitBottomRow();

  update_info FInfo;
};

// Whether the program hands Url to the desktop opener: an https address of at most 2,048
// characters without control characters.
bool IsDownloadAddress(const String& Url);
