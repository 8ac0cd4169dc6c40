#pragma once
// The Kyt folder chooser: a non-visual component that keeps the dialog's texts, options and looks,
// builds a new "Select Folder" window for each Execute, opens it on Directory and takes the chosen
// folder back into Directory when the user confirms. OnSelect hears the folder changes of the
// open window from its second change on, with the window as Sender.

#include "kyt/KytDialogLooks.h"
#include "kyt/dialogs/KytSelectDirectoryForm.h"

enum class TKytSelectDirOption {
  sdoEnableSizing,
  sdoNewFolderBtnsVisible,
  sdoReadOnly,
  sdoShowCD,
  sdoShowRemovable,
  sdoShowRAM,
};
using TKytSelectDirOptions = TSet<TKytSelectDirOption>;
constexpr auto sdoEnableSizing = TKytSelectDirOption::sdoEnableSizing,
               sdoNewFolderBtnsVisible = TKytSelectDirOption::sdoNewFolderBtnsVisible,
               sdoReadOnly = TKytSelectDirOption::sdoReadOnly,
               sdoShowCD = TKytSelectDirOption::sdoShowCD,
               sdoShowRemovable = TKytSelectDirOption::sdoShowRemovable,
               sdoShowRAM = TKytSelectDirOption::sdoShowRAM;

class TKytSelectDirectory : public TKytDialogOf<TUKytSelectDirectory> {
 public:
  explicit TKytSelectDirectory(TComponent* AOwner);

  bool Execute();
  void Initialize(TUKytSelectDirectory* Form) override;
  // OK, Cancel and new-folder texts; an open window takes them unless the OK text is empty.
  void SetCaptions(const String& OkCaption, const String& CancelCaption,
                   const String& NewFolderCaption);
  // The window's first folder change: from then on its relay is OnSelect itself.
  void Select(TObject* Sender);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  TKytSelectDirOptions Options() const { return FOptions; }
  void SetOptions(TKytSelectDirOptions Value);

  // The folder to open, and the chosen one after OK.
  String Directory;
  TNotifyEvent OnSelect;

 protected:
  void ApplyLooks(TUKytSelectDirectory* Form) override;
  void ApplySkinPostfix(TUKytSelectDirectory* Form) override;
  void ApplySkinContainer(TUKytSelectDirectory* Form) override;
  // The chosen folder is taken before OnClose.
  void AfterModal(TUKytSelectDirectory* Form) override;
  void Accept(TUKytSelectDirectory*) override {}

 private:
  void ApplyCaptions(TUKytSelectDirectory* Form);
  void ApplyOptions(TUKytSelectDirectory* Form);

  String FTitle = u"Open";
  TKytSelectDirOptions FOptions{sdoShowCD, sdoShowRemovable, sdoShowRAM};
  String FOkCaption = u"Ok";
  String FCancelCaption = u"Cancel";
  String FNewFolderCaption = u"Make new folder";
};
