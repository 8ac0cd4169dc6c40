#pragma once
// The tree view's data model: nodes, the node store and its binary stream ("Data"), and the
// abstract view the store reports every change to. The file browsers keep their folder trees in
// these classes and call them directly.

#include <cstdint>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/Persistent.h"

class TKytTreeNode;
class TKytTreeNodes;
class TStream;

// The view side of the store: the twelve operations the store calls and the state nodes and view
// share.
class TKytCustomTreeView : public TCustomControl {
 public:
  explicit TKytCustomTreeView(TComponent* AOwner) : TCustomControl(AOwner) {}

  virtual void NodeSelected(TKytTreeNode* Node) = 0;
  virtual void NodeFocused(TKytTreeNode* Node) = 0;
  virtual void NodeAdded(TKytTreeNode* Node) = 0;
  virtual void NodeCollapsed(TKytTreeNode* Node) = 0;
  virtual void NodeCollapsing(TKytTreeNode* Node, bool& Allow) = 0;
  virtual void NodeExpanded(TKytTreeNode* Node) = 0;
  virtual void NodeExpanding(TKytTreeNode* Node, bool& Allow) = 0;
  // Returns the node that is to hold the focus once Node is gone; NodeDeleted receives it.
  virtual TKytTreeNode* NodeDeletion(TKytTreeNode* Node) = 0;
  virtual void NodeDeleted(TKytTreeNode* Node) = 0;
  virtual bool EditText(TKytTreeNode* Node) = 0;
  virtual void EndEdit(TKytTreeNode* Node, bool Cancel) = 0;
  virtual void SetFocusedItem(TKytTreeNode* Node) = 0;

  bool EditRequest = true;
  // 0 no deletion running, 1 one node is being deleted, 2 the children of a node are.
  std::int32_t DeletionState = 0;
  // Nodes whose ancestors are all expanded (roots included).
  std::int32_t VisibleCount = 0;
  // VisibleCount at the start of the latest expand or collapse.
  std::int32_t PrevVisibleCount = 0;
};

// One node as the stream holds it: little-endian, no padding.
#pragma pack(push, 1)
struct TKytNodeInfo {
  BYTE Text[256];  // length byte, then up to 255 Windows-1252 characters
  std::uint32_t Data;
  BYTE Selected;
  BYTE Focused;
  BYTE Expanded;
  BYTE Unused;
  std::int32_t ImageIndex;
  std::int32_t SelectedIndex;
  std::int32_t StateIndex;
  std::int32_t Count;
};
#pragma pack(pop)
static_assert(sizeof(TKytNodeInfo) == 280);

enum TKytNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TKytTreeNode : public TPersistent {
 public:
  TKytTreeNode(TKytTreeNodes* AOwner, TKytTreeNode* AParent);
  // Frees the children, last first, without telling the view.
  ~TKytTreeNode() override;
  TKytTreeNode(const TKytTreeNode&) = delete;
  TKytTreeNode& operator=(const TKytTreeNode&) = delete;

  TKytTreeNodes* Owner() const { return FOwner; }
  TKytTreeNode* Parent() const { return FParent; }
  TKytCustomTreeView* GetTreeView() const;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  bool Focused() const { return FFocused; }
  void SetFocused(bool Value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  // While set (a Shift range is being built) SetSelected changes nothing.
  bool RangeMark() const { return FRangeMark; }
  void SetRangeMark(bool Value) { FRangeMark = Value; }
  bool HasChildren() const { return FHasChildren; }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int GetSelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Children, or the mark of a folder filled on expansion.
  bool GetChildren() const { return !FItems.empty() || FHasChildren; }
  void SetChildren(bool Value);
  int GetIndex() const;
  int GetLevel() const;
  TKytTreeNode* GetItem(int Index) const;
  void SetItem(int Index, TKytTreeNode* Value);
  TKytTreeNode* operator[](int Index) const { return GetItem(Index); }

  bool IsNodeVisible() const;
  int GetVisibleSubnodesCount() const;
  void ExpandItem(bool Expand, bool Recurse);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void MakeVisible();
  void Delete();
  void DeleteChildren();
  bool EditText();
  void EndEdit(bool Cancel);

  TKytTreeNode* getFirstChild() const { return FItems.empty() ? nullptr : FItems.front(); }
  TKytTreeNode* GetLastChild() const { return FItems.empty() ? nullptr : FItems.back(); }
  TKytTreeNode* GetNext() const;
  TKytTreeNode* GetPrev() const;
  TKytTreeNode* GetNextVisible() const;
  TKytTreeNode* GetPrevVisible() const;
  TKytTreeNode* GetNextChild(TKytTreeNode* Child) const;
  TKytTreeNode* GetPrevChild(TKytTreeNode* Child) const;
  TKytTreeNode* getNextSibling() const;
  TKytTreeNode* getPrevSibling() const;
  int IndexOf(TKytTreeNode* Child) const;
  // One level only: Node is the direct parent.
  bool HasAsParent(TKytTreeNode* Node) const { return Node && FParent == Node; }
  bool IsFirstNode() const;
  bool IsEqual(TKytTreeNode* Node) const;
  void Move(int NewIndex);
  void Assign(TPersistent* Source) override;
  void Update();

 private:
  friend class TKytTreeNodes;
  friend class TKytTreeView;  // sorts the child lists in place

  // The list that holds this node: the parent's children or the store's roots.
  std::vector<TKytTreeNode*>& OwnerList() const;
  // The next sibling of this node or of its nearest ancestor that has one.
  TKytTreeNode* NextBeyondBranch() const;
  // The previous sibling's last descendant (only through expanded nodes when VisibleOnly), or the
  // parent for a first child.
  TKytTreeNode* PrevInOrder(bool VisibleOnly) const;
  void WriteInfo(TStream* Stream, TKytNodeInfo& Info) const;
  // Returns the record's child count.
  std::int32_t ReadInfo(TStream* Stream, TKytNodeInfo& Info, std::int64_t& Left);

  TKytTreeNodes* FOwner;
  TKytTreeNode* FParent;
  String FText;
  void* FData = nullptr;
  bool FSelected = false;
  bool FFocused = false;
  bool FExpanded = false;
  bool FRangeMark = false;
  bool FHasChildren = false;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  int FStateIndex = -1;
  std::vector<TKytTreeNode*> FItems;
};

class TKytTreeNodes : public TPersistent {
 public:
  explicit TKytTreeNodes(TKytCustomTreeView* AOwner) : FOwner(AOwner) {}
  // Frees the roots, last first, without telling the view.
  ~TKytTreeNodes() override;
  TKytTreeNodes(const TKytTreeNodes&) = delete;
  TKytTreeNodes& operator=(const TKytTreeNodes&) = delete;

  // Records nested deeper than this fail a read.
  static constexpr int kMaxStreamDepth = 4096;

  TKytCustomTreeView* Owner() const { return FOwner; }
  int UpdateCount() const { return FUpdateCount; }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TKytTreeNode* GetFirstNode() const { return FItems.empty() ? nullptr : FItems.front(); }
  TKytTreeNode* GetNodeFromIndex(int Index) const;
  void SetNodeFromIndex(int Index, TKytTreeNode* Value);
  TKytTreeNode* operator[](int Index) const { return GetNodeFromIndex(Index); }

  TKytTreeNode* Add(TKytTreeNode* Sibling, const String& S);
  TKytTreeNode* AddObject(TKytTreeNode* Sibling, const String& S, void* Ptr);
  TKytTreeNode* AddFirst(TKytTreeNode* Sibling, const String& S);
  TKytTreeNode* AddObjectFirst(TKytTreeNode* Sibling, const String& S, void* Ptr);
  TKytTreeNode* AddChild(TKytTreeNode* Parent, const String& S);
  TKytTreeNode* AddChildObject(TKytTreeNode* Parent, const String& S, void* Ptr);
  TKytTreeNode* AddChildFirst(TKytTreeNode* Parent, const String& S);
  TKytTreeNode* AddChildObjectFirst(TKytTreeNode* Parent, const String& S, void* Ptr);
  // Sibling must be a node of this store (else EListError).
  TKytTreeNode* Insert(TKytTreeNode* Sibling, const String& S);
  TKytTreeNode* InsertObject(TKytTreeNode* Sibling, const String& S, void* Ptr);
  TKytTreeNode* InsertNode(TKytTreeNode* Node, TKytTreeNode* Sibling, const String& S, void* Ptr);
  // Without Node: adds a new node as Mode says and returns it. With Node (constructed with the
  // parent the mode implies and held in no list): only places it, and returns null.
  TKytTreeNode* AddNode(TKytTreeNode* Node, TKytTreeNode* Relative, const String& S, void* Ptr,
                        TKytNodeAttachMode Mode);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void EndUpdate_NoRefresh();
  void Update();
  void UpdateNode(TKytTreeNode*) { Update(); }
  void Delete(TKytTreeNode* Node) { Node->Delete(); }
  void Clear();
  // Copies a store node by node (texts whole, data pointers, flags, marks); another class raises
  // EConvertError.
  void Assign(TPersistent* Source) override;

  // The stream of the "Data" property. A stream that does not hold a whole, well-formed tree
  // raises EReadError and leaves the store empty.
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream) const;

 protected:
  void DefineProperties(TFiler* Filer) override;
  TPersistent* GetOwner() override { return FOwner; }

 private:
  friend class TKytTreeNode;
  friend class TKytTreeView;

  // Moves on whenever a node's text or place in its list changes other than by an add, so that
  // a sorted view knows a level it keeps in order may be out of order now.
  std::uint64_t OrderStamp() const { return FOrderStamp; }
  void OrderChanged() { ++FOrderStamp; }

  // The new node, constructed under Parent, named, placed at Index of its list (-1: appended)
  // and reported.
  TKytTreeNode* AddAt(TKytTreeNode* Parent, int Index, const String& S, bool WithData, void* Ptr);
  // The parent of the list that holds Sibling.
  static TKytTreeNode* SiblingParent(TKytTreeNode* Sibling) { return Sibling ? Sibling->Parent() : nullptr; }
  std::vector<TKytTreeNode*>& ListOf(TKytTreeNode* Parent) { return Parent ? Parent->FItems : FItems; }
  void ReadTree(TStream* Stream);

  TKytCustomTreeView* FOwner;
  int FUpdateCount = 0;
  std::uint64_t FOrderStamp = 0;
  std::vector<TKytTreeNode*> FItems;
};
