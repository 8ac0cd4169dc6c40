#pragma once
// The Kyt file dialog: a non-visual component that keeps the dialog's texts, settings and looks,
// builds a new "Open" or "Save as" window for each Execute and reads the chosen names back when
// the user confirms: FileName (the first), Files (all), CurrentDir and FilterIndex. Style only
// chooses the texts; open and save behave alike.

#include "kyt/KytDialogLooks.h"
#include "kyt/dialogs/KytFileDialogForm.h"

enum TKytFileDialogStyle { fdsOpenDialog, fdsSaveDialog };
enum class TKytFileDialogOption {
  fdoReadOnly,
  fdoAllowMultiSelect,
  fdoEnableSizing,
  fdoShowSystemContext
};
using TKytFileDialogOptions = TSet<TKytFileDialogOption>;
constexpr auto fdoReadOnly = TKytFileDialogOption::fdoReadOnly,
               fdoAllowMultiSelect = TKytFileDialogOption::fdoAllowMultiSelect,
               fdoEnableSizing = TKytFileDialogOption::fdoEnableSizing,
               fdoShowSystemContext = TKytFileDialogOption::fdoShowSystemContext;

class TKytFileDialog : public TKytDialogOf<TfrmFileDialog> {
 public:
  explicit TKytFileDialog(TComponent* AOwner);
  ~TKytFileDialog() override;

  bool Execute();
  void Initialize(TfrmFileDialog* Form) override;
  // Window caption, look-in, file-name and file-type labels, OK and Cancel; an open window takes
  // them unless the caption is empty.
  void SetCaptions(const String& Caption, const String& LookInCaption,
                   const String& FileNameCaption, const String& FileTypeCaption,
                   const String& OkCaption, const String& CancelCaption);

  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  const String& CurrentDir() const { return FCurrentDir; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value);
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value);
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value);
  TKytFileDialogStyle Style() const { return FStyle; }
  // Resets the title and the six texts to the style's; a save style reaches an open window.
  void SetStyle(TKytFileDialogStyle Value);
  TKytFileDialogOptions Options() const { return FOptions; }
  void SetOptions(TKytFileDialogOptions Value);
  TKytThumbStyles ThumbStyle() const { return FThumbStyle; }
  void SetThumbStyle(TKytThumbStyles Value);
  // The open window's list style, else the stored one.
  TViewStyle ListViewStyle() const { return GetLVViewStyle(); }
  TViewStyle GetLVViewStyle() const;
  void SetLVViewStyle(TViewStyle Value);
  void SetListViewStyle(TViewStyle Value) { SetLVViewStyle(Value); }
  TStringList* Files() const { return FFiles; }

  // The captions as stored.
  const String& DialogCaption() const { return FDialogCaption; }
  const String& FileNameCaption() const { return FFileNameCaption; }
  const String& FileTypeCaption() const { return FFileTypeCaption; }
  const String& OkCaption() const { return FOkCaption; }
  const String& CancelCaption() const { return FCancelCaption; }
  const String& LookInCaption() const { return FLookInCaption; }

 protected:
  void ApplyLooks(TfrmFileDialog* Form) override;
  void ApplySkinPostfix(TfrmFileDialog* Form) override;
  void ApplySkinContainer(TfrmFileDialog* Form) override;
  void Accept(TfrmFileDialog* Form) override;

 private:
  void ApplyCaptions(TfrmFileDialog* Form);
  void ApplyOptions(TfrmFileDialog* Form);
  void PlaceColors(TfrmFileDialog* Form);

  int FFilterIndex = 1;
  String FTitle = u"Open";
  String FCurrentDir;
  String FFileName;
  String FInitialDir;
  String FFilter;
  String FDefaultExt;
  TKytFileDialogStyle FStyle = fdsOpenDialog;
  TKytFileDialogOptions FOptions;
  TKytThumbStyles FThumbStyle;
  TViewStyle FListViewStyle = vsList;
  String FDialogCaption = u"Open";
  String FFileNameCaption = u"File name:";
  String FFileTypeCaption = u"Files of type:";
  String FOkCaption = u"Open";
  String FCancelCaption = u"Cancel";
  String FLookInCaption = u"Look in:";
  TStringList* FFiles;
};
