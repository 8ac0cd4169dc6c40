#pragma once
// The program's message box: one skinned modal form per call, ten button sets, six icons, an
// optional "do not show again" check box and an optional link. Callers compare the result with
// the modal results of the set they asked for:
//   set  button 1          button 2            button 3
//   1    "OK" 1            "Cancel" 2          -
//   2    "Yes" 6           "No" 7              -
//   3    "Yes" 6           "No" 7              "Cancel" 2
//   4    "OK" 1            -                   -
//   5    -                 -                   "Continue" 2
//   6    "Retry" 1         "Cancel" 2          -
//   7    "Skip" 6          "Skip all" 10       "Cancel" 2
//   8    "Continue" 1      "Cancel" 2          -
//   9    "OK" 1            "Help" 4            -
//   10   "OK" 1            "Skip all" 5        -
// Escape always gives 2. Icon kinds: 2 error, 3 question, 4 warning, 5 padlock, 6 success, any
// other the exclamation mark.

#include <cstdint>

#include "platform/vcl/Forms.h"

class TImage;
class TLabel;
class TPanel;
class TTimer;
class TKytFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspPNGImageList;
class TspSkinBevel;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinStdLabel;

class TfrmDlg : public TForm {
 public:
  explicit TfrmDlg(TComponent* AOwner);

  TspDynamicSkinForm* spDynamicSkinForm1;
  TPanel* pnlTop;
  TImage* imgIcon;
  TLabel* Label1;
  TspSkinStdLabel* lblLink;
  TspSkinBevel* spSkinBevel1;
  TspSkinButton* MyButton1;
  TspSkinButton* MyButton2;
  TspSkinButton* MyButton3;
  TspSkinCheckRadioBox* chInFuture;
  TspSkinBevel* bRequeried;
  TspPNGImageList* ilIcons;
  TTimer* tmSkip;
  TsiLang* siLang1;
  TKytFormShadow* KytFormShadow;

  // The nine button texts in the active language.
  void LoadButtonTexts();
  void SetIcon(int IconKind);
  // Texts of buttons 1 to 3; an empty text leaves the button out.
  void SetUpButtons(const String& Text1, const String& Text2, const String& Text3);
  // The buttons of one of the ten sets, in the loaded texts.
  void SetUpButtonSet(int ButtonSet);
  void SetResults(int Result1, int Result2) { FResult1 = Result1, FResult2 = Result2; }
  void SetCaptionBase(const String& Value);
  void SetLink(const String& Text, const String& Address);

 private:
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void tmSkipTimer(TObject* Sender);
  void CloseWith(int Result);

  int FResult1 = 0;
  int FResult2 = 0;
  bool FCountdown = false;
  int FSeconds = 20;
  String FCaptionBase;
  String FLinkAddress;
  String msgInfoCancel, msgInfoNo, msgInfoContinue, msgInfoRetry, msgOK, msgInfoYes, msgSkip, msgSkipAll, msgHelp;
};

// The one box made at start-up (unused by the functions below).
extern TfrmDlg* frmDlg;

// Scheme number and name are those of the control colour schemes; callers pass 0 and "".
int ShowMessageBox(const String& Caption, const String& Text, int IconKind, int ButtonSet, int SchemeNumber,
                   const String& SchemeName);
// CheckState 0: no check box; 1 shows it unticked, any other value ticked; afterwards 1 or 2.
int ShowMessageBoxEx(const String& Caption, const String& Text, int IconKind, int ButtonSet, std::int16_t& CheckState,
                     const String& CheckText, int SchemeNumber, const String& SchemeName);
// Button 1 gives 2 and button 2 gives 1, whatever their texts; an empty Button2 centres button 1.
int ShowOwnedMessageBox(TComponent* Owner, const String& Caption, const String& Text, int IconKind,
                        const String& Button1, const String& Button2, int SchemeNumber, const String& SchemeName);
// Sets 1 to 8; clicking the link opens Address in the browser and gives 2.
int ShowLinkMessageBox(const String& Caption, const String& Text, int IconKind, int ButtonSet, int SchemeNumber,
                       const String& LinkText, const String& LinkAddress, const String& SchemeName);
