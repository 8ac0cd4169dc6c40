/*
 * Translates the shell browser core's row and node operations into calls on the skinned list and
 * tree views. The list side keeps no row data: a row is just an index, and adding or deleting one
 * changes the count. The tree side passes nodes as opaque handles, stores an item-id list in each
 * node's data, and hands out number ids so that a posted message can name a node without holding
 * its pointer.
 */
#include "kyt-media/SpShellAdapters.h"

#include "kyt-media/ShellItemIds.h"
#include "platform/vcl/Screen.h"

namespace {

TTreeNode* TreeNode(TShellTreeAdapter::Node N) { return static_cast<TTreeNode*>(N); }

}  // namespace

void TspShellListAdapter::BeginUpdate() { FList->Items()->BeginUpdate(); }

void TspShellListAdapter::EndUpdate() { FList->Items()->EndUpdate(); }

void TspShellListAdapter::SetItemCount(int Count) {
  FList->Items()->SetCount(Count);
  // The count may stay the same while the records behind the rows change, so a redraw is asked for
  // in either case.
  FList->Invalidate();
}

void TspShellListAdapter::AppendRow() { SetItemCount(FList->Items()->Count() + 1); }

// The row number is not needed: the view holds no row contents, so one row fewer is enough, and
// the remaining rows show whatever the core now has at their indexes.
void TspShellListAdapter::DeleteRow(int) { SetItemCount(FList->Items()->Count() - 1); }

std::vector<int> TspShellListAdapter::SelectedRows() const {
  std::vector<int> rows;
  // The search resumes after the item found last, so the rows come out one by one until
  // GetNextItem returns null; with no selection the result is empty.
  for (TListItem* item = FList->GetNextItem(nullptr, sdAll, TItemStates() << isSelected); item;
       item = FList->GetNextItem(item, sdAll, TItemStates() << isSelected))
    rows.push_back(item->Index());
  return rows;
}

void TspShellListAdapter::ClearSelection() { FList->ClearSelection(); }

void TspShellListAdapter::SelectRow(int Row) {
  if (TListItem* item = FList->Items()->Item(Row)) item->SetSelected(true);
}

int TspShellListAdapter::FocusedRow() const {
  TListItem* item = FList->ItemFocused();
  return item ? item->Index() : -1;
}

void TspShellListAdapter::SetFocusedRow(int Row) {
  // A negative row, the value FocusedRow returns for no focus, takes the focus mark away.
  FList->SetItemFocused(Row < 0 ? nullptr : FList->Items()->Item(Row));
}

void TspShellListAdapter::MakeVisible(int Row) {
  // False means that a partly visible row does not count as visible and is scrolled fully into
  // view.
  if (TListItem* item = FList->Items()->Item(Row)) item->MakeVisible(false);
}

bool TspShellListAdapter::WhollyVisible(int Row) const {
  TListItem* item = FList->Items()->Item(Row);
  if (item == nullptr) return false;
  const TRect bounds = item->DisplayRect(drBounds);
  const TRect client = FList->ClientRect();
  return bounds.Left >= client.Left && bounds.Top >= client.Top &&
         bounds.Right <= client.Right && bounds.Bottom <= client.Bottom;
}

void TspShellListAdapter::Relayout() {
  // Sends the list its present size as if it had just been resized, which makes it arrange its
  // items again without a real change of size.
  FList->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(FList->Width(), FList->Height()));
}

int TspShellListAdapter::ScreenCursor() const { return Screen->Cursor(); }

void TspShellListAdapter::SetScreenCursor(int Cursor) {
  Screen->SetCursor(static_cast<TCursor>(Cursor));
}

bool TspShellListAdapter::Showing() const { return FList->Showing(); }

void TspShellListAdapter::TakeFocus() {
  // Setting the focus on a hidden or disabled control raises an error in the VCL, hence the test.
  if (FList->CanFocus()) FList->SetFocus();
}

void TspShellListAdapter::EditCaption(int Row) {
  if (TListItem* item = FList->Items()->Item(Row)) item->EditCaption();
}

void TspShellListAdapter::Repaint() { FList->Repaint(); }

int TspShellTreeAdapter::ChildCount(Node N) const { return N ? TreeNode(N)->Count() : 0; }

TShellTreeAdapter::Node TspShellTreeAdapter::Child(Node N, int Index) const {
  return TreeNode(N)->Item(Index);
}

LPCITEMIDLIST TspShellTreeAdapter::NodeData(Node N) const {
  return N ? static_cast<LPCITEMIDLIST>(TreeNode(N)->Data()) : nullptr;
}

TShellTreeAdapter::Node TspShellTreeAdapter::Root() const {
  return FTree->Items()->GetFirstNode();
}

TShellTreeAdapter::Node TspShellTreeAdapter::Selected() const { return FTree->Selected(); }

TShellTreeAdapter::Node TspShellTreeAdapter::Parent(Node N) const {
  return N ? TreeNode(N)->Parent() : nullptr;
}

bool TspShellTreeAdapter::HasChildrenMark(Node N) const { return TreeNode(N)->HasChildren(); }

void TspShellTreeAdapter::BeginUpdate() { FTree->Items()->BeginUpdate(); }

void TspShellTreeAdapter::EndUpdate() { FTree->Items()->EndUpdate(); }

TShellTreeAdapter::Node TspShellTreeAdapter::AddChild(Node ParentNode, const String& Text,
                                                      LPITEMIDLIST Data, int ImageIndex,
                                                      int SelectedIndex, bool HasChildren) {
  // The node takes over Data: it is freed when the node is deleted or given another list, so the
  // caller must not free it. A null parent makes a top-level node.
  TTreeNode* node = ParentNode ? FTree->Items()->AddChildObject(TreeNode(ParentNode), Text, Data)
                               : FTree->Items()->AddObject(nullptr, Text, Data);
  node->SetImageIndex(ImageIndex);
  node->SetSelectedIndex(SelectedIndex);
  // The mark shows the expand button before any child exists, so children can be read when the
  // node is first opened.
  node->SetHasChildren(HasChildren);
  return node;
}

void TspShellTreeAdapter::SortChildren(Node N) {
  // An empty std::function throws when called, so without an order the children stay as they are.
  // The false below limits the sort to the direct children.
  if (!Compare) return;
  TreeNode(N)->CustomSort([this](TTreeNode* A, TTreeNode* B) { return Compare(A, B); }, false);
}

void TspShellTreeAdapter::DeleteNode(Node N) { TreeNode(N)->Delete(); }

void TspShellTreeAdapter::SetNodeText(Node N, const String& Text) { TreeNode(N)->SetText(Text); }

void TspShellTreeAdapter::SetNodeData(Node N, LPITEMIDLIST Data) {
  // The old list is freed before the new one is stored, so Data must not be the list the node
  // already holds.
  DisposePIDL(static_cast<LPITEMIDLIST>(TreeNode(N)->Data()));
  TreeNode(N)->SetData(Data);
}

String TspShellTreeAdapter::NodeText(Node N) const { return TreeNode(N)->Text(); }

int TspShellTreeAdapter::NodeImageIndex(Node N) const { return TreeNode(N)->ImageIndex(); }

bool TspShellTreeAdapter::Expanded(Node N) const { return TreeNode(N)->Expanded(); }

void TspShellTreeAdapter::SetHasChildrenMark(Node N, bool Value) {
  TreeNode(N)->SetHasChildren(Value);
}

void TspShellTreeAdapter::DeleteChildren(Node N) { TreeNode(N)->DeleteChildren(); }

void TspShellTreeAdapter::Expand(Node N) { TreeNode(N)->Expand(false); }

void TspShellTreeAdapter::Collapse(Node N) { TreeNode(N)->Collapse(false); }

void TspShellTreeAdapter::Select(Node N) { FTree->SetSelected(TreeNode(N)); }

void TspShellTreeAdapter::MakeVisible(Node N) { TreeNode(N)->MakeVisible(); }

void TspShellTreeAdapter::Clear() { FTree->Items()->Clear(); }

LPARAM TspShellTreeAdapter::IdOf(Node N) {
  // A node that already has an id keeps it. The search by value is linear, as the map is ordered
  // by id.
  for (const auto& [id, node] : FIds) {
    if (node == N) return id;
  }
  FIds[FNextId] = N;
  // Ids only count up and are not given out again, so a late message for a deleted node cannot
  // reach a newer node that happens to have the same address.
  return FNextId++;
}

TShellTreeAdapter::Node TspShellTreeAdapter::NodeOfId(LPARAM Id) const {
  auto found = FIds.find(Id);
  return found == FIds.end() ? nullptr : found->second;
}

void TspShellTreeAdapter::Forget(Node N) {
  // Has to run before the node's memory is reused; otherwise IdOf would find the old entry and
  // give a new node at that address the old id.
  std::erase_if(FIds, [N](const auto& entry) { return entry.second == N; });
}
