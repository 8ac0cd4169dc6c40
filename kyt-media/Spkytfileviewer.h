/*
 * Declares a composite window control whose visible parts are public members, while the browsing
 * work sits in four private helpers: the core, the commands, the navigator and the watchers. Many
 * getters are thin reads of those helpers: the path comes from the commands, filters and folders
 * from the core, and the current item id list from the navigator. Display settings such as the
 * view style, tree width and borrowed menus are kept in the control itself. The host acts through
 * the setters and browse methods and hears back through the On... callbacks.
 */
#pragma once
// TspKytFileViewer: the skinned shell browser of ZorbBrennor's source window. A strip with the
// folder combo and four buttons (up, new folder, delete, views), a lazily filled folder tree, the
// file list in four views with the filters applied, and an empty side panel for the host. It
// browses, renames, makes folders and deletes through the shell browsers' core.

#include <memory>
#include <vector>

#include "kyt-media/SpShellAdapters.h"
#include "kyt-media/Shellbrowsercommands.h"
#include "kyt-media/Shellbrowsercore.h"
#include "kyt-media/Shellbrowsernavigation.h"
#include "kyt-media/Shellwatchers.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinMenus.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/Sets.h"

// Forward declarations are enough because this header only handles pointers to these types; code
// that uses their contents must include the full definitions.
class TStringList;
class TMenuItem;

// The values run from 0 for spfvsTreeVisible to 12 for spfvsShowStdBtnImages. Putting a flag in
// the middle renumbers those after it, so append new ones, and give each a constant below as well.
enum class TspKytFileViewerStyle {
  spfvsTreeVisible,
  spfvsListVisible,
  spfvsComboVisible,
  spfvsBtnsVisible,
  spfvsReadOnly,
  spfvsShowRemovable,
  spfvsShowCD,
  spfvsShowRAM,
  spfvsAllowMultiSelect,
  spfvsViewStylePopup,
  spfvsShowSystemContext,
  spfvsShowFileFromDesktop,
  spfvsShowStdBtnImages,
};
using TspKytFileViewerStyles = TSet<TspKytFileViewerStyle>;
// A scoped enum needs its type name in front of each value; these constants let callers write the
// bare names when they build a style set.
constexpr auto spfvsTreeVisible = TspKytFileViewerStyle::spfvsTreeVisible,
               spfvsListVisible = TspKytFileViewerStyle::spfvsListVisible,
               spfvsComboVisible = TspKytFileViewerStyle::spfvsComboVisible,
               spfvsBtnsVisible = TspKytFileViewerStyle::spfvsBtnsVisible,
               spfvsReadOnly = TspKytFileViewerStyle::spfvsReadOnly,
               spfvsShowRemovable = TspKytFileViewerStyle::spfvsShowRemovable,
               spfvsShowCD = TspKytFileViewerStyle::spfvsShowCD,
               spfvsShowRAM = TspKytFileViewerStyle::spfvsShowRAM,
               spfvsAllowMultiSelect = TspKytFileViewerStyle::spfvsAllowMultiSelect,
               spfvsViewStylePopup = TspKytFileViewerStyle::spfvsViewStylePopup,
               spfvsShowSystemContext = TspKytFileViewerStyle::spfvsShowSystemContext,
               spfvsShowFileFromDesktop = TspKytFileViewerStyle::spfvsShowFileFromDesktop,
               spfvsShowStdBtnImages = TspKytFileViewerStyle::spfvsShowStdBtnImages;

// The private messages of the viewer's window.
constexpr UINT MSG_DELETE_NODE = 0x8065;   // lParam: the id of a tree node to delete
// Both numbers lie in the range from WM_APP (0x8000) up, which Windows leaves to applications:
// this one is WM_APP + 0x79, the one above WM_APP + 0x65. A new private message needs a number
// that differs from both.
constexpr UINT MSG_REFRESH_BKGND = 0x8079;  // passed on to the list, tree, combo and buttons

class TspKytFileViewer : public TWinControl {
 public:
  // By VCL convention a non-null owner frees the viewer; with a null owner the creator has to
  // delete it.
  explicit TspKytFileViewer(TComponent* AOwner);
  ~TspKytFileViewer() override;

  bool DragFiles() const { return FDragFiles; }
  void SetDragFiles(bool Value);
  int FilterIndex() const { return FCore.FilterIndex(); }
  void SetFilterIndex(int Value);
  // Unlike the getters around it this one is not const, so it can't be called through a const
  // viewer.
  int TreeWidth();
  void SetTreeWidth(int Value);
  int NonClientWidth() const { return FNonClientWidth; }
  void SetNonClientWidth(int Value);
  // Returns a reference to the string held by the commands helper, not a copy. Copy it first if
  // the old path is still needed after navigating.
  const String& Path() const { return FCommands.Path; }
  void SetPath(const String& Value);
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  const String& DirectoryName() const { return FDirectoryName; }
  void SetDirectoryName(const String& Value);
  const String& Filters() const { return FCore.Filters(); }
  void SetFilters(const String& Value);
  // The set is returned by value, so changing the result leaves the viewer as it was; pass the
  // changed set to SetViewStyle.
  TspKytFileViewerStyles ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TspKytFileViewerStyles Value);
  TViewStyle ListViewStyle() const { return FListViewStyle; }
  void SetListViewStyle(TViewStyle Value);
  TCustomImageList* BtnImages() const { return FBtnImages; }
  void SetBtnImages(TCustomImageList* Value);
  TPopupMenu* ListPopupMenu() const { return FListPopupMenu; }
  void SetListPopupMenu(TPopupMenu* Value);
  TPopupMenu* TreePopupMenu() const { return FTreePopupMenu; }
  void SetTreePopupMenu(TPopupMenu* Value);
  TspSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TspSkinData* Value);
  void SetEnabled(bool Value) override;
  // Answers from the viewer's own flag, which starts true, so SetEnabled has to keep that flag in
  // step with the window.
  bool GetEnabled() const override { return FEnabled; }
  void SetCursor(TCursor Value);

  void Refresh();
  void LevelUp();
  void SetTreePath(LPCITEMIDLIST Pidl);
  bool SetListPath(LPCITEMIDLIST Pidl);
  void FillFileList();
  void DeleteItem();
  void DeleteTreeItem();
  PspFVShellItem GetShellItem(int Index) const { return FCore.GetShellItem(Index); }
  bool PopulateIDList(IShellFolder* Folder, LPCITEMIDLIST Pidl);
  void ClearIDList();
  // What the host does when it hides the viewer: no folder is watched until the next listing.
  void StopFolderWatcher() { FWatchers.StopFolderWatcher(); }

  // The host reads these.
  IShellFolder* DesktopFolder() const { return FCore.DesktopFolder(); }
  IShellFolder* CurrentFolder() const { return FCore.CurrentFolder(); }
  // The navigator keeps this list, so the caller must not free it and should clone it to hold it
  // past a change of folder.
  LPCITEMIDLIST CurrentPIDL() const { return FNavigator.CurrentPIDL; }
  // Gives write access to the core's filters; changes made through this reference don't pass
  // through SetFilters.
  TKytspFileFilters& FileFilters() { return FCore.FileFilters(); }
  TStringList* SelectedFiles;
  TStringList* SelectedDirectories;
  // The watchers of the expanded nodes and of the listed folder, and their messenger.
  const std::vector<std::unique_ptr<TKytspFolderWatcher>>& TreeWatchers() const {
    // This is the live vector, so adding or removing watchers can invalidate iterators the host
    // took from it.
    return FWatchers.TreeWatchers;
  }
  // A borrowed pointer: a unique_ptr in the watchers helper keeps ownership, and the result is
  // null while that holds nothing. Fetch it again rather than storing it.
  TKytspFolderWatcher* FolderWatcher() const { return FWatchers.FolderWatcher.get(); }
  TKytspFWMessenger* Messenger() const { return FWatchers.Messenger; }
  // A medium came into or left a drive (WM_DEVICECHANGE, also heard through the owner form).
  void WMDeviceChange(TMessage& Message);

  // The parts, public for the host.
  TspSkinPanel* TopPanel = nullptr;
  TspSkinComboBox* FolderCombo = nullptr;
  TspSkinSpeedButton* UpButton = nullptr;
  TspSkinSpeedButton* NewFolderButton = nullptr;
  TspSkinSpeedButton* DeleteButton = nullptr;
  TspSkinSpeedButton* ViewsButton = nullptr;
  TspSkinPanel* SidePanel = nullptr;
  TspSkinSplitter* SideSplitter = nullptr;
  TspSkinPanel* TreePanel = nullptr;
  TspSkinScrollBar* TreeHScroll = nullptr;
  TspSkinScrollBar* TreeVScroll = nullptr;
  TspSkinTreeView* FolderTree;
  TspSkinSplitter* TreeSplitter = nullptr;
  TspSkinPanel* ListPanel = nullptr;
  TspSkinScrollBar* ListHScroll = nullptr;
  TspSkinScrollBar* ListVScroll = nullptr;
  TspSkinListView* FileList;
  TspSkinPopupMenu* ViewMenu;
  TImageList* SmallImages;
  TImageList* LargeImages;
  TImageList* StdBtnImages;

  std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)> OnKeyDown;
  TNotifyEvent OnListViewClick;
  TNotifyEvent OnListViewDblClick;
  TNotifyEvent OnTreeViewClick;
  TNotifyEvent OnTreeViewDblClick;
  // The handler answers by writing to Allow, so the caller must give it a value first. Calling an
  // empty std::function throws std::bad_function_call, so test it before raising the event.
  std::function<void(TObject* Sender, const String& FileName, bool& Allow)> OnDeletion;
  std::function<void(TObject* Sender, bool& Process)> OnMultiDelete;
  std::function<void(TObject* Sender, const String& FileName, bool& Allow)> OnAddition;
  TNotifyEvent OnCreateWindow;
  std::function<void(TObject* Sender, TListItem* Item, PspFVShellItem ShellItem, bool Selected)>
      OnSelectItem;
  TNotifyEvent OnChangePath;
  TNotifyEvent OnChange;

 protected:
  // VCL can destroy and recreate a window handle during the control's life, so work done here has
  // to bear running more than once.
  void CreateWnd() override;
  // VCL calls this with opRemove when a linked component is being freed, the moment to drop a
  // borrowed pointer to it.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Messages to the window pass through here before normal dispatch; those not consumed must go on
  // to the base class.
  void WndProc(TMessage& Message) override;

 private:
  void CreateParts();
  void UpdateViewStyle();
  void PlaceCombo();
  void ApplyButtonImages();
  int TreePanelWidth(int sideWidth) const;
  void InitRootData();
  void FillCombo();
  TspSkinSpeedButton* MakeButton(int ImageIndex, const String& Hint, TNotifyEvent Click);
  TMenuItem* ViewItem(TViewStyle Style) const;
  // The list's and the tree's handlers.
  void ListViewData(TListItem* Item);
  void ListViewCustomDrawItem(TListItem* Item, TCustomDrawState State, bool& DefaultDraw);
  void ListViewKeyDown(WORD& Key, TShiftState Shift);
  void ListViewDblClick();
  // S arrives by reference, and in VCL the text left in it becomes the item's caption.
  void ListViewEndEdit(TListItem* Item, String& S);
  void ListViewSelectItem(TListItem* Item, bool Selected);
  // In VCL, setting Handled to true suppresses the default popup menu.
  void ListViewContextPopup(TPoint MousePos, bool& Handled);
  void TreeViewKeyDown(WORD& Key, TShiftState Shift);
  void TreeNodeDeletion(TTreeNode* Node);
  void DrawComboItem(TCanvas* Canvas, int Index, const TRect& Rect, bool InList);
  void ComboBoxClick();
  void BtnViewStyleClick(TObject* Sender);
  void BtnNewFolderClick();
  void BtnDeleteFolderClick();
  void PopupMenuItemClick(TObject* Sender);
  void WireDeletion();

  // Members are built in declaration order and destroyed in reverse, so both adapters exist before
  // the core and outlive the four helpers. The strings and the style set declared further down are
  // already gone when the helpers are destroyed, so helper teardown must not call back into code
  // that reads them.
  TspShellListAdapter FListAdapter;
  TspShellTreeAdapter FTreeAdapter;
  TspFVShellItemListCore FCore;
  TspFVShellItemCommands FCommands;
  TspFVShellItemNavigator FNavigator;
  TspFVShellItemWatchers FWatchers;
  // The owner form's hook that passes WM_DEVICECHANGE on; 0 when none.
  TWinControl* FHookedOwner = nullptr;
  // The id belongs to the form in FHookedOwner, so the two must change together. The hook has to
  // be removed before the viewer dies, or the form would call into a freed object.
  int FOwnerHook = 0;
  TspKytFileViewerStyles FViewStyle;
  TViewStyle FListViewStyle = vsList;
  // ListViewStyle() reports the stored style whatever this flag says.
  bool FListStyleApplied = false;
  bool FDragFiles = false;
  bool FEnabled = true;
  int FTreeWidth = 200;
  bool FTreePercent = false;
  int FNonClientWidth = 0;
  String FFileName;
  String FDirectoryName;
  String FPendingPath;
  // This pointer and the three object pointers after it are plain references without an owning
  // wrapper. They start null and the getters return them as they are, so callers must expect null.
  TCustomImageList* FBtnImages = nullptr;
  TPopupMenu* FListPopupMenu = nullptr;
  TPopupMenu* FTreePopupMenu = nullptr;
  TspSkinData* FSkinData = nullptr;
  bool FFillingCombo = false;
};
