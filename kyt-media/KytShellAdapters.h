#pragma once
// The shell browsers' core over the Kyt list and tree views: the owner-data file list and the
// folder tree whose nodes own their absolute lists. Both Kyt browsers use them.

#include <functional>
#include <map>

#include "kyt-media/Shellbrowsercore.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kyttreeview.h"

class TKytShellListAdapter : public TShellFileListAdapter {
 public:
  explicit TKytShellListAdapter(TKytListView* List) : FList(List) {}
  void BeginUpdate() override;
  void EndUpdate() override;
  void SetItemCount(int Count) override;
  void AppendRow() override;
  void DeleteRow(int Row) override;
  std::vector<int> SelectedRows() const override;
  void ClearSelection() override;
  void SelectRow(int Row) override;
  int FocusedRow() const override;
  void SetFocusedRow(int Row) override;
  void MakeVisible(int Row) override;
  bool WhollyVisible(int Row) const override;
  void Relayout() override;
  // Whether the list shows the thumbnail view.
  bool ShowsThumbnails() const override { return FList->ViewStyle() == vsSmallIcon; }
  int ScreenCursor() const override;
  void SetScreenCursor(int Cursor) override;
  bool Showing() const override;
  void TakeFocus() override;
  void EditCaption(int Row) override;
  void Repaint() override;

 private:
  TKytListView* FList;
};

class TKytShellTreeAdapter : public TShellTreeAdapter {
 public:
  explicit TKytShellTreeAdapter(TKytTreeView* Tree) : FTree(Tree) {}
  int ChildCount(Node N) const override;
  Node Child(Node N, int Index) const override;
  LPCITEMIDLIST NodeData(Node N) const override;
  Node Root() const override;
  Node Selected() const override;
  Node Parent(Node N) const override;
  // Children, or the mark of a folder read on expansion.
  bool HasChildrenMark(Node N) const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  Node AddChild(Node ParentNode, const String& Text, LPITEMIDLIST Data, int ImageIndex,
                int SelectedIndex, bool HasChildren) override;
  // Sorts by the data through the tree's OnCompare, sorting switched on for this call only.
  void SortChildren(Node N) override;
  // Deleting runs the tree's OnDeletion for the node and those below it, which frees their data.
  void DeleteNode(Node N) override;
  void SetNodeText(Node N, const String& Text) override;
  void SetNodeData(Node N, LPITEMIDLIST Data) override;
  String NodeText(Node N) const override;
  int NodeImageIndex(Node N) const override;
  bool Expanded(Node N) const override;
  void SetHasChildrenMark(Node N, bool Value) override;
  void DeleteChildren(Node N) override;
  void Expand(Node N) override;
  void Collapse(Node N) override;
  // Through the tree's focus, as a collapse selects a node.
  void Select(Node N) override;
  void MakeVisible(Node N) override;
  void Clear() override;

  // Ids of nodes for posted messages: a node is found by its id only while it lives.
  LPARAM IdOf(Node N);
  Node NodeOfId(LPARAM Id) const;
  // The tree's OnDeletion calls this for each node that goes.
  void Forget(Node N);

 private:
  TKytTreeView* FTree;
  std::map<LPARAM, Node> FIds;
  LPARAM FNextId = 1;
};

inline TKytTreeNode* KytNode(TShellTreeAdapter::Node N) { return static_cast<TKytTreeNode*>(N); }
