// The explorer's handlers of its tree, list and combo box, and its file commands, each reported
// to the host through its events.

#include "kyt-media/Zorbfileexplorer.h"

#include "kyt-media/ShellItemIds.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Processes.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinStrings.h"

namespace {

// The dot stays part of the result, so "Backup.ZIP" gives ".zip"; a comparison has to spell the
// extension with its dot and in lower case.
String LowerExtension(const String& name) {
  String extension = ExtractFileExt(name);
  for (char16_t& unit : extension) unit = ToLowerCase(unit);
  return extension;
}

}  // namespace

// Installs the closures that join the core, the commands, the navigator and the two controls to
// this object. Each host event is tested when it fires, not here, so a host may set or clear its
// handlers after wiring. The closures that hold this hold it as a plain pointer, so they must not
// fire once the explorer is gone.
void TZorbFileExplorer::Wire() {
  FCore.OnAddition = [this](const String& Name, bool& Allow) {
    if (OnAddition) OnAddition(this, Name, Allow);
  };
  FCore.OnCheckItem = [this](int Row, bool& Process) {
    if (OnCheckItem) OnCheckItem(this, FListView->Items()->GetItem(Row), Process);
  };
  // A row the core selects takes the same path as one the user selects, so the name fields, the
  // selected lists and OnItemSelect follow in both cases.
  FCore.OnRowSelected = [this](int Row) {
    ListViewSelectItem(FListView->Items()->GetItem(Row), true);
  };
  FCommands.Refresh = [this] { Refresh(); };
  FCommands.SetPath = [this](const String& Value) { SetPath(Value); };
  // Turns a row number into its list item. A row outside the list, such as -1, gives null, so host
  // handlers of renaming and creation must expect a null item.
  const auto item = [this](int Row) {
    return Row >= 0 && Row < FListView->Items()->Count() ? FListView->Items()->GetItem(Row)
                                                         : nullptr;
  };
  // The helper is captured by value because it is a local that ends with Wire, while this closure
  // stays on.
  FCommands.OnRenameBefore = [this, item](TShellTreeAdapter::Node Node, int Row,
                                          const String& OldName, bool& Allow, bool& Process) {
    if (OnRenameBefore) OnRenameBefore(this, KytNode(Node), item(Row), OldName, Allow, Process);
  };
  FCommands.OnRename = [this, item](DWORD Error, TShellTreeAdapter::Node Node, int Row,
                                    String& OldName) {
    if (OnRename) OnRename(this, Error, KytNode(Node), item(Row), OldName);
  };
  FCommands.OnCreateBefore = [this](TShellTreeAdapter::Node ActiveNode, bool& Process) {
    if (OnCreateBefore) OnCreateBefore(this, KytNode(ActiveNode), Process);
  };
  FCommands.OnCreate = [this, item](DWORD Error, const String& Path, TShellTreeAdapter::Node Node,
                                    int Row) {
    if (OnCreate) OnCreate(this, Error, Path, KytNode(Node), item(Row));
  };
  FNavigator.OnChangePath = [this] {
    if (OnChangePath) OnChangePath(this);
  };
  FNavigator.OnComboChanged = [this] { UpdateComboBoxData(); };
  // A folder that cannot be listed leaves an empty list; no folder is watched then.
  FNavigator.OnListingFailed = [](TShellTreeAdapter::Node) {};
  FNavigator.OnNodeExpanding = [this](TShellTreeAdapter::Node Node, bool& Allow, bool& Process) {
    if (OnNodeExpanding) OnNodeExpanding(this, KytNode(Node), Allow, Process);
  };
  FNavigator.OnNodeCollapsing = [this](TShellTreeAdapter::Node Node, bool& Allow, bool& Process) {
    if (OnNodeCollapsing) OnNodeCollapsing(this, KytNode(Node), Allow, Process);
  };
  FNavigator.OnNodeSelect = [this](TShellTreeAdapter::Node Node, bool Selected, bool& Process) {
    if (OnNodeSelect) OnNodeSelect(this, KytNode(Node), Selected, Process);
  };
  FNavigator.OnNodeDeletion = [this](TShellTreeAdapter::Node Node, bool& Process) {
    if (OnNodeDeletion) OnNodeDeletion(this, KytNode(Node), Process);
  };

  FTreeView->OnExpanding = [this](TObject*, TKytTreeNode* Node, bool& Allow) {
    FNavigator.NodeExpanding(Node, Allow);
  };
  FTreeView->OnCollapsing = [this](TObject*, TKytTreeNode* Node, bool& Allow) {
    Allow = FNavigator.NodeCollapsing(Node);
  };
  FTreeView->OnSelectItem = [this](TObject*, TKytTreeNode* Node, bool Selected) {
    TreeNodeSelect(Node, Selected);
  };
  FTreeView->OnCompare = [this](TObject*, TKytTreeNode* A, TKytTreeNode* B, int, int& Compare) {
    // The tree puts A after B when the result is negative.
    Compare = FNavigator.CompareNodes(B, A);
  };
  FTreeView->OnEditEnd = [this](TObject*, TKytTreeNode* Node, String& S) {
    FNavigator.NodeEditEnd(Node, S);
  };
  FTreeView->OnDeletion = [this](TObject*, TKytTreeNode* Node) { TreeNodeDeletion(Node); };
  FTreeView->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    TreeViewKeyDown(Key, Shift);
  };
  FTreeView->OnShortCut = [this](TObject*, TWMKey& Key) { ControlsShortCut(FTreeView, Key); };
  // Clicks in the tree name the tree as their sender, whereas those in the list name the explorer.
  FTreeView->OnClick = [this](TObject*) {
    bool process = true;  // forwarded only
    if (OnTreeViewClick) OnTreeViewClick(FTreeView, process);
  };
  FTreeView->OnDblClick = [this](TObject*) {
    bool process = true;
    if (OnTreeViewDblClick) OnTreeViewDblClick(FTreeView, process);
  };
  FTreeView->OnContextPopup = [this](TObject*, TPoint MousePos, bool& Handled) {
    ContextPopup(FTreeView, MousePos, Handled);
  };
  FListView->OnClick = [this](TObject*) {
    bool process = true;
    if (OnListViewClick) OnListViewClick(this, process);
  };
  FListView->OnDblClick = [this](TObject*) { ListViewDblClick(); };
  FListView->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    ListViewKeyDown(Key, Shift);
  };
  FListView->OnShortCut = [this](TObject*, TWMKey& Key) { ControlsShortCut(FListView, Key); };
  FListView->OnEditEnd = [this](TObject*, TKytListItem* Item, String&) {
    if (Item == nullptr) return;
    // Row and caption are read out before the command runs, since Item may no longer exist once
    // the rows have been made anew.
    const int row = Item->GetIndex();
    String text = Item->Caption();
    FCommands.ListViewEndEdit(row, text);
    // A listing on the way makes the rows anew: the row is looked up again.
    if (row >= 0 && row < FListView->Items()->Count())
      FListView->Items()->GetItem(row)->SetCaption(text);
  };
  FListView->OnCustomDrawItem = [this](TObject*, long Index, TRect& Rect, TCanvas* Canvas,
                                       bool& DefaultDraw) {
    ListViewCustomDrawItem(Index, Rect, Canvas, DefaultDraw);
  };
  FListView->OnCustomDrawSubItem = [](TObject*, long, long, TRect&, TCanvas* Canvas, bool&) {
    // Sub-items never take the row's attribute colours.
    Canvas->Font()->SetColor(static_cast<TColor>(GetSysColor(COLOR_WINDOWTEXT)));
  };
  FListView->OnSelectItem = [this](TObject*, TKytListItem* Item, bool Selected) {
    ListViewSelectItem(Item, Selected);
  };
  FListView->OnContextPopup = [this](TObject*, TPoint MousePos, bool& Handled) {
    ContextPopup(FListView, MousePos, Handled);
  };
}

// --- The tree -----------------------------------------------------------------------------------

bool TZorbFileExplorer::AtDesktop() const {
  // The null test matters while nothing is selected and there is no desktop node yet: two null
  // pointers would otherwise count as a match.
  TShellTreeAdapter::Node selected = FTreeAdapter.Selected();
  return selected != nullptr && selected == FNavigator.DesktopNode();
}

TKytTreeNode* TZorbFileExplorer::GetDesktopNode() const {
  return KytNode(FNavigator.DesktopNode());
}

TKytTreeNode* TZorbFileExplorer::RootNodeOf(TKytTreeNode* Node) const {
  return KytNode(FNavigator.RootNodeOf(Node));
}

// Moves the explorer to another node and, in the small icon view, restarts the thumbnails around
// the move. Queued work refers to rows by index, so the queue and the image list are emptied
// before the navigator can list another folder; the new rows are queued afterwards and the work
// resumes last.
void TZorbFileExplorer::TreeNodeSelect(TKytTreeNode* Node, bool Selected) {
  if (Node == nullptr) return;
  const bool thumbnails = FListView->ViewStyle() == vsSmallIcon;
  if (Selected && thumbnails) {
    Thumbnails.Call(Thumbnails.StopAndClear);
    FThumbImages->Clear();
  }
  FNavigator.NodeSelected(Node, Selected);
  if (Selected && thumbnails) {
    // The count is read only now, after the navigator has handled the selection. Rows are pushed
    // from the last to the first: three rows go in as 2, 1, 0.
    for (int i = FCore.Count(); i-- > 0;) {
      if (Thumbnails.PushAll) Thumbnails.PushAll(i);
    }
    Thumbnails.Call(Thumbnails.Resume);
  }
}

// Drops what refers to a node that is about to vanish. FSelectionNode is cleared first, because
// ListViewSelectItem would otherwise hand a dead node to the host. The node's data pointer is
// reset last, as the disposal still reads it, and it is reset whether or not the list was freed
// here.
void TZorbFileExplorer::TreeNodeDeletion(TKytTreeNode* Node) {
  if (Node == FSelectionNode) FSelectionNode = nullptr;
  const bool frees = FNavigator.NodeDeleted(Node);
  FTreeAdapter.Forget(Node);
  // A host that took the deletion over keeps the node's list.
  if (frees) DisposePIDL(static_cast<LPITEMIDLIST>(Node->Data()));
  Node->SetData(nullptr);
}

// Offers a key to the host before the explorer acts on it. Without a handler the answer stays
// true. Key is passed by reference, so a handler may also replace it, and the callers then act on
// the replaced key.
bool TZorbFileExplorer::KeyProcess(TObject* Control, WORD& Key, TShiftState Shift) {
  bool process = true;
  if (OnKeyDown) OnKeyDown(this, Control, Key, Shift, process);
  return process;
}

void TZorbFileExplorer::TreeViewKeyDown(WORD& Key, TShiftState Shift) {
  if (!KeyProcess(FTreeView, Key, Shift)) return;
  if (Key == VK_TAB) {
    // Focus goes to the list, or to the combo box when the list is hidden; with neither visible
    // TakeFocus receives null.
    TakeFocus(FListView->Visible() ? static_cast<TWinControl*>(FListView)
              : FComboBox && FComboBox->Visible() ? static_cast<TWinControl*>(FComboBox)
                                                  : nullptr);
  } else if (Key == VK_DELETE) {
    DeleteTreeItem();
  }
}

void TZorbFileExplorer::ControlsShortCut(TObject* Control, TWMKey& Key) {
  if (OnShortCut) OnShortCut(this, Control, Key);
}

// --- Navigation ---------------------------------------------------------------------------------

void TZorbFileExplorer::SetPath(const String& Value) {
  // Navigation needs the root node. Until that exists, and at design time, the path is merely kept
  // in the commands' Path.
  if (!FRootMade || (ComponentState() & csDesigning)) {
    FCommands.Path = Value;
    return;
  }
  FNavigator.SetPath(Value);
}

// File and directory names share one routine and differ in the field that keeps the name and in
// the scroll flag handed to the navigator.
void TZorbFileExplorer::SetFileName(const String& Value) { SelectByName(Value, FFileName, true); }

void TZorbFileExplorer::SetDirectoryName(const String& Value) {
  SelectByName(Value, FDirectoryName, false);
}

// Before the root exists the name is kept for root setup; empty clears the list's selection.
void TZorbFileExplorer::SelectByName(const String& Value, String& Stored, bool Scroll) {
  // Once the root exists, a non-empty name goes to the navigator and Stored is left alone here;
  // ListViewSelectItem fills the fields from the rows really selected.
  if (!FRootMade || Value.empty()) {
    // Clearing comes before storing, so that a selection event raised on the way cannot leave an
    // older name in the field.
    if (Value.empty() && FRootMade) FListAdapter.ClearSelection();
    Stored = Value;
    return;
  }
  FNavigator.SelectFile(Value, Scroll);
}

void TZorbFileExplorer::Refresh() {
  if (FRootMade) FNavigator.Refresh();
}

void TZorbFileExplorer::SetTreePath(LPCITEMIDLIST Pidl) { FNavigator.SetTreePath(Pidl); }

bool TZorbFileExplorer::SetListPath(LPCITEMIDLIST Pidl) { return FNavigator.SetListPath(Pidl); }

void TZorbFileExplorer::LevelUp() {
  // Holds back the list's repainting while its rows are replaced; each BeginUpdate needs its
  // EndUpdate or the list stays frozen.
  FListView->Items()->BeginUpdate();
  FNavigator.LevelUp();
  FListView->Items()->EndUpdate();
}

// --- The list -----------------------------------------------------------------------------------

void TZorbFileExplorer::ListViewData(TKytListItem* Item, int Index) {
  // The host is asked first and may fill the item itself by clearing process. The bounds test
  // follows that call, so the host also hears of an index the core has no row for.
  bool process = true;
  if (OnItemData) OnItemData(this, Item, Index, process);
  if (!process || Item == nullptr || Index < 0 || Index >= FCore.Count()) return;
  const TViewStyle view = FListView->ViewStyle();
  // The flag is true for the two icon views. The record is fetched after this check, and its icon
  // and texts are read only then.
  FCore.CheckShellItems(Index, view == vsIcon || view == vsSmallIcon);
  PShellItemExp record = FCore.GetShellItem(Index);
  const bool folder = ShellItemIsFolder(FCore.CurrentFolder(), record->RelativePidl);
  // A file shows the name its path ends with.
  const String caption =
      folder ? record->DisplayName
             : ExtractFileName(GetShellDisplayName(FCore.DesktopFolder(), record->FullPidl, true,
                                                   SHGDN_NORMAL));
  Item->SetCaption(caption);
  Item->SetImageIndex(record->IconIndex);
  if (view == vsReport) {
    // A ".zip" the shell takes for a folder still shows its size.
    const bool sized = !folder || LowerExtension(caption) == u".zip";
    // A folder adds an empty text instead of nothing, because the sub-items are placed by order:
    // without it the type would land in the size column and the later ones would shift too.
    Item->SubItems()->Add(sized ? ExplorerSizeText(record->SizeKB) : String());
    Item->SubItems()->Add(record->TypeName);
    Item->SubItems()->Add(record->ModifiedText);
    Item->SubItems()->Add(AttributeLetters(record->Attributes));
  }
  if (view == vsSmallIcon && Thumbnails.PushVisible) Thumbnails.PushVisible(Index);
}

void TZorbFileExplorer::SetListCustomDrawItem(
    std::function<void(TObject*, long, TRect&, TCanvas*, bool&, bool&)> Handler) {
  // Without a top panel the handler is just kept here, and the list's drawing mode is not touched.
  FOnListCustomDrawItem = std::move(Handler);
  // Never switched back: the list keeps drawing through the handlers.
  if (FTopPanel && FOnListCustomDrawItem) FListView->SetOwnerDraw(true);
}

void TZorbFileExplorer::ListViewCustomDrawItem(long Index, TRect& Rect, TCanvas* Canvas,
                                               bool& DefaultDraw) {
  // The host draws first and may change DefaultDraw. If it leaves process true, the font for the
  // row's attributes is applied afterwards and so replaces font settings the two have in common.
  bool process = true;
  if (FOnListCustomDrawItem)
    FOnListCustomDrawItem(FListView, Index, Rect, Canvas, DefaultDraw, process);
  if (!process || Index < 0 || Index >= FCore.Count()) return;
  ApplyAttributeFont(Canvas, FCore.GetShellItem(static_cast<int>(Index))->Attributes);
}

// Rebuilds the selected names from scratch at each selection change and reports to the host in two
// steps. The first call has no record and lets the host stop the rest through process; the second
// comes with the record, when the name lists are already filled. A host that clears process in the
// first call gets empty lists and no second call.
void TZorbFileExplorer::ListViewSelectItem(TKytListItem* Item, bool Selected) {
  FSelectedFiles->Clear();
  FSelectedDirectories->Clear();
  FFileName.clear();
  FDirectoryName.clear();
  TKytTreeNode* selected = KytNode(FTreeAdapter.Selected());
  // A deselection may arrive when the tree has already moved on, so it is reported with the node
  // remembered from the last selection, not with the current one.
  TKytTreeNode* active = Selected ? selected : FSelectionNode;
  bool process = true;
  if (OnItemSelect) OnItemSelect(this, Item, nullptr, Selected, active, process);
  // A deselection with no remembered node ends after the first report.
  if (process && (Selected || FSelectionNode)) {
    std::vector<String> files, folders;
    FCommands.FillFileList(files, folders);
    for (const String& file : files) FSelectedFiles->Add(file);
    for (const String& folder : folders) FSelectedDirectories->Add(folder);
    // With several rows selected, the single-name fields take the first file and the first folder.
    if (!files.empty()) FFileName = files.front();
    if (!folders.empty()) FDirectoryName = folders.front();
    const int row = Item ? Item->GetIndex() : -1;
    // The host can tell the second report by process being false; its answer is not read.
    process = false;
    if (OnItemSelect)
      OnItemSelect(this, Item, row >= 0 && row < FCore.Count() ? FCore.GetShellItem(row) : nullptr,
                   Selected, active, process);
  }
  // Only a selection updates the remembered node; TreeNodeDeletion clears it when that node goes
  // away.
  if (Selected) FSelectionNode = selected;
}

void TZorbFileExplorer::ListViewKeyDown(WORD& Key, TShiftState Shift) {
  if (!KeyProcess(FListView, Key, Shift)) return;
  switch (Key) {
    case VK_BACK:
      LevelUp();
      break;
    // Tab goes round from list to combo box, from combo box to tree and from tree to list, passing
    // over hidden controls.
    case VK_TAB:
      if (FComboBox && FComboBox->Visible())
        TakeFocus(FComboBox);
      else if (FTreePanel && FTreePanel->Visible() && FTreeView->Visible())
        TakeFocus(FTreeView);
      break;
    // Enter acts as a double click on the selected row, including the host's OnListViewDblClick.
    case VK_RETURN:
      ListViewDblClick();
      break;
    case VK_DELETE:
      DeleteListItem();
      break;
    default:
      break;
  }
}

// Works on the selected row rather than on a mouse position, which is why the Enter key can use it
// too. The host may stop it through process.
void TZorbFileExplorer::ListViewDblClick() {
  TKytListItem* item = FListView->GetSelected();
  const int row = item ? item->GetIndex() : -1;
  if (row < 0 || row >= FCore.Count()) return;
  bool process = true;
  if (OnListViewDblClick) OnListViewDblClick(this, process);
  if (!process) return;
  PShellItemExp record = FCore.GetShellItem(row);
  if (AtDesktop()) {
    // Below the desktop a row's relative list is also its absolute one.
    SetTreePath(record->RelativePidl);
    return;
  }
  if (ShellItemIsFolder(FCore.CurrentFolder(), record->RelativePidl)) {
    // The row's own list is relative to the folder shown, so the two are joined into an absolute
    // one: the folder C:\Data and the row Docs give C:\Data\Docs. The joined list belongs to this
    // method and is freed once SetTreePath returns.
    LPITEMIDLIST joined = ConcatPidls(FCore.ListFolder, record->RelativePidl);
    SetTreePath(joined);
    ::DisposePIDL(joined);
    return;
  }
  // This switch governs files alone; folders have been entered above whatever its value.
  if (!FOpenFiles) return;
  const String path =
      GetShellDisplayName(FCore.DesktopFolder(), record->FullPidl, true, SHGDN_NORMAL);
  // The path is one argument of the opener, never a command line.
  if (reinterpret_cast<UINT_PTR>(ShellExecuteW(Handle(), u"open", path.c_str(), nullptr, nullptr,
                                               SW_RESTORE)) == SE_ERR_NOASSOC) {
    // No program is registered for this kind of file, so the shell's dialog for choosing one is
    // started instead.
    const String parameters = u"shell32.dll,OpenAs_RunDLL " + path;
    ShellExecuteW(Handle(), u"open", u"rundll32.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
  }
}

// Shows the shell's menu for a row of the list. The system context style must be on, and the host
// is asked before anything is shown and may take over through process.
void TZorbFileExplorer::ContextPopup(TObject* Control, TPoint MousePos, bool& Handled) {
  if (!FViewStyle.Contains(fesShowSystemContext)) return;
  bool process = true;
  if (OnContextPopup) OnContextPopup(this, Control, MousePos, Handled, process);
  if (!process) return;
  if (Control == FTreeView) {
    Handled = true;  // the tree shows no menu
    return;
  }
  // Handled stays as it was here, so a popup menu assigned to the list can still open in the usual
  // VCL way.
  if (AtDesktop() || FListPopupMenu || FTreeAdapter.Selected() == nullptr) return;
  int row = -1;
  // The VCL passes (-1, -1) when the menu is opened from the keyboard; the selected row then takes
  // the place of the row under the mouse.
  if (MousePos.X >= 0 && MousePos.Y >= 0) {
    row = FListView->GetItemIndexAt(MousePos.X, MousePos.Y);
  } else if (TKytListItem* selected = FListView->GetSelected()) {
    row = selected->GetIndex();  // the menu key
  }
  // The relative list stays null when no row was hit, for instance on a click in the empty part of
  // the list.
  LPCITEMIDLIST relative =
      row >= 0 && row < FCore.Count() ? FCore.GetShellItem(row)->RelativePidl : nullptr;
  if (ShowShellContextMenu(FListView, Handle(), DesktopFolder(), CurrentFolder(), relative,
                           FCore.ListFolder, MousePos))
    Handled = true;
}

// --- File commands ------------------------------------------------------------------------------

void TZorbFileExplorer::WireDeletion() {
  // Read-only and the host's handlers are read whenever a deletion runs.
  FCommands.ReadOnly = FViewStyle.Contains(fesReadOnly);
  // Both are emptied first, so a handler the host has removed since the last deletion is not
  // called again. They stay empty without a host handler, and the closures can therefore call the
  // host's events without a test of their own.
  FCommands.OnDeletion = nullptr;
  FCommands.OnMultiDelete = nullptr;
  if (OnDeletion) {
    FCommands.OnDeletion = [this](const String& Name, bool& Allow) {
      OnDeletion(this, Name, Allow);
    };
  }
  if (OnMultiDelete) {
    FCommands.OnMultiDelete = [this](bool& Process) { OnMultiDelete(this, Process); };
  }
}

void TZorbFileExplorer::NewFolder(const String& Name) { FCommands.NewFolder(Name); }

void TZorbFileExplorer::DeleteSelected() {
  // Focus decides what is deleted; when neither the list nor the tree has it, nothing happens.
  if (FListView->Focused())
    DeleteListItem();
  else if (FTreeView->Focused())
    DeleteTreeItem();
}

void TZorbFileExplorer::DeleteListItem() {
  // Wiring has to come before the command, which would otherwise run with the read-only state and
  // handlers of an earlier deletion.
  WireDeletion();
  FCommands.DeleteListItem();
}

void TZorbFileExplorer::DeleteTreeItem() {
  WireDeletion();
  FCommands.DeleteTreeItem();
}

// --- The places combo box -----------------------------------------------------------------------

void TZorbFileExplorer::UpdateComboBoxData() {
  // Fills the combo box in the order of the navigator's ComboEntries. Item i must stay entry i,
  // because drawing and clicking look the entry up by the item's index.
  if (FComboBox == nullptr) return;
  TStrings* items = FComboBox->GetItems();
  items->BeginUpdate();
  FComboBox->SetItemIndex(-1);
  items->Clear();
  for (const auto& entry : FNavigator.ComboEntries)
    items->AddObject(entry.Text, KytNode(entry.TreeNode));
  // The index refers to the new entries, so it can be set only after they have been added.
  FComboBox->SetItemIndex(FNavigator.ComboIndex);
  items->EndUpdate();
}

void TZorbFileExplorer::ComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect,
                                         bool Selected) {
  // A host handler replaces the whole drawing; unlike the list's handler it has no process flag to
  // ask for the rest.
  if (OnComboBoxCustomDrawItem) {
    OnComboBoxCustomDrawItem(Canvas, Index, Rect, Selected);
    return;
  }
  if (Index < 0 || Index >= static_cast<int>(FNavigator.ComboEntries.size())) return;
  TKytTreeNode* node = KytNode(FNavigator.ComboEntries[static_cast<std::size_t>(Index)].TreeNode);
  const String text = node->Text();
  const int textHeight = Canvas->TextHeight(text);
  // Centres the text: an item height of 20 and a text height of 14 leave 3 pixels above it.
  const int v = (FComboBox->ItemHeight() - textHeight) / 2;
  // The closed face shows no indent; the dropped-down list half an icon a level.
  const int indent =
      FComboBox->FaceDrawingMark() == 0 ? 1 : 1 + node->GetLevel() * (FSmallImages->Width() / 2);
  // The background is filled first, since the text and the transparent icon are drawn over it.
  Canvas->FillRect(Rect);
  // With icons 16 wide, a node at level 2 in the dropped-down list has an indent of 1 + 2 * 8 =
  // 17, so its icon starts at 17 and its text at 17 + 16 + 3 = 36 from the left edge.
  const int left = Rect.Left + indent + FSmallImages->Width() + 3;
  const int top = Rect.Top + v;
  Canvas->TextRect(TRect(left, top, Rect.Right - 3, top + textHeight), left, top, text);
  FSmallImages->Draw(Canvas, Rect.Left + indent,
                     Rect.Top + (Rect.Height() - FSmallImages->Height()) / 2,
                     node->GetImageIndex(), dsTransparent, itImage, true);
}

void TZorbFileExplorer::ComboBoxClick() {
  // The box has index -1 while nothing is chosen, which the test below turns away.
  const int index = FComboBox->ItemIndex();
  if (index < 0 || index >= static_cast<int>(FNavigator.ComboEntries.size())) return;
  // Selecting the tree node is all that is needed to navigate: the tree's selection event leads on
  // to TreeNodeSelect.
  FTreeAdapter.Select(FNavigator.ComboEntries[static_cast<std::size_t>(index)].TreeNode);
  // The selection is read back instead of reusing the entry, as the entries may have been rebuilt
  // during the call above.
  if (FTreeAdapter.Selected()) FTreeAdapter.MakeVisible(FTreeAdapter.Selected());
}

void TZorbFileExplorer::ComboBoxKeyDown(WORD& Key, TShiftState Shift) {
  // KeyProcess stands first in the condition so that the host hears of every key, not just of Tab.
  if (!KeyProcess(FComboBox, Key, Shift) || Key != VK_TAB) return;
  if (FTreePanel->Visible() && FTreeView->Visible())
    TakeFocus(FTreeView);
  else if (FListView->Visible())
    TakeFocus(FListView);
}
