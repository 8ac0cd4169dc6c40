/*
 * Keeps a tree of owned nodes, the roots in the collection's vector and children in their
 * parent's, and stores it in a binary stream. New nodes pass through AddAt, and notified removals
 * through Delete, which takes the children first. Nodes keep the view's VisibleCount in step with
 * expansion: a node counts while all its ancestors are expanded, so code that writes FExpanded
 * directly does so before the node has children. BeginUpdate and EndUpdate must pair, as the view
 * is invalidated only when their count is zero. Loading clears the tree, then rebuilds it parent
 * before children.
 */
#include "kyt/Kyttreenodes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/vcl/rtl/Filer.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/vcl/AnsiText.h"

static_assert(std::endian::native == std::endian::little, "the node stream is written as laid out in memory");

namespace {

// The structure's size is also the size written to the stream, so any change to TKytNodeInfo
// changes the format. ReadInfo accepts longer records but rejects shorter ones.
constexpr std::int32_t kRecordSize = sizeof(TKytNodeInfo);
// A record with its size prefix: the least any node takes in a stream.
constexpr std::int64_t kMinRecordBytes = kRecordSize + 4;

[[noreturn]] void IndexError(int Index) {
  throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

[[noreturn]] void StreamError() { throw EReadError(u"Invalid tree node stream"); }

// Left is the caller's budget of unread bytes. It is checked before the read and reduced after it,
// so it stays equal to what the stream still holds.
std::int32_t ReadInt32(TStream* Stream, std::int64_t& Left) {
  std::int32_t value = 0;
  if (Left < 4) StreamError();
  Stream->ReadBuffer(&value, 4);
  Left -= 4;
  return value;
}

}  // namespace

// --- TKytTreeNode -------------------------------------------------------------------------------

TKytTreeNode::TKytTreeNode(TKytTreeNodes* AOwner, TKytTreeNode* AParent) : FOwner(AOwner), FParent(AParent) {
  // The parent link is already set here, which the visibility test needs. A root has no ancestors
  // and therefore counts at once.
  if (IsNodeVisible()) ++GetTreeView()->VisibleCount;
}

TKytTreeNode::~TKytTreeNode() {
  // Uncounting walks the parent chain, so a node must be freed while its ancestors still exist;
  // parents freeing their children from this destructor keep to that.
  if (IsNodeVisible()) --GetTreeView()->VisibleCount;
  while (!FItems.empty()) {
    TKytTreeNode* child = FItems.back();
    // The child leaves the list before it is freed, so the list holds no dangling pointer
    // meanwhile. The view gets no deletion notice on this path, unlike Delete.
    FItems.pop_back();
    delete child;
  }
}

TKytCustomTreeView* TKytTreeNode::GetTreeView() const { return FOwner->Owner(); }

void TKytTreeNode::Update() { FOwner->UpdateNode(this); }

void TKytTreeNode::SetText(const String& Value) {
  FText = Value;
  // OrderChanged is reported for a new text just as for nodes moved or removed from a list.
  FOwner->OrderChanged();
  Update();
}

void TKytTreeNode::SetData(void* Value) {
  FData = Value;
  Update();
}

void TKytTreeNode::SetImageIndex(int Value) {
  FImageIndex = Value;
  Update();
}

void TKytTreeNode::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  Update();
}

void TKytTreeNode::SetStateIndex(int Value) {
  FStateIndex = Value;
  Update();
}

void TKytTreeNode::SetFocused(bool Value) {
  // The view hears only of real changes, and the flag is set before the call, so setting the same
  // value again from within it ends here.
  if (Value == FFocused) return;
  FFocused = Value;
  GetTreeView()->NodeFocused(this);
  Update();
}

void TKytTreeNode::SetSelected(bool Value) {
  // While FRangeMark is set, the selection of this node cannot be changed through the setter.
  if (Value == FSelected || FRangeMark) return;
  FSelected = Value;
  GetTreeView()->NodeSelected(this);
  Update();
}

void TKytTreeNode::SetExpanded(bool Value) {
  TKytCustomTreeView* view = GetTreeView();
  // Recorded before the equality test, so it is refreshed even when the call changes nothing.
  view->PrevVisibleCount = view->VisibleCount;
  if (Value == FExpanded) return;
  // The view may clear allow to veto the change; the node then keeps its state and count.
  bool allow = true;
  if (FExpanded)
    view->NodeCollapsing(this, allow);
  else
    view->NodeExpanding(this, allow);
  if (!allow) return;
  FExpanded = Value;
  if (Value) {
    // Beneath a collapsed ancestor nothing is added now; these nodes are counted when that
    // ancestor opens, because its own subtree count includes them.
    if (IsNodeVisible()) view->VisibleCount += GetVisibleSubnodesCount();
    view->NodeExpanded(this);
  } else {
    if (IsNodeVisible()) view->VisibleCount -= GetVisibleSubnodesCount();
    view->NodeCollapsed(this);
  }
  Update();
}

void TKytTreeNode::SetChildren(bool Value) {
  // True only marks a childless node as having children, without creating any; false removes the
  // real ones as well as the mark.
  if (!Value) {
    DeleteChildren();
    FHasChildren = false;
  } else if (FItems.empty()) {
    FHasChildren = true;
  }
}

std::vector<TKytTreeNode*>& TKytTreeNode::OwnerList() const { return FOwner->ListOf(FParent); }

// Found by a linear search of the sibling list, so calling it for every sibling in a loop costs
// quadratic time.
int TKytTreeNode::GetIndex() const {
  const auto& list = OwnerList();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

int TKytTreeNode::GetLevel() const {
  int level = 0;
  for (const TKytTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

TKytTreeNode* TKytTreeNode::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return FItems[Index];
}

// Copies Value's contents into the node already at Index instead of replacing it. An index out of
// range is ignored here, whereas GetItem throws.
void TKytTreeNode::SetItem(int Index, TKytTreeNode* Value) {
  if (Index < 0 || Index >= GetCount()) return;
  FItems[Index]->Assign(Value);
  Update();
}

// The node's own expansion does not matter, only that of its ancestors.
bool TKytTreeNode::IsNodeVisible() const {
  for (const TKytTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

// Counts as if this node were expanded, whatever its own flag says: three children, one of them
// open with two more, give 5. SetExpanded depends on this, since it asks after the flag has
// changed.
int TKytTreeNode::GetVisibleSubnodesCount() const {
  int count = 0;
  for (const TKytTreeNode* child : FItems) {
    ++count;
    if (child->FExpanded) count += child->GetVisibleSubnodesCount();
  }
  return count;
}

void TKytTreeNode::ExpandItem(bool Expand, bool Recurse) {
  if (Recurse) {
    FOwner->BeginUpdate();
    // The loop runs over a copy because expanding calls into the view, and a child added there
    // would invalidate iterators of the live list.
    for (TKytTreeNode* child : std::vector<TKytTreeNode*>(FItems)) child->ExpandItem(Expand, true);
    FOwner->EndUpdate();
  }
  SetExpanded(Expand);
  Update();
}

void TKytTreeNode::Expand(bool Recurse) {
  ExpandItem(true, Recurse);
  // Opening a node also opens its ancestors, so it comes into view; Collapse leaves them alone.
  for (TKytTreeNode* p = FParent; p; p = p->FParent) p->SetExpanded(true);
}

void TKytTreeNode::Collapse(bool Recurse) { ExpandItem(false, Recurse); }

void TKytTreeNode::MakeVisible() {
  if (FParent) {
    FOwner->BeginUpdate();
    // Each ancestor is expanded on the way up, but not the node itself. The nested brackets hold
    // back the repaint until the outermost one closes.
    FParent->SetExpanded(true);
    FParent->MakeVisible();
    FOwner->EndUpdate();
  }
  Update();
}

void TKytTreeNode::Delete() {
  // Owner and view are kept in locals because they are needed after the node has been freed.
  TKytTreeNodes* owner = FOwner;
  TKytCustomTreeView* view = GetTreeView();
  const std::int32_t saved = view->DeletionState;
  // State 1 marks the node the deletion was asked for and 2 those going with their parent. A 2 set
  // by DeleteChildren must survive the nested calls, hence the test.
  if (saved != 2) view->DeletionState = 1;
  owner->BeginUpdate();
  DeleteChildren();
  // The view is asked while the node is still in its list, so it can look at the neighbours; its
  // answer is handed back once the node is gone.
  TKytTreeNode* next = view->NodeDeletion(this);
  auto& list = OwnerList();
  list.erase(std::find(list.begin(), list.end(), this));
  owner->OrderChanged();
  delete this;
  view->NodeDeleted(next);
  view->DeletionState = saved;
  owner->EndUpdate();
}

// Takes the last child each time, so no remaining sibling has to shift in the vector.
void TKytTreeNode::DeleteChildren() {
  TKytCustomTreeView* view = GetTreeView();
  const std::int32_t saved = view->DeletionState;
  view->DeletionState = 2;
  while (!FItems.empty()) FItems.back()->Delete();
  view->DeletionState = saved;
}

bool TKytTreeNode::EditText() {
  GetTreeView()->EditRequest = true;
  return GetTreeView()->EditText(this);
}

void TKytTreeNode::EndEdit(bool Cancel) { GetTreeView()->EndEdit(this, Cancel); }

// Climbs until some ancestor, or the node itself, has a later sibling. For the last child of the
// first root this is the second root; at the very end of the tree it is null.
TKytTreeNode* TKytTreeNode::NextBeyondBranch() const {
  for (const TKytTreeNode* n = this; n; n = n->FParent) {
    const auto& list = n->OwnerList();
    const auto at = std::find(list.begin(), list.end(), n);
    if (at + 1 < list.end()) return *(at + 1);
  }
  return nullptr;
}

// A first child is preceded by its parent. Otherwise the walk goes to the previous sibling and
// down through last children to the deepest one; with VisibleOnly it stops at a collapsed node.
TKytTreeNode* TKytTreeNode::PrevInOrder(bool VisibleOnly) const {
  const auto& list = OwnerList();
  const auto at = std::find(list.begin(), list.end(), this);
  if (at == list.begin()) return FParent;
  TKytTreeNode* node = *(at - 1);
  while (!node->FItems.empty() && (node->FExpanded || !VisibleOnly)) node = node->FItems.back();
  return node;
}

TKytTreeNode* TKytTreeNode::GetNext() const { return FItems.empty() ? NextBeyondBranch() : FItems.front(); }

TKytTreeNode* TKytTreeNode::GetPrev() const { return PrevInOrder(false); }

TKytTreeNode* TKytTreeNode::GetNextVisible() const {
  return FExpanded && !FItems.empty() ? FItems.front() : NextBeyondBranch();
}

TKytTreeNode* TKytTreeNode::GetPrevVisible() const { return PrevInOrder(true); }

TKytTreeNode* TKytTreeNode::GetNextChild(TKytTreeNode* Child) const {
  const int index = IndexOf(Child);
  // The test for index >= 0 matters: for a node that is not a child, IndexOf gives -1, and -1 + 1
  // would pick the first child.
  return index >= 0 && index + 1 < GetCount() ? FItems[index + 1] : nullptr;
}

TKytTreeNode* TKytTreeNode::GetPrevChild(TKytTreeNode* Child) const {
  const int index = IndexOf(Child);
  return index > 0 ? FItems[index - 1] : nullptr;
}

// Follows tree order to the next node at the same depth, which can belong to another parent: with
// roots A and B holding a1 and b1, the call on a1 passes B and returns b1.
TKytTreeNode* TKytTreeNode::getNextSibling() const {
  const int level = GetLevel();
  TKytTreeNode* node = GetNext();
  while (node && node->GetLevel() != level) node = node->GetNext();
  return node;
}

TKytTreeNode* TKytTreeNode::getPrevSibling() const {
  const int level = GetLevel();
  TKytTreeNode* node = GetPrev();
  while (node && node->GetLevel() != level) node = node->GetPrev();
  return node;
}

int TKytTreeNode::IndexOf(TKytTreeNode* Child) const {
  const auto at = std::find(FItems.begin(), FItems.end(), Child);
  return at == FItems.end() ? -1 : static_cast<int>(at - FItems.begin());
}

bool TKytTreeNode::IsFirstNode() const { return !FParent && FOwner->GetFirstNode() == this; }

bool TKytTreeNode::IsEqual(TKytTreeNode* Node) const {
  return Node && &Node->FItems == &FItems && Node->FText == FText && Node->FData == FData;
}

// NewIndex counts in the list without the node, so it is the final index: moving A to 2 in A B C D
// leaves B C D and then gives B C A D. Negative goes to the front, too large to the end.
void TKytTreeNode::Move(int NewIndex) {
  auto& list = OwnerList();
  list.erase(list.begin() + GetIndex());
  const auto at = NewIndex < 0 ? list.begin() : list.begin() + std::min<std::size_t>(NewIndex, list.size());
  list.insert(at, this);
  FOwner->OrderChanged();
  Update();
}

void TKytTreeNode::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKytTreeNode*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // A node cannot become a copy of a node on its own branch: a node below it would be freed with
  // its children, and a node above it would grow with every child copied.
  for (const TKytTreeNode* p = source; p; p = p->FParent)
    if (p == this) return;
  for (const TKytTreeNode* p = FParent; p; p = p->FParent)
    if (p == source) return;
  // The old children must go before the fields are copied: FExpanded is set below without
  // adjusting VisibleCount, which is right only for a childless node.
  DeleteChildren();
  FText = source->FText;
  FOwner->OrderChanged();
  FData = source->FData;
  SetSelected(source->FSelected);
  FFocused = source->FFocused;
  FExpanded = source->FExpanded;
  FImageIndex = source->FImageIndex;
  FSelectedIndex = source->FSelectedIndex;
  FStateIndex = source->FStateIndex;
  FHasChildren = source->FHasChildren;
  if (FFocused) GetTreeView()->SetFocusedItem(this);
  // Each copy is attached first and filled afterwards, so its constructor sees the expansion
  // copied just above and counts itself correctly. The recursion goes one level deeper per
  // generation.
  for (TKytTreeNode* child : source->FItems) FOwner->AddChild(this, u"")->Assign(child);
}

void TKytTreeNode::WriteInfo(TStream* Stream, TKytNodeInfo& Info) const {
  // Zeroing covers the unused text bytes and any padding, so equal nodes give equal bytes in the
  // stream. FData and FHasChildren are not stored.
  std::memset(&Info, 0, sizeof Info);
  char ansi[256];
  StringToAnsi(FText, ansi, sizeof ansi);  // cut to 255 characters
  const std::size_t length = std::strlen(ansi);
  // The length goes into the first byte and the characters follow without a terminator; the cut to
  // 255 makes it fit.
  Info.Text[0] = static_cast<BYTE>(length);
  std::memcpy(Info.Text + 1, ansi, length);
  Info.Selected = FSelected;
  Info.Focused = FFocused;
  Info.Expanded = FExpanded;
  Info.ImageIndex = FImageIndex;
  Info.SelectedIndex = FSelectedIndex;
  Info.StateIndex = FStateIndex;
  Info.Count = GetCount();
  const std::int32_t size = kRecordSize;
  Stream->WriteBuffer(&size, 4);
  Stream->WriteBuffer(&Info, kRecordSize);
}

std::int32_t TKytTreeNode::ReadInfo(TStream* Stream, TKytNodeInfo& Info, std::int64_t& Left) {
  const std::int32_t size = ReadInt32(Stream, Left);
  // Checked before anything is read; a negative size fails the first test. The upper bound keeps
  // the skip below inside the stream.
  if (size < kRecordSize || size > Left) StreamError();
  Stream->ReadBuffer(&Info, kRecordSize);
  // Extra bytes of a longer record are passed over, so the next read starts at the following
  // record.
  if (size > kRecordSize) Stream->Seek(size - kRecordSize, soCurrent);
  Left -= size;
  FText = AnsiToString(reinterpret_cast<const char*>(Info.Text + 1), Info.Text[0]);
  FOwner->OrderChanged();
  SetSelected(Info.Selected != 0);
  FFocused = Info.Focused != 0;
  // Written directly because the node is new and has no children yet; they count themselves as
  // ReadTree adds them.
  FExpanded = Info.Expanded != 0;
  FImageIndex = Info.ImageIndex;
  FSelectedIndex = Info.SelectedIndex;
  FStateIndex = Info.StateIndex;
  if (FFocused) GetTreeView()->SetFocusedItem(this);
  return Info.Count;
}

// --- TKytTreeNodes ------------------------------------------------------------------------------

TKytTreeNodes::~TKytTreeNodes() {
  // Held above zero for good, so nothing that happens during teardown can invalidate the view. The
  // view object must still exist, since each node's destructor updates its VisibleCount.
  ++FUpdateCount;
  while (!FItems.empty()) {
    TKytTreeNode* node = FItems.back();
    FItems.pop_back();
    delete node;
  }
}

TKytTreeNode* TKytTreeNodes::GetNodeFromIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return FItems[Index];
}

void TKytTreeNodes::SetNodeFromIndex(int Index, TKytTreeNode* Value) {
  if (Index < 0 || Index >= GetCount()) return;
  FItems[Index]->Assign(Value);
  UpdateNode(FItems[Index]);
}

// A negative Index appends; any other must lie within the list, as 0 and GetIndex() do. Without
// WithData the node keeps its initial data.
TKytTreeNode* TKytTreeNodes::AddAt(TKytTreeNode* Parent, int Index, const String& S, bool WithData, void* Ptr) {
  BeginUpdate();
  auto* node = new TKytTreeNode(this, Parent);
  // Inside the bracket the setters would only repaint; the text is placed by the add itself.
  node->FText = S;
  if (WithData) node->FData = Ptr;
  auto& list = ListOf(Parent);
  list.insert(Index < 0 ? list.end() : list.begin() + Index, node);
  // The view is told after the insertion, so it finds the node in its place with its text set.
  FOwner->NodeAdded(node);
  EndUpdate();
  return node;
}

// Sibling only determines the parent: the node goes to the end of that list, not next to Sibling.
TKytTreeNode* TKytTreeNodes::Add(TKytTreeNode* Sibling, const String& S) {
  return AddAt(SiblingParent(Sibling), -1, S, false, nullptr);
}

TKytTreeNode* TKytTreeNodes::AddObject(TKytTreeNode* Sibling, const String& S, void* Ptr) {
  return AddAt(SiblingParent(Sibling), -1, S, true, Ptr);
}

TKytTreeNode* TKytTreeNodes::AddFirst(TKytTreeNode* Sibling, const String& S) {
  return AddAt(SiblingParent(Sibling), 0, S, false, nullptr);
}

TKytTreeNode* TKytTreeNodes::AddObjectFirst(TKytTreeNode* Sibling, const String& S, void* Ptr) {
  return AddAt(SiblingParent(Sibling), 0, S, true, Ptr);
}

TKytTreeNode* TKytTreeNodes::AddChild(TKytTreeNode* Parent, const String& S) {
  return AddAt(Parent, -1, S, false, nullptr);
}

TKytTreeNode* TKytTreeNodes::AddChildObject(TKytTreeNode* Parent, const String& S, void* Ptr) {
  return AddAt(Parent, -1, S, true, Ptr);
}

TKytTreeNode* TKytTreeNodes::AddChildFirst(TKytTreeNode* Parent, const String& S) {
  return AddAt(Parent, 0, S, false, nullptr);
}

TKytTreeNode* TKytTreeNodes::AddChildObjectFirst(TKytTreeNode* Parent, const String& S, void* Ptr) {
  return AddAt(Parent, 0, S, true, Ptr);
}

TKytTreeNode* TKytTreeNodes::Insert(TKytTreeNode* Sibling, const String& S) {
  // The sibling's list and index are used directly, so a null one or one from another collection
  // is refused first.
  if (!Sibling || Sibling->FOwner != this) IndexError(-1);
  return AddAt(Sibling->FParent, Sibling->GetIndex(), S, false, nullptr);
}

TKytTreeNode* TKytTreeNodes::InsertObject(TKytTreeNode* Sibling, const String& S, void* Ptr) {
  if (!Sibling || Sibling->FOwner != this) IndexError(-1);
  return AddAt(Sibling->FParent, Sibling->GetIndex(), S, true, Ptr);
}

TKytTreeNode* TKytTreeNodes::InsertNode(TKytTreeNode* Node, TKytTreeNode* Sibling, const String& S, void* Ptr) {
  BeginUpdate();
  TKytTreeNode* result = InsertObject(Sibling, S, Ptr);
  if (Node) {
    Node->SetText(S);
    Node->SetData(Ptr);
  }
  EndUpdate();
  return result;
}

TKytTreeNode* TKytTreeNodes::AddNode(TKytTreeNode* Node, TKytTreeNode* Relative, const String& S, void* Ptr,
                                     TKytNodeAttachMode Mode) {
  BeginUpdate();
  TKytTreeNode* result = nullptr;
  if (!Node) {
    switch (Mode) {
      case naAdd: result = AddObject(Relative, S, Ptr); break;
      case naAddFirst: result = AddObjectFirst(Relative, S, Ptr); break;
      case naAddChild: result = AddChildObject(Relative, S, Ptr); break;
      case naAddChildFirst: result = AddChildObjectFirst(Relative, S, Ptr); break;
      case naInsert: result = InsertObject(Relative, S, Ptr); break;
    }
  } else {
    OrderChanged();  // placed without sorting
    switch (Mode) {
      case naAdd: ListOf(SiblingParent(Relative)).push_back(Node); break;
      case naAddFirst: {
        auto& list = ListOf(SiblingParent(Relative));
        list.insert(list.begin(), Node);
        break;
      }
      case naAddChild: ListOf(Relative).push_back(Node); break;
      case naAddChildFirst: {
        auto& list = ListOf(Relative);
        list.insert(list.begin(), Node);
        break;
      }
      case naInsert: {
        if (!Relative || Relative->FOwner != this) {
          // The bracket is closed before the throw, or the update count would stay raised and
          // suppress later repaints.
          EndUpdate();
          IndexError(-1);
        }
        auto& list = Relative->OwnerList();
        list.insert(list.begin() + Relative->GetIndex(), Node);
        break;
      }
    }
  }
  EndUpdate();
  return result;
}

void TKytTreeNodes::EndUpdate() {
  // An unpaired call cannot take the count below zero; it merely repaints.
  if (FUpdateCount > 0) --FUpdateCount;
  Update();
}

void TKytTreeNodes::EndUpdate_NoRefresh() {
  if (FUpdateCount > 0) --FUpdateCount;
}

void TKytTreeNodes::Update() {
  if (FUpdateCount == 0) FOwner->Invalidate();
}

void TKytTreeNodes::Clear() {
  // Goes through Delete so the view is notified of each node, which the destructor does not do.
  BeginUpdate();
  while (!FItems.empty()) FItems.back()->Delete();
  EndUpdate();
}

void TKytTreeNodes::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKytTreeNodes*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Clearing first would otherwise destroy the very nodes to be copied.
  if (source == this) return;
  BeginUpdate();
  Clear();
  for (TKytTreeNode* root : source->FItems) Add(nullptr, u"")->Assign(root);
  EndUpdate();
}

void TKytTreeNodes::DefineProperties(TFiler* Filer) {
  bool hasData = GetCount() > 0;
  if (auto* ancestor = dynamic_cast<TKytTreeNodes*>(Filer->Ancestor())) {
    // Differing counts settle the matter. Otherwise they are equal, which keeps the index into the
    // ancestor's list in range.
    hasData = ancestor->GetCount() != GetCount();
    for (int i = 0; !hasData && i < GetCount(); ++i) hasData = !FItems[i]->IsEqual(ancestor->FItems[i]);
  }
  Filer->DefineBinaryProperty(
      u"Data", [this](TStream* Stream) { ReadData(Stream); }, [this](TStream* Stream) { WriteData(Stream); }, hasData);
}

void TKytTreeNodes::WriteData(TStream* Stream) const {
  // The stream starts with the number of roots; each record then carries its own child count,
  // which is all the reader needs to rebuild the nesting.
  const std::int32_t count = GetCount();
  Stream->WriteBuffer(&count, 4);
  // Depth-first order is the stream's order: parent, then its children.
  TKytNodeInfo info;
  for (const TKytTreeNode* node = GetFirstNode(); node; node = node->GetNext()) node->WriteInfo(Stream, info);
}

void TKytTreeNodes::ReadData(TStream* Stream) {
  const bool bracket = FOwner->HandleAllocated();
  if (bracket) BeginUpdate();
  try {
    ReadTree(Stream);
  } catch (...) {
    // A partly read tree is thrown away and the bracket closed, so after any failure the
    // collection is empty and the caller sees one kind of exception.
    Clear();
    if (bracket) EndUpdate();
    throw EReadError(u"Invalid tree node stream");
  }
  if (bracket) EndUpdate();
}

// The tree is walked with a stack of its own, and every count must fit in the bytes left (each
// record takes at least 284), so a crafted stream can neither recurse nor allocate without bound.
void TKytTreeNodes::ReadTree(TStream* Stream) {
  Clear();
  std::int64_t left = Stream->Size() - Stream->Position();
  const std::int32_t roots = ReadInt32(Stream, left);
  if (roots < 0) StreamError();
  // Records announced and not yet read.
  std::int64_t pending = roots;
  if (pending * kMinRecordBytes > left) StreamError();
  // One entry per open generation: the parent being filled, null for the roots, and how many of
  // its children are still to come.
  struct Level {
    TKytTreeNode* parent;
    std::int32_t left;
  };
  std::vector<Level> stack{{nullptr, roots}};
  TKytNodeInfo info;
  while (!stack.empty()) {
    if (stack.back().left == 0) {
      stack.pop_back();
      continue;
    }
    // Everything needed from the top entry is taken before the push below, which may move the
    // stack's storage.
    --stack.back().left;
    --pending;
    TKytTreeNode* parent = stack.back().parent;
    TKytTreeNode* node = parent ? AddChild(parent, u"") : Add(nullptr, u"");
    const std::int32_t count = node->ReadInfo(Stream, info, left);
    if (count < 0) StreamError();
    if (count == 0) continue;
    // Waiting siblings count too: 3 still to come plus 10 announced children need 13 * 284 = 3692
    // more bytes.
    pending += count;
    // The depth limit protects later work as well, because freeing, counting and copying nodes
    // recurse once per level.
    if (pending * kMinRecordBytes > left || static_cast<int>(stack.size()) >= kMaxStreamDepth) StreamError();
    stack.push_back({node, count});
  }
}
