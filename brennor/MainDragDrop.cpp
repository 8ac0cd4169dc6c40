// Entries dragged inside the file list: dropped on a folder entry or a tree node they move into
// that folder; dropped on a file entry they move in front of it. A folder is never dropped into
// itself or below itself. Items dragged from the source browser are added into the folder under
// the mouse by the browser's own Add. While the add hint covers the empty list, a click there
// starts nothing.

#include "brennor/Common.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "brennor/WriterItems.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/rtl/StringList.h"
#include "shared/Zorbstrings.h"

namespace {

// Of the results LastError gives after a move, MoveDraggedEntries puts just these two to the user;
// it passes over other codes without a message.
constexpr LONG kCannotMove = 3855;
constexpr LONG kAlreadyThere = 3886;

// Slots 1 to 3 of an entry's subitem objects carry plain numbers in place of pointers: the
// writer's item ID, the folder mark and the session mark.
long long ObjectNumber(TListItem* Item, int Index) {
  return static_cast<long long>(reinterpret_cast<intptr_t>(Item->SubItems()->Objects(Index)));
}
// Needs a row with at least two subitems. The two tests below check the count themselves and
// answer false for shorter rows.
LONG EntryID(TListItem* Item) { return static_cast<LONG>(ObjectNumber(Item, 1)); }
bool IsFolderEntry(TListItem* Item) {
  return Item->SubItems()->Count() > 2 && ObjectNumber(Item, 2) == 1;
}
bool IsSessionEntry(TListItem* Item) {
  return Item->SubItems()->Count() > 3 && ObjectNumber(Item, 3) != 0;
}

}  // namespace

// frmSource is tested first, so a drag while there is no browser form gives false. After a true
// result the handlers use frmSource without testing it again.
bool TfrmMainB::FromSourceBrowser(TObject* Source) const {
  return frmSource && Source &&
         (Source == frmSource->fvFiles->FileList || Source == frmSource->fvFiles->FolderTree);
}

void TfrmMainB::UnselectAllEntries() {
  for (int i = 0; i < lvFolders->Items()->Count(); ++i)
    lvFolders->Items()->Item(i)->SetSelected(false);
}

// While the hint shows, the button press is swallowed and a button release is sent in its place,
// so the list starts neither a selection nor a drag. Other messages go on to the former window
// procedure.
void TfrmMainB::lvFoldersWindowProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN && pnlAddHint->Visible()) {
    lvFolders->Perform(WM_LBUTTONUP, Message.WParam, Message.LParam);
    return;
  }
  oldListWindowProc(Message);
}

// dragEntry and dragList point at live list entries, so they must be emptied once those entries
// may have been deleted.
void TfrmMainB::ClearDragState() {
  dragEntry = nullptr;
  dragList.clear();
  folderInDrag = false;
}

// Compares writer IDs, because the drop target may be a list entry or a tree node. Dragged files
// are skipped, so just folders can match.
bool TfrmMainB::InDraggedFolder(LONG ItemID) {
  for (TListItem* entry : dragList)
    if (IsFolderEntry(entry) && EntryID(entry) == ItemID) return true;
  return false;
}

// Climbs from the node to the root. With folder 7 dragged and a node 12 below it, 12 does not
// match but its parent 7 does, so the drop is refused. A node without data is passed over and the
// climb goes on.
bool TfrmMainB::InDraggedFolder(TTreeNode* Node) {
  for (; Node; Node = Node->Parent())
    if (Node->Data() && InDraggedFolder(static_cast<TNodeData*>(Node->Data())->itemID)) return true;
  return false;
}

// Collects what a drag would carry before it is known whether the mouse will move. The list is
// read in display order, and MoveDraggedEntriesBefore depends on that order.
void TfrmMainB::lvFoldersMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbRight) {
    lvFolders->EndDrag(false);
    return;
  }
  if (Button != mbLeft) return;
  TListItem* entry = lvFolders->GetItemAt(X, Y);
  if (!entry) return;
  lvFolders->BeginDrag(false, -1);
  ClearDragState();
  // The drag has been announced, but dragList stays empty; lvFoldersDragOver takes that as the
  // sign to end it.
  if (IsSessionEntry(entry)) return;
  dragEntry = entry;
  for (int i = 0; i < lvFolders->Items()->Count(); ++i) {
    TListItem* item = lvFolders->Items()->Item(i);
    if (!item->Selected()) continue;
    // One session entry in the selection gives up the whole drag, not just that entry.
    if (IsSessionEntry(item)) {
      ClearDragState();
      return;
    }
    dragList.push_back(item);
    if (IsFolderEntry(item)) folderInDrag = true;
  }
}

void TfrmMainB::lvFoldersMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbLeft || Button == mbRight) ClearDragState();
}

// Answers whether a drop here would be taken. Accept starts false, so session entries, short rows
// and empty space are refused without a branch of their own.
void TfrmMainB::lvFoldersDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                  bool& Accept) {
  Accept = false;
  if (IsImageFromDiscTask(taskNumber)) return;
  if (FromSourceBrowser(Source)) {
    // dropEntry and dropNode hold the target of a browser drag, and one is cleared when the other
    // list is entered, so that an old target does not linger.
    dropEntry = nullptr;
    if (frmSource->fvFiles->FileList->SelCount() > 0) Accept = true;
    // The selection serves as the drop mark: after clearing it, just a folder entry under the
    // mouse is selected again.
    UnselectAllEntries();
    if (lvFolders->CanFocus()) lvFolders->SetFocus();
    dropNode = nullptr;
    dropEntry = lvFolders->GetItemAt(X, Y);
    if (dropEntry && IsFolderEntry(dropEntry)) dropEntry->SetSelected(true);
    return;
  }
  if (Source != lvFolders) return;
  if (dragList.empty()) {
    dragEntry = nullptr;
    lvFolders->EndDrag(false);
    return;
  }
  TListItem* target = lvFolders->GetItemAt(X, Y);
  if (!dragEntry || !target) return;
  if (IsFolderEntry(target)) {
    lvFolders->SetDragCursor(crMoveToFolder);
    // Folder 7 dragged over its own entry is refused; over folder 9 it is accepted.
    Accept = !InDraggedFolder(EntryID(target));
  } else if (target->SubItems()->Count() >= 4 && !IsSessionEntry(target)) {
    lvFolders->SetDragCursor(crDrag);
    // Dropping on a file entry changes the order, which is open to files alone: one folder among
    // the dragged entries refuses it.
    Accept = !folderInDrag;
  }
}

// Checks the target again before moving, since it is looked up afresh from the drop position.
// Dropping the pressed entry on itself changes nothing.
void TfrmMainB::lvFoldersDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (FromSourceBrowser(Source)) {
    // A folder entry under the mouse is opened first: the add goes inside it.
    if (dropEntry) lvFoldersDblClick(lvFolders);
    frmSource->acAdd->Execute();
    return;
  }
  if (Source != lvFolders) return;
  // lvFoldersDragOver may have left the folder cursor set.
  lvFolders->SetDragCursor(crDrag);
  TListItem* target = lvFolders->GetItemAt(X, Y);
  if (dragEntry && !dragList.empty() && target && target != dragEntry &&
      !IsSessionEntry(dragEntry)) {
    if (IsFolderEntry(target)) {
      if (!InDraggedFolder(EntryID(target))) MoveDraggedEntries(EntryID(target), true);
    } else if (!folderInDrag) {
      MoveDraggedEntriesBefore(target);
    }
  }
  // Needed after a successful move too: the move methods empty dragList, but dragEntry may still
  // point at an entry that is gone.
  ClearDragState();
}

void TfrmMainB::tvFoldersDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                  bool& Accept) {
  Accept = false;
  if (FromSourceBrowser(Source)) {
    BrowserDragOverTree(X, Y, Accept);
    return;
  }
  if (Source != lvFolders || dragList.empty()) return;
  TTreeNode* node = tvFolders->GetNodeAt(X, Y);
  // The selected node is refused because the list already shows that folder's entries.
  Accept = node && node != tvFolders->Selected() && !InDraggedFolder(node);
}

// Lets the user walk through the tree while dragging: hovering over a button expands the node,
// hovering over the node itself opens that folder in the list.
void TfrmMainB::BrowserDragOverTree(int X, int Y, bool& Accept) {
  // ProcessMessages below can bring in another drag-over before this one is done; it is turned
  // away here with Accept still false.
  if (expandingOnDrag) return;
  dropNode = nullptr;
  if (frmSource->fvFiles->FileList->SelCount() == 0) return;
  // Accepted even with no node under the mouse. dropNode is then null, and the drop adds without
  // calling tvFoldersChange.
  Accept = true;
  if (tvFolders->CanFocus()) tvFolders->SetFocus();
  dropEntry = nullptr;
  dropNode = tvFolders->GetNodeAt(X, Y);
  if (!dropNode) return;
  const THitTests hit = tvFolders->GetHitTestInfoAt(X, Y);
  expandingOnDrag = true;
  if (hit.Contains(htOnButton)) {
    dropNode->Expand(false);
  } else if (hit.Contains(htOnItem) || hit.Contains(htOnLabel) || hit.Contains(htOnIcon)) {
    treeEventsOn = false;
    if (!dropNode->Selected()) {
      tvFolders->SetSelected(dropNode);
      if (dropNode->Data()) {
        // The writer is sent to the folder and waited for before FillFileList runs.
        writer->DefaultInterface()->ItemMoveToID(static_cast<TNodeData*>(dropNode->Data())->itemID);
        WaitWriterBrief();
      }
      FillFileList();
      Application->ProcessMessages();
    }
    treeEventsOn = true;
  }
  expandingOnDrag = false;
}

void TfrmMainB::tvFoldersDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (FromSourceBrowser(Source)) {
    // The node was selected during the hover with treeEventsOn false, so the change handler is run
    // by hand before the add.
    if (dropNode) tvFoldersChange(tvFolders, tvFolders->Selected());
    frmSource->acAdd->Execute();
    return;
  }
  if (Source != lvFolders) return;
  TTreeNode* node = tvFolders->GetNodeAt(X, Y);
  if (node && node->Data() && !dragList.empty() && !InDraggedFolder(node))
    MoveDraggedEntries(static_cast<TNodeData*>(node->Data())->itemID, false);
  ClearDragState();
}

// Moves the entries one at a time and waits for the writer after each, so that LastError speaks of
// the entry just moved. ReportExisting decides whether kAlreadyThere is reported: drops on a list
// folder do so, drops on the tree stay silent.
void TfrmMainB::MoveDraggedEntries(LONG FolderID, bool ReportExisting) {
  IDataWriter3* dw = writer->DefaultInterface();
  tvFolders->Items()->BeginUpdate();
  lvFolders->Items()->BeginUpdate();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  WaitWriterIdle();
  bool reporting = true;
  for (TListItem* entry : dragList) {
    dw->ItemCopyMove(EntryID(entry), FolderID, 0);
    WaitWriterIdle();
    if (!reporting) continue;
    const LONG error = LastError(dw);
    if (error != kCannotMove && !(ReportExisting && error == kAlreadyThere)) continue;
    String text = ZorbUTILS::FormatString(msgCantCopyMove, entry->Caption(), u"", u"");
    if (error == kAlreadyThere) text += u"\n" + msgFileExists;
    // Answer 5 stops the messages, not the moving; the remaining entries still go through.
    if (ShowMessageBox(appTitle, text, 4, 10, 0, u"") == 5) reporting = false;
    Repaint();
  }
  Screen->SetCursor(cursor);
  lvFolders->Items()->EndUpdate();
  tvFolders->Items()->EndUpdate();
  dragList.clear();  // the entries go with the refresh
  TTreeNode* selected = tvFolders->Selected();
  // The expanded state is noted before the refresh, and the selected node is asked for again
  // afterwards because the old pointer may no longer hold.
  const bool expanded = selected && selected->Expanded();
  RefreshAfterAdding();
  if (expanded && tvFolders->Selected()) tvFolders->Selected()->Expand(false);
  if (taskNumber == 27) imageEdited = true;
}

// Works from the last dragged entry to the first, each going in front of the one placed before it.
// Dragging A and B onto X puts B before X, then A before B, which gives A, B, X.
void TfrmMainB::MoveDraggedEntriesBefore(TListItem* Target) {
  IDataWriter3* dw = writer->DefaultInterface();
  const TSortType sortType = lvFolders->SortType();
  lvFolders->Items()->BeginUpdate();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  Target->SetFocused(true);
  TListItem* at = Target;
  for (auto dragged = dragList.rbegin(); dragged != dragList.rend(); ++dragged) {
    TListItem* entry = *dragged;
    dw->SetAdditionalParam(Bstr(u"ItemInsertedItem").Get(), Variant(EntryID(entry)));
    dw->SetAdditionalParam(Bstr(u"ItemInsertItemAt").Get(), Variant(EntryID(at)));
    WaitWriterIdle();
    // The index is read anew in each pass, as every insert and delete shifts the rows. In A, B, X
    // the copy of B goes in at 2; once the old B is deleted it stands at 1, and A's copy goes in
    // there.
    TListItem* made = lvFolders->Items()->Insert(at->Index());
    if (!made) break;
    made->Assign(entry);
    // The date record now belongs to the new entry.
    entry->SubItems()->SetObjects(4, nullptr);
    made->SetSelected(true);
    made->SetFocused(true);
    entry->Delete();
    at = made;
  }
  dragList.clear();
  Screen->SetCursor(cursor);
  lvFolders->Items()->EndUpdate();
  // Passing through stNone makes the second call a real change of sort type, where setting the
  // value already held could be ignored.
  lvFolders->SetSortType(stNone);
  lvFolders->SetSortType(sortType);
}
