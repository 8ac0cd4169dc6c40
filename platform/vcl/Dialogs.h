#pragma once
// Message boxes and the standard file and colour dialogs, shown with Qt's own dialogs. While
// answers are queued (FormsTesting.h) a dialog takes the next one instead of waiting for a person.

#include <functional>
#include <vector>

#include "platform/vcl/rtl/Colors.h"
#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/ModalResult.h"
#include "platform/vcl/rtl/Sets.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/Windows.h"

// MessageBoxW: button sets, icons and results with Windows' numbers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows Text under Caption with the buttons and icon of Type; returns the ID* of the button.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
constexpr auto mbYes = TMsgDlgBtn::mbYes, mbNo = TMsgDlgBtn::mbNo, mbOK = TMsgDlgBtn::mbOK,
               mbCancel = TMsgDlgBtn::mbCancel, mbAbort = TMsgDlgBtn::mbAbort, mbRetry = TMsgDlgBtn::mbRetry,
               mbIgnore = TMsgDlgBtn::mbIgnore, mbAll = TMsgDlgBtn::mbAll, mbNoToAll = TMsgDlgBtn::mbNoToAll,
               mbYesToAll = TMsgDlgBtn::mbYesToAll, mbHelp = TMsgDlgBtn::mbHelp;
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Returns the mr* of the button pressed; closing the box gives mrCancel.
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
void ShowMessage(const String& Msg);

class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // Shows the dialog modally; true when the user accepted it.
  virtual bool Execute() = 0;
  std::function<void(TObject* Sender)> OnShow;
  std::function<void(TObject* Sender)> OnClose;
};

enum class TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;

  const String& Title() const { return title_; }
  void SetTitle(const String& Value) { title_ = Value; }
  const String& FileName() const { return fileName_; }
  void SetFileName(const String& Value) { fileName_ = Value; }
  // Pairs of description and patterns, all separated by "|": "Pictures|*.jpg;*.png|All|*.*".
  const String& Filter() const { return filter_; }
  void SetFilter(const String& Value) { filter_ = Value; }
  int FilterIndex() const { return filterIndex_; }  // 1 is the first pair
  void SetFilterIndex(int Value) { filterIndex_ = Value; }
  // Without the dot; added to a chosen name that has no extension.
  const String& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const String& Value) { defaultExt_ = Value; }
  const String& InitialDir() const { return initialDir_; }
  void SetInitialDir(const String& Value) { initialDir_ = Value; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions Value) { options_ = Value; }
  // Every chosen file (one unless ofAllowMultiSelect).
  TStrings* Files() { return &files_; }

 protected:
  virtual bool Saving() const { return false; }

 private:
  void Accept(std::vector<String> chosen, int filterIndex);

  String title_;
  String fileName_;
  String filter_;
  int filterIndex_ = 1;
  String defaultExt_;
  String initialDir_;
  TOpenOptions options_{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
  TStringList files_;
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool Saving() const override { return true; }
};

enum class TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption>;

class TColorDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;

  TColor Color() const { return color_; }
  void SetColor(TColor Value) { color_ = Value; }
  TColorDialogOptions Options() const { return options_; }
  void SetOptions(TColorDialogOptions Value) { options_ = Value; }

 private:
  TColor color_ = clBlack;
  TColorDialogOptions options_;
};
