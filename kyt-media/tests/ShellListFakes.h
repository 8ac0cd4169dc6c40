/*
 * Stands in for the two views that the shell browsers' core code drives, a file list and a folder
 * tree, without a window. Each fake keeps its state in public fields, so a test can set it up or
 * read it directly, and appends selected calls to a log that can be compared as text. The tree
 * also passes expansion, selection, collapse and deletion to handlers that the test installs, and
 * so can run the code under test from inside its own calls. Nodes it creates stay allocated until
 * the tree is destroyed, even after deletion.
 */
#pragma once
// A fake file list for the shell browsers' core: it keeps the count, selection and focus a real
// list would, and logs the calls that change the view.

#include <algorithm>
#include <functional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsercore.h"
#include "platform/win/WinStrings.h"

// Selected rows are kept in a set, so SelectedRows returns them in ascending order without
// duplicates. Only the count is kept for rows; their contents belong to the core.
class FakeFileList : public TShellFileListAdapter {
 public:
  // A counter rather than a flag, so nested updates work and a balanced sequence ends at 0.
  void BeginUpdate() override { ++updates; }
  void EndUpdate() override { --updates; }
  // Setting the count drops the selection but leaves the focused row as it was.
  void SetItemCount(int value) override {
    count = value;
    selected.clear();
  }
  void AppendRow() override { ++count; }
  void DeleteRow(int row) override {
    --count;
    std::set<int> moved;
    for (int at : selected) {
      // Rows below the deleted one move up: with 1 and 3 selected, deleting row 1 leaves 2
      // selected.
      if (at != row) moved.insert(at > row ? at - 1 : at);
    }
    selected = moved;
    log.push_back("delete " + std::to_string(row));
  }
  std::vector<int> SelectedRows() const override { return {selected.begin(), selected.end()}; }
  void ClearSelection() override { selected.clear(); }
  void SelectRow(int row) override { selected.insert(row); }
  int FocusedRow() const override { return focused; }
  void SetFocusedRow(int row) override { focused = row; }
  void MakeVisible(int row) override { log.push_back("visible " + std::to_string(row)); }
  // Rows count as visible from the top: with visibleRows at 100, rows 0 to 99 are.
  bool WhollyVisible(int row) const override { return row < visibleRows; }
  void Relayout() override { log.push_back("relayout"); }
  bool ShowsThumbnails() const override { return thumbnails; }
  int ScreenCursor() const override { return cursor; }
  void SetScreenCursor(int value) override {
    cursor = value;
    cursors.push_back(value);
  }
  bool Showing() const override { return showing; }
  void TakeFocus() override { log.push_back("focus"); }
  void EditCaption(int row) override { log.push_back("edit " + std::to_string(row)); }
  void Repaint() override { log.push_back("repaint"); }

  int count = 0;
  std::set<int> selected;
  int focused = -1;
  int updates = 0;
  int visibleRows = 100;
  bool thumbnails = false;
  bool showing = true;
  int cursor = 0;
  std::vector<int> cursors;
  std::vector<std::string> log;
};

// A fake folder tree of nodes the test builds; the nodes it adds own their data, and it logs the
// calls that change it.
class FakeTree : public TShellTreeAdapter {
 public:
  // AddChild fills this struct by position, so the order of the fields matters. A node the test
  // builds starts with owned false, which leaves its first data to the test.
  struct FakeNode {
    LPITEMIDLIST data = nullptr;
    std::vector<FakeNode*> children;
    std::string text;
    FakeNode* parent = nullptr;
    bool hasChildrenMark = false;
    bool owned = false;
    bool expanded = false;
  };
  // Nodes in touched belong to the test and only their data is freed here, so they must outlive
  // the tree. Nodes in added are freed whole, including those DeleteNode removed earlier.
  ~FakeTree() override {
    for (FakeNode* node : touched) DisposePIDL(node->data);
    for (FakeNode* node : added) {
      DisposePIDL(node->data);
      delete node;
    }
  }
  static void Link(FakeNode& parent, std::vector<FakeNode*> children) {
    parent.children = children;
    for (FakeNode* child : children) child->parent = &parent;
  }
  int ChildCount(Node node) const override {
    return static_cast<int>(static_cast<FakeNode*>(node)->children.size());
  }
  Node Child(Node node, int index) const override {
    return static_cast<FakeNode*>(node)->children[static_cast<std::size_t>(index)];
  }
  LPCITEMIDLIST NodeData(Node node) const override { return static_cast<FakeNode*>(node)->data; }
  Node Root() const override { return root; }
  int TopLevelCount() const override {
    // Without nodes added at the top, as when a test only sets root, the adapter's own default
    // answers.
    return tops.empty() ? TShellTreeAdapter::TopLevelCount() : static_cast<int>(tops.size());
  }
  Node TopLevel(int index) const override {
    return tops.empty() ? TShellTreeAdapter::TopLevel(index)
                        : tops[static_cast<std::size_t>(index)];
  }
  Node Selected() const override { return selected; }
  Node Parent(Node node) const override { return static_cast<FakeNode*>(node)->parent; }
  bool HasChildrenMark(Node node) const override {
    return static_cast<FakeNode*>(node)->hasChildrenMark;
  }
  void BeginUpdate() override { ++updates; }
  void EndUpdate() override { --updates; }
  // Takes ownership of data. A null parent makes a top-level node, and the first of these becomes
  // the root.
  Node AddChild(Node parent, const String& text, LPITEMIDLIST data, int, int,
                bool hasChildren) override {
    auto* node = new FakeNode{data, {}, StringToUtf8(text), static_cast<FakeNode*>(parent),
                              hasChildren, true, false};
    added.push_back(node);
    if (node->parent) {
      node->parent->children.push_back(node);
    } else {
      tops.push_back(node);
      if (root == nullptr) root = node;
    }
    log.push_back("add " + node->text);
    return node;
  }
  void SortChildren(Node node) override {
    auto& children = static_cast<FakeNode*>(node)->children;
    // The sort is stable, so nodes that compare equal keep the order they were added in.
    std::stable_sort(children.begin(), children.end(), [this](FakeNode* a, FakeNode* b) {
      return compare ? compare(a, b) < 0 : a->text < b->text;
    });
    log.push_back("sort " + static_cast<FakeNode*>(node)->text);
  }
  void DeleteNode(Node node) override {
    auto* fake = static_cast<FakeNode*>(node);
    log.push_back("delete " + fake->text);
    // Must be worked out before Deleted cuts the parent links that Holds climbs.
    const bool held = Holds(fake, selected);
    Deleted(fake);
    FakeNode* parent = std::exchange(fake->parent, nullptr);
    // The node leaves its parent's level before the parent is selected, so a selection handler no
    // longer finds it there.
    if (parent) std::erase(parent->children, fake);
    std::erase(tops, fake);
    if (fake == root) root = tops.empty() ? nullptr : tops.front();
    if (held) {
      selected = nullptr;
      if (parent) Select(parent);
    }
  }
  void SetNodeText(Node node, const String& text) override {
    static_cast<FakeNode*>(node)->text = StringToUtf8(text);
  }
  void SetNodeData(Node node, LPITEMIDLIST data) override {
    auto* fake = static_cast<FakeNode*>(node);
    // Data the tree owns is replaced and freed. A node built by the test is noted once in touched,
    // and its earlier data stays with the test.
    if (fake->owned) DisposePIDL(fake->data);
    else
      touched.push_back(fake);
    fake->data = data;
    fake->owned = true;
  }

  String NodeText(Node node) const override {
    return Utf8ToString(static_cast<FakeNode*>(node)->text);
  }
  int NodeImageIndex(Node) const override { return 0; }
  bool Expanded(Node node) const override { return static_cast<FakeNode*>(node)->expanded; }
  void SetHasChildrenMark(Node node, bool value) override {
    static_cast<FakeNode*>(node)->hasChildrenMark = value;
  }
  // Deletes from the last child backwards, so handlers see C go before A. Clearing expanded lets
  // the next Expand call its handler again.
  void DeleteChildren(Node node) override {
    auto* fake = static_cast<FakeNode*>(node);
    while (!fake->children.empty()) DeleteNode(fake->children.back());
    fake->expanded = false;
  }
  // Expanding and selecting call the handlers the test gives, as the tree's events would.
  void Expand(Node node) override {
    auto* fake = static_cast<FakeNode*>(node);
    if (fake->expanded) return;
    // The handler runs while the node still counts as collapsed. It returns nothing, so the node
    // is marked expanded whatever the handler did.
    if (onExpanding) onExpanding(node);
    fake->expanded = true;
  }
  void Collapse(Node node) override {
    auto* fake = static_cast<FakeNode*>(node);
    if (!fake->expanded || (onCollapsing && !onCollapsing(node))) return;
    fake->expanded = false;
  }
  // Selecting the selected node again raises no event. The field changes before the handler runs,
  // so the handler already sees the new selection.
  void Select(Node node) override {
    if (node == selected) return;
    selected = static_cast<FakeNode*>(node);
    if (onSelect) onSelect(node);
  }
  void MakeVisible(Node node) override { log.push_back("visible " + static_cast<FakeNode*>(node)->text); }
  void Clear() override {
    // A root set directly by the test is not in tops and has to be deleted separately.
    if (root) DeleteNode(root);
    while (!tops.empty()) DeleteNode(tops.back());
    root = selected = nullptr;
  }
  FakeNode* Find(const std::string& text) const {
    for (FakeNode* node : added) {
      // Deleted nodes stay in added, but they have no parent and are not in tops, so they are
      // passed over here.
      if (node->text == text && (node->parent || std::count(tops.begin(), tops.end(), node)))
        return node;
    }
    return nullptr;
  }

  std::function<void(Node)> onExpanding;
  std::function<void(Node)> onSelect;
  std::function<bool(Node)> onCollapsing;  // false refuses
  std::function<void(Node)> onDeleted;
  std::function<int(Node, Node)> compare;  // the sort order; else by text
  FakeNode* root = nullptr;
  std::vector<FakeNode*> tops;  // the nodes added without a parent, in order
  FakeNode* selected = nullptr;
  int updates = 0;
  std::vector<std::string> log;
  std::vector<FakeNode*> added;
  std::vector<FakeNode*> touched;  // built by the test, given data here

 private:
  // Reports the descendants before the node itself. A child still has its parent during its own
  // report, while its children are already gone. A handler must not change the level being walked,
  // since that would invalidate the loop.
  void Deleted(FakeNode* node) {
    for (FakeNode* child : node->children) {
      Deleted(child);
      child->parent = nullptr;
    }
    node->children.clear();
    if (onDeleted) onDeleted(node);
  }
  // Climbs from at to the top; a node holds itself, and a null at gives false.
  static bool Holds(FakeNode* node, FakeNode* at) {
    for (; at; at = at->parent) {
      if (at == node) return true;
    }
    return false;
  }
};
