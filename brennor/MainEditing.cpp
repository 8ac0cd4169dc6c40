// Editing the compilation in the views: a new folder, deleting entries, a folder or everything,
// renaming in place. Every change goes to the writer first; the views follow.

#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/WriterItems.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// Slot 1 holds the writer's item ID as a plain number, so the row must have at least two subitems.
LONG EntryID(TListItem* Item) {
  return static_cast<LONG>(reinterpret_cast<intptr_t>(Item->SubItems()->Objects(1)));
}

// The two results of ItemMoveToID after which an item may be deleted. With another result the
// writer may stand elsewhere, and ItemDelete would hit the wrong item.
bool Found(LONG Error) { return Error == 3840 || Error == 7936; }

// Names the disc's file systems cannot hold.
bool IsWrongName(const String& Name) {
  return Name.empty() || Name.find_first_of(u"\\\"/|:*?<>") != String::npos;
}

// For these tasks, once the compilation is empty again, ParseISOFile is set back to true and
// adding is allowed.
bool IsImageTakenWhole(TaskNumber Task) { return Task == 25 || Task == 26 || Task == 35; }

}  // namespace

void TfrmMainB::acCreateExecute(TObject*) {
  if (mode < 2 || mode > 4) return;
  lvFolders->ClearSelection();
  CreateFolder(msgMyNewFolder);
  // Creating a folder leaves the writer inside it; this takes it back to the folder on view.
  writer->DefaultInterface()->ItemMoveToParent();
  WaitWriterBrief();
  UpdateHintPanels();
  // Set after the waits: a wait that ends without an error counts the image as unedited.
  if (taskNumber == 27) imageEdited = true;
}

// Adds the folder in the writer, then in the tree below the selected node and in the list.
void TfrmMainB::CreateFolder(const String& Name) {
  IDataWriter3* dw = writer->DefaultInterface();
  tvFolders->Items()->BeginUpdate();
  lvFolders->Items()->BeginUpdate();
  WaitWriterOperation();
  dw->ItemCreateFolder(Bstr(Name).Get());
  WaitWriterOperation();
  // The name is read back from the writer, so the views show what it holds even if that differs
  // from Name.
  const String made = ItemName(dw);
  if (TTreeNode* selected = tvFolders->Selected()) AddTreeNode(selected, made);
  TListItem* item = AddListItem(made);
  ResortList();
  // The new folder stays chosen, ready to be renamed.
  item->SetSelected(true);
  item->SetFocused(true);
  lvFolders->Items()->EndUpdate();
  tvFolders->Items()->EndUpdate();
  // Scrolled to after EndUpdate, when the sorted list is showing again.
  item->MakeVisible(false);
}

// Deletes the selected entries from the writer, the tree and the list. The writer's current folder
// is noted first and returned to at the end, since finding each item by ID moves it away.
void TfrmMainB::acDeleteExecute(TObject*) {
  if (!lvFolders->Selected() || lvFolders->IsEditing()) return;
  IDataWriter3* dw = writer->DefaultInterface();
  acDelete->SetEnabled(false);
  SetBusy(true);
  const LONG id = CurrentID(dw);
  dw->ItemMoveToRoot();
  WaitWriterBrief();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  lvFolders->Items()->BeginUpdate();
  // Rows are collected and deleted after the loop, because GetNextItem needs the current row to
  // find the next one.
  std::vector<TListItem*> removed;
  const int limit = lvFolders->Items()->Count();
  int handled = 0;
  for (TListItem* item = lvFolders->GetNextItem(nullptr, sdAll, {isSelected});
       item && handled < limit;
       item = lvFolders->GetNextItem(item, sdAll, {isSelected}), ++handled) {
    item->MakeVisible(false);
    WaitWriterIdle();
    const LONG itemID = EntryID(item);
    dw->ItemMoveToID(itemID);
    WaitWriterIdle();
    // An entry the writer did not find stays in the list.
    if (!Found(LastError(dw))) continue;
    WaitWriterIdle();
    dw->ItemDelete();
    WaitWriterIdle();
    // Folders have a tree node as well; for a file the search gives null.
    if (TTreeNode* node = FindNodeByItemID(itemID)) node->Delete();
    removed.push_back(item);
  }
  for (TListItem* item : removed) item->Delete();
  lvFolders->Items()->EndUpdate();
  Screen->SetCursor(cursor);
  dw->ItemMoveToID(id);
  WaitWriterBrief();
  SetBusy(false);
  // One tree node or none, together with an empty list, means nothing is left in the compilation.
  if (tvFolders->Items()->Count() <= 1 && lvFolders->Items()->Count() == 0) imageFileName.clear();
  UpdateHintPanels();
  UpdateUsedSize();
  acDelete->SetEnabled(lvFolders->Selected() && (mode == 3 || mode == 4));
  acClear->SetEnabled(tvFolders->Items()->Count() > 1 || lvFolders->Items()->Count() > 0);
  if (IsImageTakenWhole(taskNumber) && !acClear->Enabled()) {
    dw->SetAdditionalParam(Bstr(u"ParseISOFile").Get(), Variant(true));
    WaitWriterOperation();
    addEnabled = true;
    acAdd->SetEnabled(true);
    acCreate->SetEnabled(true);
  }
  if (taskNumber == 27) imageEdited = true;
}

// The root node and nodes without data cannot be deleted here.
void TfrmMainB::acDeleteNodeExecute(TObject*) {
  TTreeNode* node = tvFolders->Selected();
  if (!node || node == tvFolders->Items()->GetFirstNode() || !node->Data()) return;
  IDataWriter3* dw = writer->DefaultInterface();
  acDeleteNode->SetEnabled(false);
  dw->ItemMoveToID(static_cast<TNodeData*>(node->Data())->itemID);
  WaitWriterBrief();
  if (!Found(LastError(dw))) return;
  WaitWriterBrief();
  dw->ItemDelete();
  WaitWriterBrief();
  // The parent must be read before the node is deleted; it then becomes the selected folder.
  TTreeNode* parent = node->Parent();
  node->Delete();
  if (taskNumber == 27) imageEdited = true;
  if (parent) {
    tvFolders->SetSelected(parent);
    parent->Expand(false);
  }
  UpdateHintPanels();
  UpdateUsedSize();
  acDeleteNode->SetEnabled(mode == 3);
}

void TfrmMainB::acClearExecute(TObject*) {
  // An answer other than mrYes leaves everything as it was.
  if (ShowMessageBox(appTitle, msgDeleteAll, 3, 2, 0, u"") != mrYes) {
    Application->ProcessMessages();
    return;
  }
  Application->ProcessMessages();
  DeleteAllItems();
  UpdateUsedSize();
  RebuildViews();
  acClear->SetEnabled(tvFolders->Items()->Count() > 1 || lvFolders->Items()->Count() > 0);
  if (IsImageTakenWhole(taskNumber)) {
    writer->DefaultInterface()->SetAdditionalParam(Bstr(u"ParseISOFile").Get(), Variant(true));
    WaitWriterOperation();
    addEnabled = true;
  }
  imageFileName.clear();
  UpdateHintPanels();
}

// Just opens the edit box; the new name arrives in lvFoldersEdited.
void TfrmMainB::acRenameListExecute(TObject*) {
  if (TListItem* item = lvFolders->Selected()) item->EditCaption();
}

void TfrmMainB::acRenameTreeExecute(TObject*) {
  if (TTreeNode* node = tvFolders->Selected()) node->EditText();
}

// S is both input and result: putting the old caption back into it undoes the edit on screen.
void TfrmMainB::lvFoldersEdited(TObject*, TListItem* Item, String& S) {
  if (!Item || Item->SubItems()->Count() < 2) return;
  if (IsWrongName(S)) {
    ShowMessageBox(appTitle, msgWrongFileName, 4, 4, 0, u"");
    S = Item->Caption();
    Application->ProcessMessages();
    return;
  }
  const LONG id = EntryID(Item);
  WaitWriterOperation();
  writer->DefaultInterface()->ItemRename(id, Bstr(S).Get());
  WaitWriterOperation();
  // lastWriterError is read after the wait, so a rename that failed does not mark the image as
  // edited.
  if (taskNumber == 27 && lastWriterError == 0) imageEdited = true;
  // A renamed folder also has a node in the tree, which must show the same name.
  if (TTreeNode* node = FindNodeByItemID(id)) node->SetText(S);
}

void TfrmMainB::tvFoldersEdited(TObject*, TTreeNode* Node, String& S) {
  if (!Node || !Node->Data()) return;
  // The root's name is cut to 15 characters before the check, so ABCDEFGHIJKLMNO/X passes as its
  // first 15 letters. Names of other nodes are not cut.
  if (Node == tvFolders->Items()->GetFirstNode() && S.size() > 15) S.resize(15);
  if (IsWrongName(S)) {
    ShowMessageBox(appTitle, msgWrongFileName, 4, 4, 0, u"");
    S = Node->Text();
    Application->ProcessMessages();
    return;
  }
  WaitWriterOperation();
  writer->DefaultInterface()->ItemRename(static_cast<TNodeData*>(Node->Data())->itemID,
                                         Bstr(S).Get());
  WaitWriterOperation();
  if (taskNumber == 27 && lastWriterError == 0) imageEdited = true;
}
