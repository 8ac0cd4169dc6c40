/*
 * Runs the folder chooser window: the selection in the viewer's tree decides whether OK is
 * enabled, and the answer leaves as the form's modal result. A path change enters through
 * fwViewerChangePath, which updates OK and then tells the chooser. Keys arrive from the form and
 * from the viewer but meet in one key rule. Making a folder works on the disk first; the tree is
 * then brought into line and the rename starts on its selected node.
 */
#include "kyt/dialogs/KytSelectDirectoryForm.h"

#include <vector>

#include "kyt-media/ShellFileOperations.h"
#include "kyt-media/ShellItems.h"
#include "kyt/KytDialogFrame.h"
#include "platform/com/ComPtr.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/rtl/FileNameParts.h"

namespace {

// Long enough for any path the shell gives.
constexpr DWORD kPathUnits = 32768;

}  // namespace

// The controls are made in code, not read from a form resource, so Loaded is called by hand once
// they all exist.
TUKytSelectDirectory::TUKytSelectDirectory(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"UKytSelectDirectory");
  BuildControls();
  Loaded();
}

// The viewer empties its tree as it goes, after the buttons its handler reads.
TUKytSelectDirectory::~TUKytSelectDirectory() {
  fwViewer->OnChangePath = nullptr;
  fwViewer->OnKeyDown = nullptr;
  // This runs before the base class destroys the form itself; deleting a null pointer does
  // nothing.
  delete FAppPerfect;
  FAppPerfect = nullptr;
}

void TUKytSelectDirectory::BuildControls() {
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetCaption(u"Select Folder");
  SetColor(clBtnFace);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetPosition(poDesktopCenter);
  SetWidth(297);
  SetHeight(354);
  // At this width the new-folder button ends at x = 97 (7 + 90) and OK starts at 113, so the
  // left-anchored and right-anchored buttons keep a gap of 16.
  Constraints()->MinWidth = 297;
  Constraints()->MinHeight = 292;
  SetAlphaBlend(true);
  // The tree keeps the focus: Enter and Escape reach the key rule as the form's shortcuts.
  OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };
  OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    FormKeyDown(Sender, Key, Shift);
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };

  fwViewer = PlaceDialogControl<TKytFileViewer>(this, this, u"fwViewer", 6, 7, 277, 268);
  fwViewer->SetAnchors({akLeft, akTop, akRight, akBottom});
  fwViewer->SetShowBorder(true);
  fwViewer->SetTreeWidth(272);
  fwViewer->FViewStyle = {fvsTreeVisible, fvsViewStylePopup};
  fwViewer->SetThumbStyle({tsThumbVisible, tsThumbImage, tsThumbVideo});
  fwViewer->SetListViewStyle(vsList);
  // The handler writes to btnOk, which is created further down: nothing in between may change the
  // viewer's path.
  fwViewer->OnChangePath = [this](TObject* Sender) { fwViewerChangePath(Sender); };
  // The tree answers its keys itself and passes them on through the viewer.
  fwViewer->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    FormKeyDown(Sender, Key, Shift);
  };

  BtnNewFolder = PlaceDialogControl<TKytButton>(this, this, u"BtnNewFolder", 7, 286, 90, 26);
  BtnNewFolder->SetCaption(u"Make new folder");
  BtnNewFolder->SetAnchors({akLeft, akBottom});
  BtnNewFolder->OnClick = [this](TObject* Sender) { BtnNewFolderClick(Sender); };
  btnOk = PlaceDialogControl<TKytButton>(this, this, u"btnOk", 113, 286, 80, 26);
  btnOk->SetCaption(u"Ok");
  btnOk->SetAnchors({akRight, akBottom});
  btnOk->SetGradient(true);
  btnOk->OnClick = [this](TObject* Sender) { btnOkClick(Sender); };
  btnCancel = PlaceDialogControl<TKytButton>(this, this, u"btnCancel", 201, 286, 80, 26);
  btnCancel->SetCaption(u"Cancel");
  btnCancel->SetAnchors({akRight, akBottom});
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };

  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  AlphaBlandTimer = MakeFadeTimer(this, [this](TObject* Sender) { AlphaBlandTimerTimer(Sender); });
}

// The key is not consumed, so one press may get here by more than one route; a repeat only sets
// the same modal result again.
void TUKytSelectDirectory::KeyRule(WORD Key) {
  if (Key == VK_RETURN && btnOk->Enabled()) btnOkClick(this);
  if (Key == VK_ESCAPE) btnCancelClick(this);
}

void TUKytSelectDirectory::FormKeyDown(TObject*, WORD& Key, TShiftState) { KeyRule(Key); }

// A rename in the tree takes its own Enter and Escape.
void TUKytSelectDirectory::FormShortCut(TWMKey& Msg, bool&) {
  if (!fwViewer->FolderTree()->IsEditing()) KeyRule(Msg.CharCode());
}

void TUKytSelectDirectory::FormShow(TObject*) {
  if (FAlphaBlendShow) StartDialogFadeIn(this, AlphaBlandTimer);
}

void TUKytSelectDirectory::AlphaBlandTimerTimer(TObject*) {
  FinishDialogFadeIn(this, AlphaBlandTimer);
}

// OK needs a folder with a file-system path; a virtual folder (the computer, the network) has
// none.
void TUKytSelectDirectory::fwViewerChangePath(TObject*) {
  // An empty path settles it at once. Otherwise the selected node's item list is put to the shell,
  // and without a selected node the viewer's path alone decides.
  bool hasPath = !fwViewer->Path().empty();
  if (hasPath) {
    if (TKytTreeNode* node = fwViewer->FolderTree()->GetSelected()) {
      std::vector<WCHAR> path(kPathUnits, u'\0');
      hasPath = SHGetPathFromIDListEx(static_cast<LPCITEMIDLIST>(node->Data()), path.data(),
                                      kPathUnits, 0) &&
                path[0] != u'\0';
    }
  }
  btnOk->SetEnabled(hasPath);
  // Called after OK is updated, so the chooser's handler finds the button in its new state.
  if (FOnFolderSelect) FOnFolderSelect(this);
}

// Tests only for an empty path; the file-system test lives in the button's enabled state, which
// KeyRule checks before it calls this.
void TUKytSelectDirectory::btnOkClick(TObject*) {
  if (!fwViewer->Path().empty()) SetModalResult(mrOk);
}

void TUKytSelectDirectory::btnCancelClick(TObject*) { SetModalResult(mrCancel); }

// Makes the first free "New Folder", "New Folder1" ... in the shown folder and starts its
// renaming. A folder that cannot be made (read-only, gone) leaves everything as it was.
void TUKytSelectDirectory::BtnNewFolderClick(TObject*) {
  TKytTreeView* tree = fwViewer->FolderTree();
  // No folder is made while the tree's first node, its root, is selected.
  if (tree->GetSelected() == tree->Items()->GetFirstNode()) return;
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf()))) {
    MessageBoxW(Handle(), u"Can not access desktop folder.", u"Error", MB_OK);
    return;
  }
  String path;
  if (CreateNewFolder(FileViewerPolicy, fwViewer->Path(), u"New Folder", path) != 0) return;
  const String name = ExtractFileName(path);
  // The desktop folder parses the full path into an absolute item list, which this method must
  // free. If parsing fails, the folder stays on the disk but gets no node and no rename.
  LPITEMIDLIST list = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr,
                                       reinterpret_cast<PIDLIST_RELATIVE*>(&list), nullptr)))
    return;
  ShowNewFolder(desktop.Get(), list, name);
  TKytFileViewer::DisposePIDL(list);
  if (TKytTreeNode* selected = tree->GetSelected()) selected->EditText();
}

// Adds the node by hand when the parent's children are already in the tree or it has none. A
// parent that is marked as having children but holds no nodes yet is expanded instead, and the new
// folder is looked up among the nodes this brings.
void TUKytSelectDirectory::ShowNewFolder(IShellFolder* Desktop, LPCITEMIDLIST Folder,
                                         const String& Name) {
  TKytTreeView* tree = fwViewer->FolderTree();
  TKytTreeNode* node = tree->GetSelected();
  if (!node) return;
  // Gives a node its normal and selected icons, and an expand mark only if the folder has
  // subfolders.
  auto dress = [&](TKytTreeNode* child) {
    child->SetImageIndex(GetShellIconIndex(Folder, false, false));
    child->SetSelectedIndex(GetShellIconIndex(Folder, false, true));
    child->SetChildren(ShellItemHasSubfolders(Desktop, Folder));
  };
  if (node->GetCount() > 0 || !node->HasChildren()) {
    tree->Items()->BeginUpdate();
    // The node gets its own copy of the item list, because the caller frees the original on
    // return.
    TKytTreeNode* child = tree->Items()->AddChildObject(node, Name, CopyItemIDList(Folder));
    dress(child);
    // The sort type is switched without sorting, so that only this parent's level is sorted, and
    // then switched back to none.
    tree->SetSortTypeWithoutSort(sData);
    tree->SortOneLevel(node);
    tree->SetSortTypeWithoutSort(sNone);
    tree->Items()->EndUpdate();
    tree->ScrollTo(child);
    tree->SetSelected(child);
    tree->SetFocusedItem(child);
    return;
  }
  if (node->Expanded()) return;
  node->Expand(false);
  tree->Items()->BeginUpdate();
  // Matches by displayed text and stops at the first hit; without a match the nodes stay as the
  // expansion left them.
  for (TKytTreeNode* child = node->getFirstChild(); child; child = node->GetNextChild(child)) {
    if (child->Text() != Name) continue;
    dress(child);
    tree->SetFocusedItem(child);
    break;
  }
  tree->Items()->EndUpdate();
}
