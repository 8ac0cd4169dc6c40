/*
 * Joins a folder tree, a virtual file list, a places combo box and a row of buttons into one
 * control. Selecting a tree node is the usual way in: the node goes to FNavigator, the rows end up
 * in FCore, and the list then asks for them one index at a time. Selections, keys and clicks come
 * back through handlers bound in the constructor and leave as the viewer's own events. The parts
 * inside the top panel exist only from the first CreateWnd on, so values set earlier wait in
 * fields, and paths wait until FRootMade is true.
 */
#include "kyt-media/Kytfileviewer.h"

#include <algorithm>

#include "kyt-media/ShellItemIds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjectCreation.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/SystemImageLists.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/WinCase.h"

namespace {

// The style is stored as the menu item's tag. PopupMenuItemClick reads it back from there, and
// MenuItemOf and CheckMenuItem find their item by it, so a caption can change without touching
// them.
struct ViewItemSpec {
  const char16_t* caption;
  TViewStyle style;
};
// The menu's order; SetListViewStyle checks item 0 for thumbnails, 1 icons, 2 list, 3 details.
const ViewItemSpec kViewItems[] = {
    {u"Thumbnails", vsSmallIcon}, {u"Icons", vsIcon}, {u"List", vsList}, {u"Details", vsReport}};

// Also the step between neighbouring buttons. The fixed offsets in WMSize come from it, 4 * 23 =
// 92 and 2 * 23 = 46, so a change here has to be made there too.
constexpr int kButtonSide = 23;

}  // namespace

// Each helper takes earlier ones as arguments: FCore needs FListAdapter, FCommands needs FCore,
// FNavigator needs FCommands, FWatchers needs them all. Members are initialised in the order the
// class declares them, whatever the order of this list, so those declarations must keep the same
// sequence.
TKytFileViewer::TKytFileViewer(TComponent* AOwner)
    : TWinControl(AOwner),
      FListView(new TKytListView(this)),
      FTreeView(new TKytTreeView(this)),
      FViewStyleMenu(new TKytPopupMenu(this)),
      FSmallImages(new TImageList(this)),
      FLargeImages(new TImageList(this)),
      FSelectedFiles(new TStringList),
      FSelectedDirectories(new TStringList),
      FListAdapter(FListView),
      FTreeAdapter(FTreeView),
      FCore(FileViewerPolicy, FListAdapter),
      FCommands(FileViewerPolicy, FCore, FListAdapter, FTreeAdapter),
      FNavigator(FileViewerPolicy, FCore, FListAdapter, FTreeAdapter, FCommands),
      FWatchers(this, FCore, FNavigator, FTreeAdapter, FCommands) {
  SetTabStop(true);
  SetParentColor(true);
  // The style bits absent here start off: read-only, the system context menu and files at the
  // desktop have to be switched on by the program.
  FViewStyle << fvsTreeVisible << fvsListVisible << fvsComboVisible << fvsBtnsVisible
             << fvsShowRemovable << fvsShowCD << fvsShowRAM << fvsAllowMultiSelect
             << fvsViewStylePopup;
  FThumbStyle << tsThumbVisible << tsThumbImage << tsThumbVideo;
  // The system lists are shared, never freed with these.
  FSmallImages->SetShareImages(true);
  FLargeImages->SetShareImages(true);

  // With paRight the menu's right edge sits on the point given to Popup; BtnViewStyleClick passes
  // the button's bottom right corner to suit.
  FViewStyleMenu->SetAlignment(paRight);
  for (const ViewItemSpec& spec : kViewItems) {
    auto* item = new TMenuItem(FViewStyleMenu);
    item->SetCaption(spec.caption);
    item->SetTag(spec.style);
    item->SetAutoCheck(true);
    // The four items share one radio group, so checking one clears the others. The list item
    // starts checked because CreateChildren starts the list view in vsList.
    item->SetGroupIndex(3);
    item->SetRadioItem(true);
    item->SetChecked(spec.style == vsList);
    item->OnClick = [this](TObject* Sender) { PopupMenuItemClick(Sender); };
    FViewStyleMenu->Items()->Add(item);
  }
  // Windows broadcasts arriving and leaving volumes to top-level windows, which a child control is
  // not. The hook on the owner therefore feeds the same handler as the WM_DEVICECHANGE case in
  // WndProc.
  FOwnerHook.Install(AOwner, [this](TMessage& Message) { WMDeviceChange(Message); });

  // These are functions rather than stored values because the answers change: the window can be
  // made anew and the view style switched between two calls.
  FWatchers.Window = [this] { return Handle(); };
  FWatchers.ListEditing = [this] { return FListView->IsEditing(); };
  FWatchers.BeforeRelist = [this] {
    Thumbnails.HoldForReload(FListView->ViewStyle() == vsSmallIcon);
  };
  FWatchers.AfterRelist = [this] { Thumbnails.EndReload(); };
  // The public event is tested at the moment of the call, not at binding time, so a program can
  // set or clear OnAddition long after construction. The other forwarded events work the same way.
  FCore.OnAddition = [this](const String& Name, bool& Allow) {
    if (OnAddition) OnAddition(this, Name, Allow);
  };
  // A row selected by code takes the same path as one the user selects, so the stored names and
  // OnSelectItem stay in step with the list.
  FCore.OnRowSelected = [this](int Row) {
    ListViewSelectItem(FListView->Items()->GetItem(Row), true);
  };
  FCommands.Refresh = [this] { Refresh(); };
  FCommands.SetPath = [this](const String& Value) { SetPath(Value); };
  FNavigator.OnChangePath = [this] {
    if (OnChangePath) OnChangePath(this);
  };
  FNavigator.OnComboChanged = [this] { UpdateComboBoxData(); };
  // The node that could not be listed goes once the current work is done; the message carries
  // its id, looked up among the live nodes then.
  FNavigator.OnListingFailed = [this](TShellTreeAdapter::Node Node) {
    if (Node && HandleAllocated())
      PostMessageW(Handle(), MSG_KYT_DELETE_NODE, 0, FTreeAdapter.IdOf(Node));
  };

  FTreeView->OnExpanding = [this](TObject*, TKytTreeNode* Node, bool&) {
    FNavigator.NodeExpanding(Node);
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
  FTreeView->OnEdited = [this](TObject*, TKytTreeNode* Node, String& S) {
    FNavigator.NodeEdited(Node, S);
  };
  FTreeView->OnDeletion = [this](TObject*, TKytTreeNode* Node) { TreeNodeDeletion(Node); };
  FTreeView->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    TreeViewKeyDown(Key, Shift);
  };
  // The click events pass on the inner tree or list as sender, not the viewer.
  FTreeView->OnClick = [this](TObject*) {
    if (OnTreeViewClick) OnTreeViewClick(FTreeView);
  };
  FTreeView->OnDblClick = [this](TObject*) {
    if (OnTreeViewDblClick) OnTreeViewDblClick(FTreeView);
  };
  FListView->OnClick = [this](TObject*) {
    if (OnListViewClick) OnListViewClick(FListView);
  };
  FListView->OnDblClick = [this](TObject*) { ListViewDblClick(); };
  FListView->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
    ListViewKeyDown(Key, Shift);
  };
  FListView->OnEdited = [this](TObject*, TKytListItem* Item, String& S) {
    if (Item) FCommands.ListViewEndEdit(Item->GetIndex(), S);
  };
  // Bound, but the list's OwnerDraw stays off: its items draw in the list's own colours.
  FListView->OnCustomDrawItem = [this](TObject*, long Index, TRect&, TCanvas* Canvas, bool&) {
    ListViewCustomDrawItem(Index, Canvas);
  };
  // The detail columns go back to the system's text colour, so whatever colour ApplyAttributeFont
  // left on the canvas for the name does not carry over into them.
  FListView->OnCustomDrawSubItem = [](TObject*, long, long, TRect&, TCanvas* Canvas, bool&) {
    Canvas->Font()->SetColor(static_cast<TColor>(GetSysColor(COLOR_WINDOWTEXT)));
  };
  FListView->OnSelectItem = [this](TObject*, TKytListItem* Item, bool Selected) {
    ListViewSelectItem(Item, Selected);
  };
  FListView->OnContextPopup = [this](TObject*, TPoint MousePos, bool& Handled) {
    ListViewContextPopup(MousePos, Handled);
  };
}

// The tree and list are owned components and outlive this body, while their handlers capture this
// object. Each step therefore cuts a way back into the viewer before the data behind it is freed.
TKytFileViewer::~TKytFileViewer() {
  // The threads go first: the watchers report to the window, the thumbnail thread reads the
  // records and hands pictures to the list.
  FWatchers.StopAll();
  FThumbThread.reset();
  FOwnerHook.Remove();
  // The nodes' lists go first, while the handler that frees them can still run.
  FTreeView->Items()->Clear();
  FTreeView->OnDeletion = nullptr;
  FTreeView->OnSelectItem = nullptr;
  // The list keeps no rows of its own and asks for them by index. It loses its data source and its
  // count before ClearIDList frees the records, or a late paint could ask for a row that is gone.
  FListView->SetOnOwnerData(nullptr);
  FListView->OnSelectItem = nullptr;
  FListView->Items()->SetCount(0);
  FCore.ClearIDList();
  delete FSelectedFiles;
  delete FSelectedDirectories;
}

// Runs for each node the tree drops, including those removed by Clear in the destructor. The
// navigator and the adapter are told first, while the node still carries its id list; only then is
// the list freed and the pointer cleared.
void TKytFileViewer::TreeNodeDeletion(TKytTreeNode* Node) {
  FNavigator.NodeDeleted(Node);
  FTreeAdapter.Forget(Node);
  // The desktop root's list is the viewer's own copy too: every node owns its data.
  DisposePIDL(static_cast<LPITEMIDLIST>(Node->Data()));
  Node->SetData(nullptr);
}

// Makes one square button in the top panel, already carrying the current enabled state, cursor,
// images and skin. The setters for these values skip buttons that are still null, so a value set
// before the first window reaches the button only here. FTopPanel must exist.
TKytButton* TKytFileViewer::MakeButton(int Left, int ImageIndex, TNotifyEvent Click) {
  auto* button = new TKytButton(this);
  button->SetParent(FTopPanel);
  button->SetBounds(Left, 3, kButtonSide, kButtonSide);
  // Anchored to the right edge, the buttons follow it when the panel grows or shrinks.
  button->SetAnchors(TAnchors{akTop, akRight});
  button->SetTabStop(false);
  button->SetStyle(sFlatRect);
  button->SetEnabled(FEnabled);
  button->TControl::SetCursor(Cursor());
  ApplyFlatButtonColors(button, Color());
  button->SetImageList(FBtnImages);
  button->SetMaskImageList(FBtnMaskImages);
  button->SetImageIndex(ImageIndex);
  button->SetSkinPostfix(FSkinPostfix);
  button->SetSkinContainer(FSkinContainer);
  button->OnClick = std::move(Click);
  return button;
}

// Runs once, from the first CreateWnd. The tree and list were made in the constructor but get
// their parent only here; the panels, splitter, combo box and buttons are new. Each takes its look
// from the fields that the setters filled in the meantime.
void TKytFileViewer::CreateChildren() {
  const int width = Width();
  FTopPanel = new TPanel(this);
  FTopPanel->SetParent(this);
  FTopPanel->SetCaption(u"");
  FTopPanel->SetBevelInner(bvNone);
  FTopPanel->SetBevelOuter(bvNone);
  FTopPanel->SetAlign(alTop);
  FTopPanel->SetHeight(32);
  FTopPanel->SetParentColor(true);

  // An empty strip of FNonClientWidth pixels at the right edge. The list is aligned to the client
  // area, so it ends where this strip begins.
  FSidePanel = new TPanel(this);
  FSidePanel->SetParent(this);
  FSidePanel->SetCaption(u"");
  FSidePanel->SetBevelInner(bvNone);
  FSidePanel->SetBevelOuter(bvNone);
  FSidePanel->SetAlign(alRight);
  FSidePanel->SetWidth(FNonClientWidth);
  FSidePanel->SetParentColor(true);

  FTreeView->SetParent(this);
  FTreeView->SetAlign(alLeft);
  FTreeView->SetWidth(TreeRoomWidth());
  FTreeView->SetShowLines(false);
  FTreeView->SetShowRoot(false);
  FTreeView->SetHideSelection(false);
  FTreeView->SetRightClickSelect(true);
  FTreeView->SetShowBorder(FShowBorder);
  FTreeView->SetBorderStyle(FBorderStyle);
  FTreeView->SetGradient(FGradient);
  FTreeView->SetEnabled(FEnabled);
  FTreeView->SetImages(FSmallImages);
  FTreeView->SetPopupMenu(FTreePopupMenu);
  FTreeView->SetFont(Font());
  FTreeView->SetHotFont(Font());
  FTreeView->SetHotCursor(Cursor());
  FTreeView->SetHotTrack(true);
  FTreeView->SetSkinPostfix(FSkinPostfix);
  FTreeView->SetSkinContainer(FSkinContainer);

  // Controls aligned to the same side are laid out by their Left. The splitter needs a Left beyond
  // that of the tree to land on its right side and resize it; UpdateViewStyle sets it again
  // whenever the tree is shown.
  FSplitter = new TSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetLeft(200);
  FSplitter->SetWidth(5);
  FSplitter->SetResizeStyle(rsUpdate);
  FSplitter->SetAlign(alLeft);
  FSplitter->SetAutoSnap(false);
  FSplitter->SetMinSize(75);

  FListView->Items()->BeginUpdate();
  FListView->SetParent(this);
  FListView->SetAlign(alClient);
  FListView->SetHideSelection(false);
  FListView->SetShowBorder(FShowBorder);
  FListView->SetBorderStyle(FBorderStyle);
  FListView->SetGradient(FGradient);
  FListView->SetEnabled(FEnabled);
  FListView->SetFont(Font());
  FListView->SetHotFont(Font());
  FListView->SetViewStyle(vsList);
  FListView->SetPopupMenu(FListPopupMenu);
  FListView->HotCursor = Cursor();
  FListView->SetHotTrack(true);
  FListView->BlendSelectedIcons = false;
  FListView->SetMultiSelect(FViewStyle.Contains(fvsAllowMultiSelect));
  FListView->SetDragMode(FDragFiles ? dmAutomatic : dmManual);
  // The order is fixed by ListViewData: the first column shows the item's caption, the others its
  // sub-items in the order they are added there.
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
  // The data handler is set before owner data is switched on, so the list has a source for its
  // rows from the first request.
  FListView->SetOnOwnerData(
      [this](TObject*, TKytListItem* Item, int Index) { ListViewData(Item, Index); });
  FListView->SetOwnerData(true);
  FListView->EndUpdate_NoRefresh();
  FListView->SetSkinPostfix(FSkinPostfix);
  FListView->SetSkinContainer(FSkinContainer);

  FComboBox = new TKytComboBox(this);
  FComboBox->SetParent(FTopPanel);
  FComboBox->SetBounds(0, 3, width, FTopPanel->Height() - 10);
  FComboBox->SetAnchors(TAnchors{akLeft, akTop, akRight});
  FComboBox->SetDropDownWidth(-1);
  FComboBox->SetStyle(sDrobDownList);
  FComboBox->SetGradient(FGradient);
  FComboBox->SetBorderStyle(FBorderStyle);
  FComboBox->SetEnabled(FEnabled);
  FComboBox->TControl::SetCursor(Cursor());
  FComboBox->SetFont(Font());
  FComboBox->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool) {
    DrawComboItem(Canvas, Index, Rect);
  };
  FComboBox->OnClick = [this](TObject*) { ComboBoxClick(); };
  FComboBox->SetSkinPostfix(FSkinPostfix);
  FComboBox->SetSkinContainer(FSkinContainer);
  ApplyBrowserColors(FColors, FListView, FTreeView, FComboBox);

  FBtnViewStyle = MakeButton(width - kButtonSide, 3, [this](TObject* S) { BtnViewStyleClick(S); });
  FBtnDelete = MakeButton(width - 2 * kButtonSide, 2, [this](TObject* S) { BtnDeleteFolderClick(S); });
  FBtnNewFolder = MakeButton(width - 3 * kButtonSide, 1, [this](TObject* S) { BtnNewFolderClick(S); });
  // With read-only set, the new-folder and delete buttons are hidden and this one moves into the
  // gap, two steps from the right edge instead of four. In a control 400 wide that is 354 instead
  // of 308.
  FBtnLevelUp = MakeButton(width - (FViewStyle.Contains(fvsReadOnly) ? 2 : 4) * kButtonSide, 0,
                           [this](TObject* S) { BtnLevelUpClick(S); });
  WMSize();
}

// Can run again when the window is remade. Children, thumbnail thread and root are made only the
// first time, while the flags and the layout are applied on each run. A null FTopPanel is the mark
// for "no children yet" throughout the class.
void TKytFileViewer::CreateWnd() {
  TWinControl::CreateWnd();
  const bool first = FTopPanel == nullptr;
  if (first) CreateChildren();
  FTopPanel->SetVisible(true);
  FSplitter->SetVisible(true);
  // The drive filters read these copies: later changes of the three bits wait for a new window.
  FNavigator.ShowFlags.Removable = FViewStyle.Contains(fvsShowRemovable);
  FNavigator.ShowFlags.CD = FViewStyle.Contains(fvsShowCD);
  FNavigator.ShowFlags.RAM = FViewStyle.Contains(fvsShowRAM);
  FCore.ShowFlags = FNavigator.ShowFlags;
  UpdateViewStyle();
  if (first) {
    // The thread is attached to Thumbnails before anything is called through it, and put on hold
    // before the first listing, since the list starts without thumbnails. SetListViewStyle resumes
    // it when thumbnails are shown.
    FThumbThread = std::make_unique<TKytThumbTread>(true, FListView, FThumbImages, &FCore);
    FThumbThread->Attach(Thumbnails);
    Thumbnails.Call(Thumbnails.Suspend);
    if (Thumbnails.SetKinds)
      Thumbnails.SetKinds(FThumbStyle.Contains(tsThumbImage), FThumbStyle.Contains(tsThumbVideo));
    InitRootData();
  }
  // Applies a style that was chosen before the window existed. It comes after InitRootData so that
  // the first folder's rows are there to be pushed for thumbnails. If the list already shows that
  // style, the call returns without raising OnChange.
  SetListViewStyle(FListViewStyle);
  if (OnCreateWindow) OnCreateWindow(this);
}

// Makes the root and goes to the place asked for so far. FRootMade stays false on both early
// exits; from then on the path and name setters only store their values and Refresh does nothing.
void TKytFileViewer::InitRootData() {
  FRootMade = false;
  if (FCore.DesktopFolder() == nullptr) {
    MessageBoxW(nullptr, u"Can not access desktop folder.", u"Error", MB_OK);
    return;
  }
  FSmallImages->SetHandle(shell::SystemImageList(true));
  FLargeImages->SetHandle(shell::SystemImageList(false));
  // The image type stays itImage: the layer's Draw follows it, and itMask would draw the icons'
  // masks in the tree.
  FSmallImages->SetBkColor(FColors.Window);
  FLargeImages->SetBkColor(FColors.Window);
  if (!FNavigator.InitRootData()) return;
  FRootMade = true;
  // Item and panel heights follow the system's icon size: icons 16 high give items of 17. The
  // panel only grows: with a combo box 22 high it keeps its 32, with one 30 high it becomes 37.
  FComboBox->SetItemHeight(FSmallImages->Height() + 1);
  FTopPanel->SetHeight(std::max(FTopPanel->Height(), FComboBox->Height() + 7));
  // Copies: the listing on the way rewrites the stored texts.
  const String fileName = FFileName, directoryName = FDirectoryName, path = FCommands.Path;
  // Only the most specific request is carried out: a file name wins over a directory name, and
  // that over a path. With none of them the desktop root is selected, which lists it through
  // TreeNodeSelect.
  if (!fileName.empty())
    SetFileName(fileName);
  else if (!directoryName.empty())
    SetDirectoryName(directoryName);
  else if (!path.empty())
    SetPath(path);
  else
    FTreeAdapter.Select(FTreeAdapter.Root());
}

// Turns the style bits into visible parts and alignments. It may be called at any time and does
// nothing until the children exist; CreateWnd calls it then.
void TKytFileViewer::UpdateViewStyle() {
  if (FTopPanel == nullptr) return;
  const bool combo = FViewStyle.Contains(fvsComboVisible);
  const bool buttons = FViewStyle.Contains(fvsBtnsVisible);
  const bool tree = FViewStyle.Contains(fvsTreeVisible);
  const bool readOnly = FViewStyle.Contains(fvsReadOnly);
  FTopPanel->SetVisible(combo || buttons);
  FSplitter->SetVisible(true);
  if (tree) {
    FTreeView->SetVisible(true);
    FTreeView->SetAlign(alLeft);
    FTreeView->SetWidth(TreeRoomWidth());
    // Puts the splitter back on the right side of the tree, whose width may just have changed.
    FSplitter->SetLeft(FTreeView->Left() + FTreeView->Width());
  } else {
    FTreeView->SetVisible(false);
    FSplitter->SetVisible(false);
  }
  FListView->SetMultiSelect(FViewStyle.Contains(fvsAllowMultiSelect));
  // At least one pane stays visible: without the tree, the list is shown even when fvsListVisible
  // is off. With the tree alone, the tree fills the client area and the splitter, having nothing
  // to divide, is hidden.
  if (!tree || FViewStyle.Contains(fvsListVisible)) {
    FListView->SetVisible(true);
  } else {
    FListView->SetVisible(false);
    FTreeView->SetAlign(alClient);
    FSplitter->SetVisible(false);
  }
  FComboBox->SetVisible(combo);
  FBtnLevelUp->SetVisible(buttons);
  FBtnViewStyle->SetVisible(buttons);
  FBtnNewFolder->SetVisible(buttons && !readOnly);
  FBtnDelete->SetVisible(buttons && !readOnly);
  FTreeView->SetReadOnly(readOnly);
  FListView->SetReadOnly(readOnly);
  WMSize();
}

// Fits the combo box and the level-up button to the current width and style. Besides resizing,
// UpdateViewStyle and CreateChildren call it, because hiding buttons changes the room as well.
void TKytFileViewer::WMSize() {
  if (FTopPanel == nullptr) return;
  const int width = Width();
  const bool buttons = FViewStyle.Contains(fvsBtnsVisible);
  const bool readOnly = FViewStyle.Contains(fvsReadOnly);
  // Leaves a small gap before the leftmost button. At a width of 400 the combo box is 305 wide and
  // the button starts at 308; in read-only mode it is 352 wide and the button starts at 354.
  // Without buttons it takes the full width.
  FComboBox->SetWidth(!buttons ? width : readOnly ? width - 48 : width - 95);
  FBtnLevelUp->SetLeft(width - (readOnly ? 46 : 92));
  Realign();
}

// The cases that return keep their message from the base class. WM_SIZE goes to the base class
// first, and the viewer's own layout follows it.
void TKytFileViewer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Claims the background as erased, so the window is not filled just before the children
      // paint over it, which would flicker.
      Message.Result = 1;
      return;
    case WM_DEVICECHANGE:
      WMDeviceChange(Message);
      return;
    // Window messages are handled on the thread that owns the window, so the tree and list are
    // changed there and not on a watcher's thread.
    case MSG_FOLDER_WATCHER:
      FWatchers.MSGFolderWatcher(Message.WParam, Message.LParam);
      return;
    case MSG_KYT_DELETE_NODE:
      // The id names a node only while it lives: one deleted meanwhile is not looked for.
      if (TShellTreeAdapter::Node node = FTreeAdapter.NodeOfId(Message.LParam)) {
        FTreeAdapter.BeginUpdate();
        FTreeAdapter.DeleteNode(node);
        FTreeAdapter.EndUpdate();
      }
      return;
    case MSG_KYT_REFRESH_BKGND:
      for (TControl* part :
           {static_cast<TControl*>(FListView), static_cast<TControl*>(FTreeView),
            static_cast<TControl*>(FComboBox), static_cast<TControl*>(FBtnLevelUp),
            static_cast<TControl*>(FBtnNewFolder), static_cast<TControl*>(FBtnDelete),
            static_cast<TControl*>(FBtnViewStyle)}) {
        // The combo box and the buttons are null before the first window.
        if (part) part->Perform(MSG_KYT_REFRESH_BKGND, 0, 0);
      }
      return;
    default:
      break;
  }
  TWinControl::WndProc(Message);
  if (Message.Msg == WM_SIZE && HandleAllocated()) WMSize();
}

void TKytFileViewer::WMDeviceChange(TMessage& Message) {
  FNavigator.MediaChanged(Message.WParam, Message.LParam);
}

// Drops pointers to components that are being destroyed. For images and menus this goes through
// the setters, so the buttons, list and tree let go of them too, not only the viewer's fields.
void TKytFileViewer::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FBtnImages) SetBtnImages(nullptr);
  if (AComponent == FBtnMaskImages) SetBtnMaskImages(nullptr);
  if (AComponent == FListPopupMenu) SetListPopupMenu(nullptr);
  if (AComponent == FTreePopupMenu) SetTreePopupMenu(nullptr);
  if (AComponent == FSkinContainer) FSkinContainer = nullptr;
}

// --- Properties ---------------------------------------------------------------------------------

void TKytFileViewer::SetViewStyle(TKytFileViewerStyles Value) {
  if (Value == FViewStyle) return;
  FViewStyle = Value;
  UpdateViewStyle();
}

// Showing or hiding the thumbnail choice always updates the menu. The view itself changes only
// when the choice is hidden while thumbnails are on screen.
void TKytFileViewer::SetThumbStyle(TKytThumbStyles Value) {
  if (Value == FThumbStyle) return;
  FThumbStyle = Value;
  MenuItemOf(vsSmallIcon)->SetVisible(Value.Contains(tsThumbVisible));
  if (FTopPanel == nullptr) return;
  if (Thumbnails.SetKinds)
    Thumbnails.SetKinds(Value.Contains(tsThumbImage), Value.Contains(tsThumbVideo));
  if (Value.Contains(tsThumbVisible) || FListView->ViewStyle() != vsSmallIcon) return;
  FSelectedFiles->Clear();
  FSelectedDirectories->Clear();
  // The list falls back to icons; ListViewStyle keeps the thumbnails asked for.
  FListView->SetViewStyle(vsIcon);
  MenuItemOf(vsIcon)->SetChecked(true);
  // The thread is put on hold and its work cleared before the pictures are removed.
  // SetListViewStyle keeps the same order when it leaves the thumbnail view.
  Thumbnails.Call(Thumbnails.Suspend);
  Thumbnails.Call(Thumbnails.StopAndClear);
  FThumbImages->Clear();
}

// Null for a style without a menu item. The callers use the result unchecked because vsIcon and
// vsSmallIcon both have an entry in kViewItems.
TMenuItem* TKytFileViewer::MenuItemOf(TViewStyle Style) const {
  for (int i = 0; i < FViewStyleMenu->Items()->Count(); ++i) {
    TMenuItem* item = FViewStyleMenu->Items()->Items(i);
    if (item->Tag() == Style) return item;
  }
  return nullptr;
}

void TKytFileViewer::CheckMenuItem(TViewStyle Style) {
  for (int i = 0; i < FViewStyleMenu->Items()->Count(); ++i) {
    TMenuItem* item = FViewStyleMenu->Items()->Items(i);
    item->SetChecked(item->Tag() == Style);
  }
}

// Keeps the requested style even when another one is shown, so GetListViewStyle-like readers of
// FListViewStyle see the request and FListView holds what is on screen. The rest is skipped when
// the list already shows the requested style.
void TKytFileViewer::SetListViewStyle(TViewStyle Value) {
  FListViewStyle = Value;
  if (FTopPanel == nullptr || FListView->ViewStyle() == Value) return;
  // Selection and focus are read before the view changes and put back at the end, row by row.
  const std::vector<int> rows = FListAdapter.SelectedRows();
  const int focused = FListAdapter.FocusedRow();
  FSelectedFiles->Clear();
  FSelectedDirectories->Clear();
  const TViewStyle shown =
      Value == vsSmallIcon && !FThumbStyle.Contains(tsThumbVisible) ? vsIcon : Value;
  FListView->SetViewStyle(shown);
  CheckMenuItem(shown);
  FNavigator.LargeIcons = shown == vsIcon || shown == vsSmallIcon;
  if (shown == vsSmallIcon) {
    // Counts down to row 0: a count of 3 gives 2, 1, 0, and a count of 0 skips the loop. The rows
    // are pushed before Resume, so the thread wakes to the full set.
    for (int i = FCore.Count(); i-- > 0;) {
      if (Thumbnails.PushAll) Thumbnails.PushAll(i);
    }
    Thumbnails.Call(Thumbnails.Resume);
  } else {
    Thumbnails.Call(Thumbnails.Suspend);
    Thumbnails.Call(Thumbnails.StopAndClear);
    FThumbImages->Clear();
  }
  // Each restored row goes through ListViewSelectItem, so OnSelectItem is raised once per row and
  // the name lists cleared above are filled again.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    FListAdapter.SelectRow(*row);
    ListViewSelectItem(FListView->Items()->GetItem(*row), true);
  }
  // Focus is set after the selection, which could move it. If no row has the focus and the list is
  // not empty, row 0 gets it, so the arrow keys have a place to start.
  FListAdapter.SetFocusedRow(focused);
  if (FListView->Items()->Count() > 0 && FListAdapter.FocusedRow() < 0) {
    FListAdapter.SetFocusedRow(0);
    FListAdapter.MakeVisible(0);
  }
  if (OnChange) OnChange(this);
}

void TKytFileViewer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  FListView->SetEnabled(Value);
  FTreeView->SetEnabled(Value);
  if (FComboBox) FComboBox->SetEnabled(Value);
  for (TKytButton* button : Buttons()) {
    if (button) button->SetEnabled(Value);
  }
}

void TKytFileViewer::SetCursor(TCursor Value) {
  TWinControl::SetCursor(Value);
  FListView->HotCursor = Value;
  FTreeView->SetHotCursor(Value);
  if (FComboBox) FComboBox->TControl::SetCursor(Value);
  for (TKytButton* button : Buttons()) {
    if (button) button->TControl::SetCursor(Value);
  }
}

void TKytFileViewer::SetGradient(bool Value) {
  if (Value == FGradient) return;
  FGradient = Value;
  FListView->SetGradient(Value);
  FTreeView->SetGradient(Value);
  if (FComboBox) FComboBox->SetGradient(Value);
}

void TKytFileViewer::SetShowBorder(bool Value) {
  if (Value == FShowBorder) return;
  FShowBorder = Value;
  FListView->SetShowBorder(Value);
  FTreeView->SetShowBorder(Value);
}

void TKytFileViewer::SetDragFiles(bool Value) {
  if (Value == FDragFiles) return;
  FDragFiles = Value;
  FListView->SetDragMode(Value ? dmAutomatic : dmManual);
}

void TKytFileViewer::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  FTreeView->SetBorderStyle(Value);
  FListView->SetBorderStyle(Value);
  if (FComboBox) FComboBox->SetBorderStyle(Value);
}

void TKytFileViewer::SetFilterIndex(int Value) {
  FCore.SetFilterIndex(Value);
  Refresh();
}

// Lists the folder again only when FCore reports that the new filters call for it, whereas
// SetFilterIndex does so on each call.
void TKytFileViewer::SetFilters(const String& Value) {
  if (FCore.SetFilters(Value)) Refresh();
}

// Before the children exist there is no laid-out tree to measure, and -1 is passed in place of its
// width. SetTreeWidth does the same and applies the pixels from Write only once the tree is in
// place.
int TKytFileViewer::GetTreeWidth() {
  return FTreeWidth.Read(FTopPanel ? FTreeView->Width() : -1, Width(), FNonClientWidth);
}

void TKytFileViewer::SetTreeWidth(int Value) {
  int pixels = 0;
  if (!FTreeWidth.Write(Value, FTopPanel ? FTreeView->Width() : -1, Width(), FNonClientWidth,
                        pixels))
    return;
  if (FTopPanel) FTreeView->SetWidth(pixels);
}

// The value is clamped before the comparison, so -5 on a width of 0 counts as no change.
void TKytFileViewer::SetNonClientWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FNonClientWidth) return;
  FNonClientWidth = Value;
  if (FSidePanel) FSidePanel->SetWidth(Value);
}

// The viewer does not own the list. It asks to be told when the list is freed, so that
// Notification can clear the pointer, and ends that arrangement with the old list before taking
// the new one. The mask images, menus and skin container follow the same pattern.
void TKytFileViewer::SetBtnImages(TImageList* Value) {
  if (Value == FBtnImages) return;
  if (FBtnImages) FBtnImages->RemoveFreeNotification(this);
  FBtnImages = Value;
  if (Value) Value->FreeNotification(this);
  for (TKytButton* button : Buttons()) {
    if (button) button->SetImageList(Value);
  }
}

void TKytFileViewer::SetBtnMaskImages(TImageList* Value) {
  if (Value == FBtnMaskImages) return;
  if (FBtnMaskImages) FBtnMaskImages->RemoveFreeNotification(this);
  FBtnMaskImages = Value;
  if (Value) Value->FreeNotification(this);
  for (TKytButton* button : Buttons()) {
    if (button) button->SetMaskImageList(Value);
  }
}

// Setting a menu here also turns off the shell's context menu in ListViewContextPopup.
void TKytFileViewer::SetListPopupMenu(TPopupMenu* Value) {
  if (Value == FListPopupMenu) return;
  if (FListPopupMenu) FListPopupMenu->RemoveFreeNotification(this);
  FListPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  FListView->SetPopupMenu(Value);
}

void TKytFileViewer::SetTreePopupMenu(TPopupMenu* Value) {
  if (Value == FTreePopupMenu) return;
  if (FTreePopupMenu) FTreePopupMenu->RemoveFreeNotification(this);
  FTreePopupMenu = Value;
  if (Value) Value->FreeNotification(this);
  FTreeView->SetPopupMenu(Value);
}

void TKytFileViewer::SetSkinPostfix(const String& Value) {
  if (Value == FSkinPostfix) return;
  FSkinPostfix = Value;
  FListView->SetSkinPostfix(Value);
  FTreeView->SetSkinPostfix(Value);
  if (FComboBox) FComboBox->SetSkinPostfix(Value);
  for (TKytButton* button : Buttons()) {
    if (button) button->SetSkinPostfix(Value);
  }
}

void TKytFileViewer::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == FSkinContainer) return;
  if (FSkinContainer) FSkinContainer->RemoveFreeNotification(this);
  FSkinContainer = Value;
  if (Value) Value->FreeNotification(this);
  FListView->SetSkinContainer(Value);
  FTreeView->SetSkinContainer(Value);
  if (FComboBox) FComboBox->SetSkinContainer(Value);
  for (TKytButton* button : Buttons()) {
    if (button) button->SetSkinContainer(Value);
  }
}

void TKytFileViewer::SetBrowserColor(TBrowserColor Which, TColor Value) {
  if (!StoreBrowserColor(FColors, Which, Value)) return;
  ApplyBrowserColor(FColors, Which, FListView, FTreeView, FComboBox);
}

// The window colour needs this extra step because both image lists use it as their background, as
// InitRootData first sets it.
void TKytFileViewer::SetColorWindow(TColor Value) {
  if (!StoreBrowserColor(FColors, TBrowserColor::Window, Value)) return;
  ApplyBrowserColor(FColors, TBrowserColor::Window, FListView, FTreeView, FComboBox);
  FSmallImages->SetBkColor(Value);
  FLargeImages->SetBkColor(Value);
}

// --- Navigation ---------------------------------------------------------------------------------

bool TKytFileViewer::AtDesktop() const {
  // The null test matters for an empty tree, where selection and root are both null and would
  // otherwise compare equal.
  TShellTreeAdapter::Node selected = FTreeAdapter.Selected();
  return selected != nullptr && selected == FTreeAdapter.Root();
}

// Until the root is made, and always in the designer, the path is only stored. InitRootData picks
// it up later if no file or directory name was given.
void TKytFileViewer::SetPath(const String& Value) {
  if (!FRootMade || (ComponentState() & csDesigning)) {
    FCommands.Path = Value;
    return;
  }
  FNavigator.SetPath(Value);
}

// An empty name clears the selection once the root exists. A name that is looked up is not stored
// here: FFileName follows the selection, in ListViewSelectItem.
void TKytFileViewer::SetFileName(const String& Value) {
  if (!FRootMade || Value.empty()) {
    if (Value.empty() && FRootMade) FListAdapter.ClearSelection();
    FFileName = Value;
    return;
  }
  FNavigator.SelectFile(Value, true);
}

// Works as SetFileName does, with false telling the navigator to look for a directory.
void TKytFileViewer::SetDirectoryName(const String& Value) {
  if (!FRootMade || Value.empty()) {
    if (Value.empty() && FRootMade) FListAdapter.ClearSelection();
    FDirectoryName = Value;
    return;
  }
  FNavigator.SelectFile(Value, false);
}

// The desktop-files bit is copied just before a listing, here and in TreeNodeSelect. A change to
// it therefore shows at the next listing, not when the style is set.
void TKytFileViewer::Refresh() {
  if (!FRootMade) return;
  FNavigator.ShowFilesAtDesktop = FViewStyle.Contains(fvsShowFileFromDesctop);
  FNavigator.Refresh();
}

// The caller keeps ownership of the id list: ListViewDblClick frees its own right after the call,
// so the pointer must not be kept beyond it.
void TKytFileViewer::SetTreePath(LPCITEMIDLIST Pidl) { FNavigator.SetTreePath(Pidl); }

bool TKytFileViewer::SetListPath(LPCITEMIDLIST Pidl) { return FNavigator.SetListPath(Pidl); }

// The update bracket lets the list redraw once after the move up instead of during it. Backspace
// in the list comes here too.
void TKytFileViewer::BtnLevelUpClick(TObject*) {
  FListView->Items()->BeginUpdate();
  FNavigator.LevelUp();
  FListView->Items()->EndUpdate();
}

// Lists the folder of the newly selected node; the notice for the node losing the selection is
// ignored. Thumbnail work is filed by row number, so what is left from the old folder is cleared
// before the listing, and the new rows are pushed after it.
void TKytFileViewer::TreeNodeSelect(TKytTreeNode* Node, bool Selected) {
  if (!Selected || Node == nullptr) return;
  if (FListView->ViewStyle() == vsSmallIcon) {
    Thumbnails.Call(Thumbnails.StopAndClear);
    FThumbImages->Clear();
  }
  FNavigator.ShowFilesAtDesktop = FViewStyle.Contains(fvsShowFileFromDesctop);
  FNavigator.NodeSelected(Node);
  if (FListView->ViewStyle() == vsSmallIcon) {
    for (int i = FCore.Count(); i-- > 0;) {
      if (Thumbnails.PushAll) Thumbnails.PushAll(i);
    }
    Thumbnails.Call(Thumbnails.Resume);
  }
}

// Delete is used up here and does not reach OnKeyDown, unlike in the list.
void TKytFileViewer::TreeViewKeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_DELETE)
    DeleteTreeItem();
  else if (OnKeyDown)
    OnKeyDown(this, Key, Shift);
}

// --- The list -----------------------------------------------------------------------------------

void TKytFileViewer::ListViewData(TKytListItem* Item, int Index) {
  // The list may ask for a row while its count and the records differ, so an index outside the
  // records leaves the item as it is.
  if (Item == nullptr || Index < 0 || Index >= FCore.Count()) return;
  const TViewStyle view = FListView->ViewStyle();
  // Comes before the record is read, as the caption, icon and detail texts are taken from it
  // afterwards. The flag tells whether the view shows large icons, which both the icon and
  // thumbnail views do.
  FCore.CheckShellItems(Index, view == vsIcon || view == vsSmallIcon);
  PShellItem record = FCore.GetShellItem(Index);
  Item->SetCaption(record->DisplayName);
  Item->SetImageIndex(record->IconIndex);
  if (view == vsReport) {
    const bool folder = ShellItemIsFolder(FCore.CurrentFolder(), record->RelativePidl);
    // A folder gets an empty size rather than none, because leaving the sub-item out would move
    // the type into the size column.
    Item->SubItems()->Add(folder ? String() : ViewerSizeText(record->SizeKB));
    Item->SubItems()->Add(record->TypeName);
    Item->SubItems()->Add(record->ModifiedText);
    Item->SubItems()->Add(AttributeLetters(record->Attributes));
  }
  if (view == vsSmallIcon && Thumbnails.PushVisible) Thumbnails.PushVisible(Index);
}

void TKytFileViewer::ListViewCustomDrawItem(long Index, TCanvas* Canvas) {
  if (Index < 0 || Index >= FCore.Count()) return;
  ApplyAttributeFont(Canvas, FCore.GetShellItem(static_cast<int>(Index))->Attributes);
}

// Rebuilds both name lists from the whole selection, not from the one item reported, so it serves
// selecting and deselecting alike. With two files and one folder selected, FFileName is the first
// file and FDirectoryName the folder; with nothing selected both are empty. The fields are up to
// date before OnSelectItem runs.
void TKytFileViewer::ListViewSelectItem(TKytListItem* Item, bool Selected) {
  std::vector<String> files, folders;
  FCommands.FillFileList(files, folders);
  FSelectedFiles->Clear();
  FSelectedDirectories->Clear();
  for (const String& file : files) FSelectedFiles->Add(file);
  for (const String& folder : folders) FSelectedDirectories->Add(folder);
  FFileName = files.empty() ? String() : files.front();
  FDirectoryName = folders.empty() ? String() : folders.front();
  if (!OnSelectItem) return;
  // The event can come without an item; the handler then gets a null record.
  const int row = Item ? Item->GetIndex() : -1;
  OnSelectItem(this, Item, row >= 0 && row < FCore.Count() ? FCore.GetShellItem(row) : nullptr,
               Selected);
}

// Backspace moves up and is not passed on. Enter reaches OnKeyDown only for a file outside the
// desktop, and then acts as a double click in any case. Delete and all other keys are passed on,
// Delete after the deletion has run.
void TKytFileViewer::ListViewKeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_BACK) {
    BtnLevelUpClick(this);
    return;
  }
  if (Key == VK_RETURN) {
    TKytListItem* item = FListView->GetSelected();
    const int row = item ? item->GetIndex() : -1;
    if (row >= 0 && row < FCore.Count() && !AtDesktop() &&
        !ShellItemIsFolder(FCore.CurrentFolder(), FCore.GetShellItem(row)->RelativePidl) &&
        OnKeyDown)
      OnKeyDown(this, Key, Shift);
    ListViewDblClick();
    return;
  }
  if (Key == VK_DELETE) DeleteItem();
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

// Folders are opened in the tree, shortcuts are followed to their target, and only other files
// raise OnListViewDblClick. Enter in the list takes the same way.
void TKytFileViewer::ListViewDblClick() {
  TKytListItem* item = FListView->GetSelected();
  const int row = item ? item->GetIndex() : -1;
  if (row < 0 || row >= FCore.Count()) return;
  PShellItem record = FCore.GetShellItem(row);
  if (AtDesktop()) {
    // Below the desktop a row's relative list is also its absolute one.
    SetTreePath(record->RelativePidl);
    return;
  }
  if (ShellItemIsFolder(FCore.CurrentFolder(), record->RelativePidl)) {
    // A row holds its id list relative to the listed folder, while the tree needs one from the
    // desktop. The joined list is a new one and is freed here.
    LPITEMIDLIST joined = ConcatPidls(FCore.ListFolder, record->RelativePidl);
    SetTreePath(joined);
    ::DisposePIDL(joined);
    return;
  }
  const String path = GetItemDisplayName(FCore.CurrentFolder(), record->RelativePidl, true,
                                         SHGDN_NORMAL);
  // Lower case makes the test below accept "Report.LNK" as well as "report.lnk".
  String extension = ExtractFileExt(path);
  for (char16_t& unit : extension) unit = ToLowerCase(unit);
  if (extension == u".lnk") {
    ComPtr<IUnknown> link;
    ComPtr<IPersistFile> file;
    ComPtr<IShellLinkA> shortcut;
    LPITEMIDLIST target = nullptr;
    // Each step runs only if the one before succeeded. Both interfaces are asked of the same link
    // object, so the target read at the end is that of the file just loaded. If a step fails, the
    // double click ends without an event.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr,
                                   CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(link.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                       reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(file->Load(path.c_str(), 0)) &&
        SUCCEEDED(link->QueryInterface(
            IID_IShellLinkA, reinterpret_cast<void**>(shortcut.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(shortcut->GetIDList(&target))) {
      SetTreePath(target);
      ::DisposePIDL(target);
    }
    return;
  }
  if (OnListViewDblClick) OnListViewDblClick(FListView);
}

// The shell's menu appears only if the style asks for it, no own menu is set, and a node other
// than the desktop is selected. A click beside the rows passes a null relative list. Handled is
// set only when the menu call reports success, and is otherwise left as it came.
void TKytFileViewer::ListViewContextPopup(TPoint MousePos, bool& Handled) {
  if (FListPopupMenu || !FViewStyle.Contains(fvsShowSystemContext) || AtDesktop() ||
      FTreeAdapter.Selected() == nullptr)
    return;
  const int row = FListView->GetItemIndexAt(MousePos.X, MousePos.Y);
  LPCITEMIDLIST relative =
      row >= 0 && row < FCore.Count() ? FCore.GetShellItem(row)->RelativePidl : nullptr;
  if (ShowShellContextMenu(FListView, Handle(), DesktopFolder(), CurrentFolder(), relative,
                           FCore.ListFolder, MousePos))
    Handled = true;
}

// --- File commands ------------------------------------------------------------------------------

void TKytFileViewer::WireDeletion() {
  // The deletion part of read-only is read whenever a deletion runs.
  FCommands.ReadOnly = FViewStyle.Contains(fvsReadOnly);
  // Both are cleared first, so a handler the program has removed since the last deletion is not
  // called, and FCommands can tell an absent handler from a set one.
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

void TKytFileViewer::DeleteItem() {
  WireDeletion();
  FCommands.DeleteItem();
}

void TKytFileViewer::DeleteTreeItem() {
  WireDeletion();
  FCommands.DeleteTreeItem();
}

void TKytFileViewer::BtnNewFolderClick(TObject*) {
  if (AtDesktop()) return;
  FCommands.BtnNewFolderClick();
}

// The focus decides what is deleted. With the focus in neither the list nor the tree, the click
// does nothing.
void TKytFileViewer::BtnDeleteFolderClick(TObject*) {
  if (FListView->Focused())
    DeleteItem();
  else if (FTreeView->Focused())
    DeleteTreeItem();
}

// --- The view-style button and menu -------------------------------------------------------------

void TKytFileViewer::PopupMenuItemClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender))
    SetListViewStyle(static_cast<TViewStyle>(item->Tag()));
}

// Without the popup style each click moves one view on. The table is indexed by the style on
// screen, which relies on the enum order noted in it: list, details, thumbnails, icons, list. With
// thumbnails hidden, details asks for thumbnails but shows icons; the next click starts from icons
// and reaches the list, where starting from the requested style would ask for icons again.
void TKytFileViewer::BtnViewStyleClick(TObject* Sender) {
  if (!FViewStyle.Contains(fvsViewStylePopup)) {
    static const TViewStyle next[] = {/*vsIcon*/ vsList, /*vsSmallIcon*/ vsIcon,
                                      /*vsList*/ vsReport, /*vsReport*/ vsSmallIcon};
    SetListViewStyle(next[FListView->ViewStyle()]);
    return;
  }
  auto* control = dynamic_cast<TControl*>(Sender);
  if (control == nullptr) return;
  const TPoint corner = control->ClientToScreen(TPoint(kButtonSide, control->Height()));
  FViewStyleMenu->SetSkinPostfix(FBtnViewStyle->SkinPostfix());
  FViewStyleMenu->SetSkinContainer(FBtnViewStyle->SkinContainer());
  FViewStyleMenu->Popup(corner.X, corner.Y);
  // While the menu is open the button may miss the mouse leaving it. If the cursor is outside once
  // the menu has closed, the button is told so and drops its hot look. Right and bottom lie just
  // outside the client area, hence the >= tests.
  POINT cursor{};
  GetCursorPos(&cursor);
  const TPoint at = control->ScreenToClient(TPoint(cursor.x, cursor.y));
  const TRect client = control->ClientRect();
  if (at.X < client.Left || at.Y < client.Top || at.X >= client.Right || at.Y >= client.Bottom)
    control->Perform(CM_MOUSELEAVE, 0, 0);
}

// --- The places combo box -----------------------------------------------------------------------

void TKytFileViewer::UpdateComboBoxData() {
  // Combo rows and ComboEntries must match index for index, since drawing and clicking look
  // entries up by row. The selection is dropped before the rows are replaced and set again when
  // the new ones are in.
  if (FComboBox == nullptr) return;
  TStrings* items = FComboBox->GetItems();
  FComboBox->SetItemIndex(-1);
  items->Clear();
  for (const auto& entry : FNavigator.ComboEntries)
    items->AddObject(entry.Text, KytNode(entry.TreeNode));
  FComboBox->SetItemIndex(FNavigator.ComboIndex);
}

void TKytFileViewer::DrawComboItem(TCanvas* Canvas, int Index, const TRect& Rect) {
  if (Index < 0 || Index >= static_cast<int>(FNavigator.ComboEntries.size())) return;
  const auto& entry = FNavigator.ComboEntries[static_cast<std::size_t>(Index)];
  const int iconWidth = FSmallImages->Width();
  const int start = FNavigator.ComboChainStart, length = FNavigator.ComboChainCount;
  // Rows between ComboChainStart and its end are indented by depth, half an icon per level. With
  // icons 16 wide, a start of 2 and a length of 3, rows 3, 4 and 5 get 17, 25 and 33. The first
  // row gets 1 and the others 9; a negative start means there is no chain.
  int indent = Index == 0 ? 1 : iconWidth / 2 + 1;
  if (start >= 0 && Index > start && Index <= start + length)
    indent = iconWidth * (Index - start + 1) / 2 + 1;
  if (FComboBox->FaceDrawingMark() == 0) {
    // The closed face: no indent, in the face colour and the combo box's font.
    indent = 1;
    Canvas->Brush()->SetColor(FComboBox->ActFaceColor());
    Canvas->Font()->Assign(FComboBox->Font());
  }
  const int textHeight = Canvas->TextHeight(entry.Text);
  // Centres the text: an item height of 17 and text 13 high give 2, so the text starts 2 pixels
  // below the row's top.
  const int v = (FComboBox->ItemHeight() - textHeight) / 2;
  // The whole row is painted in the face colour, then the brush gets back the colour it came with.
  // That colour, a highlight for example, thus fills only the box around the text and not the icon
  // or the indent.
  const TColor saved = Canvas->Brush()->Color();
  Canvas->Pen()->SetColor(FComboBox->ActFaceColor());
  Canvas->Brush()->SetColor(FComboBox->ActFaceColor());
  Canvas->Rectangle(Rect);
  Canvas->Brush()->SetColor(saved);
  const int left = Rect.Left + indent + iconWidth + 3;
  const int top = Rect.Top + v - 1;
  Canvas->TextRect(TRect(left, top, left + Canvas->TextWidth(entry.Text) + 2,
                         Rect.Top + v + textHeight + 1),
                   left + 1, top + 1, entry.Text);
  // The icon is the tree node's own, so both places show the same picture; the entry's node must
  // still exist when the row is drawn.
  FSmallImages->Draw(Canvas, Rect.Left + indent, Rect.Top + 1,
                     FTreeAdapter.NodeImageIndex(entry.TreeNode), dsTransparent, itImage, true);
}

// Selecting the node lists its folder through TreeNodeSelect, and the entries may be rebuilt on
// the way. The node to scroll to is therefore asked of the tree afterwards and not read from the
// entry again.
void TKytFileViewer::ComboBoxClick() {
  const int index = FComboBox->ItemIndex();
  if (index < 0 || index >= static_cast<int>(FNavigator.ComboEntries.size())) return;
  FTreeAdapter.Select(FNavigator.ComboEntries[static_cast<std::size_t>(index)].TreeNode);
  if (FTreeAdapter.Selected()) FTreeAdapter.MakeVisible(FTreeAdapter.Selected());
}
