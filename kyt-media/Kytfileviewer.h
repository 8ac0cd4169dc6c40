#pragma once
// TKytFileViewer: the shell browser of ZorbFaltis's file dialog and folder chooser. A top row with
// the places combo box and four buttons (parent folder, new folder, delete, view style with its
// menu), a lazily filled folder tree, the owner-data file list in four views with the filters
// applied, and an empty side panel for the host. It browses, renames, makes folders and deletes
// through the shell browsers' core, over the Kyt tree, list and combo box.

#include <array>
#include <functional>

#include "kyt-media/KytBrowserFrame.h"
#include "kyt-media/KytShellAdapters.h"
#include "kyt-media/Kytthumbthread.h"
#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsercommands.h"
#include "kyt-media/Shellbrowsercore.h"
#include "kyt-media/Shellbrowsernavigation.h"
#include "kyt-media/Shellwatchers.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpopupmenu.h"
#include "kyt/Kyttreeview.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/Sets.h"
#include "platform/vcl/rtl/StringList.h"

enum class TKytFileViewerStyle {
  fvsTreeVisible,
  fvsListVisible,
  fvsComboVisible,
  fvsBtnsVisible,
  fvsReadOnly,
  fvsShowRemovable,
  fvsShowCD,
  fvsShowRAM,
  fvsAllowMultiSelect,
  fvsViewStylePopup,
  fvsShowSystemContext,
  fvsShowFileFromDesctop,
};
using TKytFileViewerStyles = TSet<TKytFileViewerStyle>;
constexpr auto fvsTreeVisible = TKytFileViewerStyle::fvsTreeVisible,
               fvsListVisible = TKytFileViewerStyle::fvsListVisible,
               fvsComboVisible = TKytFileViewerStyle::fvsComboVisible,
               fvsBtnsVisible = TKytFileViewerStyle::fvsBtnsVisible,
               fvsReadOnly = TKytFileViewerStyle::fvsReadOnly,
               fvsShowRemovable = TKytFileViewerStyle::fvsShowRemovable,
               fvsShowCD = TKytFileViewerStyle::fvsShowCD,
               fvsShowRAM = TKytFileViewerStyle::fvsShowRAM,
               fvsAllowMultiSelect = TKytFileViewerStyle::fvsAllowMultiSelect,
               fvsViewStylePopup = TKytFileViewerStyle::fvsViewStylePopup,
               fvsShowSystemContext = TKytFileViewerStyle::fvsShowSystemContext,
               fvsShowFileFromDesctop = TKytFileViewerStyle::fvsShowFileFromDesctop;

// The item-ID list and name routines under the names the dialogs use.
inline LPITEMIDLIST CopyItemIDList(LPCITEMIDLIST list) { return CopyPidl(list); }
inline LPITEMIDLIST ConcatItemIDLists(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  return ConcatPidls(first, second);
}
inline String GetShellItemName(IShellFolder* folder, LPCITEMIDLIST list, bool parsing) {
  return GetItemDisplayName(folder, list, parsing, SHGDN_INFOLDER);
}

class TKytFileViewer : public TWinControl, public TKytSkinnableComponent {
 public:
  explicit TKytFileViewer(TComponent* AOwner);
  ~TKytFileViewer() override;

  // The skin reaches the viewer only through SkinPostfix and SkinContainer.
  virtual void ChangeThema(bool) override {}
  virtual void RefreshSkin(TKytSkinContainer*) override {}
  virtual void ResetSkinElement() override {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The style set; callers may write it directly: the parts that read it when they act follow
  // at once, the rest at the next SetViewStyle or window creation.
  TKytFileViewerStyles FViewStyle;
  TKytFileViewerStyles ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TKytFileViewerStyles Value);
  TKytThumbStyles ThumbStyle() const { return FThumbStyle; }
  void SetThumbStyle(TKytThumbStyles Value);
  TViewStyle ListViewStyle() const { return FListViewStyle; }
  void SetListViewStyle(TViewStyle Value);

  void SetEnabled(bool Value) override;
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
  int FilterIndex() const { return FCore.FilterIndex(); }
  void SetFilterIndex(int Value);
  int GetTreeWidth();
  int TreeWidth() { return GetTreeWidth(); }
  void SetTreeWidth(int Value);
  int NonClientWidth() const { return FNonClientWidth; }
  void SetNonClientWidth(int Value);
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
  void SetColorBorder(TColor Value) { SetBrowserColor(TBrowserColor::Border, Value); }
  TColor ColorBorderAct() const { return FColors.BorderAct; }
  void SetColorBorderAct(TColor Value) { SetBrowserColor(TBrowserColor::BorderAct, Value); }
  TColor ColorWindow() const { return FColors.Window; }
  void SetColorWindow(TColor Value);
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
  void LevelUp() { BtnLevelUpClick(this); }
  void BtnLevelUpClick(TObject* Sender);
  void SetTreePath(LPCITEMIDLIST Pidl);
  bool SetListPath(LPCITEMIDLIST Pidl);
  void DeleteItem();
  void DeleteTreeItem();
  void BtnNewFolderClick(TObject* Sender);
  void BtnDeleteFolderClick(TObject* Sender);
  void BtnViewStyleClick(TObject* Sender);
  void PopupMenuItemClick(TObject* Sender);
  PShellItem GetShellItem(int Index) const { return FCore.GetShellItem(Index); }
  static void DisposePIDL(LPITEMIDLIST Pidl) { ::DisposePIDL(Pidl); }
  // Media arriving in or leaving a drive (WM_DEVICECHANGE, also heard through the owner form).
  void WMDeviceChange(TMessage& Message);
  // The watchers of the expanded nodes and of the listed folder, and their messenger.
  const std::vector<std::unique_ptr<TKytFolderWatcher>>& TreeWatchers() const {
    return FWatchers.TreeWatchers;
  }
  TKytFolderWatcher* FolderWatcher() const { return FWatchers.FolderWatcher.get(); }
  TKytFWMessenger* Messenger() const { return FWatchers.Messenger; }

  // What the dialogs read.
  IShellFolder* DesktopFolder() const { return FCore.DesktopFolder(); }
  IShellFolder* CurrentFolder() const { return FCore.CurrentFolder(); }
  // The list folder: the absolute list of the folder the list shows (a tree node's data).
  LPCITEMIDLIST ListFolder() const { return FCore.ListFolder; }
  LPCITEMIDLIST CurrentFolderID() const { return ListFolder(); }
  TKytFileFilters& FileFilters() { return FCore.FileFilters(); }
  // The full paths of the selected files and folders.
  TStringList* SelectedFiles() const { return FSelectedFiles; }
  TStringList* SelectedFileList() const { return FSelectedFiles; }
  TStringList* SelectedDirectories() const { return FSelectedDirectories; }

  // The parts; null before the first window creation (the list, the tree and the menu exist from
  // the constructor on).
  TKytListView* ListView() const { return FListView; }
  TKytTreeView* TreeView() const { return FTreeView; }
  TKytTreeView* FolderTree() const { return FTreeView; }
  TPanel* TopPanel() const { return FTopPanel; }
  TPanel* SidePanel() const { return FSidePanel; }
  TSplitter* Splitter() const { return FSplitter; }
  TKytComboBox* ComboBox() const { return FComboBox; }
  TKytButton* BtnLevelUp() const { return FBtnLevelUp; }
  TKytButton* BtnNewFolder() const { return FBtnNewFolder; }
  TKytButton* BtnDelete() const { return FBtnDelete; }
  TKytButton* BtnViewStyle() const { return FBtnViewStyle; }
  TKytPopupMenu* ViewStyleMenu() const { return FViewStyleMenu; }
  TImageList* SmallImages() const { return FSmallImages; }
  TImageList* LargeImages() const { return FLargeImages; }
  // The 96 x 96 pictures of the thumbnail view; made with the first window.
  TImageList* ThumbImages() const { return FThumbImages; }
  // The thumbnail thread's calls; the thread made with the first window stands behind them.
  TShellThumbnailHooks Thumbnails;
  bool OwnerFormHooked() const { return FOwnerHook.Installed(); }

  // Events. OnKeyDown is the inherited key event, fired for the keys the list and tree pass on.
  TNotifyEvent OnListViewClick;
  TNotifyEvent OnListViewDblClick;
  TNotifyEvent OnTreeViewClick;
  TNotifyEvent OnTreeViewDblClick;
  std::function<void(TObject* Sender, const String& FileName, bool& Allow)> OnDeletion;
  std::function<void(TObject* Sender, bool& Process)> OnMultiDelete;
  std::function<void(TObject* Sender, const String& FileName, bool& Allow)> OnAddition;
  TNotifyEvent OnCreateWindow;
  std::function<void(TObject* Sender, TKytListItem* Item, PShellItem ShellItem, bool Selected)>
      OnSelectItem;
  TNotifyEvent OnChangePath;
  TNotifyEvent OnChange;

 protected:
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

 private:
  void CreateChildren();
  TKytButton* MakeButton(int Left, int ImageIndex, TNotifyEvent Click);
  void WMSize();
  void InitRootData();
  void SetBrowserColor(TBrowserColor Which, TColor Value);
  int TreeRoomWidth() const { return FTreeWidth.Pixels(Width(), FNonClientWidth); }
  std::array<TKytButton*, 4> Buttons() const {
    return {FBtnLevelUp, FBtnNewFolder, FBtnDelete, FBtnViewStyle};
  }
  bool AtDesktop() const;
  TMenuItem* MenuItemOf(TViewStyle Style) const;
  void CheckMenuItem(TViewStyle Style);
  // The list's and the tree's handlers.
  void TreeNodeSelect(TKytTreeNode* Node, bool Selected);
  void TreeNodeDeletion(TKytTreeNode* Node);
  void TreeViewKeyDown(WORD& Key, TShiftState Shift);
  void ListViewData(TKytListItem* Item, int Index);
  void ListViewCustomDrawItem(long Index, TCanvas* Canvas);
  void ListViewSelectItem(TKytListItem* Item, bool Selected);
  void ListViewKeyDown(WORD& Key, TShiftState Shift);
  void ListViewDblClick();
  void ListViewContextPopup(TPoint MousePos, bool& Handled);
  void ComboBoxClick();
  void UpdateComboBoxData();
  void DrawComboItem(TCanvas* Canvas, int Index, const TRect& Rect);
  void WireDeletion();

  TKytListView* FListView;
  TKytTreeView* FTreeView;
  TKytPopupMenu* FViewStyleMenu;
  TImageList* FSmallImages;
  TImageList* FLargeImages;
  TImageList* FThumbImages = nullptr;
  TStringList* FSelectedFiles;
  TStringList* FSelectedDirectories;
  TPanel* FTopPanel = nullptr;
  TPanel* FSidePanel = nullptr;
  TSplitter* FSplitter = nullptr;
  TKytComboBox* FComboBox = nullptr;
  TKytButton* FBtnLevelUp = nullptr;
  TKytButton* FBtnNewFolder = nullptr;
  TKytButton* FBtnDelete = nullptr;
  TKytButton* FBtnViewStyle = nullptr;

  TKytShellListAdapter FListAdapter;
  TKytShellTreeAdapter FTreeAdapter;
  TShellItemListCore FCore;
  TShellItemCommands FCommands;
  TShellItemNavigator FNavigator;
  TShellItemWatchers FWatchers;
  TOwnerFormHook FOwnerHook;
  std::unique_ptr<TKytThumbTread> FThumbThread;

  TKytThumbStyles FThumbStyle;
  TViewStyle FListViewStyle = vsList;
  TBrowserColors FColors;
  TBrowserTreeWidth FTreeWidth{200};
  bool FEnabled = true;
  bool FGradient = false;
  bool FShowBorder = false;
  bool FDragFiles = false;
  TKytBorderStyle FBorderStyle = sRect3D;
  int FNonClientWidth = 0;
  String FFileName;
  String FDirectoryName;
  TImageList* FBtnImages = nullptr;
  TImageList* FBtnMaskImages = nullptr;
  TPopupMenu* FListPopupMenu = nullptr;
  TPopupMenu* FTreePopupMenu = nullptr;
  String FSkinPostfix;
  TKytSkinContainer* FSkinContainer = nullptr;
  bool FRootMade = false;
};
