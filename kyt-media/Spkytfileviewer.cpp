/*
 * Joins a folder tree, an owner-data file list, a folder combo and four buttons into one file
 * browser control. Events from these parts go to the navigator and the commands, which work on a
 * shared core through the two adapters and report back through callbacks set in the constructor.
 * The panels are made at the first window creation, so path and name setters called earlier store
 * their value and InitRootData applies it once the tree has a root. A list row is an index into
 * the core's records, and handlers that read a record check the row against the core's count
 * first.
 */
#include "kyt-media/Spkytfileviewer.h"

#include <algorithm>

#include "kyt-media/ShellItemIds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjectCreation.h"
#include "platform/shell/ContextMenu.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/SystemImageLists.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinCase.h"

namespace {

// The position in this array is the image index CreateParts gives to MakeButton: 0 for up, 1 for
// new folder, 2 for delete, 3 for views. Reordering it changes the pictures on the buttons.
constexpr int kButtonIcons[] = {255, 319, 240, 326};  // up, new folder, delete, views

// One entry of the view menu. The style is stored as the menu item's tag, and that tag is what
// PopupMenuItemClick, ViewItem and SetListViewStyle go by.
struct ViewItemSpec {
  const char16_t* caption;
  TViewStyle style;
  bool visible;
};
const ViewItemSpec kViewItems[] = {{u"Thumbnails", vsSmallIcon, false},
                                   {u"Icons", vsIcon, true},
                                   {u"List", vsList, true},
                                   {u"Details", vsReport, true}};

}  // namespace

// The adapters are given the list and the tree, and the core, commands, navigator and watchers are
// given the adapters or one another. C++ initialises members in the order of their declaration,
// not of this list, so the declarations have to keep the same order.
TspKytFileViewer::TspKytFileViewer(TComponent* AOwner)
    : TWinControl(AOwner),
      SelectedFiles(new TStringList),
      SelectedDirectories(new TStringList),
      FolderTree(new TspSkinTreeView(this)),
      FileList(new TspSkinListView(this)),
      ViewMenu(new TspSkinPopupMenu(this)),
      SmallImages(new TImageList(this)),
      LargeImages(new TImageList(this)),
      StdBtnImages(new TImageList(this)),
      FListAdapter(FileList),
      FTreeAdapter(FolderTree),
      FCore(SkinnedViewerPolicy, FListAdapter),
      FCommands(SkinnedViewerPolicy, FCore, FListAdapter, FTreeAdapter),
      FNavigator(SkinnedViewerPolicy, FCore, FListAdapter, FTreeAdapter, FCommands),
      FWatchers(this, FCore, FNavigator, FTreeAdapter, FCommands) {
  SetBounds(0, 0, 250, 180);
  SetTabStop(true);
  SetParentColor(true);
  // The system lists are shared, never freed with these.
  SmallImages->SetShareImages(true);
  LargeImages->SetShareImages(true);
  StdBtnImages->SetWidth(16);
  StdBtnImages->SetHeight(16);
  HMODULE shell32 = LoadLibraryW(u"shell32.dll");
  if (shell32 != nullptr) {
    for (int icon : kButtonIcons) {
      TIcon picture;
      picture.SetHandle(LoadIconW(shell32, MAKEINTRESOURCEW(static_cast<WORD>(icon))));
      if (!picture.Empty()) {
        StdBtnImages->AddIcon(&picture);
        continue;
      }
      // A blank, wholly transparent picture keeps the indexes.
      TBitmap blank, mask;
      blank.SetSize(16, 16);
      mask.SetSize(16, 16);
      // White in a mask marks transparent pixels, so a fully white mask hides the blank picture.
      mask.Canvas()->Brush()->SetColor(clWhite);
      mask.Canvas()->FillRect(TRect(0, 0, 16, 16));
      StdBtnImages->Add(&blank, &mask);
    }
    // The image list holds its own copies of the icons, so the library is no longer needed after
    // the loop.
    FreeLibrary(shell32);
  }
  for (const ViewItemSpec& spec : kViewItems) {
    auto* item = new TMenuItem(ViewMenu);
    item->SetCaption(spec.caption);
    item->SetTag(spec.style);
    item->SetAutoCheck(true);
    item->SetRadioItem(true);
    // Radio items with the same group index exclude one another, so checking one unchecks the
    // rest.
    item->SetGroupIndex(3);
    item->SetVisible(spec.visible);
    item->SetChecked(spec.style == vsList);
    item->OnClick = [this](TObject* Sender) { PopupMenuItemClick(Sender); };
    ViewMenu->Items()->Add(item);
  }
  FViewStyle << spfvsTreeVisible << spfvsListVisible << spfvsComboVisible << spfvsShowRemovable
             << spfvsShowCD << spfvsShowRAM << spfvsAllowMultiSelect << spfvsViewStylePopup;

  FCore.OnAddition = [this](const String& Name, bool& Allow) {
    if (OnAddition) OnAddition(this, Name, Allow);
  };
  // Rows selected by the core take the same way as rows selected by the user, so OnSelectItem
  // hears of both.
  FCore.OnRowSelected = [this](int Row) { ListViewSelectItem(FileList->Items()->Item(Row), true); };
  FCommands.Refresh = [this] { Refresh(); };
  // Goes through this control's SetPath rather than the navigator's, so a path that comes before
  // the tree has a root is kept for later.
  FCommands.SetPath = [this](const String& Value) { SetPath(Value); };
  FNavigator.OnChangePath = [this] {
    if (OnChangePath) OnChangePath(this);
  };
  FNavigator.OnComboChanged = [this] { FillCombo(); };
  // The handle is fetched at the time of use, because a control's window can be recreated under a
  // new handle.
  FWatchers.Window = [this] { return Handle(); };
  FWatchers.ListEditing = [this] { return FileList->IsEditing(); };
  // Windows broadcasts device changes to top-level windows, so a child control does not get them
  // by itself. A form or frame that owns this control is therefore hooked and its WM_DEVICECHANGE
  // passed on. The hook captures this and must be removed in the destructor.
  if (dynamic_cast<TCustomForm*>(AOwner) || dynamic_cast<TFrame*>(AOwner)) {
    FHookedOwner = static_cast<TWinControl*>(AOwner);
    FOwnerHook = AddMessageHook(FHookedOwner, [this](TMessage& Message) {
      if (Message.Msg == WM_DEVICECHANGE) WMDeviceChange(Message);
      return false;
    });
  }
  FTreeAdapter.Compare = [this](TShellTreeAdapter::Node A, TShellTreeAdapter::Node B) {
    return FNavigator.CompareNodes(A, B);
  };

  // The permission argument is left alone, so expanding is not refused here, whereas collapsing
  // below takes its answer from the navigator.
  FolderTree->OnExpanding = [this](TObject*, TTreeNode* Node, bool&) {
    FNavigator.NodeExpanding(Node);
  };
  FolderTree->OnCollapsing = [this](TObject*, TTreeNode* Node, bool& Allow) {
    Allow = FNavigator.NodeCollapsing(Node);
  };
  FolderTree->OnChange = [this](TObject*, TTreeNode* Node) {
    // The node can be null when the selection is lost, for example while the tree is being
    // emptied.
    if (Node) FNavigator.NodeSelected(Node);
  };
  FolderTree->OnEdited = [this](TObject*, TTreeNode* Node, String& S) {
    FNavigator.NodeEdited(Node, S);
  };
  FolderTree->OnDeletion = [this](TObject*, TTreeNode* Node) { TreeNodeDeletion(Node); };
  FolderTree->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    TreeViewKeyDown(Key, Shift);
  };
  FolderTree->OnClick = [this](TObject*) {
    if (OnTreeViewClick) OnTreeViewClick(FolderTree);
  };
  FolderTree->OnDblClick = [this](TObject*) {
    if (OnTreeViewDblClick) OnTreeViewDblClick(FolderTree);
  };
  FileList->OnData = [this](TObject*, TListItem* Item) { ListViewData(Item); };
  FileList->OnCustomDrawItem = [this](TCustomListView*, TListItem* Item, TCustomDrawState State,
                                      bool& DefaultDraw) {
    ListViewCustomDrawItem(Item, State, DefaultDraw);
  };
  FileList->OnCustomDrawSubItem = [this](TCustomListView*, TListItem*, int, TCustomDrawState,
                                         bool&) {
    // The item's own drawing may have set grey for a hidden file; this puts the normal text colour
    // back for the other columns.
    FileList->Canvas()->Font()->SetColor(clWindowText);
  };
  FileList->OnClick = [this](TObject*) {
    if (OnListViewClick) OnListViewClick(FileList);
  };
  FileList->OnDblClick = [this](TObject*) { ListViewDblClick(); };
  FileList->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    ListViewKeyDown(Key, Shift);
  };
  FileList->OnEdited = [this](TObject*, TListItem* Item, String& S) { ListViewEndEdit(Item, S); };
  FileList->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
    ListViewSelectItem(Item, Selected);
  };
  FileList->OnContextPopup = [this](TObject*, TPoint MousePos, bool& Handled) {
    ListViewContextPopup(MousePos, Handled);
  };
}

TspKytFileViewer::~TspKytFileViewer() {
  // Watching stops first, so that no folder change is handled while the tree and the records are
  // being taken down.
  FWatchers.StopAll();
  if (FHookedOwner) RemoveMessageHook(FHookedOwner, FOwnerHook);
  // The nodes' lists go first, while the handlers that free them can still run.
  FolderTree->Items()->Clear();
  // The tree and the list are owned components and are destroyed by the base class, after members
  // such as the navigator and the core are gone. Handlers that use those members are cut off here,
  // or a late deletion or data request would reach destroyed objects.
  FolderTree->OnDeletion = nullptr;
  FolderTree->OnChange = nullptr;
  FileList->OnData = nullptr;
  FileList->OnSelectItem = nullptr;
  FileList->OnCustomDrawItem = nullptr;
  FileList->OnCustomDrawSubItem = nullptr;
  // The count drops to zero before the records go, so the list has no rows left to ask about.
  FileList->Items()->SetCount(0);
  FCore.ClearIDList();
  // String lists are not components and have no owner to free them.
  delete SelectedFiles;
  delete SelectedDirectories;
}

// Runs for each tree node that goes, whether by DeleteNode, DeleteChildren or Clear. The navigator
// is told while the node's list is still readable, then the id is dropped, and the list is freed
// last. Clearing the data pointer keeps the freed list from being used or freed again.
void TspKytFileViewer::TreeNodeDeletion(TTreeNode* Node) {
  FNavigator.NodeDeleted(Node);
  FTreeAdapter.Forget(Node);
  DisposePIDL(static_cast<LPITEMIDLIST>(Node->Data()));
  Node->SetData(nullptr);
}

// Makes a square button as high as the combo, so TopPanel and FolderCombo must exist already. Left
// is 0 here and is set by CreateParts once the four buttons are made.
TspSkinSpeedButton* TspKytFileViewer::MakeButton(int ImageIndex, const String& Hint,
                                                  TNotifyEvent Click) {
  auto* button = new TspSkinSpeedButton(this);
  button->SetParent(TopPanel);
  const int side = FolderCombo->Height();
  button->SetBounds(0, FolderCombo->Top(), side, side);
  button->SetAnchors(TAnchors{akTop, akRight});
  button->SetFlat(true);
  button->SetEnabled(FEnabled);
  button->TWinControl::SetCursor(Cursor());
  button->SetImageIndex(ImageIndex);
  button->SetHint(Hint);
  button->SetShowHint(true);
  button->SetSkinData(FSkinData);
  button->OnClick = std::move(Click);
  return button;
}

void TspKytFileViewer::CreateWnd() {
  TWinControl::CreateWnd();
  // A window can be recreated during the control's life. The parts are made once, while the steps
  // below run for each new window.
  if (TopPanel == nullptr) CreateParts();
  TopPanel->SetVisible(true);
  TreeSplitter->SetVisible(true);
  // The drive flags have to be set before InitRootData, which starts filling the tree and the
  // list. The core gets a copy, so both sides go by the same choice.
  FNavigator.ShowFlags.Removable = FViewStyle.Contains(spfvsShowRemovable);
  FNavigator.ShowFlags.CD = FViewStyle.Contains(spfvsShowCD);
  FNavigator.ShowFlags.RAM = FViewStyle.Contains(spfvsShowRAM);
  FCore.ShowFlags = FNavigator.ShowFlags;
  UpdateViewStyle();
  InitRootData();
  // The list may already have the wanted style, in which case SetListViewStyle would return early.
  // Clearing the flag forces one full pass, which also sets the menu marks and the navigator's
  // icon size and calls OnChange.
  FListStyleApplied = false;
  SetListViewStyle(FListViewStyle);
  if (OnCreateWindow) OnCreateWindow(this);
}

// Builds the panels and places the tree and the list, which exist since the constructor, inside
// them. A null TopPanel serves elsewhere as the sign that this has not run yet, so it should not
// be created anywhere else.
void TspKytFileViewer::CreateParts() {
  const bool readOnly = FViewStyle.Contains(spfvsReadOnly);
  TopPanel = new TspSkinPanel(this);
  TopPanel->SetParent(this);
  TopPanel->SetCaption(u"");
  TopPanel->SetAlign(alTop);
  TopPanel->SetBorderStyle(bvNone);
  TopPanel->SetHeight(32);
  TopPanel->SetSkinData(FSkinData);

  FolderCombo = new TspSkinComboBox(this);
  FolderCombo->SetParent(TopPanel);
  FolderCombo->SetUseSkinSize(false);
  FolderCombo->SetBounds(0, 0, TopPanel->Width(), TopPanel->Height() - 8);
  FolderCombo->SetAnchors(TAnchors{akLeft, akTop, akRight});
  FolderCombo->SetStyle(spcbFixedStyle);
  FolderCombo->TWinControl::SetCursor(Cursor());
  FolderCombo->SetEnabled(FEnabled);
  FolderCombo->SetFont(Font());
  FolderCombo->SetSkinData(FSkinData);
  FolderCombo->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect,
                                   TOwnerDrawState) { DrawComboItem(Canvas, Index, Rect, false); };
  FolderCombo->OnListBoxDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect,
                                          TOwnerDrawState) {
    DrawComboItem(Canvas, Index, Rect, true);
  };
  FolderCombo->OnClick = [this](TObject*) { ComboBoxClick(); };
  const int side = FolderCombo->Height();
  // Leaves room for four square buttons, or two when read-only, and a gap of 3. With a panel 400
  // wide and a side of 24 the combo gets 400 - 96 - 3 = 301, or 349 when read-only.
  if (FViewStyle.Contains(spfvsBtnsVisible))
    FolderCombo->SetWidth(TopPanel->Width() - (readOnly ? 2 : 4) * side - 3);

  ViewsButton = MakeButton(3, u"Views", [this](TObject* Sender) { BtnViewStyleClick(Sender); });
  DeleteButton = MakeButton(2, u"Delete", [this](TObject*) { BtnDeleteFolderClick(); });
  NewFolderButton = MakeButton(1, u"Folder", [this](TObject*) { BtnNewFolderClick(); });
  UpButton = MakeButton(0, u"Up", [this](TObject*) { LevelUp(); });
  const int width = TopPanel->Width();
  // The buttons are placed from the right edge. With a width of 400 and a side of 24 they stand at
  // 376, 352 and 328, and Up at 304. When read-only, Up takes 352, the place of the delete button,
  // which UpdateViewStyle hides in that case.
  ViewsButton->SetLeft(width - side);
  DeleteButton->SetLeft(width - 2 * side);
  NewFolderButton->SetLeft(width - 3 * side);
  UpButton->SetLeft(width - (readOnly ? 2 : 4) * side);

  SidePanel = new TspSkinPanel(this);
  SidePanel->SetParent(this);
  SidePanel->SetCaption(u"");
  SidePanel->SetAlign(alRight);
  SidePanel->SetBorderStyle(bvFrame);
  SidePanel->SetWidth(FNonClientWidth);
  SidePanel->SetSkinData(FSkinData);
  SideSplitter = new TspSkinSplitter(this);
  SideSplitter->SetAlign(alRight);
  SideSplitter->SetParent(this);
  SideSplitter->SetWidth(5);
  // Controls with the same alignment are stacked by position, so this left edge puts the splitter
  // on the inner side of the panel rather than at the control's border.
  SideSplitter->SetLeft(SidePanel->Left() - 5);
  SideSplitter->SetResizeStyle(rsPattern);
  SideSplitter->SetBeveled(false);
  SideSplitter->SetAutoSnap(true);
  SideSplitter->SetMinSize(10);
  SideSplitter->SetSkinData(FSkinData);
  SideSplitter->SetVisible(SidePanel->Width() != 0);

  // Shared by the tree and the list. The bars are passed as references to pointers, so that the
  // new objects end up in the members named by the caller.
  const auto makeBars = [this](TspSkinPanel* Panel, TspSkinScrollBar*& Horizontal,
                               TspSkinScrollBar*& Vertical) {
    Horizontal = new TspSkinScrollBar(this);
    Horizontal->SetParent(Panel);
    Horizontal->SetKind(sbHorizontal);
    Horizontal->SetAlign(alBottom);
    Horizontal->SetSkinData(FSkinData);
    Vertical = new TspSkinScrollBar(this);
    Vertical->SetParent(Panel);
    Vertical->SetKind(sbVertical);
    Vertical->SetSkinDataName(u"vscrollbar");
    // For a vertical bar the thickness runs across, so the bar's default height becomes its
    // default width.
    Vertical->SetDefaultWidth(Vertical->DefaultHeight());
    Vertical->SetDefaultHeight(0);
    Vertical->SetAlign(alRight);
    Vertical->SetSkinData(FSkinData);
  };
  TreePanel = new TspSkinPanel(this);
  TreePanel->SetParent(this);
  TreePanel->SetBorderStyle(bvFrame);
  TreePanel->SetAlign(alLeft);
  TreePanel->SetWidth(TreePanelWidth(SidePanel->Width()));
  TreePanel->SetSkinData(FSkinData);
  makeBars(TreePanel, TreeHScroll, TreeVScroll);
  FolderTree->SetParent(TreePanel);
  FolderTree->SetAlign(alClient);
  FolderTree->SetHScrollBar(TreeHScroll);
  FolderTree->SetVScrollBar(TreeVScroll);
  FolderTree->SetShowRoot(false);
  // The selected folder stays marked when the focus moves to the list, so the user can still see
  // which folder is listed.
  FolderTree->SetHideSelection(false);
  FolderTree->SetImages(SmallImages);
  FolderTree->SetEnabled(FEnabled);
  FolderTree->SetPopupMenu(FTreePopupMenu);
  FolderTree->SetFont(Font());
  FolderTree->SetSkinData(FSkinData);
  TreeSplitter = new TspSkinSplitter(this);
  TreeSplitter->SetAlign(alLeft);
  TreeSplitter->SetParent(this);
  TreeSplitter->SetWidth(5);
  TreeSplitter->SetLeft(TreePanel->Left() + TreePanel->Width());
  TreeSplitter->SetResizeStyle(rsUpdate);
  TreeSplitter->SetBeveled(false);
  TreeSplitter->SetAutoSnap(false);
  TreeSplitter->SetMinSize(75);
  TreeSplitter->SetSkinData(FSkinData);

  ListPanel = new TspSkinPanel(this);
  ListPanel->SetParent(this);
  ListPanel->SetBorderStyle(bvFrame);
  ListPanel->SetAlign(alClient);
  ListPanel->SetSkinData(FSkinData);
  makeBars(ListPanel, ListHScroll, ListVScroll);
  FileList->SetParent(ListPanel);
  FileList->SetAlign(alClient);
  FileList->SetHScrollBar(ListHScroll);
  FileList->SetVScrollBar(ListVScroll);
  FileList->SetHideSelection(false);
  FileList->SetViewStyle(vsList);
  FileList->SetEnabled(FEnabled);
  FileList->SetPopupMenu(FListPopupMenu);
  FileList->SetFont(Font());
  FileList->SetMultiSelect(FViewStyle.Contains(spfvsAllowMultiSelect));
  FileList->SetDragMode(FDragFiles ? dmAutomatic : dmManual);
  // The order is tied to ListViewData, which gives the name as the caption and then adds size,
  // type, modification time and attributes as sub-items.
  const std::pair<const char16_t*, int> columns[] = {
      {u"Name", 175}, {u"Size", 50}, {u"Type", 100}, {u"Modified", 75}, {u"Attributes", 75}};
  for (const auto& [caption, width] : columns) {
    TListColumn* column = FileList->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  FileList->SetColumnClick(false);
  FileList->SetSmallImages(SmallImages);
  FileList->SetLargeImages(LargeImages);
  // In owner-data mode the list stores only a row count and asks OnData for the contents of a row
  // when it needs them.
  FileList->SetOwnerData(true);
  FileList->SetSkinData(FSkinData);
}

// A width in percent is kept as a negative number. With FTreeWidth -30, a control 600 wide and a
// side panel of 100, the result is 30 * 500 / 100 = 150. A width in pixels is limited to the
// control's own width.
int TspKytFileViewer::TreePanelWidth(int sideWidth) const {
  if (!FTreePercent) return std::min(FTreeWidth, Width());
  const int base = sideWidth > 0 ? Width() - sideWidth : Width();
  return -FTreeWidth * base / 100;
}

void TspKytFileViewer::UpdateViewStyle() {
  // A style set before the parts exist is only stored; CreateWnd calls this again after making
  // them.
  if (TopPanel == nullptr) return;
  const bool combo = FViewStyle.Contains(spfvsComboVisible);
  const bool buttons = FViewStyle.Contains(spfvsBtnsVisible);
  const bool tree = FViewStyle.Contains(spfvsTreeVisible);
  const bool readOnly = FViewStyle.Contains(spfvsReadOnly);
  TopPanel->SetVisible(combo || buttons);
  if (tree) {
    // The tree may have been filling the whole area without a list, so its alignment is set back
    // before the width, which has no effect while it is client-aligned.
    TreePanel->SetAlign(alLeft);
    TreePanel->SetVisible(true);
    TreePanel->SetWidth(TreePanelWidth(SidePanel->Width()));
    TreeSplitter->SetVisible(true);
    TreeSplitter->SetLeft(TreePanel->Left() + TreePanel->Width());
  } else {
    TreePanel->SetVisible(false);
    TreeSplitter->SetVisible(false);
  }
  FileList->SetMultiSelect(FViewStyle.Contains(spfvsAllowMultiSelect));
  // The list is also shown when the tree is hidden, whatever its own flag says, so the control is
  // not left without a view. With the tree alone, the tree takes the whole area and needs no
  // splitter.
  if (!tree || FViewStyle.Contains(spfvsListVisible)) {
    ListPanel->SetVisible(true);
  } else {
    ListPanel->SetVisible(false);
    TreePanel->SetAlign(alClient);
    TreeSplitter->SetVisible(false);
  }
  FolderCombo->SetVisible(combo);
  UpButton->SetVisible(buttons);
  ViewsButton->SetVisible(buttons);
  NewFolderButton->SetVisible(buttons && !readOnly);
  DeleteButton->SetVisible(buttons && !readOnly);
  FolderTree->SetReadOnly(readOnly);
  FileList->SetReadOnly(readOnly);
  FCommands.ReadOnly = readOnly;
  ApplyButtonImages();
  PlaceCombo();
}

void TspKytFileViewer::PlaceCombo() {
  // The setters and WM_SIZE can lead here before the combo or the Up button has been made.
  if (FolderCombo == nullptr || UpButton == nullptr) return;
  FolderCombo->SetWidth(FViewStyle.Contains(spfvsBtnsVisible) ? UpButton->Left() - 3
                                                               : TopPanel->Width());
}

void TspKytFileViewer::ApplyButtonImages() {
  // Pictures set by the user come first, then the standard ones if the style asks for them,
  // otherwise none. The buttons may still be null, as SetBtnImages can be called before the window
  // exists.
  TCustomImageList* images = FBtnImages                                       ? FBtnImages
                             : FViewStyle.Contains(spfvsShowStdBtnImages) ? StdBtnImages
                                                                              : nullptr;
  for (TspSkinSpeedButton* button : {UpButton, NewFolderButton, DeleteButton, ViewsButton}) {
    if (button == nullptr) continue;
    button->SetImages(images);
    button->Repaint();
  }
}

void TspKytFileViewer::InitRootData() {
  if (FCore.DesktopFolder() == nullptr) {
    MessageBoxW(nullptr, u"Can not access desktop folder.", u"Error", MB_OK);
    return;
  }
  if (!FNavigator.InitRootData()) return;
  // The handles belong to the system's shared image lists, and the tree, the list and the combo
  // draw with icon indexes into them.
  SmallImages->SetHandle(shell::SystemImageList(true));
  LargeImages->SetHandle(shell::SystemImageList(false));
  TopPanel->SetHeight(std::max(TopPanel->Height(), FolderCombo->Height() + 7));
  // One stored target is applied, the most exact one first: a file name, then a directory name,
  // then a path. With none of them the root is selected, which fills the list through the tree's
  // OnChange.
  if (!FFileName.empty())
    SetFileName(FFileName);
  else if (!FDirectoryName.empty())
    SetDirectoryName(FDirectoryName);
  else if (!FPendingPath.empty())
    SetPath(FPendingPath);
  else
    FTreeAdapter.Select(FTreeAdapter.Root());
}

void TspKytFileViewer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case MSG_DELETE_NODE:
      // The id names a node only while it lives: one deleted meanwhile is not looked for.
      if (TShellTreeAdapter::Node node = FTreeAdapter.NodeOfId(Message.LParam)) {
        FTreeAdapter.BeginUpdate();
        FTreeAdapter.DeleteNode(node);
        FTreeAdapter.EndUpdate();
      }
      return;
    case MSG_FOLDER_WATCHER:
      FWatchers.MSGFolderWatcher(Message.WParam, Message.LParam);
      return;
    // Breaks instead of returning, so the inherited handler sees the message as well.
    case WM_DEVICECHANGE:
      WMDeviceChange(Message);
      break;
    case MSG_REFRESH_BKGND:
      for (TControl* part : std::initializer_list<TControl*>{FileList, FolderTree, FolderCombo,
                                                             UpButton, NewFolderButton,
                                                             DeleteButton, ViewsButton}) {
        // The buttons and the combo are null until CreateParts has run.
        if (part) part->Perform(MSG_REFRESH_BKGND, 0, 0);
      }
      return;
    default:
      break;
  }
  TWinControl::WndProc(Message);
  // Comes after the inherited handler, which has aligned TopPanel by then; before it, the combo
  // would be fitted to the old width.
  if (Message.Msg == WM_SIZE && TopPanel != nullptr) PlaceCombo();
}

void TspKytFileViewer::WMDeviceChange(TMessage& Message) {
  FNavigator.MediaChanged(Message.WParam, Message.LParam);
}

void TspKytFileViewer::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // An object set from outside is being destroyed, so the pointer to it is dropped. The setters
  // also take it away from the parts that use it. The skin data is simply forgotten here, without
  // SetSkinData's pass over the components.
  if (AComponent == FBtnImages) SetBtnImages(nullptr);
  if (AComponent == FListPopupMenu) SetListPopupMenu(nullptr);
  if (AComponent == FTreePopupMenu) SetTreePopupMenu(nullptr);
  if (AComponent == FSkinData) FSkinData = nullptr;
}

void TspKytFileViewer::SetDragFiles(bool Value) {
  FDragFiles = Value;
  FileList->SetDragMode(Value ? dmAutomatic : dmManual);
}

void TspKytFileViewer::SetFilterIndex(int Value) {
  FCore.SetFilterIndex(Value);
  Refresh();
}

void TspKytFileViewer::SetFilters(const String& Value) {
  if (!FCore.SetFilters(Value)) return;
  // The old index belonged to the old filter list, so the choice starts again at 1.
  FCore.SetFilterIndex(1);
  Refresh();
}

// Reads the width back from the panel, since the user may have dragged the splitter, and stores it
// in the form in use. In percent mode a panel of 150 in a control 600 wide, with 100 for the side
// panel, gives -(150 * 100) / 500 = -30. A base of 0 would divide by zero, so the stored value is
// kept then.
int TspKytFileViewer::TreeWidth() {
  if (TreePanel == nullptr) return FTreeWidth;
  if (!FTreePercent) return FTreeWidth = TreePanel->Width();
  const int base = FNonClientWidth > 0 ? Width() - FNonClientWidth : Width();
  if (base != 0) FTreeWidth = -(TreePanel->Width() * 100) / base;
  return FTreeWidth;
}

void TspKytFileViewer::SetTreeWidth(int Value) {
  if (Value == FTreeWidth) return;
  // The sign selects the mode: zero and above are pixels, below zero is a percentage. In a control
  // 600 wide, 900 becomes 600, and -150 becomes -100, the full width.
  if (Value >= 0) {
    FTreeWidth = std::min(Value, Width());
    FTreePercent = false;
  } else {
    FTreeWidth = std::max(Value, -100);
    FTreePercent = true;
  }
  if (TreePanel) TreePanel->SetWidth(TreePanelWidth(FNonClientWidth));
}

void TspKytFileViewer::SetNonClientWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FNonClientWidth) return;
  FNonClientWidth = Value;
  if (SidePanel == nullptr) return;
  // The side panel may take what the list has, less the splitter and its minimum size. With a
  // width of 600, the list at 205, a splitter of 5 and a minimum of 10, that is 380; a request for
  // 500 then gives a panel of 380, while FNonClientWidth keeps 500.
  const int room = Width() - ListPanel->Left() - SideSplitter->Width() - SideSplitter->MinSize();
  SidePanel->SetWidth(std::min(Value, std::max(room, 0)));
  SideSplitter->SetVisible(Value != 0);
  SideSplitter->SetLeft(SidePanel->Left() - SideSplitter->Width());
}

void TspKytFileViewer::SetPath(const String& Value) {
  // Before the tree has a root there is nothing to navigate, so the path waits for InitRootData.
  if (TopPanel == nullptr || FTreeAdapter.Root() == nullptr) {
    FPendingPath = Value;
    return;
  }
  FNavigator.SetPath(Value);
}

void TspKytFileViewer::SetFileName(const String& Value) {
  // An empty name clears the list's selection and is stored, so InitRootData will not look for an
  // earlier name. A name that comes too early is stored in the same way. The flag passed to
  // SelectFile tells a file, true, from a directory, false, as in SetDirectoryName.
  if (TopPanel == nullptr || FTreeAdapter.Root() == nullptr || Value.empty()) {
    if (Value.empty() && TopPanel) FListAdapter.ClearSelection();
    FFileName = Value;
    return;
  }
  FNavigator.SelectFile(Value, true);
}

void TspKytFileViewer::SetDirectoryName(const String& Value) {
  if (TopPanel == nullptr || FTreeAdapter.Root() == nullptr || Value.empty()) {
    if (Value.empty() && TopPanel) FListAdapter.ClearSelection();
    FDirectoryName = Value;
    return;
  }
  FNavigator.SelectFile(Value, false);
}

void TspKytFileViewer::SetViewStyle(TspKytFileViewerStyles Value) {
  if (Value == FViewStyle) return;
  FViewStyle = Value;
  UpdateViewStyle();
}

TMenuItem* TspKytFileViewer::ViewItem(TViewStyle Style) const {
  for (int i = 0; i < ViewMenu->Items()->Count(); ++i) {
    TMenuItem* item = ViewMenu->Items()->Items(i);
    if (item->Tag() == Style) return item;
  }
  return nullptr;
}

void TspKytFileViewer::SetListViewStyle(TViewStyle Value) {
  FListViewStyle = Value;
  // The style is remembered even when the parts do not exist yet, and CreateWnd applies it later.
  // Asking for the style already shown does nothing, unless CreateWnd has reset the flag.
  if (TopPanel == nullptr || (FListStyleApplied && FileList->ViewStyle() == Value)) return;
  // The selected rows and the item index are read before the style changes and put back
  // afterwards, so the user's selection carries over to the new view.
  const std::vector<int> rows = FListAdapter.SelectedRows();
  const int index = FileList->ItemIndex();
  SelectedFiles->Clear();
  SelectedDirectories->Clear();
  FileList->SetViewStyle(Value);
  FListStyleApplied = true;
  FNavigator.LargeIcons = Value == vsIcon;
  for (int i = 0; i < ViewMenu->Items()->Count(); ++i) {
    TMenuItem* item = ViewMenu->Items()->Items(i);
    // The small icon style leaves the whole menu unchecked.
    item->SetChecked(Value != vsSmallIcon && item->Tag() == Value);
  }
  for (int row : rows) {
    FListAdapter.SelectRow(row);
    // Reported by hand, so that OnSelectItem hears of the rows put back.
    ListViewSelectItem(FileList->Items()->Item(row), true);
  }
  FileList->SetItemIndex(index);
  // If no row was current before, the first one becomes current and is scrolled into view; an
  // empty list stays without one.
  if (index == -1 && FileList->Items()->Count() > 0) {
    FileList->SetItemIndex(0);
    FListAdapter.MakeVisible(0);
  }
  if (OnChange) OnChange(this);
}

void TspKytFileViewer::SetBtnImages(TCustomImageList* Value) {
  // Free notifications make the VCL call Notification when the other object is destroyed, which is
  // how the pointer gets cleared. The old object's registration is withdrawn before the new one is
  // made. The two popup menu setters follow the same pattern.
  if (FBtnImages) FBtnImages->RemoveFreeNotification(this);
  FBtnImages = Value;
  if (Value) Value->FreeNotification(this);
  ApplyButtonImages();
}

void TspKytFileViewer::SetListPopupMenu(TPopupMenu* Value) {
  if (FListPopupMenu) FListPopupMenu->RemoveFreeNotification(this);
  FListPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  FileList->SetPopupMenu(Value);
}

void TspKytFileViewer::SetTreePopupMenu(TPopupMenu* Value) {
  if (FTreePopupMenu) FTreePopupMenu->RemoveFreeNotification(this);
  FTreePopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  FolderTree->SetPopupMenu(Value);
}

void TspKytFileViewer::SetSkinData(TspSkinData* Value) {
  if (Value == FSkinData) return;
  if (FSkinData) FSkinData->RemoveFreeNotification(this);
  FSkinData = Value;
  if (Value) Value->FreeNotification(this);
  // Goes over the owned components and sets the property by name, so a newly added skinned part is
  // reached without a list to maintain. Parts not made yet pick up FSkinData in CreateParts.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (IsPublishedProp(Components(i), u"SkinData"))
      ::SetObjectProp(Components(i), u"SkinData", Value);
  }
}

void TspKytFileViewer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  for (TControl* part : std::initializer_list<TControl*>{
           TopPanel, TreeSplitter, SideSplitter, SidePanel, ListPanel, ListHScroll, ListVScroll,
           TreePanel, TreeHScroll, TreeVScroll, FolderCombo, UpButton, NewFolderButton,
           DeleteButton, ViewsButton}) {
    if (part) part->SetEnabled(Value);
  }
}

void TspKytFileViewer::SetCursor(TCursor Value) {
  TWinControl::SetCursor(Value);
  // The splitters are not in this list and keep the cursor they have.
  for (TControl* part : std::initializer_list<TControl*>{
           ListPanel, FileList, ListHScroll, ListVScroll, TreePanel, FolderTree, TreeHScroll,
           TreeVScroll, FolderCombo, UpButton, NewFolderButton, DeleteButton, ViewsButton}) {
    if (part) part->TControl::SetCursor(Value);
  }
}

void TspKytFileViewer::Refresh() {
  // The filter setters call this too, possibly before the window exists; without a root there is
  // nothing to read again.
  if (FTreeAdapter.Root()) FNavigator.Refresh();
}

void TspKytFileViewer::LevelUp() { FNavigator.LevelUp(); }

void TspKytFileViewer::SetTreePath(LPCITEMIDLIST Pidl) { FNavigator.SetTreePath(Pidl); }

bool TspKytFileViewer::SetListPath(LPCITEMIDLIST Pidl) { return FNavigator.SetListPath(Pidl); }

bool TspKytFileViewer::PopulateIDList(IShellFolder* Folder, LPCITEMIDLIST Pidl) {
  return FCore.PopulateIDList(Folder, Pidl);
}

void TspKytFileViewer::ClearIDList() { FCore.ClearIDList(); }

// Takes the selected names from the commands and replaces both public lists with them. The first
// file and the first folder also become FFileName and FDirectoryName, or empty strings if there
// are none, and InitRootData uses these two to restore the selection if the window is made again.
void TspKytFileViewer::FillFileList() {
  std::vector<String> files, folders;
  FCommands.FillFileList(files, folders);
  SelectedFiles->Clear();
  SelectedDirectories->Clear();
  for (const String& file : files) SelectedFiles->Add(file);
  for (const String& folder : folders) SelectedDirectories->Add(folder);
  FFileName = files.empty() ? String() : files.front();
  FDirectoryName = folders.empty() ? String() : folders.front();
}

void TspKytFileViewer::WireDeletion() {
  // The commands get a callback only when the user has set a handler, so a null one tells them
  // that nobody is listening. The user's handlers can change at any time, so DeleteItem and
  // DeleteTreeItem wire them again before each deletion.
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

void TspKytFileViewer::DeleteItem() {
  WireDeletion();
  FCommands.DeleteItem();
}

void TspKytFileViewer::DeleteTreeItem() {
  WireDeletion();
  FCommands.DeleteTreeItem();
}

void TspKytFileViewer::ListViewData(TListItem* Item) {
  const int row = Item->Index();
  // The list may still ask for a row that the core no longer has, so the index is checked before a
  // record is read.
  if (row < 0 || row >= FCore.Count()) return;
  FCore.CheckShellItems(row, FileList->ViewStyle() == vsIcon);
  PspFVShellItem record = FCore.GetShellItem(row);
  Item->SetCaption(record->DisplayName);
  Item->SetImageIndex(record->IconIndex);
  // The other columns appear only in the details view, so the work for them is skipped in the
  // rest. The sub-items must be added in the order of the columns, and a folder gets an empty size
  // text to keep the later ones in place.
  if (FileList->ViewStyle() != vsReport) return;
  const bool folder = ShellItemIsFolder(FCore.CurrentFolder(), record->RelativePIDL);
  Item->SubItems()->Add(folder ? String() : ViewerSizeText(record->SizeK));
  Item->SubItems()->Add(record->TypeName);
  Item->SubItems()->Add(record->ModifiedText);
  Item->SubItems()->Add(AttributeLetters(record->Attributes));
}

void TspKytFileViewer::ListViewCustomDrawItem(TListItem* Item, TCustomDrawState State, bool&) {
  const int row = Item ? Item->Index() : -1;
  if (row < 0 || row >= FCore.Count()) return;
  // A selected row keeps the highlight's text colour, or grey text would sit on the highlight.
  if (State.Contains(cdsSelected)) return;
  const bool hidden = (FCore.GetShellItem(row)->Attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  FileList->Canvas()->Font()->SetColor(hidden ? clGrayText : clWindowText);
}

void TspKytFileViewer::ListViewSelectItem(TListItem* Item, bool Selected) {
  if (!OnSelectItem) return;
  const int row = Item ? Item->Index() : -1;
  // The handler gets a null record when there is no item or its row lies outside the core's
  // records, so it has to test for that.
  OnSelectItem(this, Item, row >= 0 && row < FCore.Count() ? FCore.GetShellItem(row) : nullptr,
               Selected);
}

void TspKytFileViewer::ListViewKeyDown(WORD& Key, TShiftState Shift) {
  switch (Key) {
    case VK_BACK:
      LevelUp();
      return;
    case VK_RETURN: {
      TListItem* item = FileList->Selected();
      const int row = item ? item->Index() : -1;
      // OnKeyDown sees Return only for a file below the root level. The row is checked before
      // GetShellItem reads it, and the item is then opened as by a double click in either case.
      if (row >= 0 && row < FCore.Count() && FTreeAdapter.Selected() != FTreeAdapter.Root() &&
          !ShellItemIsFolder(FCore.CurrentFolder(), FCore.GetShellItem(row)->RelativePIDL) &&
          OnKeyDown)
        OnKeyDown(this, Key, Shift);
      ListViewDblClick();
      return;
    }
    case VK_DELETE:
      DeleteItem();
      return;
    case 'A':
      if (Shift.Contains(ssCtrl)) FileList->SelectAll();
      return;
    default:
      if (OnKeyDown) OnKeyDown(this, Key, Shift);
  }
}

void TspKytFileViewer::TreeViewKeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_DELETE)
    DeleteTreeItem();
  else if (OnKeyDown)
    OnKeyDown(this, Key, Shift);
}

// Opens the selected row in one of four ways: an item at the root level or a folder becomes the
// tree's path, a shortcut leads to its target, and other files go to OnListViewDblClick.
void TspKytFileViewer::ListViewDblClick() {
  TListItem* item = FileList->Selected();
  const int row = item ? item->Index() : -1;
  if (row < 0 || row >= FCore.Count()) return;
  PspFVShellItem record = FCore.GetShellItem(row);
  if (FTreeAdapter.Selected() == FTreeAdapter.Root()) {
    // At the desktop's level a row's relative list is also its absolute one.
    SetTreePath(record->RelativePIDL);
    return;
  }
  if (ShellItemIsFolder(FCore.CurrentFolder(), record->RelativePIDL)) {
    // A row's list is relative to the open folder, so it is joined to the folder's absolute list.
    // The joined copy belongs to this method and is freed once the tree has moved.
    LPITEMIDLIST joined = ConcatPidls(FNavigator.CurrentPIDL, record->RelativePIDL);
    SetTreePath(joined);
    DisposePIDL(joined);
    return;
  }
  const String path = GetShellDisplayName(DesktopFolder(), record->AbsolutePIDL, true,
                                          SHGDN_NORMAL);
  String extension = ExtractFileExt(path);
  // Lower-casing lets ".LNK" match as well.
  for (char16_t& unit : extension) unit = ToLowerCase(unit);
  if (extension == u".lnk") {
    ComPtr<IUnknown> link;
    ComPtr<IPersistFile> file;
    ComPtr<IShellLinkA> shortcut;
    LPITEMIDLIST target = nullptr;
    // Each step needs the one before it, and && stops at the first failure. The tree then stays
    // where it is, and the COM pointers release whatever was obtained.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr,
                                   CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(link.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                       reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
        SUCCEEDED(link->QueryInterface(
            IID_IShellLinkA, reinterpret_cast<void**>(shortcut.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(shortcut->GetIDList(&target))) {
      SetTreePath(target);
      DisposePIDL(target);
    }
    // A shortcut ends here even if its target could not be read, so OnListViewDblClick is not
    // called for it.
    return;
  }
  if (OnListViewDblClick) OnListViewDblClick(FileList);
}

void TspKytFileViewer::ListViewEndEdit(TListItem* Item, String& S) {
  if (Item) FCommands.ListViewEndEdit(Item->Index(), S);
}

void TspKytFileViewer::ListViewContextPopup(TPoint MousePos, bool& Handled) {
  TShellTreeAdapter::Node selected = FTreeAdapter.Selected();
  // The system menu gives way to a popup menu set by the user, needs its own style flag and is not
  // offered at the root level. Handled is left unchanged in these cases, so the normal processing
  // goes on.
  if (FListPopupMenu || !FViewStyle.Contains(spfvsShowSystemContext) || selected == nullptr ||
      selected == FTreeAdapter.Root())
    return;
  ComPtr<IContextMenu> menu;
  TListItem* item = FileList->GetItemAt(MousePos.X, MousePos.Y);
  const int row = item ? item->Index() : -1;
  if (row >= 0 && row < FCore.Count()) {
    LPCITEMIDLIST child = FCore.GetShellItem(row)->RelativePIDL;
    CurrentFolder()->GetUIObjectOf(Handle(), 1, &child, IID_IContextMenu, nullptr,
                                   reinterpret_cast<void**>(menu.ReleaseAndGetAddressOf()));
  } else if (LPCITEMIDLIST folder = FNavigator.CurrentPIDL) {
    // The listed folder itself, asked of its parent.
    const int count = PidlItemCount(folder);
    LPITEMIDLIST parentList = CopyPidlPrefix(folder, count - 1);
    ComPtr<IShellFolder> parent;
    if (count == 1) {
      parent = DesktopFolder();
    } else if (parentList) {
      DesktopFolder()->BindToObject(parentList, nullptr, IID_IShellFolder,
                                    reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()));
    }
    LPCITEMIDLIST last = GetLastItemID(folder);
    if (parent && last)
      parent->GetUIObjectOf(Handle(), 1, &last, IID_IContextMenu, nullptr,
                            reinterpret_cast<void**>(menu.ReleaseAndGetAddressOf()));
    DisposePIDL(parentList);
  }
  if (!menu) return;
  HMENU popup = CreatePopupMenu();
  // Command ids start at 1, because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is
  // chosen.
  menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
  const TPoint screen = FileList->ClientToScreen(MousePos);
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.X, screen.Y, 0, Handle(), nullptr));
  Application->ProcessMessages();
  if (command > 0) {
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = Handle();
    // The shell expects the offset from the first id, passed in place of a verb string: with ids
    // starting at 1, command 5 is offset 4.
    info.lpVerb = reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(command - 1));
    info.nShow = SW_SHOWNORMAL;
    menu->InvokeCommand(&info);
  }
  DestroyMenu(popup);
  Handled = true;
}

void TspKytFileViewer::FillCombo() {
  if (FolderCombo == nullptr) return;
  // The flag makes ComboBoxClick ignore clicks raised while the combo is being refilled; they
  // would otherwise change the tree's selection. The items keep the order of ComboEntries, so a
  // combo index is also an index into that vector.
  FFillingCombo = true;
  FolderCombo->Items()->Clear();
  for (const auto& entry : FNavigator.ComboEntries)
    FolderCombo->Items()->AddObject(entry.Text, static_cast<TTreeNode*>(entry.TreeNode));
  FolderCombo->SetItemIndex(FNavigator.ComboIndex);
  FFillingCombo = false;
}

void TspKytFileViewer::DrawComboItem(TCanvas* Canvas, int Index, const TRect& Rect, bool InList) {
  // A combo with nothing selected can ask for index -1 to be drawn.
  if (Index < 0 || Index >= static_cast<int>(FNavigator.ComboEntries.size())) return;
  const auto& entry = FNavigator.ComboEntries[static_cast<std::size_t>(Index)];
  const int iconWidth = SmallImages->Width();
  // Entries are indented by depth only in the open list; in the closed box the entry starts at the
  // left edge.
  const int left = Rect.Left + (InList ? FNavigator.ComboIndent(Index, iconWidth) : 0);
  // Centres the icon in the row: a 16 high icon in a 20 high row starts 2 below the top.
  SmallImages->Draw(Canvas, left, Rect.Top + (Rect.Height() - SmallImages->Height()) / 2,
                    FTreeAdapter.NodeImageIndex(entry.TreeNode));
  const int textLeft = left + iconWidth + 4;
  const int textTop = Rect.Top + (Rect.Height() - Canvas->TextHeight(entry.Text)) / 2;
  // The text's rectangle starts after the icon: TextRect fills what it is given.
  Canvas->TextRect(TRect(textLeft, Rect.Top, Rect.Right, Rect.Bottom), textLeft, textTop,
                   entry.Text);
}

void TspKytFileViewer::ComboBoxClick() {
  const int index = FolderCombo->ItemIndex();
  if (FFillingCombo || index < 0 || index >= static_cast<int>(FNavigator.ComboEntries.size()))
    return;
  // Selecting the node is enough to change folders: the tree's OnChange passes it to the
  // navigator.
  FTreeAdapter.Select(FNavigator.ComboEntries[static_cast<std::size_t>(index)].TreeNode);
  if (FTreeAdapter.Selected()) FTreeAdapter.MakeVisible(FTreeAdapter.Selected());
}

void TspKytFileViewer::PopupMenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  item->SetChecked(true);
  SetListViewStyle(static_cast<TViewStyle>(item->Tag()));
}

void TspKytFileViewer::BtnViewStyleClick(TObject* Sender) {
  // Without the popup style, each click moves on one view, from icons to list to details and back
  // to icons. The small icon style has no next step and stays.
  if (!FViewStyle.Contains(spfvsViewStylePopup)) {
    switch (FListViewStyle) {
      case vsIcon:
        SetListViewStyle(vsList);
        break;
      case vsList:
        SetListViewStyle(vsReport);
        break;
      case vsReport:
        SetListViewStyle(vsIcon);
        break;
      case vsSmallIcon:
        break;
    }
    return;
  }
  auto* control = dynamic_cast<TControl*>(Sender);
  if (control == nullptr) return;
  // The menu opens at the button's lower left corner.
  const TPoint corner = control->ClientToScreen(TPoint(0, control->Height()));
  ViewMenu->Popup(corner.X, corner.Y);
  // Popup returns when the menu closes, and the mouse may have left the button meanwhile without
  // the button noticing. If the pointer is now outside, the leave message is sent by hand, so the
  // button does not stay drawn as if pointed at.
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint at = control->ScreenToClient(TPoint(cursor.x, cursor.y));
  const TRect client = control->ClientRect();
  if (at.X < client.Left || at.Y < client.Top || at.X >= client.Right || at.Y >= client.Bottom)
    control->Perform(CM_MOUSELEAVE, 0, 0);
}

void TspKytFileViewer::BtnNewFolderClick() { FCommands.BtnNewFolderClick(); }

void TspKytFileViewer::BtnDeleteFolderClick() {
  // The focus decides what is deleted, which relies on the button not taking the focus when
  // clicked. If neither view has it, nothing happens.
  if (FileList->Focused())
    DeleteItem();
  else if (FolderTree->Focused())
    DeleteTreeItem();
}
