#pragma once
// The tree view: nodes with text, data, images and a children mark, expanded on demand
// (OnExpanding may add the children first), selected, edited in place, sorted, custom drawn on
// the view's Canvas. Mouse and keys reach the view's window procedure first: a message a
// replaced WindowProc swallows neither selects, expands nor starts a drag.

#include <memory>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ItemViews.h"

class QPainter;
class QRect;
class TCustomImageList;
class TChangeLink;
class TCustomTreeView;
class TTreeNodes;
struct TreeViewHost;

class TTreeNode : public TPersistent {
 public:
  TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent);
  ~TTreeNode() override;

  TTreeNodes* Owner() const { return owner_; }
  TCustomTreeView* TreeView() const;
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int Index) const { return children_.at(Index); }
  int Index() const;
  int Level() const;
  // Position among all nodes in tree order.
  int AbsoluteIndex() const;
  TTreeNode* getFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  TTreeNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in tree order (first child, else next sibling, else an ancestor's).
  TTreeNode* GetNext() const;

  const String& Text() const { return text_; }
  void SetText(const String& Value);
  void* Data() const { return data_; }
  void SetData(void* Value) { data_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int Value);
  bool HasChildren() const { return hasChildren_ || !children_.empty(); }
  void SetHasChildren(bool Value);
  bool Expanded() const;
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  bool IsVisible() const;
  void MakeVisible();
  bool EditText();
  void EndEdit(bool Cancel);
  void Delete();
  void DeleteChildren();
  // The node's row (TextOnly: its icon-less text) in the view's client coordinates.
  TRect DisplayRect(bool TextOnly) const;
  bool AlphaSort(bool ARecurse = false);
  bool CustomSort(std::function<int(TTreeNode*, TTreeNode*)> Compare, bool ARecurse = false);

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  friend class TreeModel;
  TTreeNodes* owner_;
  TTreeNode* parent_;
  std::vector<TTreeNode*> children_;
  String text_;
  void* data_ = nullptr;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  bool hasChildren_ = false;
  bool expanded_ = false;
  bool deleting_ = false;
};

class TTreeNodes : public TPersistent {
 public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return owner_; }
  int Count() const;
  // Node Index in tree order.
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
  // A new last sibling of Sibling (a root when Sibling is null).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // A new node in front of Sibling.
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  friend class TreeModel;
  TTreeNode* InsertAt(TTreeNode* Parent, int Position, const String& S, void* Ptr);
  std::vector<TTreeNode*>& SiblingsOf(TTreeNode* Parent) {
    return Parent ? Parent->children_ : roots_;
  }
  TCustomTreeView* owner_;
  std::vector<TTreeNode*> roots_;
  int updateCount_ = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, String& S)>;
using TTVCompareEvent = std::function<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2,
                                           int Data, int& Compare)>;
using TTVCustomDrawItemEvent = std::function<void(TCustomTreeView* Sender, TTreeNode* Node,
                                                  TCustomDrawState State, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawItemEvent =
    std::function<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State,
                       TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw)>;

class TCustomTreeView : public TWinControl {
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return nodes_.get(); }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* Value);
  TTreeNode* TopItem() const;
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }
  // Whether the first level has buttons and stands one indent in (the default), or sits at the
  // left edge without them.
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool Value);
  bool RightClickSelect() const { return rightClickSelect_; }
  void SetRightClickSelect(bool Value) { rightClickSelect_ = Value; }
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType Value);
  TCanvas* Canvas() const { return canvas_.get(); }

  TTreeNode* GetNodeAt(int X, int Y);
  THitTests GetHitTestInfoAt(int X, int Y);
  bool IsEditing() const;
  void FullExpand();
  void FullCollapse();
  bool AlphaSort(bool ARecurse = true);
  // The number of whole rows the client area shows.
  int VisibleCount();
  // The view's scroll range and position in pixels (what outside scroll bars follow).
  void GetScrollInfo(bool Vertical, int& Min, int& Max, int& Page, int& Pos);
  void SetScrollPos(bool Vertical, int Pos);
  // Whether the view's own scroll bar that way shows when needed (the default) or never, as when
  // an outside bar takes its place.
  void SetOwnScrollBar(bool Vertical, bool Shown);
  TNotifyEvent OnScroll;

  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVCompareEvent OnCompare;
  TTVExpandedEvent OnDeletion;
  TTVCustomDrawItemEvent OnCustomDrawItem;
  TTVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

 protected:
  // The view scrolled or its scroll range changed; fires OnScroll.
  virtual void Scrolled();
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  friend class TreeDelegate;
  void ApplyLook();
  void ApplyState();
  void ApplyExpansion(TTreeNode* Node);
  void TreeMouse(const TMessage& Message);
  int RowHeight() const;
  TRect NodeRect(const TTreeNode* Node, bool TextOnly) const;
  void PaintNode(QPainter* Painter, const QRect& Row, TTreeNode* Node);
  void DrawButton(int CenterX, int CenterY, bool Expanded);
  bool EditNode(TTreeNode* Node);
  void EndEditing(bool Cancel);
  void Edited(TTreeNode* Node, const String& Text);
  int CompareNodes(TTreeNode* A, TTreeNode* B);
  void SortChildren(std::vector<TTreeNode*>& Nodes, bool Recurse,
                    const std::function<int(TTreeNode*, TTreeNode*)>& Compare);
  void SortLevel(std::vector<TTreeNode*>& Nodes, bool Recurse,
                 const std::function<int(TTreeNode*, TTreeNode*)>& Compare);
  void ScrollTo(TTreeNode* Node);
  void InsertNode(TTreeNode* Node, int Position);
  void RaiseDeletion(TTreeNode* Node);
  void RemoveNode(TTreeNode* Node);
  void ClearNodes();
  void BeginNodesUpdate();
  void EndNodesUpdate();
  void NodeChanged(TTreeNode* Node);
  void NodesChanged();
  bool Expanding(TTreeNode* Node, bool Expand);

  std::unique_ptr<TTreeNodes> nodes_;
  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<TreeViewHost> host_;
  std::unique_ptr<TChangeLink> imageLink_;
  bool ownScrollBars_[2] = {true, true};  // horizontal, vertical
  TCustomImageList* images_ = nullptr;
  int indent_ = 19;
  bool hideSelection_ = true;
  bool readOnly_ = false;
  bool showRoot_ = true;
  bool rightClickSelect_ = false;
  TSortType sortType_ = stNone;
  TTreeNode* selected_ = nullptr;
};

class TTreeView : public TCustomTreeView {
 public:
  using TCustomTreeView::TCustomTreeView;
};
