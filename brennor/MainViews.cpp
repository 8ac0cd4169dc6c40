// The compilation's mirror: the folder tree shows the writer's folders, the file list the content
// of the folder selected in the tree. Both are rebuilt from the writer, never the other way
// round; a folder's sub-folders are read the first time it is expanded.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "brennor/AudioPreview.h"
#include "brennor/Main.h"
#include "brennor/ProcessWindows.h"
#include "brennor/WriterItems.h"
#include "kyt-media/SpKytDragFiles.h"
#include "platform/shell/ShellApi.h"
#include "platform/skinpack/SkinCtrls.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

// Mirrors the writer's compilation in a folder tree and a file list. The writer has one shared
// cursor: a method moves it to an item, reads the item's properties and goes on, so walks have to
// leave it where their caller expects it. Selecting a node moves the cursor there and refills the
// list; expanding an unread node loads its sub-folders. treeEventsOn mutes both handlers while the
// code itself changes the tree. Walks that pump messages must expect a rebuild in between, which
// treeResets and PumpDuringWalk reveal.
String WithoutTrailingDelimiter(String Path) {
  while (Path.size() > 1 && (Path.back() == u'/' || Path.back() == u'\\')) Path.pop_back();
  return Path;
}
// From the last point of the name part, or empty.
String ExtensionOf(const String& Path) {
  // Only the name part is searched, so a point in a folder name does not count: "/a.b/file" gives
  // nothing, "x.tar.gz" gives ".gz" and ".profile" gives the whole name.
  const String name = ExtractFileName(Path);
  const auto dot = name.rfind(u'.');
  return dot == String::npos ? String() : name.substr(dot);
}
// Follows the link to the running executable and keeps its folder with a trailing slash. If the
// link cannot be read, the root folder is returned.
String ProgramFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? String(u"/") : Utf8ToString(exe.parent_path().string()) + u"/";
}

// Days since 30 December 1899, the date-time's epoch, in local time.
double LocalDateTime(time_t Time) {
  // localtime_r yields the local clock reading and timegm reads those fields as if they were UTC,
  // so the zone offset ends up in the value. 25569 is the number of days from the epoch to 1
  // January 1970: noon local time on that day gives 25569.5.
  tm local{};
  localtime_r(&Time, &local);
  const time_t asUtc = timegm(&local);
  return static_cast<double>(asUtc) / 86400.0 + 25569.0;
}
// Reverses LocalDateTime. The value is already local, so gmtime_r is used; localtime_r would add
// the offset twice. The 0.5 rounds to the nearest second. 25569.5 gives "01.01.1970 12:00".
String DateText(double Value) {
  const time_t seconds = static_cast<time_t>((Value - 25569.0) * 86400.0 + 0.5);
  tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", parts.tm_mday, parts.tm_mon + 1,
                parts.tm_year + 1900, parts.tm_hour, parts.tm_min);
  return Utf8ToString(text);
}
// The modification time of an existing file or folder.
bool FileTimeOf(const String& Path, bool Folder, time_t& Time) {
  // Folder must match what is on disk: a folder asked for as a file gives false. On failure Time
  // stays unchanged, and errors come back as codes, not exceptions.
  std::error_code error;
  const std::filesystem::path path(StringToUtf8(Path));
  const auto status = std::filesystem::status(path, error);
  if (error ||
      (Folder ? !std::filesystem::is_directory(status) : !std::filesystem::is_regular_file(status)))
    return false;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return false;
  // The file clock may use another epoch than the system clock, so the time is converted before it
  // becomes a time_t.
  Time = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  return true;
}

// Megabytes are used only above 1, so exactly 1048576 bytes reads as 1024.00 kilobytes. 1572864
// bytes gives 1.50 megabytes and 512 bytes gives 0.50 kilobytes.
String SizeText(long long Size, const String& Megabytes, const String& Kilobytes) {
  char text[64];
  const double mebibytes = static_cast<double>(Size) / 1048576.0;
  if (mebibytes > 1)
    std::snprintf(text, sizeof text, "%.2f ", mebibytes);
  else
    std::snprintf(text, sizeof text, "%.2f ", static_cast<double>(Size) / 1024.0);
  return Utf8ToString(text) + (mebibytes > 1 ? Megabytes : Kilobytes);
}

// Stores a number in a sub-item's object slot. The result is not a real object and must never be
// dereferenced or deleted; AsNumber turns it back.
TObject* AsObject(long long Value) {
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(Value));
}
long long AsNumber(TObject* Object) {
  return static_cast<long long>(reinterpret_cast<intptr_t>(Object));
}

TNodeData* DataOf(TTreeNode* Node) {
  return Node ? static_cast<TNodeData*>(Node->Data()) : nullptr;
}

}  // namespace

// Both flags change together, so that each is the opposite of the other.
void TfrmMainB::SetBusy(bool Value) {
  busy = Value;
  idle = !Value;
}

// Needs the tree, the list, the image lists and pnlAddHint to exist already, since it attaches
// handlers and drag helpers to them.
void TfrmMainB::BuildViewEvents() {
  tvFolders->SetImages(m_ImageList);
  tvFolders->SetIndent(19);
  tvFolders->SetHideSelection(false);
  tvFolders->OnChange = [this](TObject* Sender, TTreeNode* Node) { tvFoldersChange(Sender, Node); };
  tvFolders->OnExpanding = [this](TObject* Sender, TTreeNode* Node, bool& Allow) {
    tvFoldersExpanding(Sender, Node, Allow);
  };
  tvFolders->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    tvFoldersKeyDown(Sender, Key, Shift);
  };
  // Each node owns its TNodeData, and this handler frees it however the node goes, be it through
  // Clear or DeleteChildren. Code that removes nodes must not delete the data itself.
  tvFolders->OnDeletion = [](TObject*, TTreeNode* Node) {
    delete DataOf(Node);
    Node->SetData(nullptr);
  };
  tvFolders->OnCustomDrawItem = [this](TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState,
                                       bool&) {
    TColor color = clNone;
    if (TreeNodeColor(Node, color)) Sender->Canvas()->Font()->SetColor(color);
  };
  tvFolders->OnAdvancedCustomDrawItem = [this](TCustomTreeView* Sender, TTreeNode* Node,
                                               TCustomDrawState, TCustomDrawStage Stage, bool&,
                                               bool&) {
    // The root has no image index, so its icon is drawn by hand once the row is painted: 20 pixels
    // left of the text and centred for a height of 16. A row 20 high puts it 2 pixels down.
    if (Stage != cdPostPaint || Node->AbsoluteIndex() != 0) return;
    TRect text = Node->DisplayRect(true);
    m_ImageListAdd->Draw(Sender->Canvas(), text.Left - 20, text.Top + (text.Height() - 16) / 2, 0);
  };

  lvFolders->SetMultiSelect(true);
  lvFolders->SetRowSelect(true);
  lvFolders->SetHideSelection(false);
  lvFolders->SetSmallImages(m_ImageList);
  lvFolders->OnCompare = [this](TObject* Sender, TListItem* A, TListItem* B, int Data,
                                int& Compare) { lvFoldersCompare(Sender, A, B, Data, Compare); };
  lvFolders->SetSortType(stData);
  lvFolders->OnDblClick = [this](TObject* Sender) { lvFoldersDblClick(Sender); };
  lvFolders->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    lvFoldersKeyDown(Sender, Key, Shift);
  };
  lvFolders->OnChange = [this](TObject* Sender, TListItem* Item, TItemChange Change) {
    lvFoldersChange(Sender, Item, Change);
  };
  lvFolders->OnSelectItem = [this](TObject*, TListItem*, bool) { preview->SelectionChanged(false); };
  lvFolders->OnDeletion = [](TObject*, TListItem* Item) {
    TStrings* subItems = Item->SubItems();
    // Slot 4 is the only one that holds a real object, the date. The other slots carry numbers and
    // must not be deleted. The count check covers an item removed before its columns were filled.
    if (subItems->Count() > 4) {
      delete static_cast<TDateValue*>(subItems->Objects(4));
      subItems->SetObjects(4, nullptr);
    }
  };
  lvFolders->OnCustomDrawItem = [this](TCustomListView* Sender, TListItem* Item, TCustomDrawState,
                                       bool&) {
    Sender->Canvas()->Font()->SetColor(ListItemColor(Item));
  };

  tvFolders->OnCompare = [this](TObject* Sender, TTreeNode* A, TTreeNode* B, int Data,
                                int& Compare) { tvFoldersCompare(Sender, A, B, Data, Compare); };
  tvFolders->OnEdited = [this](TObject* Sender, TTreeNode* Node, String& S) {
    tvFoldersEdited(Sender, Node, S);
  };
  tvFolders->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                 bool& Accept) {
    tvFoldersDragOver(Sender, Source, X, Y, State, Accept);
  };
  tvFolders->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
    tvFoldersDragDrop(Sender, Source, X, Y);
  };
  lvFolders->OnEdited = [this](TObject* Sender, TListItem* Item, String& S) {
    lvFoldersEdited(Sender, Item, S);
  };
  lvFolders->OnColumnClick = [this](TObject* Sender, TListColumn* Column) {
    lvFoldersColumnClick(Sender, Column);
  };
  lvFolders->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y) { lvFoldersMouseDown(Sender, Button, Shift, X, Y); };
  lvFolders->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y) { lvFoldersMouseUp(Sender, Button, Shift, X, Y); };
  lvFolders->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                 bool& Accept) {
    lvFoldersDragOver(Sender, Source, X, Y, State, Accept);
  };
  lvFolders->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
    lvFoldersDragDrop(Sender, Source, X, Y);
  };
  // Saved before the replacement, because afterwards WindowProc would return the new handler.
  oldListWindowProc = lvFolders->WindowProc;
  lvFolders->WindowProc = [this](TMessage& Message) { lvFoldersWindowProc(Message); };

  // The list, the tree and the hint panel get a helper each, all ending in the same handler, so
  // files dropped on any of them take the same path.
  for (TspKytDragFiles** made : {&KytDragFiles1, &KytDragFiles2, &KytDragFiles3}) {
    *made = new TspKytDragFiles(this);
    (*made)->OnDragFinish = [this](TObject* Sender, TStrings* Files) {
      KytDragFiles1DragFinish(Sender, Files);
    };
  }
  KytDragFiles1->SetName(u"KytDragFiles1");
  KytDragFiles1->SetDADComponent(lvFolders);
  KytDragFiles2->SetName(u"KytDragFiles2");
  KytDragFiles2->SetDADComponent(tvFolders);
  KytDragFiles3->SetName(u"KytDragFiles3");
  KytDragFiles3->SetDADComponent(pnlAddHint);
}

// The actions must exist before this runs, as the menu entries are tied to them.
void TfrmMainB::BuildViewMenus() {
  const auto item = [this](TMenuItem* Parent, const String& Caption, int Tag) {
    auto* made = new TMenuItem(this);
    made->SetCaption(Caption);
    made->SetTag(Tag);
    Parent->Add(made);
    return made;
  };
  const auto actionItem = [this](TPopupMenu* Menu, TAction* Action) {
    auto* made = new TMenuItem(this);
    made->SetAction(Action);
    Menu->Items()->Add(made);
  };
  pmListView = new TPopupMenu(this);
  pmListView->SetName(u"pmListView");
  for (TAction* action : {acCreate, acDelete, acRenameList, acClear, acSelectAllList})
    actionItem(pmListView, action);
  View1 = item(pmListView->Items(), u"View", 0);
  View1->SetName(u"View1");
  // The position in this menu is the value stored as the View setting: Details 0, List 1, Icons 2.
  // A different order would give saved settings another meaning.
  Details1 = item(View1, u"Details", 0);
  List1 = item(View1, u"List", 0);
  Icons1 = item(View1, u"Icons", 0);
  for (TMenuItem* view : {Details1, List1, Icons1}) {
    view->SetRadioItem(true);
    view->OnClick = [this](TObject* Sender) { Details1Click(Sender); };
  }
  // Hidden but kept in the menu; FormShow does not accept its index 2.
  Icons1->SetVisible(false);
  Arrange1 = item(pmListView->Items(), u"Arrange by", 0);
  Arrange1->SetName(u"Arrange1");
  // The tags 0 to 3 run in the same order as the sortMode cases in lvFoldersCompare; keep the two
  // in step.
  Name1 = item(Arrange1, u"Name", 0);
  Size1 = item(Arrange1, u"Size", 1);
  Type1 = item(Arrange1, u"Type", 2);
  Date1 = item(Arrange1, u"Date", 3);
  for (TMenuItem* arrange : {Name1, Size1, Type1, Date1})
    arrange->OnClick = [this](TObject* Sender) { Name1Click(Sender); };
  lvFolders->SetPopupMenu(pmListView);

  pmTreeView = new TPopupMenu(this);
  pmTreeView->SetName(u"pmTreeView");
  for (TAction* action :
       {acCreate, acDeleteNode, acRenameTree, acClear, acUpDisc, acExpandAll, acCollapseAll})
    actionItem(pmTreeView, action);
  tvFolders->SetPopupMenu(pmTreeView);
}

// Describes the item the writer's cursor is on, so the caller must have moved there first. The
// cursor is back on that item at the end, which lets the caller continue with ItemMoveToNext.
TTreeNode* TfrmMainB::AddTreeNode(TTreeNode* Parent, const String& Caption) {
  IDataWriter3* dw = writer->DefaultInterface();
  TTreeNode* node = tvFolders->Items()->AddChild(Parent, Caption);
  WaitWriterBrief();
  const String source = ItemText(dw, &IDataWriter3::get_itemSource);
  // An item whose source is the disc label or "My Disc" counts as coming from the disc's session,
  // not from the user's files. AddListItem and FindUserItemBelow use the same test.
  const bool session = source == discLabel || source == u"My Disc";
  String iconPath = source;
  if (session)
    iconPath = WithoutTrailingDelimiter(ItemText(dw, &IDataWriter3::get_driveLetter) + u":" +
                                        ItemText(dw, &IDataWriter3::get_itemDestination));
  else if (source == msgMyNewFolder)
    iconPath = WithoutTrailingDelimiter(windowsFolder);
  // With SHGFI_USEFILEATTRIBUTES the shell goes by the attributes and the name and does not look
  // at the disk, so the path need not exist.
  SHFILEINFOW info{};
  const auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(iconPath.c_str(), FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
  // The shell returns its shared system image list; the handle is replaced only when it differs.
  if (list && m_ImageList->Handle() != list) m_ImageList->SetHandle(list);
  node->SetImageIndex(info.iIcon);
  node->SetSelectedIndex(info.iIcon);
  node->SetData(new TNodeData{CurrentID(dw), !session});
  // Shows the expand mark without loading the children; they are read when the node is first
  // expanded.
  node->SetHasChildren(HasFolderChildren());
  return node;
}

// Adds a row for the item under the writer's cursor and leaves the cursor there. The update lock
// is released on both the normal and the failing path, or the list would stop repainting.
TListItem* TfrmMainB::AddListItem(const String& Caption) {
  IDataWriter3* dw = writer->DefaultInterface();
  TListItem* item = nullptr;
  lvFolders->Items()->BeginUpdate();
  try {
    item = lvFolders->Items()->Add();
    item->SetCaption(Caption);
    LONGLONG size = 0;
    dw->get_itemSize(&size);
    const String source = ItemText(dw, &IDataWriter3::get_itemSource);
    LONG type = 0;
    dw->get_itemType(&type);
    const bool folder = type == 1;
    const bool session = source == discLabel || source == u"My Disc";
    const String destination = ItemText(dw, &IDataWriter3::get_itemDestination);
    String destinationExt;
    if (!folder) {
      Bstr name;
      dw->ExtractFileName(Bstr(destination).Get(), name.ReleaseAndGetAddressOf());
      destinationExt = ExtensionOf(name.ToString());
    }
    const String sourceExt = session ? destinationExt : ExtensionOf(source);
    String path = source;
    // If the item gets another extension on the disc, the icon follows the new one. "a.wav"
    // written as "a.cda" gives the program folder plus ".cda", which becomes "file.cda" below.
    if (sourceExt != destinationExt) path = ProgramFolder() + destinationExt;
    // Session items are looked up on the disc itself: letter "E" with destination "/Photos/" gives
    // "E:/Photos".
    if (session && path == source)
      path = WithoutTrailingDelimiter(ItemText(dw, &IDataWriter3::get_driveLetter) + u":" +
                                      destination);
    if (source == msgMyNewFolder || source.empty()) path = WithoutTrailingDelimiter(windowsFolder);
    // A name that is only an extension reads as a hidden file here: the icon is asked for a
    // file of that extension.
    String iconName = ExtractFileName(path);
    if (!iconName.empty() && iconName[0] == u'.' && iconName.find(u'.', 1) == String::npos)
      iconName = u"file" + iconName;
    SHFILEINFOW info{};
    const auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
        iconName.c_str(), FILE_ATTRIBUTE_NORMAL | (folder ? FILE_ATTRIBUTE_DIRECTORY : 0), &info,
        sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    if (list && m_ImageList->Handle() != list) m_ImageList->SetHandle(list);
    item->SetImageIndex(info.iIcon);
    time_t written = 0;
    TDateValue* date = nullptr;
    // No date is created when the path is missing or is of the other kind; the column then stays
    // empty and slot 4 holds null.
    if (FileTimeOf(path, folder, written)) date = new TDateValue(LocalDateTime(written));
    // Other methods rely on this order of object slots: 0 size, 1 item ID, 2 type with 1 for a
    // folder, 3 session flag, 4 date. The source path is the text of column 5. New columns belong
    // at the end.
    TStrings* subItems = item->SubItems();
    subItems->AddObject(SizeText(size, msgMegabytes, msgKilobytes), AsObject(size));
    subItems->AddObject(date ? DateText(date->value) : String(), AsObject(CurrentID(dw)));
    subItems->AddObject(String(), AsObject(type));
    subItems->AddObject(String(), AsObject(session ? 1 : 0));
    subItems->AddObject(String(), date);
    subItems->Add(session ? String() : source);
    item->MakeVisible(false);
  } catch (...) {
    lvFolders->Items()->EndUpdate();
    acClear->SetEnabled(tvFolders->Items()->Count() > 1 || lvFolders->Items()->Count() > 0);
    throw;
  }
  lvFolders->Items()->EndUpdate();
  // The root node is part of the count, so a tree with more than one node has at least one folder
  // in it.
  acClear->SetEnabled(tvFolders->Items()->Count() > 1 || lvFolders->Items()->Count() > 0);
  return item;
}

// Walks the whole compilation from the root, then puts the cursor back on the item it was on
// before.
bool TfrmMainB::HasUserItems() {
  IDataWriter3* dw = writer->DefaultInterface();
  const LONG id = CurrentID(dw);
  dw->ItemMoveToRoot();
  WaitWriterBrief();
  const bool found = FindUserItemBelow();
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  return found;
}

// Searches depth first, below the current item. After a fruitless level the cursor returns to the
// parent, so the caller's ItemMoveToNext continues among the right siblings. On a hit it stays
// where it is, and HasUserItems restores it.
bool TfrmMainB::FindUserItemBelow() {
  IDataWriter3* dw = writer->DefaultInterface();
  dw->ItemMoveToChild();
  WaitWriterBrief();
  if (LastError(dw) == kNoChildren) return false;
  for (;;) {
    const String source = ItemText(dw, &IDataWriter3::get_itemSource);
    if (source != discLabel && source != u"My Disc") return true;
    LONG type = 0;
    dw->get_itemType(&type);
    if (type == 1 && FindUserItemBelow()) return true;
    dw->ItemMoveToNext();
    WaitWriterBrief();
    if (LastError(dw) == kNoNext) {
      dw->ItemMoveToParent();
      WaitWriterBrief();
      return false;
    }
    // If the current item vanished while messages ran, the walk cannot go on and ends as not
    // found.
    if (!PumpDuringWalk()) return false;
  }
}

bool TfrmMainB::PumpDuringWalk() {
  // A handler run by the pump (a media change rebuilds the views) moves the shared cursor.
  IDataWriter3* dw = writer->DefaultInterface();
  const LONG id = CurrentID(dw);
  Application->ProcessMessages();
  // Returns to the remembered item after the pump. False means that the item no longer exists, so
  // the caller must stop its walk.
  dw->ItemMoveToID(id);
  return LastError(dw) == kItemFound;
}

// Stops at the first folder, since one is enough for the expand mark. Going back by ID works from
// whichever child the walk ended on.
bool TfrmMainB::HasFolderChildren() {
  IDataWriter3* dw = writer->DefaultInterface();
  const LONG id = CurrentID(dw);
  bool found = false;
  dw->ItemMoveToChild();
  WaitWriterBrief();
  if (LastError(dw) != kNoChildren) {
    for (;;) {
      LONG type = 0;
      dw->get_itemType(&type);
      if (type == 1) {
        found = true;
        break;
      }
      dw->ItemMoveToNext();
      WaitWriterBrief();
      if (LastError(dw) == kNoNext || !PumpDuringWalk()) break;
    }
  }
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  return found;
}

void TfrmMainB::lvFoldersCompare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare) {
  TStrings* a = Item1->SubItems();
  TStrings* b = Item2->SubItems();
  // Rows still being filled lack some columns; they are left unordered, as the slots read below
  // would not exist yet.
  if (a->Count() < 5 || b->Count() < 5) return;
  const bool folder1 = AsNumber(a->Objects(2)) == 1;
  const bool folder2 = AsNumber(b->Objects(2)) == 1;
  // Folders come before files and session items before the user's own, whatever the sort mode; the
  // chosen column decides only among equals.
  if (folder1 != folder2) {
    Compare = folder1 ? -1 : 1;
    return;
  }
  const bool session1 = AsNumber(a->Objects(3)) != 0;
  const bool session2 = AsNumber(b->Objects(3)) != 0;
  if (session1 != session2) {
    Compare = session1 ? -1 : 1;
    return;
  }
  // Compares instead of subtracting, because the difference of two large sizes would not fit the
  // int result.
  const auto order = [](auto x, auto y) { return x > y ? 1 : x < y ? -1 : 0; };
  switch (sortMode) {
    case 0:
      Compare = CompareText(Item1->Caption(), Item2->Caption());
      break;
    case 1:
      Compare = order(AsNumber(a->Objects(0)), AsNumber(b->Objects(0)));
      break;
    case 2:
      // The type is judged by the icon index, so files with the same icon count as equal, and so
      // do folders.
      Compare = folder1 ? 0 : order(Item1->ImageIndex(), Item2->ImageIndex());
      break;
    case 3: {
      auto* date1 = static_cast<TDateValue*>(a->Objects(4));
      auto* date2 = static_cast<TDateValue*>(b->Objects(4));
      // A row without a date compares equal to the others, as there is nothing to order it by.
      Compare = date1 && date2 ? order(date1->value, date2->value) : 0;
      break;
    }
    default:
      Compare = 0;
  }
}

TTreeNode* TfrmMainB::FindNodeByItemID(LONG ItemID) {
  // Only loaded nodes can be found. A null result may just mean that the parent has not been
  // expanded yet.
  for (TTreeNode* node = tvFolders->Items()->GetFirstNode(); node; node = node->GetNext())
    if (TNodeData* data = DataOf(node); data && data->itemID == ItemID) return node;
  return nullptr;
}

void TfrmMainB::lvFoldersDblClick(TObject*) {
  // Ends a drag that the first press may have begun and runs the mouse-up handler before the
  // double click is acted on.
  lvFolders->EndDrag(false);
  lvFoldersMouseUp(lvFolders, mbLeft, {}, 0, 0);
  TListItem* selected = lvFolders->Selected();
  // Anything but a folder, including no selection at all, selects the whole list.
  if (!selected || selected->SubItems()->Count() < 3 ||
      AsNumber(selected->SubItems()->Objects(2)) != 1) {
    acSelectAllListExecute(acSelectAllList);
    return;
  }
  const LONG id = static_cast<LONG>(AsNumber(selected->SubItems()->Objects(1)));
  TTreeNode* node = FindNodeByItemID(id);
  // The folder's parent has not been read yet. The writer finds the parent, expanding its node
  // loads the children through tvFoldersExpanding, and the second search then finds the folder.
  if (!node) {
    IDataWriter3* dw = writer->DefaultInterface();
    WaitWriterOperation();
    dw->ItemMoveToID(id);
    WaitWriterOperation();
    dw->ItemMoveToParent();
    WaitWriterOperation();
    if (TTreeNode* parent = FindNodeByItemID(CurrentID(dw))) parent->Expand(false);
    node = FindNodeByItemID(id);
  }
  if (node) {
    // Selecting the node runs tvFoldersChange, which fills the list with the folder's content.
    tvFolders->SetSelected(node);
    node->Expand(false);
  }
}

void TfrmMainB::acSelectAllListExecute(TObject*) { lvFolders->SelectAll(); }

void TfrmMainB::ResetTree() {
  // Tells a walk in progress that its node pointers are gone; FillTreeLevel compares this counter
  // after each pump.
  ++treeResets;
  tvFolders->Items()->Clear();
  lvFolders->Items()->Clear();
  TTreeNode* root = tvFolders->Items()->Add(nullptr, msgMyDisc);
  // The root carries item ID 0 and counts as the user's own, so TreeNodeColor does not give it the
  // session colour.
  root->SetData(new TNodeData{0, true});
  // Selecting the root would otherwise run tvFoldersChange and fill the list at once; callers such
  // as RebuildViews do that when they are ready.
  treeEventsOn = false;
  tvFolders->SetSelected(root);
  treeEventsOn = true;
  root->SetHasChildren(true);
  root->SetImageIndex(-1);
  root->SetSelectedIndex(-1);
  // An opened image keeps its label through a rebuild (a media change's, say): it is what a save
  // writes.
  if (contentKind == 4 && !imageFileName.empty()) ShowVolumeLabel();
}

void TfrmMainB::RebuildViews() {
  SetBusy(true);
  treeEventsOn = false;
  ResetTree();
  LoadNodeChildren(tvFolders->Selected());
  treeEventsOn = true;
  // Called by hand, because the root was selected while events were off and the list is still
  // empty.
  tvFoldersChange(tvFolders, tvFolders->Selected());
  SetBusy(false);
}

// Calls come in pairs, first false and then true. Disabling a view takes its focus away, so the
// focus is noted first and given back at the end; there is one memory for it, so pairs must not be
// nested.
void TfrmMainB::SetViewsEnabled(bool On) {
  if (!On) {
    focusMemory = tvFolders->Focused() ? 1 : lvFolders->Focused() ? 2 : 0;
    tvFolders->SetEnabled(false);
    lvFolders->SetEnabled(false);
    treeEventsOn = false;
    tvFolders->Items()->BeginUpdate();
    lvFolders->Items()->BeginUpdate();
    return;
  }
  tvFolders->SetEnabled(true);
  lvFolders->SetEnabled(true);
  treeEventsOn = true;
  lvFolders->Items()->EndUpdate();
  tvFolders->Items()->EndUpdate();
  TWinControl* focused = focusMemory == 1   ? static_cast<TWinControl*>(tvFolders)
                         : focusMemory == 2 ? static_cast<TWinControl*>(lvFolders)
                                            : nullptr;
  if (focused && focused->CanFocus()) focused->SetFocus();
  focusMemory = 0;
}

void TfrmMainB::LoadNodeChildren(TTreeNode* Node) {
  TNodeData* data = DataOf(Node);
  if (!data) return;
  // FillTreeLevel reads below the writer's cursor, so the cursor has to be on this node's item
  // first.
  writer->DefaultInterface()->ItemMoveToID(data->itemID);
  WaitWriterBrief();
  SetBusy(true);
  SetViewsEnabled(false);
  // Old children go first, or a repeated load would show each folder twice.
  Node->DeleteChildren();
  FillTreeLevel(Node);
  SetViewsEnabled(true);
  SetBusy(false);
}

void TfrmMainB::FillTreeLevel(TTreeNode* Node) {
  IDataWriter3* dw = writer->DefaultInterface();
  const LONG id = CurrentID(dw);
  dw->ItemMoveToChild();
  WaitWriterBrief();
  // Without children, or if the cursor did not move, there is nothing to read. The return comes
  // before BeginUpdate, so no lock is left behind.
  if (LastError(dw) == kNoChildren || CurrentID(dw) == id) return;
  tvFolders->Items()->BeginUpdate();
  // Remembered so that the loop notices a rebuild during the pump. After one, Node has been freed
  // and must not be given more children.
  const unsigned resets = treeResets;
  for (;;) {
    LONG type = 0;
    dw->get_itemType(&type);
    if (type == 1) {
      const String name = ItemName(dw);
      if (name.empty()) break;
      AddTreeNode(Node, name);
    }
    dw->ItemMoveToNext();
    WaitWriterBrief();
    // The pump runs only when there is a next item, and the reset check follows it because only
    // the pump can let a rebuild in.
    if (LastError(dw) == kNoNext || !PumpDuringWalk() || treeResets != resets) break;
  }
  tvFolders->Items()->EndUpdate();
  dw->ItemMoveToParent();
  WaitWriterBrief();
}

// Expects the cursor on the folder to be shown and returns it there through ItemMoveToParent, so
// later commands still act on that folder.
void TfrmMainB::FillFileList() {
  IDataWriter3* dw = writer->DefaultInterface();
  lvFolders->Items()->BeginUpdate();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Shared by both ways out, so that an exception leaves neither the hourglass nor the locked list
  // behind.
  const auto finish = [&] {
    Screen->SetCursor(cursor);
    lvFolders->Items()->EndUpdate();
  };
  try {
    lvFolders->Items()->Clear();
    dw->ItemMoveToChild();
    WaitWriterIdle();
    if (LastError(dw) != kNoChildren) {
      // The test for kNoChildren guarantees a first item, so the loop may add before it checks.
      do {
        AddListItem(ItemName(dw));
        dw->ItemMoveToNext();
        WaitWriterIdle();
      } while (LastError(dw) != kNoNext);
      dw->ItemMoveToParent();
      WaitWriterIdle();
    }
    if (lvFolders->Items()->Count() > 0) lvFolders->Items()->Item(0)->MakeVisible(false);
    // The focus moves to the tree only in the resizable layout and not for task 4, which has its
    // own frame in front.
    if (Visible() && tvFolders->Visible() && imgResize->Tag() == 1 && taskNumber != 4 &&
        tvFolders->CanFocus())
      tvFolders->SetFocus();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TfrmMainB::tvFoldersChange(TObject*, TTreeNode* Node) {
  // Changes made by the code itself arrive here too and are ignored while events are off.
  if (!treeEventsOn || !Node) return;
  if (TNodeData* data = DataOf(Node)) writer->DefaultInterface()->ItemMoveToID(data->itemID);
  WaitWriterIdle();
  // Decided before the pump: a media change meanwhile may rebuild the tree and free the node.
  const bool atRoot = Node->AbsoluteIndex() == 0;
  FillFileList();
  acUpDisc->SetEnabled(!atRoot);
  // Stays last: Node may be gone once messages have run.
  Application->ProcessMessages();
}

void TfrmMainB::tvFoldersExpanding(TObject*, TTreeNode* Node, bool&) {
  // A level that has been read is not read again; a rebuild clears it when the compilation
  // changes.
  if (treeEventsOn && Node->Count() == 0) LoadNodeChildren(Node);
}

void TfrmMainB::acUpDiscExecute(TObject*) {
  if (tvFolders->IsEditing() || lvFolders->IsEditing()) return;
  TTreeNode* selected = tvFolders->Selected();
  if (!selected) return;
  // The writer's cursor goes up together with the selection. At the root there is no parent node,
  // so the selection stays.
  writer->DefaultInterface()->ItemMoveToParent();
  WaitWriterBrief();
  if (selected->Parent()) tvFolders->SetSelected(selected->Parent());
}

void TfrmMainB::acExpandAllExecute(TObject*) {
  tvFolders->Items()->BeginUpdate();
  lvFolders->Items()->BeginUpdate();
  IDataWriter3* dw = writer->DefaultInterface();
  // Expanding the whole tree loads unread levels and moves the cursor each time, so the current
  // item is remembered and restored.
  const LONG id = CurrentID(dw);
  if (TTreeNode* first = tvFolders->Items()->GetFirstNode()) first->Expand(true);
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  lvFolders->Items()->EndUpdate();
  tvFolders->Items()->EndUpdate();
}

void TfrmMainB::acCollapseAllExecute(TObject*) {
  // With events off, collapsing neither refills the list nor loads levels. The root is opened
  // again so that the top folders stay visible.
  treeEventsOn = false;
  tvFolders->Items()->BeginUpdate();
  lvFolders->Items()->BeginUpdate();
  if (TTreeNode* first = tvFolders->Items()->GetFirstNode()) {
    first->Collapse(true);
    first->Expand(false);
  }
  lvFolders->Items()->EndUpdate();
  tvFolders->Items()->EndUpdate();
  treeEventsOn = true;
}

void TfrmMainB::tvFoldersKeyDown(TObject*, WORD& Key, TShiftState) {
  // While a name is being edited, Delete and F2 belong to the edit field and must not remove or
  // rename the entry.
  if (tvFolders->IsEditing() || lvFolders->IsEditing()) return;
  if (Key == VK_DELETE && acDeleteNode->Enabled())
    acDeleteNode->Execute();
  else if (Key == VK_F2)
    acRenameTree->Execute();
}

void TfrmMainB::lvFoldersKeyDown(TObject*, WORD& Key, TShiftState) {
  if (tvFolders->IsEditing() || lvFolders->IsEditing()) return;
  switch (Key) {
    case VK_RETURN:
      // Return does the same as a double click: it opens a folder, and on a file it selects the
      // whole list.
      lvFoldersDblClick(lvFolders);
      break;
    case VK_BACK:
      acUpDiscExecute(acUpDisc);
      break;
    case VK_DELETE:
      if (acDelete->Enabled()) acDelete->Execute();
      break;
    case VK_F2:
      acRenameList->Execute();
      break;
    default:
      break;
  }
}

void TfrmMainB::lvFoldersChange(TObject*, TListItem*, TItemChange) {
  const bool selected = lvFolders->Selected() != nullptr;
  acDelete->SetEnabled(selected);
  acRenameList->SetEnabled(selected);
}

// Foreign content is silver before anything else is asked. Session items are blue in mode 3 and
// silver in other modes; the rest keep the list's own colour.
TColor TfrmMainB::ListItemColor(TListItem* Item) {
  if (foreignContent) return clSilver;
  TStrings* subItems = Item->SubItems();
  if (subItems->Count() > 3 && AsNumber(subItems->Objects(3)) != 0)
    return mode == 3 ? clBlue : clSilver;
  return lvFolders->Font()->Color();
}

bool TfrmMainB::TreeNodeColor(TTreeNode* Node, TColor& Color) {
  // Returns false when Color was left alone, so the drawing code keeps the default. The session
  // test runs second and decides the colour when both apply.
  bool changed = false;
  if (foreignContent) Color = clSilver, changed = true;
  if (TNodeData* data = DataOf(Node); data && !data->ownItem)
    Color = mode == 3 ? clBlue : clSilver, changed = true;
  return changed;
}

bool TfrmMainB::CompilationEmpty() {
  // With only the root in the tree, the list shows the root's files, so these two counts cover the
  // whole compilation.
  return tvFolders->Items()->Count() <= 1 && lvFolders->Items()->Count() == 0;
}

// Chooses the status text by what is being made: an edited image, a new image file or a disc. A
// disc that is not writable keeps the text it had.
void TfrmMainB::UpdateHintPanels() {
  pnlISO->SetVisible(false);
  if (editImageMode) {
    statusText = imageFileName.empty() ? msgDlgAddISOEdit : String();
  } else if (toImageFile) {
    statusText = HasUserItems() ? String() : msgDlgAddFilesCreate;
  } else {
    const bool own = HasUserItems();
    if (discWritable) statusText = own ? String() : msgDlgAddFilesBurn;
    if (own && mode == 4 && !foreignContent) lblISO->SetCaption(msgISOSuccess);
  }
  // The hint to add files appears only over an empty compilation; tasks that read an image from a
  // disc take no files and so never show it.
  pnlAddHint->SetVisible(lvFolders->Items()->Count() == 0 && tvFolders->Items()->Count() <= 1 &&
                         !IsImageFromDiscTask(taskNumber));
}
