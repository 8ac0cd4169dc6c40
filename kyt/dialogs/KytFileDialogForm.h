#pragma once
// The skinned "Open" and "Save as" window of the Kyt file dialog: a file viewer without its tree,
// a places bar (Desktop, documents, computer, network), a name box whose typed names are
// completed from the folder's files and resolved into full paths, and a type box of the filter's
// descriptions. Open and save behave alike: nothing checks that a file exists or would be
// overwritten. TKytFileDialog makes one for each Execute.

#include <array>

#include "kyt-media/Kytfileviewer.h"
#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kytskinform.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"

class TfrmFileDialog : public TForm {
 public:
  explicit TfrmFileDialog(TComponent* AOwner);
  ~TfrmFileDialog() override;

  TKytPanel* Panel1;
  TKytButton* btnDesktop;
  TKytButton* btnDocuments;
  TKytButton* btnComputer;
  TKytButton* btnNetwork;
  TKytLabel* KytLabel3;
  TKytFileViewer* fwViewer;
  TKytLabel* KytLabel1;
  TKytComboBox* cmbName;
  TKytLabel* KytLabel2;
  TKytComboBox* cmbType;
  TKytButton* btnOk;
  TKytButton* btnCancel;
  TTimer* AlphaBlandTimer;
  TTimer* DeactiveTimer;
  TKytSkinForm* SkinForm;

  // True from the first key in the name box until the next selection change: OK then resolves
  // the typed text instead of taking the viewer's selection.
  bool FNameTyped = false;
  // The full paths OK returns.
  TStringList* FSelectedFiles;
  // Form height less the places bar's, measured at each show; -1 before.
  int FPlacesBottomGap = -1;
  // Written by TKytFileDialog.
  bool FAlphaBlendShow = false;
  String FDefaultExt;
  // The completion list under the name box.
  TKytPopUpList* FNamePopup = nullptr;
  TKytAppPerfect* FAppPerfect = nullptr;

  // The viewer's filters and the type box's entries, the first selected.
  void SetFilter(const String& Filter);
  // Type box entry Index and the viewer's filter Index + 1.
  void SelectType(int Index);
  // The typed text into FSelectedFiles, in the shown folder.
  void ResolveNames(const String& Text);
  void UpdateNameFromSelection();
  // The completion list for the name box's text (every file for an empty text with AllFiles).
  void UpdateNamePopup(bool AllFiles);
  // The places in bar order.
  std::array<TKytButton*, 4> PlaceButtons() const {
    return {btnDesktop, btnDocuments, btnComputer, btnNetwork};
  }

 protected:
  // Moving or sizing the window hides the completion list.
  void WndProc(TMessage& Message) override;

 private:
  void BuildControls();
  void BuildPlaces();
  TKytComboBox* MakeBox(const char16_t* Name, int Top);

  void FormHide(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void FormShow(TObject* Sender);
  void fwViewerKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void fwViewerListViewDblClick(TObject* Sender);
  void fwViewerMultiDelete(TObject* Sender, bool& Process);
  void fwViewerCreateWindow(TObject* Sender);
  void fwViewerChangePath(TObject* Sender);
  void cmbNameKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbNameKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbNameDropDown(TObject* Sender);
  void cmbNameShortCut(TObject* Sender, TWMKey& Key);
  void cmbNameExit(TObject* Sender);
  void cmbTypeChange(TObject* Sender);
  void btnDesktopClick(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void popupClick(TObject* Sender, int Index);
  void AlphaBlandTimerTimer(TObject* Sender);
  void DeactiveTimerTimer(TObject* Sender);

  // Enter runs OK when it is enabled, Escape cancels.
  void KeyRule(WORD Key);
  void HideNamePopup();
  // The list's selected row, -1 for none or no list.
  int SelectedRow() const;
  bool RowIsFolder(int Row) const;
  bool ListWithoutSelection() const;
};
