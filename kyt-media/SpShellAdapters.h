#pragma once
// The shell browsers' core over the skin pack's list and tree views: the owner-data file list and
// the folder tree whose nodes own their absolute lists.

#include <functional>
#include <map>

#include "kyt-media/Shellbrowsercore.h"
#include "platform/skinpack/SkinViews.h"

class TspShellListAdapter : public TShellFileListAdapter {
 public:
  explicit TspShellListAdapter(TspSkinListView* List) : FList(List) {}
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
  bool ShowsThumbnails() const override { return false; }
  int ScreenCursor() const override;
  void SetScreenCursor(int Cursor) override;
  bool Showing() const override;
  void TakeFocus() override;
  void EditCaption(int Row) override;
  void Repaint() override;

 private:
  TspSkinListView* FList;
};

class TspShellTreeAdapter : public TShellTreeAdapter {
 public:
  explicit TspShellTreeAdapter(TspSkinTreeView* Tree) : FTree(Tree) {}
  int ChildCount(Node N) const override;
  Node Child(Node N, int Index) const override;
  LPCITEMIDLIST NodeData(Node N) const override;
  Node Root() const override;
  Node Selected() const override;
  Node Parent(Node N) const override;
  bool HasChildrenMark(Node N) const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  Node AddChild(Node ParentNode, const String& Text, LPITEMIDLIST Data, int ImageIndex,
                int SelectedIndex, bool HasChildren) override;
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
  void Select(Node N) override;
  void MakeVisible(Node N) override;
  void Clear() override;

  // The order SortChildren sorts in.
  std::function<int(Node, Node)> Compare;

  // Ids of nodes for posted messages: a node is found by its id only while it lives.
  LPARAM IdOf(Node N);
  Node NodeOfId(LPARAM Id) const;
  // The tree's OnDeletion calls this for each node that goes.
  void Forget(Node N);

 private:
  TspSkinTreeView* FTree;
  std::map<LPARAM, Node> FIds;
  LPARAM FNextId = 1;
};
