// The tree view's model side: construction, properties, the node callbacks, selection, sorting,
// layout and scrolling.

#include "kyt/Kyttreeview.h"

#include <algorithm>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/Lists.h"

TKytTreeView::TKytTreeView(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytTreeView", {u"TREEVIEW", u"Windows"}),
      FItems(std::make_unique<TKytTreeNodes>(this)),
      FEditor(new TEdit(this)),
      FEditTimer(new TTimer(this)),
      FBackBuffer(std::make_unique<TBitmap>()),
      FMaskedImages(std::make_unique<TCustomImageList>(16, 16)),
      FActiveMaskedImages(std::make_unique<TCustomImageList>(16, 16)),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FHotFont(std::make_unique<TFont>()),
      FVScrollBar(new TKytVScrollBar(this)),
      FHScrollBar(new TKytHScrollBar(this)) {
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);
  PublishFont(u"HotFont", &TKytTreeView::HotFont, &TKytTreeView::SetHotFont);
  FEditor->SetParent(this);
  FEditor->SetAutoSize(false);
  FEditor->SetVisible(false);
  FEditor->SetTabStop(false);
  FEditor->SetBounds(-10, 0, 5, FEditor->Height());
  FEditor->OnKeyPress = [this](TObject*, char16_t& Key) { EditKeyPress(Key); };
  FEditor->OnExit = [this](TObject*) { EditExit(); };
  FEditTimer->SetEnabled(false);
  FEditTimer->SetInterval(500);
  FEditTimer->OnTimer = [this](TObject*) { EditTimerExec(); };
  FImageChangeLink->OnChange = [this](TObject*) { ImageListChange(); };
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  for (TKytScrollBar* b : {static_cast<TKytScrollBar*>(FVScrollBar), static_cast<TKytScrollBar*>(FHScrollBar)}) {
    b->SetParent(this);
    b->SetVisible(false);
    b->SetTabStop(false);
    b->SetBorderStyle(sRect3D);
    b->SetBackColor(FColorBack);
    b->OnChange = [this](TObject*) { ScrollChange(); };
  }
  FVScrollBar->SetWidth(bar);
  FHScrollBar->SetHeight(bar);
  FVScrollBar->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Invalidate(); };
}

TKytTreeView::~TKytTreeView() {
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  if (FMaskImages) FMaskImages->UnRegisterChanges(FImageChangeLink.get());
  FDestroying = true;
  FFocusedNode = nullptr;
  DestroyToolTip();
  FSelectTracking = false;
  FSelectionList.clear();
  FItems.reset();
}

bool TKytTreeView::Destroying() const { return FDestroying || (ComponentState() & csDestroying); }

// --- Properties ---------------------------------------------------------------------------------

void TKytTreeView::SetItems(TKytTreeNodes* Value) {
  FItems->Assign(Value);
  Invalidate();
}

void TKytTreeView::SetShowBorder(bool Value) {
  FShowBorder = Value;
  Invalidate();
}

void TKytTreeView::SetGradient(bool Value) {
  FGradient = Value;
  FVScrollBar->SetGradient(Value);
  FHScrollBar->SetGradient(Value);
  InheritedInvalidate();
}

void TKytTreeView::SetHotTrack(bool Value) {
  FHotTrack = Value;
  InheritedInvalidate();
}

void TKytTreeView::SetAutoExpand(bool Value) {
  FAutoExpand = Value;
  if (Value) CheckExpanded();
  Invalidate();
}

void TKytTreeView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  InheritedInvalidate();
}

void TKytTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  Invalidate();
}

void TKytTreeView::SetShowLines(bool Value) {
  FShowLines = Value;
  InheritedInvalidate();
}

void TKytTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  Invalidate();
}

void TKytTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  InheritedInvalidate();
}

void TKytTreeView::SetChangeDelay(int Value) {
  if (Value >= 0 && Value <= 1000) FChangeDelay = Value;
}

void TKytTreeView::SetIndent(int Value) {
  Value = std::clamp(Value, 16, 100);
  if (Value == FIndent) return;
  FIndent = Value;
  Invalidate();
}

void TKytTreeView::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  FVScrollBar->SetBorderStyle(Value);
  FHScrollBar->SetBorderStyle(Value);
  Invalidate();
}

void TKytTreeView::SetSortType(TKytSortType Value) {
  if (Value == FSortType) return;
  FItems->BeginUpdate();
  FSortType = Value;
  if (Value != sNone) SortNodes();
  FItems->EndUpdate();
}

void TKytTreeView::SetHotFont(TFont* Value) {
  FHotFont->Assign(Value);
  InheritedInvalidate();
}

void TKytTreeView::SetCursor(TCursor Value) {
  TKytSkinned::SetCursor(Value);
  FNormalCursor = Value;
}

void TKytTreeView::SetFont(TFont* Value) {
  TKytSkinned::SetFont(Value);
  CalculateItemsMetrics();
  Invalidate();
}

void TKytTreeView::SetColorBorder(TColor Value) {
  FColorBorder = Value;
  FVScrollBar->SetBorderColor(Value);
  FHScrollBar->SetBorderColor(Value);
  InheritedInvalidate();
}

void TKytTreeView::SetColorBorderActive(TColor Value) {
  FColorBorderActive = Value;
  FVScrollBar->SetActBorderColor(Value);
  FHScrollBar->SetActBorderColor(Value);
  InheritedInvalidate();
}

void TKytTreeView::SetColorBack(TColor Value) {
  FColorBack = Value;
  FVScrollBar->SetBackColor(Value);
  FHScrollBar->SetBackColor(Value);
  GenerateAllMaskedPictures();
  InheritedInvalidate();
}

void TKytTreeView::SetColorBackActive(TColor Value) {
  FColorBackActive = Value;
  GenerateAllMaskedPictures();
  InheritedInvalidate();
}

#define KYT_TREE_BAR_COLOR(Name, Setter)        \
  void TKytTreeView::Set##Name(TColor Value) {  \
    FVScrollBar->Setter(Value);                 \
    FHScrollBar->Setter(Value);                 \
    InheritedInvalidate();                      \
  }
KYT_TREE_BAR_COLOR(ColorScrollFace, SetFaceColor)
KYT_TREE_BAR_COLOR(ColorScrollFaceEnd, SetFaceColorEnd)
KYT_TREE_BAR_COLOR(ColorScrollFaceActive, SetActFaceColor)
KYT_TREE_BAR_COLOR(ColorScrollFaceActiveEnd, SetActFaceColorEnd)
KYT_TREE_BAR_COLOR(ColorScrollFaceDown, SetDownFaceColor)
KYT_TREE_BAR_COLOR(ColorScrollFaceDownEnd, SetDownFaceColorEnd)
#undef KYT_TREE_BAR_COLOR

void TKytTreeView::AttachImages(TCustomImageList*& Field, TCustomImageList* Value) {
  if (Field) Field->UnRegisterChanges(FImageChangeLink.get());
  Field = Value;
  if (Value) {
    Value->RegisterChanges(FImageChangeLink.get());
    Value->FreeNotification(this);
    Value->SetBlendColor(clHighlight);
  }
}

void TKytTreeView::SetImages(TCustomImageList* Value) {
  AttachImages(FImages, Value);
  CalculateItemsMetrics();
  GenerateAllMaskedPictures();
  Invalidate();
}

void TKytTreeView::SetMaskImages(TCustomImageList* Value) {
  AttachImages(FMaskImages, Value);
  GenerateAllMaskedPictures();
  Invalidate();
}

void TKytTreeView::ImageListChange() {
  GenerateAllMaskedPictures();
  Invalidate();
}

void TKytTreeView::SetShareImage(TKytShareImage* Value) {
  if (Value == FShareImage) return;
  FShareImage = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TKytTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FMaskImages) FMaskImages = nullptr;
  if (AComponent == FShareImage) FShareImage = nullptr;
  if (PopupMenu() && AComponent == static_cast<TComponent*>(PopupMenu())) SetPopupMenu(nullptr);
}

void TKytTreeView::CalculateItemsMetrics() {
  TBitmap measure;
  measure.Canvas()->SetFont(Font());
  FRowHeight = measure.Canvas()->TextHeight(u"Q") + 1;
  if (FImages) FRowHeight = std::max(FRowHeight, FImages->Height() + 1);
}

void TKytTreeView::SetNoSkinGeneration(bool Value) {
  if (Value == FNoSkinGeneration) return;
  FNoSkinGeneration = Value;
  if (Value) return;
  GenerateSkinPictures();
  ReSize();
  InheritedInvalidate();
}

void TKytTreeView::ClearShiftFlags() {
  HideEditor();
  FShiftDown = FCtrlDown = FButtonDown = false;
}

void TKytTreeView::Invalidate() {
  if (!HandleAllocated()) return;
  FNeedsRebuild = true;
  ReSize();
  TKytSkinned::Invalidate();
}

void TKytTreeView::InheritedInvalidate() {
  FNeedsRebuild = true;
  TKytSkinned::Invalidate();
}

void TKytTreeView::CreateWnd() {
  TKytSkinned::CreateWnd();
  if (Element()) return;
  FVScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  FHScrollBar->SetHeight(GetSystemMetrics(SM_CXVSCROLL));
  ReSize();
}

// --- Node callbacks -----------------------------------------------------------------------------

void TKytTreeView::NodeSelected(TKytTreeNode* Node) {
  if (Destroying()) return;
  if (FSelectTracking) {
    if (Node->Selected()) {
      if (!FMultiSelect) {
        FSelectTracking = false;
        for (TKytTreeNode* other : std::vector<TKytTreeNode*>(FSelectionList))
          if (other != Node) other->SetSelected(false);
        FSelectionList.clear();
        FSelectTracking = true;
      }
      // A node shown selected with tracking off (a right press) may be listed already.
      if (std::find(FSelectionList.begin(), FSelectionList.end(), Node) == FSelectionList.end())
        FSelectionList.push_back(Node);
      if (!FMultiSelect && FFocusedNode != Node) {
        if (FFocusedNode) FFocusedNode->SetFocused(false);
        FFocusedNode = Node;
        Node->SetFocused(true);
      }
    } else {
      std::erase(FSelectionList, Node);
    }
  }
  if (OnSelectItem) OnSelectItem(this, Node, Node->Selected());
}

void TKytTreeView::NodeFocused(TKytTreeNode* Node) {
  if (Destroying()) return;
  if (OnChange && Node->Focused()) OnChange(this, Node);
}

void TKytTreeView::NodeAdded(TKytTreeNode* Node) {
  if (FSortType != sNone) PlaceSorted(Node);
  if (OnAddition) OnAddition(this, Node);
}

// Sorting the whole level after every add costs n log n comparisons each time. Sorted by text
// with the rest of the level in order already (the usual case), the new node's place is found by
// binary search instead: the same order, but equal texts keep the order they were added in. The
// level this placed last is remembered with its size and the store's order stamp, so that adding
// to it again does not look over the whole level.
void TKytTreeView::PlaceSorted(TKytTreeNode* Node) {
  if (FSortType != sText && OnCompare) {
    SortOneLevel(Node->Parent());
    return;
  }
  std::vector<TKytTreeNode*>& list = FItems->ListOf(Node->Parent());
  // The add put the node last, first or before a sibling.
  const std::size_t index = list.back() == Node    ? list.size() - 1
                            : list.front() == Node ? 0
                                                   : std::find(list.begin(), list.end(), Node) - list.begin();
  list.erase(list.begin() + index);
  const auto byText = [](const TKytTreeNode* a, const TKytTreeNode* b) { return a->Text() < b->Text(); };
  const bool placedBefore =
      FPlacedLevel == &list && FPlacedSize == list.size() && FPlacedStamp == FItems->OrderStamp();
  if (placedBefore || std::is_sorted(list.begin(), list.end(), byText)) {
    list.insert(std::upper_bound(list.begin(), list.end(), Node, byText), Node);
    FPlacedLevel = &list;
    FPlacedSize = list.size();
    FPlacedStamp = FItems->OrderStamp();
    return;
  }
  list.insert(list.begin() + index, Node);
  SortOneLevel(Node->Parent());
}

void TKytTreeView::NodeCollapsed(TKytTreeNode* Node) {
  if (FCollapseRefocus && FFocusedNode) {
    for (TKytTreeNode* p = FFocusedNode->Parent(); p; p = p->Parent())
      if (p == Node) {
        SetFocusedItem(Node);
        break;
      }
  }
  if (OnCollapsed) OnCollapsed(this, Node);
}

void TKytTreeView::NodeCollapsing(TKytTreeNode* Node, bool& Allow) {
  if (OnCollapsing) OnCollapsing(this, Node, Allow);
}

void TKytTreeView::NodeExpanded(TKytTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

void TKytTreeView::NodeExpanding(TKytTreeNode* Node, bool& Allow) {
  if (OnExpanding) OnExpanding(this, Node, Allow);
}

TKytTreeNode* TKytTreeView::NodeDeletion(TKytTreeNode* Node) {
  if (Destroying()) return nullptr;
  FItems->BeginUpdate();
  Node->SetSelected(false);
  std::erase(FSelectionList, Node);  // also under a range mark: the list must not keep it
  TKytTreeNode* next = FFocusedNode;
  if (Node == FFocusedNode) {
    if (DeletionState == 1) {
      next = Node->GetNextVisible();
      if (!next) next = Node->GetPrevVisible();
    } else if (DeletionState == 2) {
      next = Node->Parent();
    } else {
      next = nullptr;
    }
  }
  if (Node == FTopNode) {
    FTopNode = Node->GetNextVisible();
    if (!FTopNode) {
      FTopNode = Node->GetPrevVisible();
      if (FTopIndex > 0) --FTopIndex;
    }
  }
  if (FAnchorNode == Node) FAnchorNode = nullptr;
  if (FHotNode == Node) FHotNode = nullptr;
  if (FRightClickNode == Node) FRightClickNode = nullptr;
  if (OnDeletion) OnDeletion(this, Node);
  FItems->EndUpdate_NoRefresh();
  return next;
}

void TKytTreeView::NodeDeleted(TKytTreeNode* Node) {
  if (Destroying()) return;
  FItems->BeginUpdate();
  if (Node != FFocusedNode) {
    FFocusedNode = nullptr;
    SetFocusedItem(Node);
  }
  FItems->EndUpdate_NoRefresh();
}

void TKytTreeView::SetFocusedItem(TKytTreeNode* Node) {
  if (Node == FFocusedNode || (Node && Node->GetTreeView() != this)) return;
  if (IsEditing()) {
    if (FFocusedNode) FEditor->SetText(FFocusedNode->Text());
    HideEditor();
  }
  FItems->BeginUpdate();
  if (TKytTreeNode* old = FFocusedNode) {
    if (!FMultiSelect) old->SetSelected(false);
    old->SetFocused(false);
  }
  SelectAndExpand(Node);
  FFocusedNode = Node;
  if (Node) {
    if (!FMultiSelect) Node->SetSelected(true);
    Node->SetFocused(true);
  }
  FItems->EndUpdate();
}

void TKytTreeView::SelectAndExpand(TKytTreeNode* Node) {
  if (!FAutoExpand || !Node) return;
  FItems->BeginUpdate();
  FCollapseRefocus = false;
  auto onBranchOf = [Node](TKytTreeNode* N) {
    for (TKytTreeNode* p = Node; p; p = p->Parent())
      if (p == N) return true;
    return false;
  };
  for (TKytTreeNode* n = FFocusedNode; n && !onBranchOf(n); n = n->Parent()) n->Collapse(false);
  if (Node->GetChildren()) Node->Expand(false);
  FCollapseRefocus = true;
  FItems->EndUpdate_NoRefresh();
}

void TKytTreeView::CheckExpanded() {
  for (int i = 0; i < FItems->GetCount(); ++i) (*FItems)[i]->Collapse(true);
  if (FFocusedNode) FFocusedNode->Expand(false);
}

// --- Selection ----------------------------------------------------------------------------------

void TKytTreeView::Select(TList* Nodes) {
  FItems->BeginUpdate();
  FSelectTracking = false;
  for (TKytTreeNode* node : std::vector<TKytTreeNode*>(FSelectionList)) {
    if (Nodes->IndexOf(node) >= 0) continue;
    node->SetSelected(false);
    std::erase(FSelectionList, node);
  }
  FSelectTracking = true;
  for (int i = 0; i < Nodes->Count(); ++i) static_cast<TKytTreeNode*>(Nodes->Get(i))->SetSelected(true);
  if (FMultiSelect) {
    FSelectionList.clear();
    for (int i = 0; i < Nodes->Count(); ++i) FSelectionList.push_back(static_cast<TKytTreeNode*>(Nodes->Get(i)));
  }
  FItems->EndUpdate();
}

void TKytTreeView::Select(TKytTreeNode* const* Nodes, int Count) {
  TList list;
  for (int i = 0; i < Count; ++i) list.Add(Nodes[i]);
  Select(&list);
}

void TKytTreeView::Select(TKytTreeNode* Node, bool Selected) {
  const bool saved = FSelectTracking;
  FSelectTracking = true;
  Node->SetSelected(Selected);
  FSelectTracking = saved;
}

void TKytTreeView::UnselectAll() {
  FItems->BeginUpdate();
  for (TKytTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNext()) n->SetSelected(false);
  FItems->EndUpdate();
}

void TKytTreeView::FullExpand() {
  if (!FItems->GetCount()) return;
  FItems->BeginUpdate();
  for (int i = 0; i < FItems->GetCount(); ++i) (*FItems)[i]->Expand(true);
  FItems->EndUpdate();
}

void TKytTreeView::FullCollapse() {
  if (!FItems->GetCount()) return;
  FItems->BeginUpdate();
  for (int i = 0; i < FItems->GetCount(); ++i) (*FItems)[i]->Collapse(true);
  FItems->EndUpdate();
}

void TKytTreeView::SetSelected(TKytTreeNode* Node) {
  FItems->BeginUpdate();
  if (Node)
    Node->SetSelected(true);
  else
    UnselectAll();
  FItems->EndUpdate();
}

void TKytTreeView::GetSelectedNodes(TList* Nodes) const {
  Nodes->Clear();
  for (TKytTreeNode* node : FSelectionList) Nodes->Add(node);
}

// --- Sorting ------------------------------------------------------------------------------------

// Negative: Item1 goes after Item2.
int TKytTreeView::Compare(TKytTreeNode* Item1, TKytTreeNode* Item2) {
  if (FSortType == sText || !OnCompare) return Item1->Text() > Item2->Text() ? -1 : 1;
  int result = 0;
  OnCompare(this, Item1, Item2, 0, result);
  return result;
}

void TKytTreeView::QSort(std::vector<TKytTreeNode*>& List, int Lo, int Hi) {
  if (Lo >= Hi) return;
  if (Hi - Lo == 1) {
    if (Compare(List[Lo], List[Hi]) < 0) std::swap(List[Lo], List[Hi]);
    return;
  }
  std::swap(List[(Lo + Hi) / 2], List[Lo]);
  TKytTreeNode* pivot = List[Lo];
  int i = Lo + 1, j = Hi;
  while (i < j) {
    while (i <= j && Compare(List[i], pivot) >= 0) ++i;
    // Stops at Lo: a comparison that puts the pivot after itself must not run below the range.
    while (j > Lo && Compare(List[j], pivot) < 0) --j;
    if (i < j) std::swap(List[i], List[j]);
  }
  List[Lo] = List[j];
  List[j] = pivot;
  QSort(List, Lo, j - 1);
  QSort(List, j + 1, Hi);
}

void TKytTreeView::SortOneLevel(TKytTreeNode* Node) {
  std::vector<TKytTreeNode*>& list = FItems->ListOf(Node);
  QSort(list, 0, static_cast<int>(list.size()) - 1);
  FPlacedLevel = nullptr;  // an order of OnCompare's may not be the texts'
}

void TKytTreeView::SortNode(TKytTreeNode* Node) {
  for (TKytTreeNode* child : Node->FItems) SortNode(child);
  SortOneLevel(Node);
}

void TKytTreeView::SortNodes() {
  for (TKytTreeNode* root : FItems->FItems) SortNode(root);
  SortOneLevel(nullptr);
}

// --- Layout and scrolling -----------------------------------------------------------------------

int TKytTreeView::ClientRowsHeight() const {
  return Height() - GetBorderHeight(0) - (FHScrollBar->Visible() ? FHScrollBar->Height() : 0);
}

int TKytTreeView::RowsBefore(TKytTreeNode* Node) const {
  int rows = 0;
  for (TKytTreeNode* n = FItems->GetFirstNode(); n && n != Node; n = n->GetNextVisible()) ++rows;
  return rows;
}

void TKytTreeView::GetFullMetrics() {
  FFullHeight = VisibleCount * FRowHeight;
  TBitmap measure;
  measure.Canvas()->SetFont(Font());
  int widest = 0;
  const int limit = Height() / std::max(FRowHeight, 1) + 2;
  TKytTreeNode* node = FTopNode ? FTopNode : FItems->GetFirstNode();
  for (int i = 0; node && i < limit; ++i, node = node->GetNextVisible())
    widest = std::max(widest, measure.Canvas()->TextWidth(node->Text()) + node->GetLevel() * FIndent);
  int left = GetBorderWidth(-1);
  if (left == 2 && !Element()) left = 3;
  int extra = FIndent + 4;
  if (FImages) {
    const int iw = FImages->Width();
    extra = FIndent < iw / 2 + 9 ? iw + 19 : FIndent + iw / 2 + 10;
  }
  FFullWidth = widest + left + extra - (FShowRoot ? 0 : 12);
}

void TKytTreeView::ReSize() {
  if (HandleAllocated()) {
    if (Height() < 50 || Width() < 40)
      SetBounds(Left(), Top(), Width() < 40 ? 45 : Width(), Height() < 50 ? 55 : Height());
    SetWindowRgn(Handle(),
                 FBorderStyle == sFlatRoundRect ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5) : nullptr,
                 true);
  }
  int bl = GetBorderWidth(-1), br = GetBorderWidth(1), bt = GetBorderHeight(-1), bb = GetBorderHeight(1);
  if (bl != 0 && !Element()) --bl, --br, --bt, --bb;
  GetFullMetrics();
  for (int pass = 0; pass < 2; ++pass) {
    const int vWidth = FVScrollBar->Visible() ? FVScrollBar->Width() : 0;
    const int avail = Width() - vWidth - br;
    // A tree with no room yet (no window, no size) shows no bars rather than dividing by an
    // empty extent.
    if (FFullWidth > 0 && avail < FFullWidth) {
      FHScrollBar->SetBounds(bl, Height() - bb - FHScrollBar->Height(), avail - bl, FHScrollBar->Height());
      FHScrollBar->SetMax(FFullWidth + br - (Width() - vWidth));
      FHScrollBar->SetThumbSize(avail * 100 / FFullWidth);
      FHScrollBar->SetLargeChange(avail / 2);
      FHScrollBar->SetVisible(FScrollsVisible);
    } else {
      FHScrollBar->SetWidth(0);
      FHScrollBar->SetVisible(false);
      FHScrollBar->SetValue(0);
      FHScrollBar->SetMax(0);
    }
    const int hHeight = FHScrollBar->Visible() ? FHScrollBar->Height() : 0;
    const int availH = Height() - hHeight - bb - bt;
    if (FFullHeight > 0 && availH < FFullHeight) {
      FVScrollBar->SetBounds(Width() - FVScrollBar->Width() - br, bt, FVScrollBar->Width(), availH);
      FVScrollBar->SetMax(FFullHeight + bt + bb - (Height() - hHeight) + 2);
      FVScrollBar->SetThumbSize(availH * 100 / FFullHeight);
      FVScrollBar->SetLargeChange(Height() / FRowHeight * FRowHeight);
      FVScrollBar->SetSmallChange(FRowHeight);
      FVScrollBar->SetVisible(FScrollsVisible);
    } else {
      FVScrollBar->SetHeight(0);
      FVScrollBar->SetVisible(false);
      FVScrollBar->SetValue(0);
      FVScrollBar->SetMax(0);
    }
  }
  const int value = FVScrollBar->Value();
  int skipped = 0;
  TKytTreeNode* node = FItems->GetFirstNode();
  while (node && value >= FRowHeight * (skipped + 1)) {
    TKytTreeNode* next = node->GetNextVisible();
    if (!next) break;
    node = next;
    ++skipped;
  }
  FTopNode = node;
  FTopIndex = node ? skipped : 0;
  FLastScrollValue = value;
}

void TKytTreeView::ScrollChange() {
  HideEditor();
  int rows = FVScrollBar->Value() / FRowHeight - FLastScrollValue / FRowHeight;
  for (; rows > 0 && FTopNode && FTopNode->GetNextVisible(); --rows, ++FTopIndex) FTopNode = FTopNode->GetNextVisible();
  for (; rows < 0 && FTopNode && FTopNode->GetPrevVisible(); ++rows, --FTopIndex) FTopNode = FTopNode->GetPrevVisible();
  FLastScrollValue = FVScrollBar->Value();
  InheritedInvalidate();
}

void TKytTreeView::ScrollTo(TKytTreeNode* Node) {
  if (!FFocusedNode || !Node || !FTopNode) return;
  const int top = RowsBefore(Node) * FRowHeight - FVScrollBar->Value();
  if (top < 0)
    FVScrollBar->SetValue(RowsBefore(Node) * FRowHeight);
  else if (top + FRowHeight > ClientRowsHeight())
    FVScrollBar->SetValue(RowsBefore(Node) * FRowHeight + FRowHeight - ClientRowsHeight());
}

void TKytTreeView::CheckExpandVisible(TKytTreeNode* Node) {
  if (!FVScrollBar->Visible() || !Node) return;
  const int a = RowsBefore(Node) - FTopIndex;
  const int bottom = FRowHeight * (a + VisibleCount - PrevVisibleCount);
  const int client = ClientRowsHeight();
  if (client >= bottom + FRowHeight) return;
  const int value = FVScrollBar->Value();
  FVScrollBar->SetValue(std::min(a * FRowHeight + value / FRowHeight * FRowHeight, bottom + value + FRowHeight - client));
}
