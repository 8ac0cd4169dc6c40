/*
 * Passes the shell browser core's list and tree requests on to the Kyt controls and keeps no rows
 * or texts of its own. List rows are bare indexes, so adding or removing one only changes the
 * count. Tree nodes travel as opaque pointers that KytNode casts back, each carrying its item id
 * list as Data. The only state held here is the id map for posted messages: IdOf numbers a node,
 * NodeOfId looks it up later, and Forget must run for a node that goes, or its id would lead to
 * freed memory.
 */
#include "kyt-media/KytShellAdapters.h"

#include "kyt-media/ShellItemIds.h"
#include "platform/vcl/Screen.h"

void TKytShellListAdapter::BeginUpdate() { FList->Items()->BeginUpdate(); }

void TKytShellListAdapter::EndUpdate() { FList->Items()->EndUpdate(); }

void TKytShellListAdapter::SetItemCount(int Count) {
  FList->Items()->SetCount(Count);
  // The redraw is asked for even at an unchanged count, since the data behind the same indexes may
  // be new.
  FList->Invalidate();
}

void TKytShellListAdapter::AppendRow() { SetItemCount(FList->Items()->Count() + 1); }

// Which row goes doesn't matter here: deleting row 2 of 10 leaves rows 0 to 8, and the caller's
// data has to close the gap.
void TKytShellListAdapter::DeleteRow(int) { SetItemCount(FList->Items()->Count() - 1); }

std::vector<int> TKytShellListAdapter::SelectedRows() const {
  std::vector<int> rows;
  TKytListItems* items = FList->Items();
  for (int i = 0; i < items->Count(); ++i) {
    // Owner-data slots never read hold no selection.
    if (TKytListItem* item = items->Existing(i); item && item->Selected()) rows.push_back(i);
  }
  return rows;
}

void TKytShellListAdapter::ClearSelection() {
  TKytListItems* items = FList->Items();
  for (int i = 0; i < items->Count(); ++i) {
    if (TKytListItem* item = items->Existing(i)) item->SetSelected(false);
  }
  FList->InheritedInvalidate();
}

void TKytShellListAdapter::SelectRow(int Row) {
  // GetItem, not Existing, because a row that was never read must be selectable too. Other rows
  // aren't deselected here.
  if (Row >= 0 && Row < FList->Items()->Count()) FList->Items()->GetItem(Row)->SetSelected(true);
}

int TKytShellListAdapter::FocusedRow() const { return static_cast<int>(FList->ItemIndex()); }

void TKytShellListAdapter::SetFocusedRow(int Row) {
  // Only the upper end is tested: -1 gets through even on an empty list (-1 < 0), while row 5 of 5
  // is dropped.
  if (Row < FList->Items()->Count()) FList->SetItemIndex(Row);
}

void TKytShellListAdapter::MakeVisible(int Row) {
  if (Row >= 0 && Row < FList->Items()->Count()) FList->MakeVisible(Row);
}

bool TKytShellListAdapter::WhollyVisible(int Row) const {
  return Row >= 0 && Row < FList->Items()->Count() && FList->IsItemVisible(Row);
}

void TKytShellListAdapter::Relayout() {
  // Sends the list its present size again, so its size handling runs although nothing was resized.
  FList->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(FList->Width(), FList->Height()));
}

int TKytShellListAdapter::ScreenCursor() const { return Screen->Cursor(); }

void TKytShellListAdapter::SetScreenCursor(int Cursor) {
  Screen->SetCursor(static_cast<TCursor>(Cursor));
}

bool TKytShellListAdapter::Showing() const { return FList->Showing(); }

void TKytShellListAdapter::TakeFocus() {
  if (FList->CanFocus()) FList->SetFocus();
}

void TKytShellListAdapter::EditCaption(int Row) {
  if (Row >= 0 && Row < FList->Items()->Count()) FList->EditCaption(FList->Items()->GetItem(Row));
}

void TKytShellListAdapter::Repaint() { FList->Repaint(); }

// Zero for a null node keeps a loop over children from reaching Child, which casts without a test.
int TKytShellTreeAdapter::ChildCount(Node N) const { return N ? KytNode(N)->GetCount() : 0; }

TShellTreeAdapter::Node TKytShellTreeAdapter::Child(Node N, int Index) const {
  return KytNode(N)->GetItem(Index);
}

// The list returned still belongs to the node and is gone after SetNodeData or the node's
// deletion.
LPCITEMIDLIST TKytShellTreeAdapter::NodeData(Node N) const {
  return N ? static_cast<LPCITEMIDLIST>(KytNode(N)->Data()) : nullptr;
}

TShellTreeAdapter::Node TKytShellTreeAdapter::Root() const {
  return FTree->Items()->GetFirstNode();
}

TShellTreeAdapter::Node TKytShellTreeAdapter::Selected() const { return FTree->GetSelected(); }

TShellTreeAdapter::Node TKytShellTreeAdapter::Parent(Node N) const {
  return N ? KytNode(N)->Parent() : nullptr;
}

bool TKytShellTreeAdapter::HasChildrenMark(Node N) const { return KytNode(N)->GetChildren(); }

void TKytShellTreeAdapter::BeginUpdate() { FTree->Items()->BeginUpdate(); }

void TKytShellTreeAdapter::EndUpdate() { FTree->Items()->EndUpdate(); }

TShellTreeAdapter::Node TKytShellTreeAdapter::AddChild(Node ParentNode, const String& Text,
                                                       LPITEMIDLIST Data, int ImageIndex,
                                                       int SelectedIndex, bool HasChildren) {
  TKytTreeNode* node = ParentNode
                           ? FTree->Items()->AddChildObject(KytNode(ParentNode), Text, Data)
                           : FTree->Items()->AddObject(nullptr, Text, Data);
  node->SetImageIndex(ImageIndex);
  node->SetSelectedIndex(SelectedIndex);
  node->SetChildren(HasChildren);
  return node;
}

void TKytShellTreeAdapter::SortChildren(Node N) {
  FTree->SetSortTypeWithoutSort(sData);
  FTree->SortNode(KytNode(N));
  // Ends at sNone whatever the sort type was before the call.
  FTree->SetSortTypeWithoutSort(sNone);
}

void TKytShellTreeAdapter::DeleteNode(Node N) { KytNode(N)->Delete(); }

void TKytShellTreeAdapter::SetNodeText(Node N, const String& Text) { KytNode(N)->SetText(Text); }

void TKytShellTreeAdapter::SetNodeData(Node N, LPITEMIDLIST Data) {
  // The node owns its old list, so it is freed before being replaced. Data must therefore be a
  // different list, not the pointer NodeData returned.
  DisposePIDL(static_cast<LPITEMIDLIST>(KytNode(N)->Data()));
  KytNode(N)->SetData(Data);
}

String TKytShellTreeAdapter::NodeText(Node N) const { return KytNode(N)->Text(); }

int TKytShellTreeAdapter::NodeImageIndex(Node N) const { return KytNode(N)->GetImageIndex(); }

bool TKytShellTreeAdapter::Expanded(Node N) const { return KytNode(N)->Expanded(); }

void TKytShellTreeAdapter::SetHasChildrenMark(Node N, bool Value) {
  KytNode(N)->SetChildren(Value);
}

void TKytShellTreeAdapter::DeleteChildren(Node N) { KytNode(N)->DeleteChildren(); }

void TKytShellTreeAdapter::Expand(Node N) { KytNode(N)->Expand(false); }

void TKytShellTreeAdapter::Collapse(Node N) { KytNode(N)->Collapse(false); }

void TKytShellTreeAdapter::Select(Node N) { FTree->SetFocusedItem(KytNode(N)); }

void TKytShellTreeAdapter::MakeVisible(Node N) { FTree->ScrollTo(KytNode(N)); }

void TKytShellTreeAdapter::Clear() { FTree->Items()->Clear(); }

// Asking twice for a node gives the same id, found by searching the values. Ids start at 1 and
// aren't reused: if node 1 is forgotten and a new node gets its address after id 2 was given, the
// new one becomes 3, and a late message with id 1 finds null.
LPARAM TKytShellTreeAdapter::IdOf(Node N) {
  for (const auto& [id, node] : FIds) {
    if (node == N) return id;
  }
  FIds[FNextId] = N;
  return FNextId++;
}

TShellTreeAdapter::Node TKytShellTreeAdapter::NodeOfId(LPARAM Id) const {
  auto found = FIds.find(Id);
  return found == FIds.end() ? nullptr : found->second;
}

// Compares the pointer without following it; a node that never got an id is simply not found.
void TKytShellTreeAdapter::Forget(Node N) {
  std::erase_if(FIds, [N](const auto& entry) { return entry.second == N; });
}
