/*
 * Joins a folder tree, a file list, a combo box and a row of ten buttons into one explorer
 * control, and leaves the shell work to the core, commands, navigator and watchers. The two views
 * exist from the constructor on, while the panels, combo box and buttons are made in the first
 * CreateWnd. Until then setters mostly just store their value, which the creation methods read;
 * afterwards they also pass it to the parts. A null FTopPanel marks the time before creation.
 * Changes of style run through UpdateViewStyle, and the destructor stops the threads before it
 * takes apart what they use.
 */
#include "kyt-media/Zorbfileexplorer.h"

#include <algorithm>

#include "platform/shell/SystemImageLists.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// Null is accepted because colours can be set before the buttons are made. The pressed state
// shares its border colour with the active state.
void ApplyButtonColors3D(TKytButton* button, const TBrowserColors& colors) {
  if (button == nullptr) return;
  button->SetFaceColor(colors.Face);
  button->SetBorderColor(colors.Border);
  button->SetActiveBorderColor(colors.BorderAct);
  button->SetActiveFaceColor(colors.FaceAct);
  button->SetDownFaceColor(colors.FaceDown);
  button->SetDownBorderColor(colors.BorderAct);
  button->SetEndDownFaceColor(colors.FaceDownEnd);
  button->SetEndFaceColor(colors.FaceEnd);
  button->SetEndActiveFaceColor(colors.FaceActEnd);
}

}  // namespace

// Counts by walking the siblings, so each call costs time in proportion to the number of top level
// nodes.
int TExplorerTreeAdapter::TopLevelCount() const {
  int count = 0;
  for (TKytTreeNode* node = FTree->Items()->GetFirstNode(); node; node = node->getNextSibling())
    ++count;
  return count;
}

// Walks from the first node each time. An index at or past the count gives null, and a negative
// one gives the first node.
TShellTreeAdapter::Node TExplorerTreeAdapter::TopLevel(int Index) const {
  TKytTreeNode* node = FTree->Items()->GetFirstNode();
  for (; node && Index > 0; --Index) node = node->getNextSibling();
  return node;
}

// The views are made here, not with the window, so setters may use FListView and FTreeView without
// a test. Views and image lists are owned by this component, while the two string lists have no
// owner and are deleted in the destructor.
TZorbFileExplorer::TZorbFileExplorer(TComponent* AOwner)
    : TWinControl(AOwner),
      FListView(new TKytListView(this)),
      FTreeView(new TKytTreeView(this)),
      FSmallImages(new TImageList(this)),
      FLargeImages(new TImageList(this)),
      FSelectedFiles(new TStringList),
      FSelectedDirectories(new TStringList),
      FListAdapter(FListView),
      FTreeAdapter(FTreeView),
      FCore(ExplorerPolicy, FListAdapter),
      FCommands(ExplorerPolicy, FCore, FListAdapter, FTreeAdapter),
      FNavigator(ExplorerPolicy, FCore, FListAdapter, FTreeAdapter, FCommands),
      FWatchers(this, FCore, FNavigator, FTreeAdapter, FCommands) {
  SetBounds(Left(), Top(), 200, 150);
  SetTabStop(true);
  SetParentColor(true);
  FViewStyle << fesTreeVisible << fesListVisible << fesComboVisible << fesBtnsVisible
             << fesShowRemovable << fesShowFloppy << fesShowCD << fesShowRAM
             << fesAllowMultiSelect << fesViewStylePopup;
  FThumbStyle << tsThumbVisible << tsThumbImage << tsThumbVideo;
  // The system lists are shared, never freed with these.
  FSmallImages->SetShareImages(true);
  FLargeImages->SetShareImages(true);
  // Windows broadcasts WM_DEVICECHANGE to top level windows, so a child control has to learn of it
  // through its owner. The hook ends in the same handler as the control's own message.
  FOwnerHook.Install(AOwner, [this](TMessage& Message) { WMDeviceChange(Message); });
  // Asked for at the time of use, because the handle does not exist yet and may change when the
  // window is made again.
  FWatchers.Window = [this] { return Handle(); };
  FWatchers.ListEditing = [this] { return FListView->IsEditing(); };
  // Paired with AfterRelist around a new listing. The flag tells whether thumbnails are on show,
  // as vsSmallIcon is the style this control uses for them.
  FWatchers.BeforeRelist = [this] {
    Thumbnails.HoldForReload(FListView->ViewStyle() == vsSmallIcon);
  };
  FWatchers.AfterRelist = [this] { Thumbnails.EndReload(); };
  FWatchers.RestoresTreeSelection = true;
  Wire();
}

TZorbFileExplorer::~TZorbFileExplorer() {
  // The threads go first: the watchers report to the window, the thumbnail thread reads the
  // records and hands pictures to the list.
  FWatchers.StopAll();
  FThumbThread.reset();
  FOwnerHook.Remove();
  // The host hears nothing of the teardown; the nodes' lists go while the handler that frees
  // them can still run.
  FNavigator.OnNodeDeletion = nullptr;
  // The navigator and tree callbacks are cut before the tree is cleared, since removing nodes may
  // change the selection. The tree's OnDeletion stays until the nodes are gone.
  FNavigator.OnNodeSelect = nullptr;
  FTreeView->OnSelectItem = nullptr;
  FTreeView->Items()->Clear();
  FTreeView->OnDeletion = nullptr;
  // The rows of the list get their contents through this handler, so it is detached and the count
  // set to 0 before the core's records are cleared.
  FListView->SetOnOwnerData(nullptr);
  FListView->OnSelectItem = nullptr;
  FListView->Items()->SetCount(0);
  FCore.ClearIDList();
  delete FSelectedFiles;
  delete FSelectedDirectories;
}

void TZorbFileExplorer::TakeFocus(TWinControl* Control) {
  // A control that cannot take the focus is passed over.
  try {
    // Null is a valid argument: ApplyViewStyle passes it when neither the list nor the combo box
    // is visible.
    if (Control && Control->CanFocus()) Control->SetFocus();
  } catch (...) {
  }
}

// --- Window creation ----------------------------------------------------------------------------

void TZorbFileExplorer::CreateChildren() {
  // From here on a set FTopPanel tells the setters that the window's parts are there, so nothing
  // else may assign it earlier.
  FTopPanel = new TPanel(this);
  FTopPanel->SetParent(this);
  FTopPanel->SetCaption(u"");
  FTopPanel->SetBevelInner(bvNone);
  FTopPanel->SetBevelOuter(bvNone);
  FTopPanel->SetAlign(alTop);
  FTopPanel->SetHeight(FRow.PanelHeight);
  FTopPanel->SetParentColor(FPanelParentColor);
  // Giving a VCL control its own colour ends its use of the parent's, so the colour is set only
  // when that is wanted.
  if (!FPanelParentColor) FTopPanel->SetColor(FPanelColor);
  FTopPanel->SetTabStop(false);

  FSidePanel = new TPanel(this);
  FSidePanel->SetParent(this);
  FSidePanel->SetCaption(u"");
  FSidePanel->SetBevelInner(bvNone);
  FSidePanel->SetBevelOuter(bvNone);
  FSidePanel->SetAlign(alRight);
  FSidePanel->SetWidth(FNonClientWidth);
  FSidePanel->SetParentColor(true);
  FSidePanel->SetTabStop(false);

  // The top row comes last because it colours the list, tree and combo box together and sets their
  // tab order, which needs all three.
  CreateTreePart();
  CreateListPart();
  CreateTopRow();
}

void TZorbFileExplorer::CreateTreePart() {
  FTreePanel = new TKytPanel(this);
  FTreePanel->SetParent(this);
  FTreePanel->SetCaption(u"");
  FTreePanel->SetBevelInner(bvNone);
  FTreePanel->SetBevelOuter(bvNone);
  FTreePanel->SetAlign(alLeft);
  FTreePanel->SetWidth(TreeRoomWidth());
  FTreePanel->SetEnabled(FEnabled);
  FTreePanel->SetColor(FColors.Face);
  FTreePanel->SetSkinPostfix(FSkinPostfix);
  FTreePanel->SetSkinContainer(FSkinContainer);

  FTreeCloseButton = new TKytButton(this);
  FTreeCloseButton->SetParent(FTreePanel);
  // Leaves 2 pixels to the right of a button 16 wide. The anchors keep that gap when the splitter
  // changes the panel's width.
  FTreeCloseButton->SetBounds(FTreePanel->Width() - 18, 2, 16, 16);
  FTreeCloseButton->SetAnchors(TAnchors{akTop, akRight});
  FTreeCloseButton->Font()->SetStyle(TFontStyles{fsBold});
  FTreeCloseButton->SetCaption(u"X");
  FTreeCloseButton->SetTabStop(false);
  if (FViewStyle.Contains(fesBtnsFlat)) FTreeCloseButton->SetStyle(sFlatRect);
  FTreeCloseButton->SetGradient(FGradient);
  FTreeCloseButton->SetEnabled(FEnabled);
  FTreeCloseButton->SetSkinPostfix(FSkinPostfix);
  FTreeCloseButton->SetSkinContainer(FSkinContainer);
  FTreeCloseButton->OnClick = [this](TObject*) { BtnTreePanelClick(); };

  // The header strip ends 2 pixels below the button: 2 + 16 + 2 puts the tree at 20.
  // ApplyViewStyle works out the same value when it brings the strip back.
  const int treeTop = FTreeCloseButton->Top() + FTreeCloseButton->Height() + 2;
  FTreeView->SetParent(FTreePanel);
  // The tree fills the panel before its anchors are set, since the anchors keep the margins found
  // at that time.
  FTreeView->SetBounds(0, treeTop, FTreePanel->Width(), FTreePanel->Height() - treeTop);
  FTreeView->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FTreeView->SetShowLines(true);
  FTreeView->SetShowRoot(true);
  // Keeps the current folder marked while the focus is in another part.
  FTreeView->SetHideSelection(false);
  FTreeView->SetRightClickSelect(true);
  FTreeView->SetShowBorder(FShowBorder);
  FTreeView->SetBorderStyle(FBorderStyle);
  FTreeView->SetGradient(FGradient);
  FTreeView->SetEnabled(FEnabled);
  FTreeView->SetImages(FSmallImages);
  FTreeView->SetPopupMenu(FTreePopupMenu);
  FTreeView->SetHotCursor(Cursor());
  FTreeView->SetHotTrack(true);
  // Copied once: a later handler of the host does not reach the tree.
  FTreeView->OnCustomDrawItem = OnTreeCustomDrawItem;
  FTreeView->SetSkinPostfix(FSkinPostfix);
  FTreeView->SetSkinContainer(FSkinContainer);
  FTreeView->SetTabStop(true);

  FTreeLabel = new TLabel(this);
  FTreeLabel->SetParent(FTreePanel);
  FTreeLabel->Font()->SetStyle(TFontStyles{fsBold});
  FTreeLabel->SetCaption(FTreePanelCaption);
  FTreeLabel->SetLeft(2);
  // Centres the label in the strip above the tree: with the tree at 20 and a label 14 high, Top is
  // 3.
  FTreeLabel->SetTop((FTreeView->Top() - FTreeLabel->Height()) / 2);

  FSplitter = new TSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetLeft(200);
  FSplitter->SetWidth(FSplitterWidth);
  FSplitter->SetResizeStyle(rsUpdate);
  FSplitter->SetAlign(alLeft);
  FSplitter->SetAutoSnap(false);
  FSplitter->SetMinSize(75);
}

void TZorbFileExplorer::CreateListPart() {
  FListPanel = new TKytPanel(this);
  FListPanel->SetParent(this);
  FListPanel->SetCaption(u"");
  FListPanel->SetBevelInner(bvNone);
  FListPanel->SetBevelOuter(bvNone);
  FListPanel->SetAlign(alClient);
  FListPanel->SetEnabled(FEnabled);
  FListPanel->SetDragMode(FDragFiles ? dmAutomatic : dmManual);
  FListPanel->SetColor(FColors.Window);
  FListPanel->SetSkinPostfix(FSkinPostfix);
  FListPanel->SetSkinContainer(FSkinContainer);

  // The list is set up within an update that lasts until EndUpdate_NoRefresh, so the single steps
  // need not redraw it.
  FListView->Items()->BeginUpdate();
  FListView->SetParent(FListPanel);
  FListView->SetAlign(alClient);
  FListView->SetHideSelection(false);
  FListView->SetShowBorder(FShowBorder);
  FListView->SetBorderStyle(FBorderStyle);
  FListView->SetGradient(FGradient);
  FListView->SetEnabled(FEnabled);
  // Only a starting style. CreateWnd asks SetListViewStyle for the stored one once the first
  // listing has been made.
  FListView->SetViewStyle(vsList);
  FListView->SetPopupMenu(FListPopupMenu);
  FListView->HotCursor = Cursor();
  FListView->SetHotTrack(true);
  FListView->BlendSelectedIcons = false;
  FListView->SetMultiSelect(FViewStyle.Contains(fesAllowMultiSelect));
  FListView->SetDragMode(FDragFiles ? dmAutomatic : dmManual);
  const std::pair<const char16_t*, int> columns[] = {
      {u"Name", 175}, {u"Size", 50}, {u"Type", 100}, {u"Modified", 75}, {u"Attributes", 75}};
  for (const auto& [caption, columnWidth] : columns) {
    TKytListColumn* column = FListView->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(columnWidth);
  }
  FListView->SetColumnClick(false);
  FListView->SetSmallImages(FSmallImages);
  FListView->SetLargeImages(FLargeImages);
  FThumbImages = new TImageList(this);
  FThumbImages->SetSize(96, 96);
  FListView->SetThumbImages(FThumbImages);
  // The list holds no texts of its own but asks ListViewData for a row when it needs one. The
  // handler is set before owner data is switched on, so no row is asked for without it.
  FListView->SetOnOwnerData(
      [this](TObject*, TKytListItem* Item, int Index) { ListViewData(Item, Index); });
  FListView->SetOwnerData(true);
  FListView->EndUpdate_NoRefresh();
  FListView->SetSkinPostfix(FSkinPostfix);
  FListView->SetSkinContainer(FSkinContainer);
  FListView->SetTabStop(true);
  SetListCustomDrawItem(FOnListCustomDrawItem);
}

void TZorbFileExplorer::CreateTopRow() {
  // The layout is worked out once for the present panel width. After that the anchors alone move
  // and stretch the row.
  const TExplorerRowLayout row = TExplorerRowLayout::Of(FRow, FTopPanel->Width());
  const int side = FRow.ButtonsSize;
  FComboPanel = new TKytPanel(this);
  FComboPanel->SetParent(FTopPanel);
  FComboPanel->SetBounds(row.ComboLeft, row.Top, row.ComboWidth, side);
  FComboPanel->SetAnchors(TAnchors{akLeft, akTop, akRight});
  FComboPanel->SetBevelOuter(bvNone);
  FComboPanel->SetColor(FColors.Face);
  FComboPanel->SetBorderColor(FColors.Border);
  FComboPanel->SetSkinPostfix(FSkinPostfix);
  FComboPanel->SetSkinContainer(FSkinContainer);
  FComboPanel->SetEnabled(FEnabled);

  FComboBox = new TKytComboBox(this);
  FComboBox->SetParent(FComboPanel);
  FComboBox->SetAlign(alClient);
  FComboBox->SetBounds(0, 0, FComboPanel->Width(), FComboPanel->Height());
  FComboBox->SetItemHeight(FComboPanel->Height() - 4);
  FComboBox->SetGradient(FGradient);
  FComboBox->SetDropDownWidth(-1);
  FComboBox->SetStyle(sDrobDownList);
  // The qualified call runs TControl's own version, whatever the combo box class may define under
  // that name.
  FComboBox->TControl::SetCursor(Cursor());
  FComboBox->SetBorderStyle(FBorderStyle);
  FComboBox->SetTabStop(true);
  FComboBox->SetSkinPostfix(FSkinPostfix);
  FComboBox->SetSkinContainer(FSkinContainer);
  FComboBox->OnClick = [this](TObject*) { ComboBoxClick(); };
  FComboBox->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    ComboBoxKeyDown(Key, Shift);
  };
  FComboBox->OnShortCut = [this](TObject*, TWMKey& Key) { ControlsShortCut(FComboBox, Key); };
  FComboBox->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
    ComboBoxDrawItem(Canvas, Index, Rect, Selected);
  };
  FComboBox->SetEnabled(FEnabled);
  ApplyBrowserColors(FColors, FListView, FTreeView, FComboBox);

  const bool flat = FViewStyle.Contains(fesBtnsFlat);
  for (int i = 0; i < 10; ++i) {
    auto* button = new TKytButton(this);
    button->SetParent(FTopPanel);
    // Bit i of each mask belongs to button i, so a checks mask of 0x5 marks buttons 0 and 2. A
    // button with its bit in both masks becomes bsChecks.
    if (FButtonsChecks & (1u << i))
      button->SetBtnStyle(bsChecks);
    else if (FButtonsChecksHotlight & (1u << i))
      button->SetBtnStyle(bsChecksHotlight);
    button->SetDown((FButtonsDown & (1u << i)) != 0);
    button->SetBounds(row.ButtonLefts[i], row.Top, side, side);
    button->SetAnchors(TExplorerRowLayout::RightAnchored(FRow, i) ? TAnchors{akTop, akRight}
                                                                   : TAnchors{akLeft, akTop});
    if (flat) button->SetStyle(sFlatRect);
    button->SetTabStop(false);
    button->SetGradient(FGradient);
    button->SetImageList(FBtnImages);
    button->SetMaskImageList(FBtnMaskImages);
    button->SetImageIndex(i);
    button->TControl::SetCursor(Cursor());
    button->SetSkinContainer(FSkinContainer);
    button->SetSkinPostfix(FSkinPostfix);
    button->SetEnabled(FEnabled);
    // The index is captured by value and the handler looked up at the click, so the host may set
    // or replace OnButtonClick after the window exists.
    button->OnClick = [this, i](TObject*) {
      if (OnButtonClick[static_cast<std::size_t>(i)])
        OnButtonClick[static_cast<std::size_t>(i)](this);
    };
    FButtons[static_cast<std::size_t>(i)] = button;
  }
  FListView->SetTabOrder(0);
  FComboBox->SetTabOrder(1);
  FTreeView->SetTabOrder(2);
}

// Runs again whenever the window is made anew. Children, thumbnail thread and root data belong to
// the first run only, while the drive flags and the view style are applied each time.
void TZorbFileExplorer::CreateWnd() {
  TWinControl::CreateWnd();
  const bool first = FTopPanel == nullptr;
  if (first) CreateChildren();
  // Both are called because each tests fesBtnsFlat itself, so just one of them takes effect.
  SetButtonsColorsFlat();
  SetButtonsColors3D();
  FTopPanel->SetVisible(true);
  FSplitter->SetVisible(true);
  // The drive filters read these copies: later changes of the five bits wait for a new window.
  FNavigator.ShowFlags.Removable = FViewStyle.Contains(fesShowRemovable);
  FNavigator.ShowFlags.Floppy = FViewStyle.Contains(fesShowFloppy);
  FNavigator.ShowFlags.CD = FViewStyle.Contains(fesShowCD);
  FNavigator.ShowFlags.RAM = FViewStyle.Contains(fesShowRAM);
  FNavigator.ShowFlags.Virtual = FViewStyle.Contains(fesShowVirtual);
  FCore.ShowFlags = FNavigator.ShowFlags;
  ApplyViewStyle();
  TakeFocus(FTreeView);
  if (first) {
    // The worker is attached and suspended before InitRootData begins to list. SetListViewStyle
    // below resumes it if thumbnails are to be shown.
    FThumbThread = std::make_unique<TKytThumbTreadExp>(true, FListView, FThumbImages, &FCore);
    FThumbThread->Attach(Thumbnails);
    Thumbnails.Call(Thumbnails.Suspend);
    if (Thumbnails.SetKinds)
      Thumbnails.SetKinds(FThumbStyle.Contains(tsThumbImage), FThumbStyle.Contains(tsThumbVideo));
    InitRootData();
  }
  // Follows the root data so that a thumbnail view can queue the rows the core already holds.
  SetListViewStyle(FListViewStyle);
  UpdateViewStyle();
  // Raised last, when the parts exist and the stored styles have been applied, so the host's
  // handler may use the whole control.
  if (OnCreateWindow) OnCreateWindow(this);
}

// FRootMade becomes true only after the navigator has succeeded. If the desktop folder or the
// navigator fails, the stored start place is not opened.
void TZorbFileExplorer::InitRootData() {
  FRootMade = false;
  if (FCore.DesktopFolder() == nullptr) {
    MessageBoxW(nullptr, u"Can not access desktop folder.", u"Error", MB_OK);
    return;
  }
  FSmallImages->SetHandle(shell::SystemImageList(true));
  FLargeImages->SetHandle(shell::SystemImageList(false));
  // The Kyt tree and list draw through the lists' own image type: the system lists keep
  // itImage, or they would draw their masks.
  for (TImageList* images : {FSmallImages, FLargeImages}) images->SetBkColor(FColors.Window);
  for (TImageList* images : {FAddedSmallIcons, FAddedLargeIcons}) {
    if (images == nullptr) continue;
    images->SetImageType(itMask);
    images->SetBkColor(FColors.Window);
  }
  for (TImageList* images : {FAddedSmallIcons, FAddedLargeIcons}) {
    if (images) images->SetShareImages(true);
  }
  if (!FNavigator.InitRootData()) return;
  FRootMade = true;
  // Copies: the listing on the way rewrites the stored texts.
  const String fileName = FFileName, directoryName = FDirectoryName, path = FCommands.Path;
  // The first text that is not empty wins: file, then directory, then path. With none of them the
  // desktop node is selected.
  if (!fileName.empty())
    SetFileName(fileName);
  else if (!directoryName.empty())
    SetDirectoryName(directoryName);
  else if (!path.empty())
    SetPath(path);
  else
    FTreeAdapter.Select(FNavigator.DesktopNode());
}

// Does nothing before the window exists, as CreateWnd applies the stored style. Visibility is
// settled first, then the button style with its colours, then the alignment, so a handler of
// OnViewStyleChange sees the finished layout.
void TZorbFileExplorer::UpdateViewStyle() {
  if (FTopPanel == nullptr) return;
  ApplyViewStyle();
  const bool flat = FViewStyle.Contains(fesBtnsFlat);
  // The close button keeps the style it was made with.
  for (TKytButton* button : FButtons) button->SetStyle(flat ? sFlatRect : sRect3D);
  if (flat)
    SetButtonsColorsFlat();
  else
    SetButtonsColors3D();
  WMSize();
  if (OnViewStyleChange) OnViewStyleChange(this);
}

// Shows, hides and places the parts for the current style without raising an event. It can be
// repeated freely, and during creation it runs twice, once directly and once through
// UpdateViewStyle.
void TZorbFileExplorer::ApplyViewStyle() {
  const bool combo = FViewStyle.Contains(fesComboVisible);
  const bool buttons = FViewStyle.Contains(fesBtnsVisible);
  const bool tree = FViewStyle.Contains(fesTreeVisible);
  const bool readOnly = FViewStyle.Contains(fesReadOnly);
  const int headerBottom = FTreeCloseButton->Top() + FTreeCloseButton->Height() + 2;
  FTopPanel->SetVisible(combo || buttons);
  FSplitter->SetVisible(true);
  if (tree) {
    FTreePanel->SetVisible(true);
    FTreePanel->SetAlign(alLeft);
    FTreePanel->SetWidth(TreeRoomWidth());
    FSplitter->SetVisible(true);
    FSplitter->SetAlign(alLeft);
    // Tree panel and splitter are both aligned left, where the order follows Left. Placing the
    // splitter at the panel's right edge keeps it on the far side of the tree.
    FSplitter->SetLeft(FTreePanel->Left() + FTreePanel->Width());
  } else {
    // The focus has to move before the panel is hidden, or it would be lost with it. The list is
    // preferred, then the combo box.
    if (FTreeView->Focused())
      TakeFocus(FListView->Visible() ? static_cast<TWinControl*>(FListView)
                : FComboBox->Visible() ? static_cast<TWinControl*>(FComboBox)
                                       : nullptr);
    FTreePanel->SetVisible(false);
    FSplitter->SetVisible(false);
  }
  FListView->SetMultiSelect(FViewStyle.Contains(fesAllowMultiSelect));
  // Without the tree the list is shown even if fesListVisible is off, so the control never loses
  // both views.
  if (!tree || FViewStyle.Contains(fesListVisible)) {
    FListPanel->SetVisible(true);
    FListView->SetVisible(true);
    FSplitter->SetVisible(tree);
    // Puts the tree back below its header, since the layout without a list stretches it over the
    // whole panel.
    FTreeView->SetBounds(0, headerBottom, FTreePanel->Width(), FTreePanel->Height() - headerBottom);
  } else {
    if (FListView->Focused())
      TakeFocus(FComboBox->Visible() ? static_cast<TWinControl*>(FComboBox)
                                     : static_cast<TWinControl*>(FTreeView));
    FListView->SetVisible(false);
    FListPanel->SetVisible(false);
    FTreePanel->SetAlign(alClient);
    // The tree covers its header.
    FTreeView->SetBounds(0, 0, FTreePanel->Width(), FTreePanel->Height());
    FSplitter->SetVisible(false);
  }
  FComboBox->SetVisible(combo);
  FComboPanel->SetVisible(combo);
  for (int i = 0; i < 10; ++i) {
    TKytButton* button = FButtons[static_cast<std::size_t>(i)];
    if (!buttons)
      button->SetVisible(false);
    else if (i < 4)
      button->SetVisible(!readOnly || i == 0 || i == 3);
  }
  FTreeView->SetReadOnly(readOnly);
  FListView->SetReadOnly(readOnly);
}

// Before the first CreateWnd there is nothing to align.
void TZorbFileExplorer::WMSize() {
  if (FTopPanel) Realign();
}

void TZorbFileExplorer::WMDeviceChange(TMessage& Message) {
  FNavigator.MediaChanged(Message.WParam, Message.LParam);
}

void TZorbFileExplorer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Reported as erased, because the child controls cover the window and erasing beneath them
      // would flicker.
      Message.Result = 1;
      return;
    case WM_DEVICECHANGE:
      WMDeviceChange(Message);
      return;
    case MSG_FOLDER_WATCHER:
      // Handled here so that a watcher's report is worked on in the window's own thread, where the
      // tree and list may be changed.
      FWatchers.MSGFolderWatcher(Message.WParam, Message.LParam);
      return;
    case MSG_KYT_DELETE_NODE:
      // The explorer posts none; a node named by an id is looked for among the live ones only.
      if (TShellTreeAdapter::Node node = FTreeAdapter.NodeOfId(Message.LParam)) {
        FTreeAdapter.BeginUpdate();
        FTreeAdapter.DeleteNode(node);
        FTreeAdapter.EndUpdate();
      }
      return;
    case MSG_KYT_REFRESH_BKGND:
      // Windowed and drawn parts do not get this message by themselves, so it is handed on. The
      // combo box and buttons may still be null.
      for (TControl* part : {static_cast<TControl*>(FListView), static_cast<TControl*>(FTreeView),
                             static_cast<TControl*>(FComboBox)}) {
        if (part) part->Perform(MSG_KYT_REFRESH_BKGND, 0, 0);
      }
      for (TKytButton* button : FButtons) {
        if (button) button->Perform(MSG_KYT_REFRESH_BKGND, 0, 0);
      }
      return;
    default:
      break;
  }
  TWinControl::WndProc(Message);
  // Runs after the inherited handler, so that the alignment works with the new size.
  if (Message.Msg == WM_SIZE && HandleAllocated()) WMSize();
}

// Forgets components that are being freed. The tests are separate because one list may fill more
// than one slot. The setters used for images and menus also take the pointer away from the buttons
// and views that hold it.
void TZorbFileExplorer::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FBtnImages) SetBtnImages(nullptr);
  if (AComponent == FBtnMaskImages) SetBtnMaskImages(nullptr);
  if (AComponent == static_cast<TComponent*>(FListPopupMenu)) SetListPopupMenu(nullptr);
  if (AComponent == static_cast<TComponent*>(FTreePopupMenu)) SetTreePopupMenu(nullptr);
  if (AComponent == FSkinContainer) FSkinContainer = nullptr;
  if (AComponent == FAddedSmallIcons) FAddedSmallIcons = nullptr;
  if (AComponent == FAddedLargeIcons) FAddedLargeIcons = nullptr;
}

// Goes through SetViewStyle, so the layout, the focus and the host's event follow as for any
// change of style. With the tree gone the list takes the room.
void TZorbFileExplorer::BtnTreePanelClick() {
  SetViewStyle(FViewStyle - TZorbFileExplorerStyles{fesTreeVisible});
}

// --- Buttons ------------------------------------------------------------------------------------

TKytButton* TZorbFileExplorer::GetButton(int Index) const {
  // Callers count from 1: index 1 is FButtons[0] and 10 is FButtons[9]. An index outside that
  // range gives null, and so does each index before the window exists.
  return Index >= 1 && Index <= 10 ? FButtons[static_cast<std::size_t>(Index - 1)] : nullptr;
}

// Reads the state, or writes it first when Set is true. False means a button that is up as well as
// one that is missing.
bool TZorbFileExplorer::ButtonDown(int Index, bool Set, bool Down) {
  TKytButton* button = GetButton(Index);
  if (button == nullptr) return false;
  // A plain button keeps its state and reads false.
  if (Set) button->SetDown(Down);
  return button->Down();
}

// Leaves flat buttons alone, so callers may use it after any colour change without testing the
// style.
void TZorbFileExplorer::SetButtonsColors3D() {
  if (FViewStyle.Contains(fesBtnsFlat)) return;
  for (TKytButton* button : FButtons) ApplyButtonColors3D(button, FColors);
  ApplyButtonColors3D(FTreeCloseButton, FColors);
}

// Flat colours are derived from the top panel's present colour, so this has to run again whenever
// that colour changes, as SetPanelColor does.
void TZorbFileExplorer::SetButtonsColorsFlat() {
  if (FTopPanel == nullptr || !FViewStyle.Contains(fesBtnsFlat)) return;
  const TColor face = FTopPanel->Color();
  for (TKytButton* button : FButtons) {
    if (button) ApplyFlatButtonColors(button, face);
  }
  if (FTreeCloseButton) ApplyFlatButtonColors(FTreeCloseButton, face);
}

// --- Properties ---------------------------------------------------------------------------------

void TZorbFileExplorer::SetViewStyle(TZorbFileExplorerStyles Value) {
  // An unchanged style ends here, so it costs no new layout and raises no event.
  if (Value == FViewStyle) return;
  FViewStyle = Value;
  UpdateViewStyle();
}

// Before the window exists the value is only stored, and CreateWnd passes the kinds to the worker.
// Afterwards the list itself changes only if thumbnails are on show and no longer allowed.
void TZorbFileExplorer::SetThumbStyle(TKytThumbStyles Value) {
  if (Value == FThumbStyle) return;
  FThumbStyle = Value;
  if (FTopPanel == nullptr) return;
  if (Thumbnails.SetKinds)
    Thumbnails.SetKinds(Value.Contains(tsThumbImage), Value.Contains(tsThumbVideo));
  if (Value.Contains(tsThumbVisible) || FListView->ViewStyle() != vsSmallIcon) return;
  FSelectedFiles->Clear();
  FSelectedDirectories->Clear();
  // The list falls back to icons; ListViewStyle keeps the thumbnails asked for.
  FListView->SetViewStyle(vsIcon);
  // The worker is halted and its queue emptied before the pictures are cleared, because it is the
  // worker that fills FThumbImages.
  Thumbnails.Call(Thumbnails.Suspend);
  Thumbnails.Call(Thumbnails.StopAndClear);
  FThumbImages->Clear();
}

// Keeps the style asked for in FListViewStyle, even where another is shown, and carries selection
// and focus over the change. The list's real style decides whether there is work to do, not the
// stored one.
void TZorbFileExplorer::SetListViewStyle(TViewStyle Value) {
  FListViewStyle = Value;
  if (FTopPanel == nullptr || FListView->ViewStyle() == Value) return;
  std::vector<int> rows;
  // Selected rows are noted by number before the change. OnCheckItem may turn a row down, and
  // without a handler each of them is kept.
  for (int row : FListAdapter.SelectedRows()) {
    bool process = true;
    if (OnCheckItem) OnCheckItem(this, FListView->Items()->GetItem(row), process);
    if (process) rows.push_back(row);
  }
  const int focused = FListAdapter.FocusedRow();
  FSelectedFiles->Clear();
  FSelectedDirectories->Clear();
  // Thumbnails that fesThumbStyle does not allow are shown as large icons instead.
  const TViewStyle shown =
      Value == vsSmallIcon && !FThumbStyle.Contains(tsThumbVisible) ? vsIcon : Value;
  FListView->SetViewStyle(shown);
  FNavigator.LargeIcons = shown == vsIcon || shown == vsSmallIcon;
  if (shown == vsSmallIcon) {
    // Queued from last to first: with three rows the calls are 2, 1, 0, so row 0 is the newest
    // entry. The worker resumes only when the queue is complete.
    for (int i = FCore.Count(); i-- > 0;) {
      if (Thumbnails.PushAll) Thumbnails.PushAll(i);
    }
    Thumbnails.Call(Thumbnails.Resume);
  } else {
    Thumbnails.Call(Thumbnails.Suspend);
    Thumbnails.Call(Thumbnails.StopAndClear);
    FThumbImages->Clear();
  }
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    FListAdapter.SelectRow(*row);
    // Called for each row because the lists of selected files and directories were cleared above
    // and are filled again this way.
    ListViewSelectItem(FListView->Items()->GetItem(*row), true);
  }
  // Comes after the selection so that selecting rows cannot leave the focus elsewhere. If no row
  // has it then, a list with rows gives it to row 0.
  FListAdapter.SetFocusedRow(focused);
  if (FListView->Items()->Count() > 0 && FListAdapter.FocusedRow() < 0) {
    FListAdapter.SetFocusedRow(0);
    FListAdapter.MakeVisible(0);
  }
  if (OnListViewStyleChange) OnListViewStyleChange(this);
}

// The views exist from the start, while the combo box and buttons need a test. Parts made later
// take FEnabled when they are created.
void TZorbFileExplorer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  FListView->SetEnabled(Value);
  FTreeView->SetEnabled(Value);
  if (FComboBox) FComboBox->SetEnabled(Value);
  for (TKytButton* button : FirstButtons()) {
    if (button) button->SetEnabled(Value);
  }
}

// The views get the cursor as their hot cursor, while the combo box and buttons take it as their
// ordinary one.
void TZorbFileExplorer::SetCursor(TCursor Value) {
  TWinControl::SetCursor(Value);
  FListView->HotCursor = Value;
  FTreeView->SetHotCursor(Value);
  if (FComboBox) FComboBox->TControl::SetCursor(Value);
  for (TKytButton* button : FirstButtons()) {
    if (button) button->TControl::SetCursor(Value);
  }
}

void TZorbFileExplorer::SetGradient(bool Value) {
  if (Value == FGradient) return;
  FGradient = Value;
  FListView->SetGradient(Value);
  FTreeView->SetGradient(Value);
  if (FComboBox) FComboBox->SetGradient(Value);
  if (FTreeCloseButton) FTreeCloseButton->SetGradient(Value);
  for (TKytButton* button : FButtons) {
    if (button) button->SetGradient(Value);
  }
}

void TZorbFileExplorer::SetShowBorder(bool Value) {
  if (Value == FShowBorder) return;
  FShowBorder = Value;
  FListView->SetShowBorder(Value);
  FTreeView->SetShowBorder(Value);
}

void TZorbFileExplorer::SetDragFiles(bool Value) {
  if (Value == FDragFiles) return;
  FDragFiles = Value;
  // The view exists before the window does, so the drag mode can be passed on at any time.
  FListView->SetDragMode(Value ? dmAutomatic : dmManual);
}

void TZorbFileExplorer::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  FTreeView->SetBorderStyle(Value);
  FListView->SetBorderStyle(Value);
  if (FComboBox) FComboBox->SetBorderStyle(Value);
}

// Lists again even if the index is the same, whereas SetFilters does so only when the core returns
// true.
void TZorbFileExplorer::SetFilterIndex(int Value) {
  FCore.SetFilterIndex(Value);
  Refresh();
}

void TZorbFileExplorer::SetFilters(const String& Value) {
  if (FCore.SetFilters(Value)) Refresh();
}

// A tree width of -1 tells the converter that there is no laid out tree to measure yet.
int TZorbFileExplorer::GetTreeWidth() {
  return FTreeWidth.Read(FTopPanel ? FTreeView->Width() : -1, Width(), FNonClientWidth);
}

// Write hands back the width in pixels, or false when there is nothing to apply. The panel is
// resized, not the tree, which follows through its anchors.
void TZorbFileExplorer::SetTreeWidth(int Value) {
  int pixels = 0;
  if (!FTreeWidth.Write(Value, FTopPanel ? FTreeView->Width() : -1, Width(), FNonClientWidth,
                        pixels))
    return;
  if (FTreePanel) FTreePanel->SetWidth(pixels);
}

// A negative width counts as 0. The side panel is aligned right and keeps this strip free of the
// list and tree.
void TZorbFileExplorer::SetNonClientWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FNonClientWidth) return;
  FNonClientWidth = Value;
  if (FSidePanel) FSidePanel->SetWidth(Value);
}

void TZorbFileExplorer::SetSplitterWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FSplitterWidth) return;
  FSplitterWidth = Value;
  if (FSplitter) FSplitter->SetWidth(Value);
}

void TZorbFileExplorer::SetPanelHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FRow.PanelHeight) return;
  FRow.PanelHeight = Value;
  // The row's children keep their places.
  if (FTopPanel) FTopPanel->SetHeight(Value);
}

void TZorbFileExplorer::SetPanelParentColor(bool Value) {
  if (Value == FPanelParentColor) return;
  FPanelParentColor = Value;
  if (FTopPanel == nullptr) return;
  FTopPanel->SetParentColor(Value);
  // Gives the panel its own colour back when the parent's is no longer used. In both cases it also
  // renews flat button colours, which depend on the panel.
  SetPanelColor(FPanelColor);
}

// The colour is stored even while the parent's is in use, so that it can return later.
void TZorbFileExplorer::SetPanelColor(TColor Value) {
  FPanelColor = Value;
  if (FTopPanel && !FPanelParentColor && FTopPanel->Color() != Value) FTopPanel->SetColor(Value);
  if (FViewStyle.Contains(fesBtnsFlat)) SetButtonsColorsFlat();
}

// Setting the same list again must not end its notification, hence the comparison. The list still
// belongs to the host, so the notification is what keeps Field from outliving it.
void TZorbFileExplorer::LinkList(TImageList*& Field, TImageList* Value) {
  if (Field && Field != Value) Field->RemoveFreeNotification(this);
  Field = Value;
  if (Value) Value->FreeNotification(this);
}

void TZorbFileExplorer::SetBtnImages(TImageList* Value) {
  // Stored without comparing: the buttons take the list again.
  LinkList(FBtnImages, Value);
  for (TKytButton* button : FButtons) {
    if (button) button->SetImageList(Value);
  }
  Invalidate();
}

void TZorbFileExplorer::SetBtnMaskImages(TImageList* Value) {
  LinkList(FBtnMaskImages, Value);
  // Buttons not made yet are skipped and take the stored list in CreateTopRow.
  for (TKytButton* button : FButtons) {
    if (button) button->SetMaskImageList(Value);
  }
  Invalidate();
}

// The old menu's notification ends before the new one is stored. The list takes the menu at once,
// with or without a window.
void TZorbFileExplorer::SetListPopupMenu(TPopupMenu* Value) {
  if (Value == FListPopupMenu) return;
  if (FListPopupMenu) FListPopupMenu->RemoveFreeNotification(this);
  FListPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  FListView->SetPopupMenu(Value);
}

void TZorbFileExplorer::SetTreePopupMenu(TPopupMenu* Value) {
  if (Value == FTreePopupMenu) return;
  if (FTreePopupMenu) FTreePopupMenu->RemoveFreeNotification(this);
  FTreePopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  FTreeView->SetPopupMenu(Value);
}

void TZorbFileExplorer::SetSkinPostfix(const String& Value) {
  if (Value == FSkinPostfix) return;
  FSkinPostfix = Value;
  FListView->SetSkinPostfix(Value);
  FTreeView->SetSkinPostfix(Value);
  if (FComboBox) FComboBox->SetSkinPostfix(Value);
  for (TKytButton* button : FirstButtons()) {
    if (button) button->SetSkinPostfix(Value);
  }
}

// The container belongs to the host, so the explorer asks to be told when it is freed. Parts made
// later read the stored pointer on creation.
void TZorbFileExplorer::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == FSkinContainer) return;
  if (FSkinContainer) FSkinContainer->RemoveFreeNotification(this);
  FSkinContainer = Value;
  if (Value) Value->FreeNotification(this);
  FListView->SetSkinContainer(Value);
  FTreeView->SetSkinContainer(Value);
  if (FComboBox) FComboBox->SetSkinContainer(Value);
  for (TKytButton* button : FirstButtons()) {
    if (button) button->SetSkinContainer(Value);
  }
}

// Stops when StoreBrowserColor returns false. Otherwise the one colour goes to the views and the
// combo box, which may still be null here.
void TZorbFileExplorer::SetBrowserColor(TBrowserColor Which, TColor Value) {
  if (!StoreBrowserColor(FColors, Which, Value)) return;
  ApplyBrowserColor(FColors, Which, FListView, FTreeView, FComboBox);
  if (Which == TBrowserColor::Window) {
    // The icons are drawn on this colour, so the image lists must change with it, the host's added
    // lists included.
    for (TImageList* images : {FSmallImages, FLargeImages, FAddedSmallIcons, FAddedLargeIcons}) {
      if (images) images->SetBkColor(Value);
    }
  }
  // The button colours use neither of the two window colours, so those need no pass over the
  // buttons.
  if (Which != TBrowserColor::Window && Which != TBrowserColor::WindowAct) SetButtonsColors3D();
}
