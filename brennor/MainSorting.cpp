// "Arrange by" and the column clicks sort the writer's folder and the list; the tree keeps an
// imported session's folders first. The window's own events: hints that stay, Escape, the
// system menu's minimise, and the size grip while maximised.

#include "brennor/Main.h"
#include "brennor/ProcessWindows.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/SysUtils.h"

// Serves all three view items; an item other than List1 or Icons1 gives the report view.
void TfrmMainB::Details1Click(TObject* Sender) {
  auto* item = static_cast<TMenuItem*>(Sender);
  item->SetChecked(true);
  lvFolders->SetViewStyle(item == List1 ? vsList : item == Icons1 ? vsSmallIcon : vsReport);
}

// The writer sorts its own folder, named by the id in the node's data; then the list is sorted to
// match. The Tag of the menu item selects the key, and tags other than 1 to 3 mean the name.
void TfrmMainB::Name1Click(TObject* Sender) {
  TTreeNode* node = tvFolders->Selected();
  if (!node || !node->Data()) return;
  const LONG id = static_cast<TNodeData*>(node->Data())->itemID;
  const int tag = static_cast<int>(static_cast<TMenuItem*>(Sender)->Tag());
  const char16_t* key = u"SortByName";
  switch (tag) {
    case 1:
      sortMode = 1, key = u"SortBySize";
      break;
    case 2:
      sortMode = 2, key = u"SortByType";
      break;
    case 3:
      sortMode = 3, key = u"SortByDate";
      break;
    default:
      sortMode = 0;
      break;
  }
  writer->DefaultInterface()->SetAdditionalParam(Bstr(key).Get(), Variant(id));
  // The tree shows names only, so it follows only this key. Setting stData sorts it once, and
  // stNone keeps later changes from sorting it again.
  if (sortMode == 0) {
    tvFolders->SetSortType(stData);
    tvFolders->SetSortType(stNone);
  }
  WaitWriterBrief();
  ResortList();
  // None of the four keys, so sortMode names a key only while a sort is running.
  sortMode = 4;
}

// Passes the matching menu item on as the sender, so that its Tag selects the key. Clicks on other
// columns do nothing.
void TfrmMainB::lvFoldersColumnClick(TObject*, TListColumn* Column) {
  TMenuItem* items[] = {Name1, Size1, Date1};
  if (Column && Column->Index() >= 0 && Column->Index() < 3) Name1Click(items[Column->Index()]);
}

void TfrmMainB::ResortList() {
  lvFolders->Items()->BeginUpdate();
  const TSortType sortType = lvFolders->SortType();
  // Setting the type it already has would not sort, so it goes to stNone first; the former type
  // comes back at the end.
  lvFolders->SetSortType(stNone);
  lvFolders->SetSortType(stData);
  for (int i = 0; i < lvFolders->Items()->Count(); ++i) {
    TListItem* item = lvFolders->Items()->Item(i);
    if (!item->Focused()) continue;
    item->SetFocused(false);
    item->SetSelected(false);
  }
  lvFolders->SetSortType(sortType);
  lvFolders->Items()->EndUpdate();
}

// Orders only the children of the selected folder; other pairs count as equal. An own folder comes
// after an imported one whatever the names, so own "Alpha" against imported "Zeta" gives 1. Two
// imported ones give 0.
void TfrmMainB::tvFoldersCompare(TObject*, TTreeNode* Node1, TTreeNode* Node2, int, int& Compare) {
  Compare = 0;
  TTreeNode* selected = tvFolders->Selected();
  if (!selected || Node1->Parent() != selected || Node2->Parent() != selected || !Node1->Data() ||
      !Node2->Data())
    return;
  const bool own1 = static_cast<TNodeData*>(Node1->Data())->ownItem;
  const bool own2 = static_cast<TNodeData*>(Node2->Data())->ownItem;
  if (own1 && own2)
    Compare = CompareText(Node1->Text(), Node2->Text());
  else if (own1 != own2)
    Compare = own1 ? 1 : -1;
}

void TfrmMainB::Dispatch(TMessage& Message) {
  // Windows uses the low four bits of this value itself, so they are masked off before comparing:
  // 0xF022 still means minimise.
  if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE) {
    Application->Minimize();
    return;
  }
  TForm::Dispatch(Message);
}

void TfrmMainB::spDynamicSkinForm1Maximize(TObject*) {
  imgResize->SetVisible(false);
  sizableMaximized = true;
}

void TfrmMainB::spDynamicSkinForm1Restore(TObject*) {
  // With a Tag of 0 the grip stays hidden and sizableMaximized keeps its value.
  if (imgResize->Tag() == 0) return;
  imgResize->SetVisible(true);
  sizableMaximized = false;
}

void TfrmMainB::ApplicationEvents1ShowHint(String&, bool&, THintInfo& HintInfo) {
  // In milliseconds, so a hint stays for nine seconds.
  HintInfo.HideTimeout = 9000;
}

void TfrmMainB::FormKeyPress(TObject*, char16_t& Key) {
  if (Key == 27 && frmSource && frmSource->Visible()) frmSource->btnCloseClick(nullptr);
}
