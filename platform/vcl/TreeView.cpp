/*
 * Implements a tree control whose TTreeNode objects hold the data, while a Qt tree view shows them
 * through TreeModel. Node setters and TTreeNodes calls go to TCustomTreeView, which changes the
 * node lists and tells the model before and after. The view and its helpers live in TreeViewHost,
 * which exists only while the window does; nodes, expansion and selection outlast it and are
 * applied again by CreateWnd. Input runs from WndProc through hit testing to the nodes or to the
 * view, and the view's current-row signal sets the selection and raises OnChange. Rows are painted
 * by PaintNode through the control's canvas.
 */
#include "platform/vcl/TreeView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

#include "platform/vcl/ImgList.h"
#include "platform/vcl/ItemViewHost.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/WindowState.h"
#include "platform/win/WinCase.h"

namespace {

constexpr int kImageGap = 2;  // between a node's image and its text

}  // namespace

// The nodes as Qt's model; the nodes themselves stay the truth.
class TreeModel : public QAbstractItemModel {
 public:
  explicit TreeModel(TCustomTreeView* tree) : tree_(tree) {}

  // Indexes carry the node itself as their internal pointer, so going from index to node needs no
  // search. An invalid index gives null.
  static TTreeNode* NodeOf(const QModelIndex& index) {
    return static_cast<TTreeNode*>(index.internalPointer());
  }
  // The row is looked up in the sibling list, so the node must be in that list when this is
  // called. Null stands for the invisible root and gives the invalid index.
  QModelIndex IndexOf(TTreeNode* node) const {
    return node ? createIndex(node->Index(), 0, node) : QModelIndex();
  }
  const std::vector<TTreeNode*>& Siblings(const QModelIndex& parent) const {
    return parent.isValid() ? NodeOf(parent)->children_ : tree_->Items()->roots_;
  }
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    const auto& siblings = Siblings(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(siblings.size())) return {};
    return createIndex(row, 0, siblings[row]);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    TTreeNode* node = child.isValid() ? NodeOf(child) : nullptr;
    return node ? IndexOf(node->Parent()) : QModelIndex();
  }
  int rowCount(const QModelIndex& parent) const override {
    // Only column 0 has children. The root's invalid index has column -1 and so passes the test.
    return parent.column() > 0 ? 0 : static_cast<int>(Siblings(parent).size());
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  bool hasChildren(const QModelIndex& parent) const override {
    // Asks the node's own flag and not the row count: a node can claim children before OnExpanding
    // has created them, and the view must still let it expand.
    return parent.isValid() ? NodeOf(parent)->HasChildren() : !tree_->Items()->roots_.empty();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only the text comes from here; images and colours are left to PaintNode.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return ToQString(NodeOf(index)->Text());
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
           (tree_->ReadOnly() ? Qt::NoItemFlags : Qt::ItemIsEditable);
  }

  void BeginInsert(TTreeNode* parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
  void EndInsert() { endInsertRows(); }
  // Must run while the node is still among its siblings, because its row is searched there.
  void BeginRemove(TTreeNode* node) {
    beginRemoveRows(IndexOf(node->Parent()), node->Index(), node->Index());
  }
  void EndRemove() { endRemoveRows(); }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // Nodes moved among their siblings: persistent indexes (the current node) follow them.
  void Relayout(const std::function<void()>& move) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    move();
    QModelIndexList after;
    for (const QModelIndex& index : before) after << IndexOf(NodeOf(index));
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }
  void Changed(TTreeNode* node) {
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
  }

 private:
  TCustomTreeView* tree_;
};

// Editing in place: Qt's line editor; its text goes through OnEdited into the node.
class TreeDelegate : public QStyledItemDelegate {
 public:
  explicit TreeDelegate(TCustomTreeView* tree) : tree_(tree) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Remembers the editor so that EndEditing can commit or close it from code. The member is
    // mutable because Qt declares this method const, and the QPointer turns null once the editor
    // is destroyed.
    openEditor = QStyledItemDelegate::createEditor(parent, option, index);
    return openEditor;
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&,
                            const QModelIndex& index) const override;
  mutable QPointer<QWidget> openEditor;

 private:
  TCustomTreeView* tree_;
};

// The Qt side of one window. The input member takes the addresses of model and delegate, so they
// are declared before it: they are built first and destroyed after it.
struct TreeViewHost {
  explicit TreeViewHost(TCustomTreeView* tree)
      : model(tree), delegate(tree), input(tree, &model, &delegate), cells(tree->Canvas()) {}
  TreeModel model;
  TreeDelegate delegate;
  ItemViewHost input;
  CellCanvas cells;
  // Set while the control itself drives the view; the current-row handler then returns at once, so
  // selected_ stays as it is and OnChange is not raised.
  bool applying = false;  // Qt's expansion follows the nodes: no events
};

// ---------------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent) : owner_(AOwner), parent_(AParent) {}

// Frees the whole subtree without events; RemoveNode and ClearNodes raise OnDeletion before they
// get here.
TTreeNode::~TTreeNode() {
  for (TTreeNode* child : children_) delete child;
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_->Owner(); }

// A linear search, so the cost grows with the number of siblings. A node not in the list yields
// the list's size.
int TTreeNode::Index() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

// Counts in GetNext order, which includes nodes under collapsed parents: in a tree of A with
// children A1 and A2, then B, the index of B is 3.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (TTreeNode* node = owner_->GetFirstNode(); node && node != this; node = node->GetNext())
    ++index;
  return index;
}

TTreeNode* TTreeNode::getNextSibling() const {
  const auto& siblings = owner_->SiblingsOf(parent_);
  const int index = Index() + 1;
  return index < static_cast<int>(siblings.size()) ? siblings[index] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  const int index = Index();
  return index > 0 ? owner_->SiblingsOf(parent_)[index - 1] : nullptr;
}

// Walks the tree depth first: the first child if there is one, otherwise the next sibling of this
// node or of its nearest ancestor that has one. For A with children A1 and A2, then B, the order
// is A, A1, A2, B, null.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* node = this; node; node = node->parent_)
    if (TTreeNode* next = node->getNextSibling()) return next;
  return nullptr;
}

void TTreeNode::SetText(const String& Value) {
  if (Value == text_) return;
  text_ = Value;
  TreeView()->NodeChanged(this);
}

void TTreeNode::SetImageIndex(int Value) {
  imageIndex_ = Value;
  TreeView()->NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int Value) {
  selectedIndex_ = Value;
  TreeView()->NodeChanged(this);
}

void TTreeNode::SetHasChildren(bool Value) {
  if (Value == hasChildren_) return;
  hasChildren_ = Value;
  TreeView()->NodeChanged(this);
}

bool TTreeNode::Expanded() const { return expanded_; }

// Expanding can be refused by OnExpanding or OnCollapsing, and OnExpanding may also create the
// children at this moment. That is why HasChildren is tested before the event and the actual child
// list after it.
void TTreeNode::SetExpanded(bool Value) {
  if (Value == expanded_) return;
  TCustomTreeView* tree = TreeView();
  if (Value && !HasChildren()) return;
  if (!tree->Expanding(this, Value)) return;
  if (Value && children_.empty()) {
    // OnExpanding found nothing to show: the node loses its button, as the system's tree does.
    SetHasChildren(false);
    return;
  }
  expanded_ = Value;
  // The field is set first, because ApplyExpansion reads it to drive the view; the event follows
  // when both agree.
  tree->ApplyExpansion(this);
  if (Value ? tree->OnExpanded : tree->OnCollapsed)
    (Value ? tree->OnExpanded : tree->OnCollapsed)(tree, this);
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (!Recurse) return;
  // Goes by index and reads the size each time, since the handlers run by an expansion may add
  // nodes and so move the vector's contents.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Expand(true);
}

// Descendants collapse first, so when this node is expanded again its children show closed.
void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (TTreeNode* child : children_) child->Collapse(true);
  SetExpanded(false);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  if (Value)
    TreeView()->SetSelected(this);
  else if (Selected())
    TreeView()->SetSelected(nullptr);
}

bool TTreeNode::Focused() const { return Selected(); }

void TTreeNode::SetFocused(bool Value) { SetSelected(Value); }

// Tells whether all ancestors are expanded; a node scrolled out of the window still counts as
// visible.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

// Opens the ancestors from the parent up to the root, each through SetExpanded with its events,
// and scrolls only after that, when the row can have a place in the view.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = parent_; p; p = p->parent_) p->Expand(false);
  TreeView()->ScrollTo(this);
}

bool TTreeNode::EditText() { return TreeView()->EditNode(this); }

void TTreeNode::EndEdit(bool Cancel) { TreeView()->EndEditing(Cancel); }

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back());
}

TRect TTreeNode::DisplayRect(bool TextOnly) const { return TreeView()->NodeRect(this, TextOnly); }

// Sorts the children of this node only, or the whole subtree with ARecurse; the result is true in
// either case.
bool TTreeNode::AlphaSort(bool ARecurse) {
  TCustomTreeView* tree = TreeView();
  tree->SortChildren(children_, ARecurse,
                     [tree](TTreeNode* a, TTreeNode* b) { return tree->CompareNodes(a, b); });
  return true;
}

// Compare returns a negative number if its first node belongs before the second; zero keeps their
// present order.
bool TTreeNode::CustomSort(std::function<int(TTreeNode*, TTreeNode*)> Compare, bool ARecurse) {
  TreeView()->SortChildren(children_, ARecurse, Compare);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : owner_(AOwner) {}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* node : roots_) delete node;
}

// Counts by walking the whole tree, collapsed parts included, so avoid calling it in a loop over
// the nodes.
int TTreeNodes::Count() const {
  int count = 0;
  for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++count;
  return count;
}

// Index is the position in GetNext order. The walk starts at the first node each time; a negative
// index or one past the end gives null.
TTreeNode* TTreeNodes::Item(int Index) const {
  TTreeNode* node = GetFirstNode();
  for (int i = 0; node && i < Index; ++i) node = node->GetNext();
  return Index >= 0 ? node : nullptr;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) {
  return AddObject(Sibling, S, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  // The sibling only tells which list to use: the new node goes to the end of it, not next to the
  // sibling. Without a sibling it becomes the last root.
  TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
  return InsertAt(parent, static_cast<int>(SiblingsOf(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) {
  return AddChildObject(Parent, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertAt(Parent, static_cast<int>(SiblingsOf(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  return InsertAt(Parent, 0, S, nullptr);
}

// Unlike Add, this places the node directly before the sibling, which moves down one row; with no
// sibling it appends a root.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return Add(nullptr, S);
  return InsertAt(Sibling->Parent(), Sibling->Index(), S, nullptr);
}

// Text and data are filled in before InsertNode, because that call lets the view read the node and
// may sort it by its text. With a sort type set, Position is therefore only a starting place.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, int Position, const String& S, void* Ptr) {
  auto* node = new TTreeNode(this, Parent);
  node->text_ = S;
  node->data_ = Ptr;
  owner_->InsertNode(node, Position);
  return node;
}

void TTreeNodes::Delete(TTreeNode* Node) {
  // A node already marked by RaiseDeletion is skipped, so an OnDeletion handler that deletes the
  // same node again does not free it twice.
  if (Node && !Node->deleting_) owner_->RemoveNode(Node);
}

void TTreeNodes::Clear() { owner_->ClearNodes(); }

void TTreeNodes::BeginUpdate() {
  // Brackets nest: after two BeginUpdate calls the first EndUpdate only lowers the count to 1, and
  // the second turns painting on again. An EndUpdate without a matching begin is ignored.
  if (updateCount_++ == 0) owner_->BeginNodesUpdate();
}

void TTreeNodes::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) owner_->EndNodesUpdate();
}

// ---------------------------------------------------------------------------------------------
// TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner),
      nodes_(std::make_unique<TTreeNodes>(this)),
      canvas_(std::make_unique<TCanvas>()),
      imageLink_(std::make_unique<TChangeLink>()) {
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  // A change inside the image list repaints the tree; SetImages connects this link to the list.
  imageLink_->OnChange = [this](TObject*) { Invalidate(); };
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  // The view goes before the nodes, so no Qt object is left holding pointers to them. ClearNodes
  // then raises OnDeletion while the control's members still exist.
  host_.reset();
  if (images_) images_->UnRegisterChanges(imageLink_.get());
  ClearNodes();
}

// Builds the view over nodes that may already exist. The signal is connected before ApplyState
// selects the stored node, which is why ApplyState has to suppress it.
void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  host_ = std::make_unique<TreeViewHost>(this);
  PaintedItemView* view = host_->input.view;
  view->paintRow = [this](QPainter* painter, const QRect& row, const QModelIndex& index) {
    PaintNode(painter, row, TreeModel::NodeOf(index));
  };
  view->header()->hide();
  view->header()->setStretchLastSection(true);
  view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->setIndentation(indent_);
  view->setRootIsDecorated(showRoot_);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  host_->input.pressOnItem = [this](QPoint p) {
    // The point arrives in viewport coordinates, while hit testing expects client coordinates, so
    // the viewport's offset is added.
    const QPoint client = p + host_->input.ViewportOffset();
    const THitTests hit = GetHitTestInfoAt(client.x(), client.y());
    return hit.Contains(htOnItem);
  };
  host_->input.scrolled = [this] { Scrolled(); };
  ShowOwnScrollBars(view, ownScrollBars_);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &host_->input,
                   [this](const QModelIndex& current) {
                     if (host_->applying) return;
                     TTreeNode* node = current.isValid() ? TreeModel::NodeOf(current) : nullptr;
                     // Also stops the event if the control has already stored this node, so
                     // OnChange is raised only for a real change.
                     if (node == selected_) return;
                     selected_ = node;
                     if (OnChange) OnChange(this, node);
                   });
  ApplyLook();
  ApplyState();
}

// Drops the view but not the nodes or selected_, from which ApplyState restores the next window.
void TCustomTreeView::DestroyWnd() {
  host_.reset();
  TWinControl::DestroyWnd();
}

void TCustomTreeView::ApplyLook() {
  if (!host_) return;
  QTreeView* view = host_->input.view;
  view->setFont(Font()->Handle()->native->font);
  host_->input.Place();
  view->viewport()->update();
}

// A new view starts with all rows collapsed, so only expanded nodes need a call. Collapsed
// ancestors do not matter: a node inside one keeps its own expanded state for later.
void TCustomTreeView::ApplyState() {
  if (!host_) return;
  host_->applying = true;
  QTreeView* view = host_->input.view;
  for (TTreeNode* node = nodes_->GetFirstNode(); node; node = node->GetNext())
    if (node->expanded_) view->setExpanded(host_->model.IndexOf(node), true);
  if (selected_)
    view->selectionModel()->setCurrentIndex(host_->model.IndexOf(selected_),
                                            QItemSelectionModel::ClearAndSelect);
  host_->applying = false;
}

void TCustomTreeView::ApplyExpansion(TTreeNode* Node) {
  if (!host_) return;
  host_->applying = true;
  host_->input.view->setExpanded(host_->model.IndexOf(Node), Node->expanded_);
  host_->applying = false;
}

void TCustomTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      // The base class goes first, so that ApplyLook places the view by the new size and takes the
      // new font.
      TWinControl::WndProc(Message);
      ApplyLook();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      // The view acts on the click before OnMouseDown runs, so the handler sees the new selection.
      if (host_) TreeMouse(Message);
      TWinControl::WndProc(Message);
      return;
    case WM_MOUSEWHEEL:
      TWinControl::WndProc(Message);
      // The view scrolls only if nothing before it handled the wheel. The high word is signed:
      // 0xFF88 must be read as -120, not 65416.
      if (!Message.Result && host_) host_->input.Wheel(static_cast<SHORT>(HIWORD(Message.WParam)));
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

void TCustomTreeView::TreeMouse(const TMessage& Message) {
  // Coordinates are signed words, since a captured mouse can move left of or above the window.
  const int x = static_cast<SHORT>(Message.LParamLo()), y = static_cast<SHORT>(Message.LParamHi());
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    const THitTests hit = GetHitTestInfoAt(x, y);
    TTreeNode* node = GetNodeAt(x, y);
    // A press on the button toggles the node and stops there, so the selection does not move. The
    // double-click message counts as well: two quick clicks arrive as WM_LBUTTONDOWN and
    // WM_LBUTTONDBLCLK, and both toggle.
    if (hit.Contains(htOnButton) && node) {
      node->SetExpanded(!node->Expanded());
      return;
    }
    if (Message.Msg == WM_LBUTTONDBLCLK && node && hit.Contains(htOnItem)) {
      node->SetExpanded(!node->Expanded());
      return;
    }
  }
  // Without rightClickSelect_ the view does not see the right button, so the selection stays;
  // WndProc still passes the message to the base class.
  if ((Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_RBUTTONUP) && !rightClickSelect_) return;
  host_->input.MouseDefault(Message);
}

void TCustomTreeView::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Claims the arrow keys and characters, which a dialog would otherwise use to move between
      // controls.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN: {
      const WORD key = static_cast<WORD>(Message.WParam);
      TTreeNode* node = selected_;
      // The order of the tests gives each key its two steps: Right opens a closed node and,
      // pressed again, selects its first child; Left closes an open node and, pressed again,
      // selects its parent. Keys that fit no case, such as Up, Down or Right on a leaf, go to the
      // view.
      if (node && (key == VK_RIGHT || key == VK_ADD) && !node->Expanded() && node->HasChildren()) {
        node->Expand(false);
      } else if (node && key == VK_RIGHT && node->Expanded()) {
        if (node->getFirstChild()) SetSelected(node->getFirstChild());
      } else if (node && (key == VK_LEFT || key == VK_SUBTRACT) && node->Expanded()) {
        node->Collapse(false);
      } else if (node && key == VK_LEFT) {
        if (node->Parent()) SetSelected(node->Parent());
      } else if (host_) {
        host_->input.KeyDefault(key);
      }
      return;
    }
    default:
      TWinControl::DefaultHandler(Message);
  }
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The list is already down to its TComponent part here: forget it without calling into it.
  if (Operation == opRemove && AComponent == images_) {
    images_ = nullptr;
    NodesChanged();
  }
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (Value == images_) return;
  // The old list is released completely before the new one is taken, so it no longer reports
  // changes or its own destruction to this tree. Null simply detaches.
  if (images_) {
    images_->UnRegisterChanges(imageLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = Value;
  if (images_) {
    images_->RegisterChanges(imageLink_.get());
    images_->FreeNotification(this);
  }
  NodesChanged();
}

void TCustomTreeView::SetIndent(int Value) {
  indent_ = Value;
  if (host_) host_->input.view->setIndentation(Value);
}

void TCustomTreeView::SetHideSelection(bool Value) {
  hideSelection_ = Value;
  Invalidate();
}

// Sorts the present tree once; from then on InsertNode sorts the siblings of each new node.
// Changing a node's text does not sort again.
void TCustomTreeView::SetSortType(TSortType Value) {
  sortType_ = Value;
  if (Value != stNone) AlphaSort(true);
}

TTreeNode* TCustomTreeView::Selected() const { return selected_; }

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  // Ancestors are expanded first, so the selected row can be shown; this may raise OnExpanding and
  // OnExpanded before OnChange.
  if (Value) Value->MakeVisible();
  if (host_) {
    // The change signal sets selected_ and raises OnChange; an unchanged node raises nothing.
    QItemSelectionModel* selection = host_->input.view->selectionModel();
    if (Value)
      selection->setCurrentIndex(host_->model.IndexOf(Value), QItemSelectionModel::ClearAndSelect);
    else
      selection->clear();
    return;
  }
  // Without a window there is no signal, so the same rule is kept by hand: store the node, and
  // raise OnChange only if it differs.
  if (selected_ == Value) return;
  selected_ = Value;
  if (OnChange) OnChange(this, Value);
}

// With a view this is the row at its top edge, or null if the tree is empty; without one nothing
// is scrolled and the first node is the answer.
TTreeNode* TCustomTreeView::TopItem() const {
  if (!host_) return nodes_->GetFirstNode();
  const QModelIndex index = host_->input.view->indexAt(QPoint(1, 1));
  return index.isValid() ? TreeModel::NodeOf(index) : nullptr;
}

// The tallest of three: text height plus 5, image height plus 1, and 16. A font height of -13
// counts as 13 and gives 18, which beats 17 from images 16 pixels high. The sign is dropped
// because VCL fonts use negative heights for the character height.
int TCustomTreeView::RowHeight() const {
  const int text =
      canvas_->Font()->Height() < 0 ? -canvas_->Font()->Height() : canvas_->Font()->Height();
  const int image = images_ ? images_->Height() + 1 : 0;
  return std::max({text + 5, image, 16});
}

// Returns client coordinates, and an empty rectangle if there is no view or an ancestor is
// collapsed. TRect excludes its right and bottom edges while QRect's right() and bottom() include
// them, hence the added ones.
TRect TCustomTreeView::NodeRect(const TTreeNode* Node, bool TextOnly) const {
  if (!host_ || !Node->IsVisible()) return TRect();
  QTreeView* view = host_->input.view;
  const QRect item = view->visualRect(host_->model.IndexOf(const_cast<TTreeNode*>(Node)));
  if (!item.isValid()) return TRect();
  const QRect client = host_->input.ToClient(item);
  if (!TextOnly) {
    const QRect row(0, client.top(), view->viewport()->width() + host_->input.ViewportOffset().x(),
                    client.height());
    return TRect(row.left(), row.top(), row.right() + 1, row.bottom() + 1);
  }
  // The text begins after the image and the gap, and is 4 pixels wider than its characters: with
  // the item at 38, images 16 wide and text of 40 pixels, it runs from 56 to 100. sizeHint adds up
  // the same parts, so the two must change together.
  const int left = client.left() + (images_ ? images_->Width() + kImageGap : 0);
  const int width = const_cast<TCanvas*>(canvas_.get())->TextWidth(Node->Text()) + 4;
  return TRect(left, client.top(), left + width, client.bottom() + 1);
}

// Draws one row in client coordinates between Begin and End. Colours for a selected row are set
// before the handlers run, so these can replace them, and a handler that clears defaultDraw takes
// over the row: text, image, button and the cdPostPaint call are then skipped.
void TCustomTreeView::PaintNode(QPainter* painter, const QRect& row, TTreeNode* Node) {
  if (!Node) return;
  const QRect clientRow = host_->input.ToClient(row);
  host_->cells.Begin(clientRow);
  TCanvas* canvas = canvas_.get();
  // The canvas serves all rows, so font and brush are set afresh here; otherwise the highlight or
  // a handler's colours would carry over to the next row.
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  const TRect rowRect(clientRow.left(), clientRow.top(), clientRow.right() + 1,
                      clientRow.bottom() + 1);
  canvas->FillRect(rowRect);
  // With hideSelection_ the highlight disappears while the tree lacks focus, though the node stays
  // selected.
  const bool selected = Node == selected_ && (!hideSelection_ || Focused());
  TCustomDrawState state;
  if (selected) state << cdsSelected;
  if (Node == selected_ && Focused()) state << cdsFocused;
  if (selected) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  bool defaultDraw = true, paintImages = true;
  if (OnCustomDrawItem) OnCustomDrawItem(this, Node, state, defaultDraw);
  if (defaultDraw && OnAdvancedCustomDrawItem)
    OnAdvancedCustomDrawItem(this, Node, state, cdPrePaint, paintImages, defaultDraw);
  if (defaultDraw) {
    const TRect text = NodeRect(Node, true);
    const QRect item =
        host_->input.ToClient(host_->input.view->visualRect(host_->model.IndexOf(Node)));
    if (Node->HasChildren() && (showRoot_ || Node->Parent())) {
      // The button has its own colours; the text keeps the row's (a selected node's highlight).
      const TColor brush = canvas->Brush()->Color();
      // The button sits in the middle of the last indent step before the item: at 38 with an
      // indent of 19 its centre is 38 - 9 = 29.
      DrawButton(item.left() - indent_ / 2, clientRow.center().y(), Node->Expanded());
      canvas->Brush()->SetColor(brush);
    }
    if (images_ && paintImages) {
      // The selected node uses its selected image if one is set, and the normal one otherwise; a
      // negative index draws nothing but the space stays reserved.
      const int index =
          Node == selected_ && Node->selectedIndex_ >= 0 ? Node->selectedIndex_ : Node->imageIndex_;
      if (index >= 0)
        images_->Draw(canvas, item.left(), text.Top + (text.Height() - images_->Height()) / 2,
                      index);
    }
    DrawCellText(canvas, text, Node->Text(), text.Left);
    if (state.Contains(cdsFocused)) canvas->DrawFocusRect(text);
    if (OnAdvancedCustomDrawItem) {
      // A clear brush keeps text written by the handler from filling a box over what is already
      // drawn.
      canvas->Brush()->SetStyle(bsClear);
      OnAdvancedCustomDrawItem(this, Node, state, cdPostPaint, paintImages, defaultDraw);
    }
  }
  host_->cells.End(painter, row);
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (Value == showRoot_) return;
  showRoot_ = Value;
  if (host_) host_->input.view->setRootIsDecorated(Value);
  Invalidate();
}

// The system tree's button: a 9-pixel box with a minus, and a plus while collapsed.
void TCustomTreeView::DrawButton(int CenterX, int CenterY, bool Expanded) {
  TCanvas* canvas = canvas_.get();
  canvas->Pen()->SetColor(clGray);
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  // The right and bottom edges are exclusive, so -4 to +5 covers 9 pixels. The lines likewise stop
  // before their end point: -2 to +3 draws 5 pixels, centred in the box.
  canvas->Rectangle(CenterX - 4, CenterY - 4, CenterX + 5, CenterY + 5);
  canvas->Pen()->SetColor(clWindowText);
  canvas->MoveTo(CenterX - 2, CenterY);
  canvas->LineTo(CenterX + 3, CenterY);
  if (!Expanded) {
    canvas->MoveTo(CenterX, CenterY - 2);
    canvas->LineTo(CenterX, CenterY + 3);
  }
}

// Only Y decides: the lookup uses x 0, so a point in the indent or right of the text still finds
// the row's node. The window is created if needed, since positions come from the view.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  HandleNeeded();
  const QPoint p = host_->input.ToViewport(X, Y);
  if (p.y() < 0 || p.y() >= host_->input.view->viewport()->height()) return nullptr;
  const QModelIndex index = host_->input.view->indexAt(QPoint(0, p.y()));
  return index.isValid() ? TreeModel::NodeOf(index) : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  HandleNeeded();
  THitTests result;
  const TRect client = ClientRect();
  // Outside the client area the flags combine, for example htAbove with htToLeft, and no node is
  // looked up.
  if (Y < 0) result << htAbove;
  if (Y >= client.Bottom) result << htBelow;
  if (X < 0) result << htToLeft;
  if (X >= client.Right) result << htToRight;
  if (!result.Empty()) return result;
  TTreeNode* node = GetNodeAt(X, Y);
  if (!node) return {htNowhere};
  const QRect item =
      host_->input.ToClient(host_->input.view->visualRect(host_->model.IndexOf(node)));
  const TRect text = NodeRect(node, true);
  // Goes through the row from left to right. With the item at 38, an indent of 19, images 16 wide
  // and text of 40 pixels: below 19 is indent, 19 to 37 the button, 38 to 55 the icon, 56 to 99
  // the label, and from 100 on the right side. Without a button its zone counts as indent.
  if (X < item.left() - indent_) return {htOnIndent};
  if (X < item.left())
    return {node->HasChildren() && (showRoot_ || node->Parent()) ? htOnButton : htOnIndent};
  if (X < text.Left) return {htOnItem, htOnIcon};
  if (X < text.Right) return {htOnItem, htOnLabel};
  return {htOnRight};
}

bool TCustomTreeView::IsEditing() const { return host_ && host_->input.view->Editing(); }

// A read-only tree refuses before OnEditing is raised. The node is made visible first, because the
// editor is placed over its row, and the result tells whether an editor really opened.
bool TCustomTreeView::EditNode(TTreeNode* Node) {
  if (readOnly_) return false;
  HandleNeeded();
  bool allow = true;
  if (OnEditing) OnEditing(this, Node, allow);
  if (!allow) return false;
  Node->MakeVisible();
  host_->input.view->edit(host_->model.IndexOf(Node));
  return IsEditing();
}

void TCustomTreeView::EndEditing(bool Cancel) {
  if (!IsEditing()) return;
  QWidget* editor = host_->delegate.openEditor;
  if (!editor) return;
  // Committing comes first, as it reads the text from the editor that the next signal closes. It
  // reaches the node through setModelData and Edited; with Cancel the text is dropped.
  if (!Cancel) emit host_->delegate.commitData(editor);
  emit host_->delegate.closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// OnEdited gets a copy it may change, and what it leaves there is stored in the node.
void TCustomTreeView::Edited(TTreeNode* Node, const String& Text) {
  String text = Text;
  if (OnEdited) OnEdited(this, Node, text);
  Node->SetText(text);
}

void TCustomTreeView::FullExpand() {
  // By index for the same reason as in Expand: handlers may add roots during the loop.
  for (size_t i = 0; i < nodes_->roots_.size(); ++i) nodes_->roots_[i]->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* node : nodes_->roots_) node->Collapse(true);
}

int TCustomTreeView::CompareNodes(TTreeNode* A, TTreeNode* B) {
  // A handler that leaves the result untouched declares the nodes equal, so they keep their order.
  int result = 0;
  if (OnCompare)
    OnCompare(this, A, B, 0, result);
  else
    result = CompareNoCase(A->Text(), B->Text());
  return result;
}

bool TCustomTreeView::AlphaSort(bool ARecurse) {
  SortChildren(nodes_->roots_, ARecurse,
               [this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b); });
  return true;
}

// With a view, the whole sort, deeper levels included, runs inside one Relayout, so the current
// row follows its node.
void TCustomTreeView::SortChildren(std::vector<TTreeNode*>& Nodes, bool Recurse,
                                   const std::function<int(TTreeNode*, TTreeNode*)>& Compare) {
  if (host_)
    host_->model.Relayout([&] { SortLevel(Nodes, Recurse, Compare); });
  else
    SortLevel(Nodes, Recurse, Compare);
}

void TCustomTreeView::SortLevel(std::vector<TTreeNode*>& Nodes, bool Recurse,
                                const std::function<int(TTreeNode*, TTreeNode*)>& Compare) {
  // The stable sort keeps equal nodes in their old order. Compare must be consistent, with A
  // before B excluding B before A, as the standard algorithm requires.
  std::stable_sort(Nodes.begin(), Nodes.end(),
                   [&](TTreeNode* a, TTreeNode* b) { return Compare(a, b) < 0; });
  if (Recurse)
    for (TTreeNode* node : Nodes) SortLevel(node->children_, true, Compare);
}

int TCustomTreeView::VisibleCount() {
  HandleNeeded();
  // Counts whole rows only: a viewport 93 pixels high with rows of 18 gives 5.
  return host_->input.view->viewport()->height() / std::max(1, RowHeight());
}

void TCustomTreeView::GetScrollInfo(bool Vertical, int& Min, int& Max, int& Page, int& Pos) {
  HandleNeeded();
  ScrollBarInfo(host_->input.view, Vertical, Min, Max, Page, Pos);
}

void TCustomTreeView::Scrolled() {
  if (OnScroll) OnScroll(this);
}

void TCustomTreeView::SetOwnScrollBar(bool Vertical, bool Shown) {
  // Index 0 is the horizontal bar and 1 the vertical. The choice is stored so that CreateWnd can
  // apply it to a new view.
  ownScrollBars_[Vertical] = Shown;
  if (host_) ShowOwnScrollBars(host_->input.view, ownScrollBars_);
}

// Qt limits the value to the bar's range, so a position past the end stops at the end.
void TCustomTreeView::SetScrollPos(bool Vertical, int Pos) {
  HandleNeeded();
  (Vertical ? host_->input.view->verticalScrollBar() : host_->input.view->horizontalScrollBar())
      ->setValue(Pos);
}

void TCustomTreeView::ScrollTo(TTreeNode* Node) {
  if (host_) host_->input.view->scrollTo(host_->model.IndexOf(Node));
}

// Changes of the nodes reach Qt's model at once; an update bracket only holds the painting.
void TCustomTreeView::InsertNode(TTreeNode* Node, int Position) {
  auto& siblings = nodes_->SiblingsOf(Node->parent_);
  const bool notify = host_ != nullptr;
  // Qt must hear of the row before the list changes and again after it; Position has to lie
  // between 0 and the sibling count.
  if (notify) host_->model.BeginInsert(Node->parent_, Position);
  siblings.insert(siblings.begin() + Position, Node);
  if (notify) host_->model.EndInsert();
  // A first child changes how the parent looks, as it may now need a button, so the parent's row
  // is refreshed.
  if (Node->parent_ && Node->parent_->children_.size() == 1) NodeChanged(Node->parent_);
  if (sortType_ != stNone)
    SortChildren(siblings, false,
                 [this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b); });
}

// Marks a node before visiting its children, and raises the event for children before their
// parent. Nothing is freed yet, so a handler can still read the node, its data and its ancestors.
void TCustomTreeView::RaiseDeletion(TTreeNode* Node) {
  Node->deleting_ = true;
  for (TTreeNode* child : Node->children_) RaiseDeletion(child);
  if (OnDeletion) OnDeletion(this, Node);
}

// A node counts as within itself, and a null node is within nothing, so an empty selection gives
// false.
static bool Within(const TTreeNode* node, const TTreeNode* ancestor) {
  for (; node; node = node->Parent())
    if (node == ancestor) return true;
  return false;
}

// The events come first, while the subtree is whole. The node is freed only after EndRemove,
// because Qt may still use indexes that point to it while the row is being removed.
void TCustomTreeView::RemoveNode(TTreeNode* Node) {
  RaiseDeletion(Node);
  const bool notify = host_ != nullptr;
  const bool lostSelection = Within(selected_, Node);
  if (lostSelection && !notify) selected_ = nullptr;
  if (notify) host_->model.BeginRemove(Node);
  auto& siblings = nodes_->SiblingsOf(Node->parent_);
  std::erase(siblings, Node);
  if (notify) host_->model.EndRemove();
  // Qt moved the current row to a neighbour (and raised OnChange); without a view the tree has
  // none.
  if (Within(selected_, Node)) selected_ = nullptr;
  delete Node;
  // Raised last, so the handler sees a tree without the node; with a view the signal has already
  // done this.
  if (lostSelection && !notify && OnChange) OnChange(this, selected_);
}

void TCustomTreeView::ClearNodes() {
  // Handlers run for all roots before the first node is freed, so they can still look at the rest
  // of the tree.
  for (TTreeNode* node : nodes_->roots_) RaiseDeletion(node);
  const bool notify = host_ != nullptr;
  if (notify) host_->model.BeginReset();
  for (TTreeNode* node : nodes_->roots_) delete node;
  nodes_->roots_.clear();
  // Cleared before EndReset: a signal that the current row is gone then matches selected_ and
  // raises no OnChange.
  selected_ = nullptr;
  if (notify) host_->model.EndReset();
}

void TCustomTreeView::BeginNodesUpdate() {
  if (host_) host_->input.view->viewport()->setUpdatesEnabled(false);
}

void TCustomTreeView::EndNodesUpdate() {
  if (host_) host_->input.view->viewport()->setUpdatesEnabled(true);
}

void TCustomTreeView::NodeChanged(TTreeNode* Node) {
  if (host_) host_->model.Changed(Node);
}

// Only asks for a repaint; the model is not told of any change.
void TCustomTreeView::NodesChanged() {
  if (host_) host_->input.view->viewport()->update();
}

// Raises the event that fits the direction. The change is allowed unless a handler clears the
// flag.
bool TCustomTreeView::Expanding(TTreeNode* Node, bool Expand) {
  bool allow = true;
  if (Expand && OnExpanding) OnExpanding(this, Node, allow);
  if (!Expand && OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

// ---------------------------------------------------------------------------------------------

QSize TreeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  TTreeNode* node = TreeModel::NodeOf(index);
  const int image = tree_->Images() ? tree_->Images()->Width() + kImageGap : 0;
  // The width without the indent, which the view adds itself.
  return QSize(image + tree_->Canvas()->TextWidth(node->Text()) + 4, tree_->RowHeight());
}

void TreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                const QModelIndex& index) const {
  // Called by the view when an edit is committed. The text goes to Edited and not straight into
  // the node, so that OnEdited can change it.
  if (auto* line = qobject_cast<QLineEdit*>(editor))
    tree_->Edited(TreeModel::NodeOf(index), FromQString(line->text()));
}

void TreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
  const TRect text = tree_->NodeRect(TreeModel::NodeOf(index), true);
  // At least 40 pixels wide, since a node with no text would leave an editor of only 4.
  QRect r(text.Left, text.Top, std::max(text.Width(), 40), text.Height());
  // NodeRect gives client coordinates, but the editor is a child of the viewport, so the offset is
  // taken off again.
  editor->setGeometry(r.translated(-tree_->host_->input.ViewportOffset()));
}
