/*
 * Runs the window of a file dialog: a file viewer, a bar of four places, a name box with a
 * completion list, a type box and two buttons. A selection in the viewer fills FSelectedFiles and
 * the name box; typing sets FNameTyped instead, and OK then resolves the text against the viewer's
 * path before it closes the window. Enter and Escape from the viewer, the boxes and the form meet
 * in KeyRule. The completion list floats at a screen position, so moving, resizing or leaving the
 * window hides it.
 */
#include "kyt/dialogs/KytFileDialogForm.h"

#include "kyt/KytDialogFrame.h"
#include "kyt/base/FileDialogNames.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/WinCase.h"

namespace {

// The special folders of the places, in bar order.
constexpr int kPlaceFolders[4] = {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_DRIVES, CSIDL_NETWORK};

// Folds one UTF-16 unit at a time, so the length stays the same. Folding the prefix once spares
// StartsFolded from doing it again for each file.
String Folded(const String& Text) {
  String folded = Text;
  for (char16_t& c : folded) c = FoldCase(c);
  return folded;
}

// Whether Name begins with Prefix, Prefix already folded.
bool StartsFolded(const String& Name, const String& Prefix) {
  // Keeps the index below within Name. An empty prefix passes and matches every name, which is how
  // the full list is made.
  if (Name.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (FoldCase(Name[i]) != Prefix[i]) return false;
  return true;
}

// The form is both owner, which frees the label, and parent, which shows it.
TKytLabel* MakeLabel(TForm* Form, const char16_t* Name, int Left, int Top,
                     const char16_t* Caption) {
  auto* label = new TKytLabel(Form);
  label->SetName(Name);
  label->SetParent(Form);
  label->SetLeft(Left);
  label->SetTop(Top);
  label->SetCaption(Caption);
  return label;
}

}  // namespace

TfrmFileDialog::TfrmFileDialog(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmFileDialog");
  // Must exist before BuildControls, which attaches the viewer handlers that fill it.
  FSelectedFiles = new TStringList();
  BuildControls();
  Loaded();
  cmbName->OnExit = [this](TObject* Sender) { cmbNameExit(Sender); };
  // The completion list is made last, so code that can run earlier, such as HideNamePopup, has to
  // allow for its absence.
  FNamePopup = new TKytPopUpList(this);
  FNamePopup->SetName(u"FNamePopup");
  FNamePopup->SetPopupListStyle(psListManual);
  FNamePopup->OnClick = [this](TObject* Sender, int Index) { popupClick(Sender, Index); };
  FNamePopup->SetTextOf(u"items");
  fwViewer->SetShowBorder(true);
}

// The viewer empties its tree and list, and the name box loses the focus, as the window goes,
// after the controls their handlers read.
TfrmFileDialog::~TfrmFileDialog() {
  // Stopped first, as its handler works on the completion list.
  DeactiveTimer->SetEnabled(false);
  // From here on the viewer can no longer call UpdateNameFromSelection, which would use the
  // FSelectedFiles deleted below.
  fwViewer->OnChangePath = nullptr;
  fwViewer->OnSelectItem = nullptr;
  fwViewer->OnChange = nullptr;
  fwViewer->OnKeyDown = nullptr;
  cmbName->OnExit = nullptr;
  cmbType->OnChange = nullptr;
  delete FAppPerfect;
  FAppPerfect = nullptr;
  delete FSelectedFiles;
  FSelectedFiles = nullptr;
}

// Creates the controls and connects their events. The handlers capture this, so a control that
// outlives the destructor's body must have those handlers detached there that touch deleted
// members.
void TfrmFileDialog::BuildControls() {
  SetBorderStyle(bsDialog);
  SetCaption(u"Open");
  SetColor(clBtnFace);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetPosition(poDesktopCenter);
  SetClientWidth(540);
  SetClientHeight(328);
  Constraints()->MinWidth = 535;
  Constraints()->MinHeight = 355;
  // A click on the bare form closes the completion list, just as hiding the form does.
  OnClick = [this](TObject* Sender) { FormHide(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };

  BuildPlaces();
  KytLabel3 = MakeLabel(this, u"KytLabel3", 51, 15, u"Look in:");

  fwViewer = PlaceDialogControl<TKytFileViewer>(this, this, u"fwViewer", 99, 6, 433, 247);
  fwViewer->SetAnchors({akLeft, akTop, akRight, akBottom});
  fwViewer->SetTabStop(false);
  fwViewer->FViewStyle = {fvsListVisible, fvsComboVisible, fvsBtnsVisible,   fvsShowRemovable,
                          fvsShowCD,      fvsShowRAM,      fvsViewStylePopup};
  fwViewer->SetThumbStyle({tsThumbVisible, tsThumbImage, tsThumbVideo});
  fwViewer->SetListViewStyle(vsList);
  fwViewer->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    fwViewerKeyDown(Sender, Key, Shift);
  };
  fwViewer->OnListViewDblClick = [this](TObject* Sender) { fwViewerListViewDblClick(Sender); };
  fwViewer->OnMultiDelete = [this](TObject* Sender, bool& Process) {
    fwViewerMultiDelete(Sender, Process);
  };
  fwViewer->OnCreateWindow = [this](TObject* Sender) { fwViewerCreateWindow(Sender); };
  // A selected item and a changed list lead to the same refresh, which reads the viewer's whole
  // selection afresh instead of following single events.
  fwViewer->OnSelectItem = [this](TObject*, TKytListItem*, PShellItem, bool) {
    UpdateNameFromSelection();
  };
  fwViewer->OnChangePath = [this](TObject* Sender) { fwViewerChangePath(Sender); };
  fwViewer->OnChange = [this](TObject*) { UpdateNameFromSelection(); };

  KytLabel1 = MakeLabel(this, u"KytLabel1", 100, 268, u"File name:");
  cmbName = MakeBox(u"cmbName", 263);
  cmbName->SetAnchors({akLeft, akRight, akBottom});
  cmbName->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    cmbNameKeyDown(Sender, Key, Shift);
  };
  cmbName->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    cmbNameKeyUp(Sender, Key, Shift);
  };
  cmbName->OnDropDown = [this](TObject* Sender) { cmbNameDropDown(Sender); };
  // The box opens no list of its own and so raises no OnDropDown: its button's press is read
  // here, once the press has moved the focus.
  cmbName->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState, int, int) {
    // Limited to a box without items, so that a box with items of its own is served by OnDropDown
    // alone.
    if (Button == mbLeft && cmbName->GetItems()->Count() == 0) cmbNameDropDown(Sender);
  };
  KytLabel2 = MakeLabel(this, u"KytLabel2", 100, 301, u"Files of type:");
  cmbType = MakeBox(u"cmbType", 296);
  cmbType->SetStyle(sDrobDownList);
  cmbType->OnChange = [this](TObject* Sender) { cmbTypeChange(Sender); };

  btnOk = PlaceDialogControl<TKytButton>(this, this, u"btnOk", 443, 263, 89, 23);
  btnOk->SetCaption(u"Open");
  btnOk->SetAnchors({akRight, akBottom});
  btnOk->OnClick = [this](TObject* Sender) { btnOkClick(Sender); };
  btnCancel = PlaceDialogControl<TKytButton>(this, this, u"btnCancel", 443, 296, 89, 23);
  btnCancel->SetCaption(u"Cancel");
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };

  AlphaBlandTimer = MakeFadeTimer(this, [this](TObject* Sender) { AlphaBlandTimerTimer(Sender); });
  DeactiveTimer = new TTimer(this);
  DeactiveTimer->SetName(u"DeactiveTimer");
  // Looks about three times a second whether the program has lost the activation; see
  // DeactiveTimerTimer.
  DeactiveTimer->SetInterval(300);
  DeactiveTimer->OnTimer = [this](TObject* Sender) { DeactiveTimerTimer(Sender); };
  DeactiveTimer->SetEnabled(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
}

void TfrmFileDialog::BuildPlaces() {
  Panel1 = PlaceDialogControl<TKytPanel>(this, this, u"Panel1", 8, 38, 82, 282);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetCaption(u"");
  Panel1->SetSkinPostfix(u"_Delimeter");
  // Names, captions and buttons follow the order of kPlaceFolders, because the handlers use one
  // index for both the button and its folder.
  const char16_t* names[4] = {u"btnDesktop", u"btnDocuments", u"btnComputer", u"btnNetwork"};
  // Provisional texts: fwViewerCreateWindow replaces them with the shell's own names where it can
  // get them.
  const char16_t* captions[4] = {u"Desktop", u"My Documents", u"My Computer", u"My Network Places"};
  TKytButton** buttons[4] = {&btnDesktop, &btnDocuments, &btnComputer, &btnNetwork};
  for (int i = 0; i < 4; ++i) {
    // Buttons of 70 pixels without gaps: the tops are 39, 109, 179 and 249, and the last one ends
    // at 319, one pixel inside the panel's lower edge at 320.
    auto* button = PlaceDialogControl<TKytButton>(this, this, names[i], 9, 39 + 70 * i, 80, 70);
    button->SetCaption(captions[i]);
    button->SetBtnStyle(bsChecksHotlight);
    button->SetPositionImage(sTop);
    button->SetSizeSeparator(3);
    button->SetSkinPostfix(u"_Tool");
    button->SetTabStop(false);
    // One handler serves all four and recognises the place by comparing Sender.
    button->OnClick = [this](TObject* Sender) { btnDesktopClick(Sender); };
    *buttons[i] = button;
  }
}

// Shared by the name and the type box. Both get the same shortcut handler, so Enter and Escape
// work alike in either.
TKytComboBox* TfrmFileDialog::MakeBox(const char16_t* Name, int Top) {
  auto* box = PlaceDialogControl<TKytComboBox>(this, this, Name, 179, Top, 255, 23);
  box->SetDownBtnFaceColor(clBtnShadow);
  box->SetDownBtnFaceColorEnd(clBtnFace);
  box->OnShortCut = [this](TObject* Sender, TWMKey& Key) { cmbNameShortCut(Sender, Key); };
  return box;
}

void TfrmFileDialog::WndProc(TMessage& Message) {
  // The list was placed in screen coordinates and would stay behind when the window moves.
  if (Message.Msg == WM_MOVE || Message.Msg == WM_SIZE) HideNamePopup();
  TForm::WndProc(Message);
}

void TfrmFileDialog::HideNamePopup() {
  // The null test covers messages that arrive while the constructor is still at work.
  if (FNamePopup && FNamePopup->Popuped()) FNamePopup->Hide();
}

// --- Filters and names ---------------------------------------------------------------------------

void TfrmFileDialog::SetFilter(const String& Filter) {
  // The viewer splits the filter text; the type box then copies the descriptions in the same
  // order, so positions in the two correspond.
  fwViewer->SetFilters(Filter);
  cmbType->Clear();
  TKytFileFilters& filters = fwViewer->FileFilters();
  for (int i = 0; i < filters.GetCount(); ++i)
    cmbType->GetItems()->Add(filters.GetFilter(i)->Description);
  if (filters.GetCount() > 0) SelectType(0);
}

// Index counts from 0 as in the type box, while the viewer's filters count from 1: the first type
// is item 0 and filter 1.
void TfrmFileDialog::SelectType(int Index) {
  cmbType->SetItemIndex(Index);
  fwViewer->SetFilterIndex(Index + 1);
}

void TfrmFileDialog::cmbTypeChange(TObject*) { fwViewer->SetFilterIndex(cmbType->ItemIndex() + 1); }

void TfrmFileDialog::ResolveNames(const String& Text) {
  FSelectedFiles->Clear();
  // The leading :: is needed: inside this method the plain name finds the member, which hides the
  // free function.
  for (const String& name : ::ResolveNames(fwViewer->Path(), Text, FDefaultExt))
    FSelectedFiles->Add(name);
}

// Gives -1 when nothing is selected; callers test for it or pass it on to RowIsFolder.
int TfrmFileDialog::SelectedRow() const {
  TKytListItem* item = fwViewer->ListView()->GetSelected();
  return item ? item->Index() : -1;
}

// A row without a shell item counts as no folder. The item's relative ID has meaning only together
// with the viewer's current folder.
bool TfrmFileDialog::RowIsFolder(int Row) const {
  PShellItem item = fwViewer->GetShellItem(Row);
  return item && ShellItemIsFolder(fwViewer->CurrentFolder(), item->RelativePidl);
}

// Also false while the viewer has no list at all, so callers do not disable OK in that state.
bool TfrmFileDialog::ListWithoutSelection() const {
  return fwViewer->ListView() && !fwViewer->ListView()->GetSelected();
}

// The name box shows the selected files: one name, or each name quoted and followed by a blank.
void TfrmFileDialog::UpdateNameFromSelection() {
  // Replaces the names of an earlier selection or of resolved text. With nothing selected the name
  // box is emptied too.
  FSelectedFiles->Assign(fwViewer->SelectedFileList());
  String text;
  const int count = FSelectedFiles->Count();
  if (count == 1) text = ExtractFileName(FSelectedFiles->Strings(0));
  // Two files a.txt and b.txt give "a.txt" "b.txt" with a blank behind the last quote as well.
  if (count > 1)
    for (int i = 0; i < count; ++i)
      text += u"\"" + ExtractFileName(FSelectedFiles->Strings(i)) + u"\" ";
  cmbName->SetText(text);
  // The text now mirrors the selection, so OK takes FSelectedFiles as it is and does not resolve
  // the text.
  FNameTyped = false;
  // A selected folder leaves OK enabled too, since btnOkClick can open it.
  btnOk->SetEnabled(!ListWithoutSelection());
}

// --- The name box and its completion list -------------------------------------------------------

void TfrmFileDialog::cmbNameKeyDown(TObject*, WORD& Key, TShiftState) {
  // Set for the arrow keys as well: an entry chosen with them and taken by Enter becomes text that
  // OK has to resolve.
  FNameTyped = true;
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) {
    FNamePopup->SendKeyPress(Key);
    // The list has used the key; zero keeps the box from acting on it too.
    Key = 0;
  }
}

void TfrmFileDialog::cmbNameKeyUp(TObject*, WORD& Key, TShiftState) {
  // The range from VK_PRIOR to VK_DOWN covers the paging, Home, End and arrow keys. Rebuilding the
  // list after one of them would put the active entry back to the first, and after Enter it would
  // replace the list about to be read.
  if (Key != VK_RETURN && !(Key >= VK_PRIOR && Key <= VK_DOWN)) UpdateNamePopup(false);
  if (Key == VK_RETURN && FNamePopup->Popuped()) {
    const int active = FNamePopup->ActiveItem();
    TStrings* items = FNamePopup->GetItems();
    // The active index is checked, as the list may have no active entry.
    if (active >= 0 && active < items->Count()) cmbName->SetText(items->Strings(active));
    FNamePopup->Hide();
  }
  if (HasNameText(cmbName->Text())) {
    btnOk->SetEnabled(true);
  } else if (ListWithoutSelection()) {
    btnOk->SetEnabled(false);
  } else if (RowIsFolder(SelectedRow())) {
    // The box is empty but a folder is selected: clearing the flag keeps btnOkClick from resolving
    // empty text, so it can go on to open the folder.
    FNameTyped = false;
    btnOk->SetEnabled(true);
  } else {
    // A file is selected, but its name was cleared from the box, so there is nothing to confirm.
    btnOk->SetEnabled(false);
  }
}

// The shown names of the folder's files that begin with the typed text, ignoring case; folders
// never. The prefix is tested first: it is the cheaper test.
void TfrmFileDialog::UpdateNamePopup(bool AllFiles) {
  TStrings* items = FNamePopup->GetItems();
  items->BeginUpdate();
  items->Clear();
  const String prefix = Folded(cmbName->Text());
  // With an empty box, typing shows no list, while the drop-down button asks for AllFiles and gets
  // every file. The list was already cleared, so the first case ends in the hiding below.
  if (!prefix.empty() || AllFiles) {
    IShellFolder* folder = fwViewer->CurrentFolder();
    const int count = fwViewer->ListView()->Items()->Count();
    for (int row = 0; row < count; ++row) {
      PShellItem item = fwViewer->GetShellItem(row);
      if (!item || !StartsFolded(item->DisplayName, prefix)) continue;
      if (ShellItemIsFolder(folder, item->RelativePidl)) continue;
      items->Add(item->DisplayName);
    }
  }
  items->EndUpdate();
  // An empty list is hidden rather than shown, which also closes one left open by the previous
  // key.
  if (items->Count() == 0) {
    HideNamePopup();
    return;
  }
  // The first match is active from the start, so Enter takes it without an arrow key.
  FNamePopup->SetActiveItem(0);
  // The lower left corner of the box, in screen coordinates because the list is placed on the
  // screen; it gets the width of the box.
  const TPoint corner = cmbName->ClientToScreen(TPoint(0, cmbName->Height()));
  FNamePopup->PopUp(corner.X, corner.Y, cmbName->Width());
}

// True makes a difference only when the box is empty; typed text still narrows the list.
void TfrmFileDialog::cmbNameDropDown(TObject*) { UpdateNamePopup(true); }

void TfrmFileDialog::popupClick(TObject*, int Index) {
  TStrings* items = FNamePopup->GetItems();
  if (Index >= 0 && Index < items->Count()) cmbName->SetText(items->Strings(Index));
}

void TfrmFileDialog::cmbNameExit(TObject*) { HideNamePopup(); }

void TfrmFileDialog::FormHide(TObject*) { HideNamePopup(); }

void TfrmFileDialog::DeactiveTimerTimer(TObject*) {
  // GetActiveWindow gives null when no window of this thread is active, for example after a switch
  // to another program.
  if (!GetActiveWindow()) HideNamePopup();
}

// --- Keys, OK and Cancel ------------------------------------------------------------------------

// While the completion list is shown, Enter belongs to the list: the key's release takes the
// active entry into the name box, and OK waits for the next Enter.
void TfrmFileDialog::KeyRule(WORD Key) {
  // The Enabled test gives the key the same limits as the button, as btnOkClick is called directly
  // and not through the control.
  if (Key == VK_RETURN && btnOk->Enabled() && !FNamePopup->Popuped()) btnOkClick(this);
  if (Key == VK_ESCAPE) SetModalResult(mrCancel);
}

void TfrmFileDialog::fwViewerKeyDown(TObject*, WORD& Key, TShiftState) { KeyRule(Key); }

void TfrmFileDialog::cmbNameShortCut(TObject*, TWMKey& Key) { KeyRule(Key.CharCode()); }

void TfrmFileDialog::FormShortCut(TWMKey& Msg, bool&) {
  // While a file is being renamed in the list, Enter and Escape belong to its editor and must not
  // close the dialog.
  if (fwViewer->ListView()->IsEditing()) return;
  KeyRule(Msg.CharCode());
}

void TfrmFileDialog::btnOkClick(TObject*) {
  // Typed text takes the place of the selected files. Without typing, the list from the last
  // selection is used.
  if (FNameTyped) ResolveNames(cmbName->Text());
  if (FSelectedFiles->Count() == 0) {
    const int row = SelectedRow();
    // With no file to return, OK opens a selected folder and the dialog stays up. RowIsFolder is
    // true only for a row that has a shell item, so the pointer used here is not null.
    if (row >= 0 && RowIsFolder(row)) fwViewer->SetTreePath(fwViewer->GetShellItem(row)->FullPidl);
    return;
  }
  // Reached with at least one name in FSelectedFiles, which the caller can count on after mrOk.
  SetModalResult(mrOk);
}

void TfrmFileDialog::btnCancelClick(TObject*) { SetModalResult(mrCancel); }

void TfrmFileDialog::fwViewerListViewDblClick(TObject*) {
  // A double click counts as OK only if the viewer names a file.
  if (!fwViewer->FileName().empty()) btnOkClick(this);
}

void TfrmFileDialog::fwViewerMultiDelete(TObject*, bool& Process) {
  // The answer goes back to the viewer through Process: anything but Yes stops the deletion.
  Process = MessageDlg(u"Are you sure?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
  // The files are about to go, so OK must not return their names.
  if (Process) FSelectedFiles->Clear();
}

// --- Places --------------------------------------------------------------------------------------

void TfrmFileDialog::fwViewerCreateWindow(TObject*) {
  // The completion list takes its frame and scroll bar colours from the name box, so the two look
  // like one control.
  FNamePopup->SetBorderStyle(cmbName->BorderStyle());
  FNamePopup->SetGradient(cmbName->Gradient());
  FNamePopup->SetBorderColor(cmbName->BorderColor());
  FNamePopup->SetActBorderColor(cmbName->ActBorderColor());
  FNamePopup->SetScrollFaceColor(cmbName->BtnFaceColor());
  FNamePopup->SetScrollFaceColorEnd(cmbName->BtnFaceColorEnd());
  FNamePopup->SetActScrollFaceColor(cmbName->ActBtnFaceColor());
  FNamePopup->SetActScrollFaceColorEnd(cmbName->ActBtnFaceColorEnd());
  FNamePopup->SetDownScrollFaceColor(cmbName->DownBtnFaceColor());
  FNamePopup->SetDownScrollFaceColorEnd(cmbName->DownBtnFaceColorEnd());
  const auto places = PlaceButtons();
  // The icon indexes set below refer to the shell's image list, so the buttons need the viewer's
  // large images.
  for (TKytButton* button : places) button->SetImageList(fwViewer->LargeImages());
  for (int i = 0; i < 4; ++i) {
    LPITEMIDLIST place = nullptr;
    // On failure this and the remaining buttons keep the captions from BuildPlaces.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, kPlaceFolders[i], &place))) return;
    places[i]->SetImageIndex(GetShellIconIndex(place, true, false));
    places[i]->SetCaption(
        GetShellDisplayName(fwViewer->DesktopFolder(), place, false, SHGDN_INFOLDER));
    // The shell allocates the ID list for its caller, so it has to be released in each round.
    TKytFileViewer::DisposePIDL(place);
  }
}

void TfrmFileDialog::btnDesktopClick(TObject* Sender) {
  const auto places = PlaceButtons();
  LPITEMIDLIST target = nullptr;
  for (int i = 0; i < 4; ++i) {
    // Each button is set, not just the pressed one, so that the earlier place comes up again.
    places[i]->SetDown(places[i] == Sender);
    if (places[i] != Sender) continue;
    // The desktop is the root of the folder tree and is selected there directly; target stays null
    // and the rest is skipped.
    if (i == 0) {
      TKytTreeView* tree = fwViewer->FolderTree();
      if (TKytTreeNode* root = tree->Items()->GetFirstNode()) tree->SetSelected(root);
    } else if (FAILED(SHGetSpecialFolderLocation(nullptr, kPlaceFolders[i], &target))) {
      return;
    }
  }
  if (!target) return;
  fwViewer->SetTreePath(target);
  // Released only after the viewer has been given the path.
  TKytFileViewer::DisposePIDL(target);
}

// Keeps the pressed place in step with the folder, however it was reached: through the tree, the
// list or the bar itself.
void TfrmFileDialog::fwViewerChangePath(TObject*) {
  TKytTreeView* tree = fwViewer->FolderTree();
  const bool atDesktop = tree->Items()->GetFirstNode() == tree->GetSelected();
  btnDesktop->SetDown(atDesktop);
  const auto places = PlaceButtons();
  // Starts at 1, as the desktop button has just been set from the tree.
  for (int i = 1; i < 4; ++i) {
    // At the root none of the other places can be current, so the shell need not be asked.
    if (atDesktop) {
      places[i]->SetDown(false);
      continue;
    }
    LPITEMIDLIST place = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, kPlaceFolders[i], &place))) return;
    // ID lists are compared through the desktop folder, because two lists for the same place need
    // not have equal pointers.
    places[i]->SetDown(
        SameShellItem(fwViewer->DesktopFolder(), fwViewer->CurrentFolderID(), place));
    TKytFileViewer::DisposePIDL(place);
  }
}

// --- Showing and sizing --------------------------------------------------------------------------

void TfrmFileDialog::FormShow(TObject*) {
  if (FAlphaBlendShow) StartDialogFadeIn(this, AlphaBlandTimer);
  // Measured when the form is shown, and kept as the distance FormResize has to preserve. A form
  // 355 high with a panel of 282 gives 73.
  FPlacesBottomGap = Height() - Panel1->Height();
}

void TfrmFileDialog::AlphaBlandTimerTimer(TObject*) { FinishDialogFadeIn(this, AlphaBlandTimer); }

void TfrmFileDialog::FormResize(TObject*) {
  HideNamePopup();
  // -1 means the gap has not been measured yet, so earlier resizes leave the panel alone. With a
  // gap of 73, a form enlarged to 455 gets a panel of 382.
  if (FPlacesBottomGap != -1) Panel1->SetHeight(Height() - FPlacesBottomGap);
}
