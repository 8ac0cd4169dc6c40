/*
 * Declares a control that pairs a tree of shell folders with a file list and leaves the shell work
 * to helper objects. Two adapters wrap the views, FCore holds the folders, the items and the
 * filters, FCommands the path and the new folder's name, and FNavigator, FWatchers and the
 * thumbnail thread stand beside them; many accessors here only forward to one of these. The
 * remaining visible parts come with the first window, so settings made earlier are kept in fields
 * until then. Input from the child controls ends in the private handlers, and the host hears of it
 * through the public event members.
 */
#pragma once
// TZorbFileExplorer: the fuller shell browser. A top row with the places combo box and up to ten
// free buttons laid out by the row settings, the folder tree under a "Folders" header with a
// close button, the owner-data file list in four views, and an empty side panel. Nearly every
// step is reported to the host through events; those with a Process argument fire first with it
// true (false takes the step over) and, where the browser works, again with it false afterwards.

#include <array>
#include <functional>

#include "kyt-media/KytBrowserFrame.h"
#include "kyt-media/KytShellAdapters.h"
#include "kyt-media/Kytthumbthread.h"
#include "kyt-media/Shellbrowsercommands.h"
#include "kyt-media/Shellbrowsercore.h"
#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsernavigation.h"
#include "kyt-media/Shellwatchers.h"
#include "kyt-media/ZorbExplorerRow.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttreeview.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/Sets.h"
#include "platform/vcl/rtl/StringList.h"

// Each value is an independent switch, and a TSet of them forms the control's whole style. A new
// value also needs a line in the constant list below, or code using the short names won't find it.
enum class TZorbFileExplorerStyle {
  fesTreeVisible,
  fesListVisible,
  fesComboVisible,
  fesBtnsVisible,
  fesBtnsFlat,
  fesReadOnly,
  fesShowRemovable,
  fesShowFloppy,
  fesShowCD,
  fesShowRAM,
  fesShowVirtual,
  fesAllowMultiSelect,
  fesViewStylePopup,
  fesShowSystemContext,
};
using TZorbFileExplorerStyles = TSet<TZorbFileExplorerStyle>;
// An enum class keeps its names inside its own scope, so these constants bring them back for use
// without the type name. Being constexpr at namespace scope they have internal linkage, which lets
// several source files include this header without duplicate definitions. One auto serves the
// entire list only because every initialiser has the same type.
constexpr auto fesTreeVisible = TZorbFileExplorerStyle::fesTreeVisible,
               fesListVisible = TZorbFileExplorerStyle::fesListVisible,
               fesComboVisible = TZorbFileExplorerStyle::fesComboVisible,
               fesBtnsVisible = TZorbFileExplorerStyle::fesBtnsVisible,
               fesBtnsFlat = TZorbFileExplorerStyle::fesBtnsFlat,
               fesReadOnly = TZorbFileExplorerStyle::fesReadOnly,
               fesShowRemovable = TZorbFileExplorerStyle::fesShowRemovable,
               fesShowFloppy = TZorbFileExplorerStyle::fesShowFloppy,
               fesShowCD = TZorbFileExplorerStyle::fesShowCD,
               fesShowRAM = TZorbFileExplorerStyle::fesShowRAM,
               fesShowVirtual = TZorbFileExplorerStyle::fesShowVirtual,
               fesAllowMultiSelect = TZorbFileExplorerStyle::fesAllowMultiSelect,
               fesViewStylePopup = TZorbFileExplorerStyle::fesViewStylePopup,
               fesShowSystemContext = TZorbFileExplorerStyle::fesShowSystemContext;

// The explorer's tree with every top-level node, not only the first.
class TExplorerTreeAdapter : public TKytShellTreeAdapter {
 public:
  // The same pointer goes to the base and to FTree, so inherited calls and the two overrides below
  // work on one tree. The adapter only borrows it: the tree has to exist before the adapter and
  // stay alive as long as it is used.
  explicit TExplorerTreeAdapter(TKytTreeView* Tree) : TKytShellTreeAdapter(Tree), FTree(Tree) {}
  // This count and TopLevel belong together: the count sets the range of indexes a caller may pass
  // to TopLevel, so a change to which nodes are included has to be made in both.
  int TopLevelCount() const override;
  Node TopLevel(int Index) const override;

 private:
  // Not owned, and never set again after construction in the code of this class declaration; an
  // adapter therefore stays with one tree for life.
  TKytTreeView* FTree;
};

// The control is both a window and a skin target, and it holds its helpers by value, so their
// lifetime is its own. The unique_ptr member makes it impossible to copy. Child controls and
// linked components are plain pointers, and a getter that returns one hands out the live object,
// not a copy, without passing on ownership.
class TZorbFileExplorer : public TWinControl, public TKytSkinnableComponent {
 public:
  using TProcessEvent = std::function<void(TObject* Sender, bool& Process)>;
  using TNodeProcessEvent =
      std::function<void(TObject* Sender, TKytTreeNode* Node, bool& AllowChange, bool& Process)>;

  explicit TZorbFileExplorer(TComponent* AOwner);
  ~TZorbFileExplorer() override;

  // The skin reaches the explorer only through SkinPostfix and SkinContainer.
  void ChangeThema(bool) override {}
  // Has to exist because the skin interface calls for it, but does nothing, so a refresh sent
  // straight to this control changes none of its parts. Code that wants a new look must go through
  // the two skin properties.
  void RefreshSkin(TKytSkinContainer*) override {}
  void ResetSkinElement() override {}
  // The VCL calls this when a component is inserted or removed. The image lists, popup menus and
  // skin container are held as plain pointers to components made elsewhere, so removal is the
  // moment to drop them; a pointer kept past that would dangle.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Returns a copy of the set, so adding a style to the result changes nothing in the control. To
  // switch one style, read the set, alter the copy and hand the whole set to SetViewStyle.
  TZorbFileExplorerStyles ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TZorbFileExplorerStyles Value);
  TKytThumbStyles ThumbStyle() const { return FThumbStyle; }
  void SetThumbStyle(TKytThumbStyles Value);
  TViewStyle ListViewStyle() const { return FListViewStyle; }
  void SetListViewStyle(TViewStyle Value);

  void SetEnabled(bool Value) override;
  // Answers from the control's own field rather than asking the window, so the value is available
  // before a window handle exists. SetEnabled has to keep FEnabled current or this getter gives a
  // stale answer.
  bool GetEnabled() const override { return FEnabled; }
  void SetCursor(TCursor Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool Value);
  bool DragFiles() const { return FDragFiles; }
  void SetDragFiles(bool Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  // The index lives in the core next to the filter text it refers to. No second copy is kept here,
  // so the two can't drift apart between the explorer and the core.
  int FilterIndex() const { return FCore.FilterIndex(); }
  void SetFilterIndex(int Value);
  // Not const, unlike the neighbouring getters, so it can't be called on a const explorer;
  // TreeWidth below has the same limit because it forwards here.
  int GetTreeWidth();
  int TreeWidth() { return GetTreeWidth(); }
  void SetTreeWidth(int Value);
  int NonClientWidth() const { return FNonClientWidth; }
  void SetNonClientWidth(int Value);
  int SplitterWidth() const { return FSplitterWidth; }
  void SetSplitterWidth(int Value);
  int PanelHeight() const { return FRow.PanelHeight; }
  void SetPanelHeight(int Value);
  // Read at window creation only.
  TZorbFileExplorerPnlLayout PanelLayout() const { return FRow.Layout; }
  // Writes only the row settings and moves no control. The other inline row setters below work the
  // same way: the call by itself causes no new layout.
  void SetPanelLayout(TZorbFileExplorerPnlLayout Value) { FRow.Layout = Value; }
  unsigned short ButtonsAmount() const { return static_cast<unsigned short>(FRow.ButtonsAmount); }
  // FButtons has ten slots, so the amount has to stay within 0 to 10. The setter stores what it is
  // given, and the range is the caller's duty.
  void SetButtonsAmount(unsigned short Value) { FRow.ButtonsAmount = Value; }
  int ButtonsSize() const { return FRow.ButtonsSize; }
  void SetButtonsSize(int Value) { FRow.ButtonsSize = Value; }
  int ButtonMargin() const { return FRow.ButtonMargin; }
  void SetButtonMargin(int Value) { FRow.ButtonMargin = Value; }
  int ComboBoxMargin() const { return FRow.ComboBoxMargin; }
  void SetComboBoxMargin(int Value) { FRow.ComboBoxMargin = Value; }
  int ComboBoxPos() const { return FRow.ComboBoxPos; }
  void SetComboBoxPos(int Value) { FRow.ComboBoxPos = Value; }
  unsigned short ButtonsChecks() const { return FButtonsChecks; }
  void SetButtonsChecks(unsigned short Value) { FButtonsChecks = Value; }
  unsigned short ButtonsChecksHotlight() const { return FButtonsChecksHotlight; }
  void SetButtonsChecksHotlight(unsigned short Value) { FButtonsChecksHotlight = Value; }
  unsigned short ButtonsDown() const { return FButtonsDown; }
  void SetButtonsDown(unsigned short Value) { FButtonsDown = Value; }
  const String& StrNewFolder() const { return FCommands.StrNewFolder; }
  // The name is kept in FCommands, where the folder commands can read it, so a change counts from
  // the next time it is read and needs no further call.
  void SetStrNewFolder(const String& Value) { FCommands.StrNewFolder = Value; }
  const String& TreePanelCaption() const { return FTreePanelCaption; }
  // Only the stored text changes here; a label that already shows the old caption is not touched
  // by this call.
  void SetTreePanelCaption(const String& Value) { FTreePanelCaption = Value; }
  bool OpenFiles() const { return FOpenFiles; }
  void SetOpenFiles(bool Value) { FOpenFiles = Value; }
  bool PanelParentColor() const { return FPanelParentColor; }
  void SetPanelParentColor(bool Value);
  TColor PanelColor() const { return FPanelColor; }
  void SetPanelColor(TColor Value);

  // The shown folder's parsing name; empty at the desktop. Before the window exists, the text
  // given to SetPath.
  const String& Path() const { return FCommands.Path; }
  void SetPath(const String& Value);
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  const String& DirectoryName() const { return FDirectoryName; }
  void SetDirectoryName(const String& Value);
  const String& Filters() const { return FCore.Filters(); }
  void SetFilters(const String& Value);
  TImageList* BtnImages() const { return FBtnImages; }
  void SetBtnImages(TImageList* Value);
  TImageList* BtnMaskImages() const { return FBtnMaskImages; }
  void SetBtnMaskImages(TImageList* Value);
  TImageList* AddedSmallIcons() const { return FAddedSmallIcons; }
  // The field itself is passed by reference, so LinkList can replace the pointer while sharing one
  // body with the large icons. Assigning FAddedSmallIcons directly would skip the removal link
  // that LinkList sets up.
  void SetAddedSmallIcons(TImageList* Value) { LinkList(FAddedSmallIcons, Value); }
  TImageList* AddedLargeIcons() const { return FAddedLargeIcons; }
  void SetAddedLargeIcons(TImageList* Value) { LinkList(FAddedLargeIcons, Value); }
  TPopupMenu* ListPopupMenu() const { return FListPopupMenu; }
  void SetListPopupMenu(TPopupMenu* Value);
  TPopupMenu* TreePopupMenu() const { return FTreePopupMenu; }
  void SetTreePopupMenu(TPopupMenu* Value);
  const String& SkinPostfix() const { return FSkinPostfix; }
  void SetSkinPostfix(const String& Value);
  TKytSkinContainer* SkinContainer() const { return FSkinContainer; }
  void SetSkinContainer(TKytSkinContainer* Value);

  // The ten colours.
  const TBrowserColors& Colors() const { return FColors; }
  TColor ColorBorder() const { return FColors.Border; }
  // Each of the ten setters names its slot and leaves the work to SetBrowserColor, so whatever
  // must follow a colour change has one place to live. Writing to FColors directly would bypass
  // it.
  void SetColorBorder(TColor Value) { SetBrowserColor(TBrowserColor::Border, Value); }
  TColor ColorBorderAct() const { return FColors.BorderAct; }
  void SetColorBorderAct(TColor Value) { SetBrowserColor(TBrowserColor::BorderAct, Value); }
  TColor ColorWindow() const { return FColors.Window; }
  void SetColorWindow(TColor Value) { SetBrowserColor(TBrowserColor::Window, Value); }
  TColor ColorWindowAct() const { return FColors.WindowAct; }
  void SetColorWindowAct(TColor Value) { SetBrowserColor(TBrowserColor::WindowAct, Value); }
  TColor ColorFace() const { return FColors.Face; }
  void SetColorFace(TColor Value) { SetBrowserColor(TBrowserColor::Face, Value); }
  TColor ColorFaceEnd() const { return FColors.FaceEnd; }
  void SetColorFaceEnd(TColor Value) { SetBrowserColor(TBrowserColor::FaceEnd, Value); }
  TColor ColorFaceAct() const { return FColors.FaceAct; }
  void SetColorFaceAct(TColor Value) { SetBrowserColor(TBrowserColor::FaceAct, Value); }
  TColor ColorFaceActEnd() const { return FColors.FaceActEnd; }
  void SetColorFaceActEnd(TColor Value) { SetBrowserColor(TBrowserColor::FaceActEnd, Value); }
  TColor ColorFaceDown() const { return FColors.FaceDown; }
  void SetColorFaceDown(TColor Value) { SetBrowserColor(TBrowserColor::FaceDown, Value); }
  TColor ColorFaceDownEnd() const { return FColors.FaceDownEnd; }
  void SetColorFaceDownEnd(TColor Value) { SetBrowserColor(TBrowserColor::FaceDownEnd, Value); }

  // Operations.
  void UpdateViewStyle();
  void Refresh();
  void LevelUp();
  void SetTreePath(LPCITEMIDLIST Pidl);
  // Unlike SetTreePath this one reports a result, so a caller that goes on to use the listed
  // folder should look at it first.
  bool SetListPath(LPCITEMIDLIST Pidl);
  void NewFolder(const String& Name);
  // From the focused control: the selected rows of the list, or the tree's folder.
  void DeleteSelected();
  void DeleteListItem();
  void DeleteTreeItem();
  // Button `Index` (1 to 10): with `Set`, its Down becomes `Down` (check buttons only); answers
  // its Down, false for a plain button and for an index outside 1 to 10 or before the window.
  bool ButtonDown(int Index, bool Set, bool Down);
  // Button numbers start at 1 while the array starts at 0: button 3 is FButtons[2], and its click
  // event is OnButtonClick[2]. Check the result for null before use, since the buttons are made
  // with the window.
  TKytButton* GetButton(int Index) const;  // 1 to 10; null before the window
  TKytTreeNode* GetDesktopNode() const;
  TKytTreeNode* RootNodeOf(TKytTreeNode* Node) const;
  void SetButtonsColorsFlat();
  void SetButtonsColors3D();
  void SetListCustomDrawItem(
      std::function<void(TObject*, long, TRect&, TCanvas*, bool&, bool&)> Handler);
  PShellItemExp GetShellItem(int Index) const { return FCore.GetShellItem(Index); }
  // The leading :: is essential. Without it the name would resolve to this static member, which
  // would then call itself without end. It takes a non-const list, so the const pointer from
  // ListFolder, which belongs to the core, can't be passed by accident.
  static void DisposePIDL(LPITEMIDLIST Pidl) { ::DisposePIDL(Pidl); }
  // Media arriving in or leaving a drive (WM_DEVICECHANGE, also heard through the owner form).
  void WMDeviceChange(TMessage& Message);
  // The watcher of Node or of its nearest watched ancestor holds its reports, or goes on.
  void SuspendWatch(TKytTreeNode* Node) { FWatchers.SuspendWatch(Node); }
  void ResumeWatch(TKytTreeNode* Node) { FWatchers.ResumeWatch(Node); }
  // The watchers of the expanded nodes and of the listed folder, and their messenger.
  const std::vector<std::unique_ptr<TKytFolderWatcher>>& TreeWatchers() const {
    // This is the live vector, not a snapshot, and the watchers stay owned by it. Expanding or
    // collapsing nodes can change it, so don't keep iterators, references or raw watcher pointers
    // across such steps.
    return FWatchers.TreeWatchers;
  }
  // A borrowed pointer from the owning unique_ptr: null when no watcher is held, and invalid once
  // the watcher is replaced. Fetch it again instead of storing it.
  TKytFolderWatcher* FolderWatcher() const { return FWatchers.FolderWatcher.get(); }
  TKytFWMessenger* Messenger() const { return FWatchers.Messenger; }

  IShellFolder* DesktopFolder() const { return FCore.DesktopFolder(); }
  IShellFolder* CurrentFolder() const { return FCore.CurrentFolder(); }
  // Hands out the core's own item list without copying it. Don't free it, and clone it if it must
  // outlive a change of folder.
  LPCITEMIDLIST ListFolder() const { return FCore.ListFolder; }
  TKytFileFilters& FileFilters() { return FCore.FileFilters(); }
  // The list object itself is returned, so its contents change under the caller as the selection
  // does; copy the strings if they are needed later.
  TStringList* SelectedFiles() const { return FSelectedFiles; }
  TStringList* SelectedDirectories() const { return FSelectedDirectories; }

  // The parts; null before the first window creation (the list and the tree exist from the
  // constructor on).
  TKytListView* ListView() const { return FListView; }
  TKytTreeView* TreeView() const { return FTreeView; }
  TPanel* TopPanel() const { return FTopPanel; }
  TPanel* SidePanel() const { return FSidePanel; }
  TKytPanel* TreePanel() const { return FTreePanel; }
  TKytButton* TreeCloseButton() const { return FTreeCloseButton; }
  TLabel* TreeLabel() const { return FTreeLabel; }
  TSplitter* Splitter() const { return FSplitter; }
  TKytPanel* ListPanel() const { return FListPanel; }
  TKytPanel* ComboPanel() const { return FComboPanel; }
  TKytComboBox* ComboBox() const { return FComboBox; }
  TImageList* SmallImages() const { return FSmallImages; }
  TImageList* LargeImages() const { return FLargeImages; }
  TImageList* ThumbImages() const { return FThumbImages; }
  // The thumbnail thread's calls; the thread made with the first window stands behind them.
  TShellThumbnailHooks Thumbnails;
  // Tells whether the hook on the owner form is in place, which is the second route by which
  // device messages reach WMDeviceChange.
  bool OwnerFormHooked() const { return FOwnerHook.Installed(); }

  // Events.
  std::function<void(TObject* Sender, TObject* Control, WORD& Key, TShiftState Shift,
                     bool& Process)>
      OnKeyDown;
  // Has no Process flag. The key message comes by reference, so a handler makes itself felt by
  // changing Key.
  std::function<void(TObject* Sender, TObject* Control, TWMKey& Key)> OnShortCut;
  TProcessEvent OnListViewClick;
  TProcessEvent OnListViewDblClick;
  TProcessEvent OnTreeViewClick;
  TProcessEvent OnTreeViewDblClick;
  // Two answers with different meanings: Allow concerns whether the rename may happen, Process who
  // carries it out. OldName is read-only here, whereas OnRename passes it as a changeable string.
  std::function<void(TObject* Sender, TKytTreeNode* Node, TKytListItem* Item,
                     const String& OldName, bool& Allow, bool& Process)>
      OnRenameBefore;
  std::function<void(TObject* Sender, UINT Error, TKytTreeNode* Node, TKytListItem* Item,
                     String& OldName)>
      OnRename;
  std::function<void(TObject* Sender, TKytTreeNode* ActiveNode, bool& Process)> OnCreateBefore;
  std::function<void(TObject* Sender, UINT Error, const String& Path, TKytTreeNode* Node,
                     TKytListItem* Item)>
      OnCreate;
  std::function<void(TObject* Sender, const String& FileName, bool& Allow)> OnDeletion;
  TProcessEvent OnMultiDelete;
  std::function<void(TObject* Sender, const String& FileName, bool& Allow)> OnAddition;
  TNotifyEvent OnCreateWindow;
  std::function<void(TObject* Sender, TKytListItem* Item, PShellItemExp ShellItem, bool Selected,
                     TKytTreeNode* ActiveNode, bool& Process)>
      OnItemSelect;
  TNotifyEvent OnChangePath;
  TNotifyEvent OnListViewStyleChange;
  // Has the same length as FButtons, so one zero-based index serves both arrays: the event of
  // button 10 is element 9. Resize the two together.
  std::array<TNotifyEvent, 10> OnButtonClick;  // OnButton1Click ... OnButton10Click
  TNotifyEvent OnViewStyleChange;
  std::function<void(TObject* Sender, TKytTreeNode* Node, bool Selected, bool& Process)>
      OnNodeSelect;
  // AllowChange and Process are separate here: the first is about whether the node may open at
  // all, the second about whether the browser does its own part of the work.
  TNodeProcessEvent OnNodeExpanding;
  TNodeProcessEvent OnNodeCollapsing;
  std::function<void(TObject* Sender, TKytTreeNode* ActiveNode, bool& Process)> OnNodeDeletion;
  std::function<void(TObject* Sender, TKytListItem* Item, int Index, bool& Process)> OnItemData;
  // Stored only: nothing fires it.
  std::function<void(TObject* Sender, TKytTreeNode* ActiveNode, bool& Process)> OnCheckNode;
  std::function<void(TObject* Sender, TKytListItem* Item, bool& Process)> OnCheckItem;
  std::function<void(TObject* Sender, TObject* Control, TPoint MousePos, bool& Handled,
                     bool& Process)>
      OnContextPopup;
  // Handed to the tree once, at window creation.
  TKytTreeCustomDrawItemEvent OnTreeCustomDrawItem;
  // Replaces the browser's own drawing of the combo entries.
  std::function<void(TCanvas* ControlCanvas, int Index, const TRect& Rect, bool Selected)>
      OnComboBoxCustomDrawItem;
  const std::function<void(TObject*, long, TRect&, TCanvas*, bool&, bool&)>&
  OnListCustomDrawItem() const {
    // Returns a reference to the private handler, which may be empty; calling an empty
    // std::function throws, so test it first. Unlike the other events this one can't be assigned
    // from outside, and SetListCustomDrawItem is the way to change it.
    return FOnListCustomDrawItem;
  }

 protected:
  // The VCL may destroy and recreate a window handle during a control's life, so this can run more
  // than once. Child parts and other one-time setup must therefore be made on the first run only,
  // or a later run would duplicate them.
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

 private:
  // Window creation (Zorbfileexplorer.cpp).
  void CreateChildren();
  void CreateTreePart();
  void CreateListPart();
  void CreateTopRow();
  // Visibility, alignment, focus moves, multiple selection and read-only of the style set.
  void ApplyViewStyle();
  void WMSize();
  void InitRootData();
  void SetBrowserColor(TBrowserColor Which, TColor Value);
  // The tree's share is worked out afresh from the present control width and the non-client width,
  // so the result follows every resize. Don't cache it across a size change.
  int TreeRoomWidth() const { return FTreeWidth.Pixels(Width(), FNonClientWidth); }
  // Button1 to Button4: what Enabled, Cursor and the skin reach after window creation.
  std::array<TKytButton*, 4> FirstButtons() const {
    // Returns a copy of the four pointers, so changing the array has no effect on FButtons. Before
    // the row is built all four are null, and callers have to skip those.
    return {FButtons[0], FButtons[1], FButtons[2], FButtons[3]};
  }
  bool AtDesktop() const;
  // Stores a list this explorer hears the removal of.
  void LinkList(TImageList*& Field, TImageList* Value);
  void TakeFocus(TWinControl* Control);
  void BtnTreePanelClick();
  void Wire();

  // The tree, the list, the combo box and the file commands (ZorbfileexplorerHandlers.cpp).
  void TreeNodeSelect(TKytTreeNode* Node, bool Selected);
  void TreeNodeDeletion(TKytTreeNode* Node);
  void TreeViewKeyDown(WORD& Key, TShiftState Shift);
  // An owner-data list stores no row contents and asks for them by index whenever it needs to show
  // a row. This can run very often and out of order, so it should stay quick and depend on nothing
  // but the index and the core's current items.
  void ListViewData(TKytListItem* Item, int Index);
  void ListViewCustomDrawItem(long Index, TRect& Rect, TCanvas* Canvas, bool& DefaultDraw);
  void ListViewSelectItem(TKytListItem* Item, bool Selected);
  void ListViewKeyDown(WORD& Key, TShiftState Shift);
  void ListViewDblClick();
  void ContextPopup(TObject* Control, TPoint MousePos, bool& Handled);
  void ComboBoxClick();
  void ComboBoxKeyDown(WORD& Key, TShiftState Shift);
  void ComboBoxDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected);
  void UpdateComboBoxData();
  void ControlsShortCut(TObject* Control, TWMKey& Key);
  // Stored is a reference to the field that keeps the name, which lets one routine serve more than
  // one name property.
  void SelectByName(const String& Value, String& Stored, bool Scroll);
  bool KeyProcess(TObject* Control, WORD& Key, TShiftState Shift);
  void WireDeletion();

  // This pointer and the other members of the group without an initialiser start out undefined, so
  // the constructor has to set them before anything reads them. Those with nullptr are filled
  // later and can be tested for null.
  TKytListView* FListView;
  TKytTreeView* FTreeView;
  TImageList* FSmallImages;
  TImageList* FLargeImages;
  TImageList* FThumbImages = nullptr;
  TStringList* FSelectedFiles;
  TStringList* FSelectedDirectories;
  TPanel* FTopPanel = nullptr;
  TPanel* FSidePanel = nullptr;
  TKytPanel* FTreePanel = nullptr;
  TKytButton* FTreeCloseButton = nullptr;
  TLabel* FTreeLabel = nullptr;
  TSplitter* FSplitter = nullptr;
  TKytPanel* FListPanel = nullptr;
  TKytPanel* FComboPanel = nullptr;
  TKytComboBox* FComboBox = nullptr;
  std::array<TKytButton*, 10> FButtons{};

  // Members are built in the order written here, whatever the order in the constructor's list, and
  // destroyed in reverse. The adapters need the two view pointers above them, and a later helper
  // can be given an earlier one but not the other way round. Moving a line in this group can hand
  // a constructor an object that doesn't exist yet.
  TKytShellListAdapter FListAdapter;
  TExplorerTreeAdapter FTreeAdapter;
  TShellItemListCore FCore;
  TShellItemCommands FCommands;
  TShellItemNavigator FNavigator;
  TShellItemWatchers FWatchers;
  // Windows broadcasts WM_DEVICECHANGE to top-level windows, and this control is a child window,
  // so it needs the form's messages to hear of drive changes.
  TOwnerFormHook FOwnerHook;
  // Last of the helpers, so member destruction releases it first, while the core, the watchers and
  // the Thumbnails hooks still exist.
  std::unique_ptr<TKytThumbTreadExp> FThumbThread;

  TZorbFileExplorerStyles FViewStyle;
  TKytThumbStyles FThumbStyle;
  TViewStyle FListViewStyle = vsList;
  TBrowserColors FColors;
  // Not a plain pixel count: the width in pixels comes from its Pixels call, which also needs the
  // control's width and FNonClientWidth.
  TBrowserTreeWidth FTreeWidth{100};
  TExplorerRowSettings FRow;
  unsigned short FButtonsChecks = 0;
  unsigned short FButtonsChecksHotlight = 0;
  unsigned short FButtonsDown = 0;
  bool FEnabled = true;
  bool FGradient = false;
  bool FShowBorder = false;
  bool FDragFiles = false;
  bool FOpenFiles = false;
  bool FPanelParentColor = true;
  TColor FPanelColor = clBtnFace;
  TKytBorderStyle FBorderStyle = sRect3D;
  int FNonClientWidth = 0;
  int FSplitterWidth = 5;
  String FTreePanelCaption = u"Folders";
  String FFileName;
  String FDirectoryName;
  // This and the next five pointers refer to components that belong to others. They may be null,
  // and the explorer must not free them.
  TImageList* FBtnImages = nullptr;
  TImageList* FBtnMaskImages = nullptr;
  TImageList* FAddedSmallIcons = nullptr;
  TImageList* FAddedLargeIcons = nullptr;
  TPopupMenu* FListPopupMenu = nullptr;
  TPopupMenu* FTreePopupMenu = nullptr;
  String FSkinPostfix;
  TKytSkinContainer* FSkinContainer = nullptr;
  std::function<void(TObject*, long, TRect&, TCanvas*, bool&, bool&)> FOnListCustomDrawItem;
  // The tree node that was current when a row was last selected.
  TKytTreeNode* FSelectionNode = nullptr;
  bool FRootMade = false;
};
