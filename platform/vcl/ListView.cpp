/*
 * Runs a list control on top of a Qt tree view. Items and columns are plain objects owned here;
 * ListModel shows them to Qt by row number, while painting, hit tests and edits come back to the
 * list. The host made in CreateWnd and dropped in DestroyWnd holds model, delegate and view, so
 * code that needs the view calls HandleNeeded or tests host_ first. Inserting, deleting and
 * clearing tell the model before and after the change, which keeps Qt's row numbers right. The
 * selection is stored in Qt's selection model and goes with the host.
 */
#include "platform/vcl/ListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

#include "platform/vcl/ImgList.h"
#include "platform/vcl/ItemViewHost.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinCase.h"

namespace {

constexpr int kImageGap = 2;  // between an item's image and its caption

}  // namespace

// Rows and columns as Qt's model. Texts are read only for editing: painting asks the items
// itself, so owner data is asked only for rows that show.
class ListModel : public QAbstractItemModel {
 public:
  // The list is borrowed; it owns the host that holds this model and so outlives it.
  explicit ListModel(TCustomListView* list) : list_(list) {}
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    // Rows and columns out of range give an invalid index, which callers such as SelectRow and
    // ItemRect test instead of checking the row themselves.
    if (parent.isValid() || row < 0 || row >= list_->RowCount() || column < 0 ||
        column >= columnCount({}))
      return {};
    return createIndex(row, column);
  }
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent) const override {
    // Items have no children: a row count for a valid parent would make the tree view look for
    // rows below each row.
    return parent.isValid() ? 0 : list_->RowCount();
  }
  int columnCount(const QModelIndex&) const override {
    // At least one column, so that a report without columns still has a cell to show and select.
    return list_->ViewStyle() == vsReport ? std::max(1, list_->Columns()->Count()) : 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::EditRole || index.column() != 0) return {};
    return ToQString(list_->Items()->Item(index.row())->Caption());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The section is checked against the real columns because columnCount reports 1 even when
    // there are none.
    if (orientation != Qt::Horizontal || section >= list_->Columns()->Count()) return {};
    const TListColumn* column = list_->Columns()->Items(section);
    if (role == Qt::TextAlignmentRole) {
      const Qt::Alignment across = column->Alignment() == taCenter         ? Qt::AlignHCenter
                                   : column->Alignment() == taRightJustify ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
      return QVariant::fromValue(across | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    return ToQString(column->Caption());
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // EditRow relies on the editable flag: without it Qt refuses to open an editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
           (list_->ReadOnly() ? Qt::NoItemFlags : Qt::ItemIsEditable);
  }
  void BeginInsert(int row) { beginInsertRows({}, row, row); }
  void EndInsert() { endInsertRows(); }
  void BeginRemove(int row) { beginRemoveRows({}, row, row); }
  void EndRemove() { endRemoveRows(); }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void Changed(int row) {
    emit dataChanged(createIndex(row, 0), createIndex(row, columnCount({}) - 1));
  }
  void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1); }
  void ColumnsChanged() {
    // The reset makes Qt read the row and column counts afresh. It also drops the selection and
    // the current row, which is why SetViewStyle saves the selected rows first.
    beginResetModel();
    endResetModel();
  }
  // Rows moved by a sort: the persistent indexes (selection, current row) follow their items.
  void Reorder(const std::vector<int>& newRowOfOld) {
    emit layoutAboutToBeChanged();
    // newRowOfOld is indexed by the old row. If it holds {1, 2, 0}, a selection on old row 2 moves
    // to row 0.
    QModelIndexList before = persistentIndexList(), after;
    for (const QModelIndex& index : before)
      after << createIndex(newRowOfOld[index.row()], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }

 private:
  TCustomListView* list_;
};

class ListDelegate : public QStyledItemDelegate {
 public:
  explicit ListDelegate(TCustomListView* list) : list_(list) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Kept so that EndEditing can commit or close the editor from code.
    openEditor = QStyledItemDelegate::createEditor(parent, option, index);
    return openEditor;
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The height is what counts here: it makes Qt's rows as high as the list's own RowHeight says.
    return QSize(50, list_->RowHeight());
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      list_->Edited(index.row(), FromQString(line->text()));
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&,
                            const QModelIndex& index) const override;
  // Turns null by itself when Qt destroys the editor. It is mutable because createEditor is const.
  mutable QPointer<QWidget> openEditor;

 private:
  TCustomListView* list_;
};

// The order of the members matters: `input` is given the addresses of the model and the delegate,
// so they are built before it and destroyed after it.
struct ListViewHost {
  explicit ListViewHost(TCustomListView* list)
      : model(list), delegate(list), input(list, &model, &delegate), cells(list->Canvas()) {}
  ListModel model;
  ListDelegate delegate;
  ItemViewHost input;
  CellCanvas cells;
};

// ---------------------------------------------------------------------------------------------
// TListItem

TListItem::TListItem(TListItems* AOwner) : owner_(AOwner), subItems_(new TStringList) {
  // A change to the sub-items repaints the row just as a new caption does.
  subItems_->OnChange = [this](TObject*) { Update(); };
}

TListItem::~TListItem() { delete subItems_; }

TCustomListView* TListItem::ListView() const { return owner_->Owner(); }

TStrings* TListItem::SubItems() const { return subItems_; }

void TListItem::SetCaption(const String& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Update();
  TCustomListView* list = ListView();
  // A sort moves items, so the item's index may differ after this call. An item not yet in the
  // list has a negative index and starts no sort.
  if (index_ >= 0 && (list->SortType() == stText || list->SortType() == stBoth)) list->AlphaSort();
}

void TListItem::SetImageIndex(int Value) {
  imageIndex_ = Value;
  Update();
}

void TListItem::SetData(void* Value) {
  data_ = Value;
  TCustomListView* list = ListView();
  if (index_ >= 0 && (list->SortType() == stData || list->SortType() == stBoth)) list->AlphaSort();
}

bool TListItem::Selected() const { return index_ >= 0 && ListView()->RowSelected(index_); }

void TListItem::SetSelected(bool Value) {
  // Without effect before the item is in the list, as there is no row to select yet.
  if (index_ >= 0) ListView()->SelectRow(index_, Value);
}

bool TListItem::Focused() const { return index_ >= 0 && ListView()->ItemIndexFocused() == index_; }

void TListItem::SetFocused(bool Value) {
  // Taking the focus away does something just when this item has it; another item's focus is left
  // alone.
  if (Value)
    ListView()->SetItemFocused(this);
  else if (Focused())
    ListView()->SetItemFocused(nullptr);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const { return ListView()->ItemRect(index_, Code); }

void TListItem::MakeVisible(bool) { ListView()->ScrollToRow(index_); }

bool TListItem::EditCaption() { return ListView()->EditRow(index_); }

void TListItem::CancelEdit() { ListView()->EndEditing(true); }

void TListItem::Delete() { owner_->Delete(index_); }

void TListItem::Update() {
  // Silent for an item outside the list and while Item fills the owner-data row; a repaint there
  // would ask for the row's data again.
  if (index_ >= 0 && !owner_->filling_) ListView()->RowChanged(index_);
}

void TListItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TListItem*>(Source);
  if (!item) return TPersistent::Assign(Source);
  // The fields are written directly, so copying an item causes one repaint and no sort. The data
  // pointer is copied, not what it points to.
  caption_ = item->caption_;
  imageIndex_ = item->imageIndex_;
  data_ = item->data_;
  subItems_->Assign(item->subItems_);
  Update();
}

// ---------------------------------------------------------------------------------------------
// TListItems

TListItems::TListItems(TCustomListView* AOwner) : owner_(AOwner) {}

TListItems::~TListItems() {
  for (TListItem* item : items_) delete item;
}

int TListItems::Count() const {
  // With owner data there are no item objects, just a number set through SetCount.
  return owner_->OwnerData() ? count_ : static_cast<int>(items_.size());
}

void TListItems::SetCount(int Value) {
  if (!owner_->OwnerData() || Value == count_) return;
  count_ = std::max(0, Value);
  owner_->ItemsChanged();
}

// With owner data a single TListItem stands for whichever row was asked for last. The next call
// overwrites it, so a caller must not keep the pointer or compare two rows through it. An index
// out of range gives null.
TListItem* TListItems::Item(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  if (!owner_->OwnerData()) return items_[Index];
  if (!row_) row_ = std::make_unique<TListItem>(this);
  TListItem* row = row_.get();
  row->index_ = Index;
  // The row is emptied first, so that a handler which sets just some of the fields does not show
  // values of the row before.
  row->caption_.clear();
  row->imageIndex_ = -1;
  row->data_ = nullptr;
  filling_ = true;  // filling the row repaints nothing
  row->subItems_->Clear();
  if (owner_->OnData) owner_->OnData(owner_, row);
  filling_ = false;
  return row;
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  // Owner data has no items to insert, so Add and Insert return null there.
  if (owner_->OwnerData()) return nullptr;
  Index = std::clamp(Index, 0, Count());
  auto* item = new TListItem(this);
  // Qt has to be told before the vector changes and again after it; in between, the indexes from
  // the insertion point on are renumbered. Inserting at 1 in a list of 3 moves old rows 1 and 2 to
  // 2 and 3.
  owner_->RowInserting(Index);
  items_.insert(items_.begin() + Index, item);
  for (int i = Index; i < static_cast<int>(items_.size()); ++i) items_[i]->index_ = i;
  owner_->RowInserted();
  return item;
}

int TListItems::IndexOf(TListItem* Value) const {
  auto found = std::find(items_.begin(), items_.end(), Value);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TListItems::Delete(int Index) {
  if (owner_->OwnerData() || Index < 0 || Index >= Count()) return;
  TListItem* item = items_[Index];
  // The handler runs while the item is still in the list with its index valid.
  if (owner_->OnDeletion) owner_->OnDeletion(owner_, item);
  owner_->RowRemoving(Index);
  items_.erase(items_.begin() + Index);
  for (int i = Index; i < static_cast<int>(items_.size()); ++i) items_[i]->index_ = i;
  owner_->RowRemoved();
  // Deleted last: the item must stay readable while Qt is told of the removal, since a selection
  // change then looks it up by row.
  delete item;
}

void TListItems::Clear() {
  if (owner_->OwnerData()) return SetCount(0);
  // The handlers get their calls before the first item is freed, so each of them still sees a
  // complete list.
  for (TListItem* item : items_)
    if (owner_->OnDeletion) owner_->OnDeletion(owner_, item);
  owner_->ItemsClearing();
  for (TListItem* item : items_) delete item;
  items_.clear();
  owner_->ItemsCleared();
}

void TListItems::BeginUpdate() {
  // Brackets nest: the outermost BeginUpdate stops the painting and its EndUpdate starts it again.
  // A surplus EndUpdate is ignored.
  if (updateCount_++ == 0) owner_->SetUpdating(true);
}

void TListItems::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) owner_->SetUpdating(false);
}

// ---------------------------------------------------------------------------------------------
// Columns

void TListColumn::SetCaption(const String& Value) {
  caption_ = Value;
  owner_->ApplyColumns();
}

void TListColumn::SetWidth(int Value) {
  width_ = Value;
  owner_->ApplyColumns();
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  owner_->ApplyColumns();
}

TListColumns::~TListColumns() {
  for (TListColumn* column : columns_) delete column;
}

TListColumn* TListColumns::Add() {
  columns_.push_back(new TListColumn(owner_, Count()));
  // A new column changes the model's shape, so the model is reset and the widths are applied
  // again.
  owner_->ItemsChanged();
  return columns_.back();
}

void TListColumns::Clear() {
  for (TListColumn* column : columns_) delete column;
  columns_.clear();
  owner_->ItemsChanged();
}

// ---------------------------------------------------------------------------------------------
// TCustomListView

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(std::make_unique<TListItems>(this)),
      columns_(std::make_unique<TListColumns>(this)),
      canvas_(std::make_unique<TCanvas>()),
      imageLink_(std::make_unique<TChangeLink>()) {
  SetBounds(Left(), Top(), 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
  imageLink_->OnChange = [this](TObject*) { Invalidate(); };
}

TCustomListView::~TCustomListView() {
  Destroying();
  // The host goes first, while the items and the list that its model and delegate point to are
  // still whole.
  host_.reset();
  // The image lists hold a pointer to imageLink_, which is freed with this object.
  for (TCustomImageList* images : {smallImages_, largeImages_})
    if (images) images->UnRegisterChanges(imageLink_.get());
}

int TCustomListView::RowCount() const { return items_->Count(); }

int TCustomListView::RowHeight() const {
  // A font height may be negative, so its size is taken. A font of -13 with images 16 high gives
  // max(18, 17, 16) = 18.
  const int text = std::abs(Font()->Height());
  const int image = smallImages_ ? smallImages_->Height() + 1 : 0;
  return std::max({text + 5, image, 16});
}

void TCustomListView::CreateWnd() {
  // The base class makes the window that the host's constructor puts its view into.
  TWinControl::CreateWnd();
  // A new window gets a new host, so whatever the view must know is set again below from the
  // list's own fields.
  host_ = std::make_unique<ListViewHost>(this);
  PaintedItemView* view = host_->input.view;
  view->paintRow = [this](QPainter* painter, const QRect& row, const QModelIndex& index) {
    PaintRow(painter, row, index.row());
  };
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->header()->setStretchLastSection(false);
  view->header()->setSectionsMovable(false);
  host_->input.pressOnItem = [this](QPoint p) {
    // Qt gives a viewport point while the hit test expects client coordinates, so the header's
    // height is added back.
    const QPoint client = p + host_->input.ViewportOffset();
    return GetHitTestInfoAt(client.x(), client.y()).Contains(htOnItem);
  };
  host_->input.scrolled = [this] { Scrolled(); };
  ShowOwnScrollBars(view, ownScrollBars_);
  // The host is the context object of these connections, so they end with it and cannot call into
  // a list without a window.
  QObject::connect(
      view->selectionModel(), &QItemSelectionModel::selectionChanged, &host_->input,
      [this](const QItemSelection& selected, const QItemSelection& deselected) {
        // Rows that lost the selection are reported first, so the last call tells of what is now
        // selected.
        for (const auto& [list, on] : {std::pair{&deselected, false}, std::pair{&selected, true}}) {
          for (const QItemSelectionRange& range : *list) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
              TListItem* item = items_->Item(row);
              if (OnChange) OnChange(this, item, ctState);
              // The item is fetched again because an OnChange handler may have asked for another
              // row, which with owner data overwrites the shared item.
              if (OnSelectItem) OnSelectItem(this, items_->Item(row), on);
            }
          }
        }
      });
  QObject::connect(view->header(), &QHeaderView::sectionClicked, &host_->input,
                   [this](int section) {
                     if (section < columns_->Count() && OnColumnClick)
                       OnColumnClick(this, columns_->Items(section));
                   });
  QObject::connect(view->header(), &QHeaderView::sectionResized, &host_->input,
                   [this](int section, int, int size) {
                     // In the other styles the first section is stretched to the view; storing
                     // that size would lose the width the column has in a report.
                     if (section < columns_->Count() && viewStyle_ == vsReport)
                       columns_->Items(section)->width_ = size;
                   });
  ApplyLook();
  ApplyColumns();
}

void TCustomListView::DestroyWnd() {
  // The view is a child of the window's widget, and the host's destructor still uses it, so the
  // host has to go before the window.
  host_.reset();
  TWinControl::DestroyWnd();
}

void TCustomListView::ApplyLook() {
  // Without a window there is nothing to set up; CreateWnd calls this again when there is one.
  if (!host_) return;
  QTreeView* view = host_->input.view;
  view->setFont(Font()->Handle()->native->font);
  view->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  host_->input.Place();
  view->viewport()->update();
}

void TCustomListView::ApplyColumns() {
  if (!host_) return;
  QHeaderView* header = host_->input.view->header();
  const bool report = viewStyle_ == vsReport;
  header->setVisible(report && showColumnHeaders_);
  header->setSectionsClickable(columnClick_);
  if (report) {
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Bounded by both counts, as the header may show one section while the list has no column.
    for (int i = 0; i < columns_->Count() && i < header->count(); ++i)
      header->resizeSection(i, columns_->Items(i)->Width());
  } else {
    // The one section fills the view, so rows reach its right edge without a column width.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  host_->model.HeaderChanged();
  host_->input.view->viewport()->update();
}

void TCustomListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      // The base class goes first, so ApplyLook works with the new size or font.
      TWinControl::WndProc(Message);
      ApplyLook();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      // The view selects before OnMouseDown runs, so the handler sees the new selection.
      if (host_) host_->input.MouseDefault(Message);
      TWinControl::WndProc(Message);
      return;
    case WM_MOUSEWHEEL:
      TWinControl::WndProc(Message);
      // A Result other than zero means that the wheel was taken and the list must not scroll as
      // well. The high word is signed: turning towards the user gives a negative delta.
      if (!Message.Result && host_) host_->input.Wheel(static_cast<SHORT>(HIWORD(Message.WParam)));
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

void TCustomListView::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Asks the dialog's keyboard handling to leave arrow keys and characters to the list.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN:
      if (host_) host_->input.KeyDefault(static_cast<WORD>(Message.WParam));
      return;
    default:
      TWinControl::DefaultHandler(Message);
  }
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The list is already down to its TComponent part here: forget it without calling into it.
  if (AComponent != smallImages_ && AComponent != largeImages_) return;
  if (AComponent == smallImages_) smallImages_ = nullptr;
  if (AComponent == largeImages_) largeImages_ = nullptr;
  // Row height and label position depend on the small images, so the rows are laid out anew.
  ItemsChanged();
}

// `current` is a reference to the member, so the caller's pointer changes here. The old list is
// released before the new one is joined; the free notification is what later brings opRemove to
// Notification.
static void Relink(TComponent* view, TChangeLink* link, TCustomImageList*& current,
                   TCustomImageList* value) {
  if (current) {
    current->UnRegisterChanges(link);
    current->RemoveFreeNotification(view);
  }
  current = value;
  if (current) {
    current->RegisterChanges(link);
    current->FreeNotification(view);
  }
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  if (Value == smallImages_) return;
  Relink(this, imageLink_.get(), smallImages_, Value);
  ItemsChanged();
}

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  if (Value == largeImages_) return;
  Relink(this, imageLink_.get(), largeImages_, Value);
  // A repaint is enough: RowHeight and ItemRect use the small images, not the large ones.
  Invalidate();
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (Value == viewStyle_) return;
  // ItemsChanged resets the model and with it the selection, so the rows are remembered here and
  // selected again below.
  const std::vector<int> selected = SelectedRows();
  viewStyle_ = Value;
  ItemsChanged();
  for (int row : selected) SelectRow(row, true);
}

void TCustomListView::SetMultiSelect(bool Value) {
  multiSelect_ = Value;
  ApplyLook();
}

void TCustomListView::SetRowSelect(bool Value) {
  rowSelect_ = Value;
  Invalidate();
}

void TCustomListView::SetHideSelection(bool Value) {
  hideSelection_ = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  showColumnHeaders_ = Value;
  ApplyColumns();
}

void TCustomListView::SetColumnClick(bool Value) {
  columnClick_ = Value;
  ApplyColumns();
}

void TCustomListView::SetOwnerData(bool Value) {
  if (Value == ownerData_) return;
  // Cleared while the old mode still holds: after the switch Clear would just set the count and
  // leave the real items behind.
  items_->Clear();
  ownerData_ = Value;
  ItemsChanged();
}

void TCustomListView::SetSortType(TSortType Value) {
  if (Value == sortType_) return;
  sortType_ = Value;
  if (Value != stNone) AlphaSort();
}

// ---------------------------------------------------------------------------------------------
// Changes of the items reach Qt's model at once, so the selection stays with its items; an
// update bracket only holds the painting.

void TCustomListView::ItemsChanged() {
  if (!host_) return;
  host_->model.ColumnsChanged();
  ApplyColumns();
}

void TCustomListView::SetUpdating(bool On) {
  // Stops painting alone; rows still reach the model while updates are off.
  if (host_) host_->input.view->viewport()->setUpdatesEnabled(!On);
}

void TCustomListView::ItemsClearing() {
  if (host_) host_->model.BeginReset();
}

void TCustomListView::ItemsCleared() {
  if (host_) host_->model.EndReset();
}

void TCustomListView::RowChanged(int Row) {
  if (host_) host_->model.Changed(Row);
}

void TCustomListView::RowInserting(int Row) {
  if (host_) host_->model.BeginInsert(Row);
}

void TCustomListView::RowInserted() {
  if (host_) host_->model.EndInsert();
}

void TCustomListView::RowRemoving(int Row) {
  if (host_) host_->model.BeginRemove(Row);
}

void TCustomListView::RowRemoved() {
  if (host_) host_->model.EndRemove();
}

// ---------------------------------------------------------------------------------------------
// Selection lives in Qt's selection model; the list makes its window to answer.

bool TCustomListView::RowSelected(int Row) const {
  // With no window there is no selection, so the answer is false and no window is made.
  if (!host_) return false;
  return host_->input.view->selectionModel()->isRowSelected(Row, {});
}

void TCustomListView::SelectRow(int Row, bool Selected) {
  // Makes the window if needed, and through CreateWnd the host used below.
  HandleNeeded();
  QItemSelectionModel* selection = host_->input.view->selectionModel();
  const QModelIndex index = host_->model.index(Row, 0, {});
  if (!index.isValid()) return;
  // Selecting through the model bypasses the view's single-selection mode, so the old row has to
  // be cleared here.
  if (Selected && !multiSelect_) {
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return;
  }
  selection->select(index,
                    (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                        QItemSelectionModel::Rows);
}

std::vector<int> TCustomListView::SelectedRows() const {
  std::vector<int> rows;
  if (!host_) return rows;
  for (const QModelIndex& index : host_->input.view->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // Qt lists the rows in no promised order; sorted, the first is the topmost one, which Selected
  // and ItemIndex return.
  std::sort(rows.begin(), rows.end());
  return rows;
}

TListItem* TCustomListView::Selected() {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? nullptr : items_->Item(rows.front());
}

void TCustomListView::SetSelected(TListItem* Value) {
  HandleNeeded();
  if (!Value) return ClearSelection();
  // Changes the selection and leaves the focused row where it was, unlike SetItemIndex.
  host_->input.view->selectionModel()->select(
      host_->model.index(Value->Index(), 0, {}),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TCustomListView::ItemIndex() {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

void TCustomListView::SetItemIndex(int Value) {
  HandleNeeded();
  // An index out of range, such as -1, clears the selection.
  if (Value < 0 || Value >= RowCount()) return ClearSelection();
  host_->input.view->selectionModel()->setCurrentIndex(
      host_->model.index(Value, 0, {}),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TCustomListView::ItemIndexFocused() const {
  if (!host_) return -1;
  const QModelIndex current = host_->input.view->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Without a focused row the index is -1, for which Item gives null.
TListItem* TCustomListView::ItemFocused() { return items_->Item(ItemIndexFocused()); }

void TCustomListView::SetItemFocused(TListItem* Value) {
  HandleNeeded();
  // NoUpdate moves the focus without touching the selection; null removes the focus.
  host_->input.view->selectionModel()->setCurrentIndex(
      Value ? host_->model.index(Value->Index(), 0, {}) : QModelIndex(),
      QItemSelectionModel::NoUpdate);
}

int TCustomListView::SelCount() { return static_cast<int>(SelectedRows().size()); }

void TCustomListView::ClearSelection() {
  if (host_) host_->input.view->selectionModel()->clearSelection();
}

void TCustomListView::SelectAll() {
  HandleNeeded();
  if (multiSelect_) host_->input.view->selectAll();
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection,
                                        TItemStates States) {
  const int count = RowCount();
  const int focused = ItemIndexFocused();
  // Starts below StartItem, or at row 0 for null, so passing the last result in again walks
  // through the matches. The index is read once, before Item can overwrite an owner-data row. A
  // row must meet both conditions when both states are asked for.
  for (int row = StartItem ? StartItem->Index() + 1 : 0; row < count; ++row) {
    if (States.Contains(isSelected) && !RowSelected(row)) continue;
    if (States.Contains(isFocused) && row != focused) continue;
    return items_->Item(row);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Geometry

TListItem* TCustomListView::TopItem() {
  HandleNeeded();
  const QModelIndex index = host_->input.view->indexAt(QPoint(1, 1));
  return index.isValid() ? items_->Item(index.row()) : nullptr;
}

int TCustomListView::VisibleRowCount() {
  HandleNeeded();
  // Counts whole rows: a viewport 100 high with rows of 18 gives 5.
  return host_->input.view->viewport()->height() / std::max(1, RowHeight());
}

TRect TCustomListView::ItemRect(int Row, TDisplayCode Code) {
  HandleNeeded();
  QTreeView* view = host_->input.view;
  const QModelIndex index = host_->model.index(Row, 0, {});
  if (!index.isValid()) return TRect();
  // This is the cell of column 0, moved from viewport to client coordinates. QRect's right and
  // bottom lie inside the rectangle and TRect's outside, hence the + 1 below.
  const QRect cell = host_->input.ToClient(view->visualRect(index));
  const int imageWidth = smallImages_ ? smallImages_->Width() + kImageGap : 0;
  // In a report the row ends where the last column does, less the horizontal scroll: columns of
  // 100 and 80 scrolled by 30 end at 150.
  const int right =
      viewStyle_ == vsReport
          ? host_->input
                .ToClient(QRect(view->header()->length() - view->header()->offset(), 0, 0, 0))
                .left()
          : cell.right() + 1;
  // With images 16 wide and a cell starting at 0, the icon takes 0 to 18, gap included, and the
  // label begins at 18.
  const TRect icon(cell.left(), cell.top(), cell.left() + imageWidth, cell.bottom() + 1);
  const TRect label(icon.Right, cell.top(), cell.right() + 1, cell.bottom() + 1);
  switch (Code) {
    case drIcon:
      return icon;
    case drLabel:
      return label;
    case drSelectBounds:
      // Without row selection the bounds stop at the end of the first column.
      return TRect(icon.Left, icon.Top, rowSelect_ ? right : label.Right, icon.Bottom);
    case drBounds:
    default:
      return TRect(icon.Left, icon.Top, right, icon.Bottom);
  }
}

THitTests TCustomListView::GetHitTestInfoAt(int X, int Y) {
  HandleNeeded();
  THitTests result;
  const TRect client = ClientRect();
  const QPoint p = host_->input.ToViewport(X, Y);
  // A point on the header has a negative viewport y and so counts as above the rows.
  if (p.y() < 0) result << htAbove;
  if (Y >= client.Bottom) result << htBelow;
  if (X < 0) result << htToLeft;
  if (X >= client.Right) result << htToRight;
  if (!result.Empty()) return result;
  // Looks up the row at the left edge rather than at X, so a point right of the columns still
  // finds its row; the tests below then decide what X means.
  const QModelIndex index = host_->input.view->indexAt(QPoint(0, p.y()));
  if (!index.isValid()) return {htNowhere};
  const TRect icon = ItemRect(index.row(), drIcon), label = ItemRect(index.row(), drLabel);
  if (X >= icon.Left && X < icon.Right) return {htOnItem, htOnIcon};
  if (X >= label.Left && X < label.Right) return {htOnItem, htOnLabel};
  // With row selection the other columns belong to the item and count as its label; without it
  // they are nowhere.
  if (rowSelect_ && X < ItemRect(index.row(), drBounds).Right) return {htOnItem, htOnLabel};
  return {htNowhere};
}

TListItem* TCustomListView::GetItemAt(int X, int Y) {
  if (!GetHitTestInfoAt(X, Y).Contains(htOnItem)) return nullptr;
  const QModelIndex index =
      host_->input.view->indexAt(QPoint(0, host_->input.ToViewport(X, Y).y()));
  return items_->Item(index.row());
}

void TCustomListView::ScrollToRow(int Row) {
  HandleNeeded();
  const QModelIndex index = host_->model.index(Row, 0, {});
  if (index.isValid()) host_->input.view->scrollTo(index);
}

void TCustomListView::Scroll(int DX, int DY) {
  HandleNeeded();
  QScrollBar* h = host_->input.view->horizontalScrollBar();
  QScrollBar* v = host_->input.view->verticalScrollBar();
  // Horizontal steps are pixels, vertical ones the units of the bar. Both stop at the ends of the
  // range.
  h->setValue(h->value() + DX);
  v->setValue(v->value() + DY);
}

void TCustomListView::GetScrollInfo(bool Vertical, int& Min, int& Max, int& Page, int& Pos) {
  HandleNeeded();
  ScrollBarInfo(host_->input.view, Vertical, Min, Max, Page, Pos);
}

void TCustomListView::Scrolled() {
  if (OnScroll) OnScroll(this);
}

void TCustomListView::SetOwnScrollBar(bool Vertical, bool Shown) {
  // false is 0 for horizontal and true is 1 for vertical. The choice is kept here, so a new window
  // gets it too.
  ownScrollBars_[Vertical] = Shown;
  if (host_) ShowOwnScrollBars(host_->input.view, ownScrollBars_);
}

void TCustomListView::SetScrollPos(bool Vertical, int Pos) {
  HandleNeeded();
  (Vertical ? host_->input.view->verticalScrollBar() : host_->input.view->horizontalScrollBar())
      ->setValue(Pos);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomListView::PaintRow(QPainter* Painter, const QRect& Row, int Index) {
  TListItem* item = items_->Item(Index);
  if (!item) return;
  const QRect clientRow = host_->input.ToClient(Row);
  // From here on the canvas draws into a picture of this row, addressed in client coordinates,
  // until End copies it to the view.
  host_->cells.Begin(clientRow);
  TCanvas* canvas = canvas_.get();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  // Covers the whole picture, which may still hold the row painted before.
  canvas->FillRect(
      TRect(clientRow.left(), clientRow.top(), clientRow.right() + 1, clientRow.bottom() + 1));
  // With hideSelection_ set, the highlight shows just while the list has the focus.
  const bool selected = RowSelected(Index) && (!hideSelection_ || Focused());
  const bool focused = Focused() && ItemIndexFocused() == Index;
  TCustomDrawState state;
  if (selected) state << cdsSelected;
  if (focused) state << cdsFocused;
  if (selected) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  bool defaultDraw = true;
  // The handler gets the canvas with the row's colours already set and may change them. If it
  // turns defaultDraw off, what it drew is what shows.
  if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
  if (defaultDraw) {
    QHeaderView* header = host_->input.view->header();
    const int columns = viewStyle_ == vsReport ? std::max(1, columns_->Count()) : 1;
    // Read after the handler, so its colours carry over to the other columns.
    const TColor rowBrushColor = canvas->Brush()->Color();
    const TColor rowFontColor = canvas->Font()->Color();
    for (int column = 0; column < columns; ++column) {
      if (header->isSectionHidden(column)) continue;
      // The section's position already takes the horizontal scroll into account, so it can be
      // negative for a column partly scrolled out.
      const int left =
          host_->input.ToClient(QRect(header->sectionViewportPosition(column), 0, 0, 0)).left();
      const int width = viewStyle_ == vsReport ? header->sectionSize(column) : clientRow.width();
      TRect cell(left, clientRow.top(), left + width, clientRow.bottom() + 1);
      if (column > 0) {
        // Sub-items start from the item's colours; their own handler may change them.
        canvas->Brush()->SetColor(rowSelect_ ? rowBrushColor
                                             : (selected ? Color() : rowBrushColor));
        // Without row selection the highlight belongs to the caption alone, so sub-items of a
        // selected row go back to the list's own colours.
        canvas->Font()->SetColor(rowSelect_ || !selected ? rowFontColor : Font()->Color());
        bool drawSub = true;
        if (OnCustomDrawSubItem) OnCustomDrawSubItem(this, item, column, state, drawSub);
        if (!drawSub) continue;
        // Column 1 shows sub-item 0. A missing sub-item is drawn as an empty text, so its
        // background is still filled.
        const String text = column - 1 < item->SubItems()->Count()
                                ? item->SubItems()->Strings(column - 1)
                                : String();
        DrawCellText(canvas, cell, text, cell.Left + 4, columns_->Items(column)->Alignment());
        continue;
      }
      int textLeft = cell.Left;
      if (smallImages_) {
        if (item->ImageIndex() >= 0)
          smallImages_->Draw(canvas, cell.Left,
                             cell.Top + (cell.Height() - smallImages_->Height()) / 2,
                             item->ImageIndex());
        // Space is left even for an item without an image, so the captions stay in line.
        textLeft += smallImages_->Width() + kImageGap;
      }
      TRect label(textLeft, cell.Top, cell.Right, cell.Bottom);
      if (!rowSelect_)
        label.Right = std::min(cell.Right, textLeft + canvas->TextWidth(item->Caption()) + 6);
      else if (selected)
        canvas->FillRect(TRect(textLeft, cell.Top, ItemRect(Index, drBounds).Right, cell.Bottom));
      DrawCellText(canvas, label, item->Caption(), label.Left);
      if (focused) canvas->DrawFocusRect(rowSelect_ ? ItemRect(Index, drBounds) : label);
    }
  }
  host_->cells.End(Painter, Row);
}

// ---------------------------------------------------------------------------------------------
// Editing and sorting

bool TCustomListView::IsEditing() const { return host_ && host_->input.view->Editing(); }

bool TCustomListView::EditRow(int Row) {
  // Nothing happens for a read-only list or a row that does not exist, and OnEditing is not asked.
  if (readOnly_ || Row < 0 || Row >= RowCount()) return false;
  HandleNeeded();
  bool allow = true;
  if (OnEditing) OnEditing(this, items_->Item(Row), allow);
  if (!allow) return false;
  // The editor is placed over the row's label, so the row has to be in view first.
  ScrollToRow(Row);
  const QModelIndex index = host_->model.index(Row, 0, {});
  host_->input.view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  host_->input.view->edit(index);
  // Asks the view instead of assuming success, since Qt may not have opened an editor.
  return IsEditing();
}

void TCustomListView::EndEditing(bool Cancel) {
  if (!IsEditing()) return;
  QWidget* editor = host_->delegate.openEditor;
  if (!editor) return;
  // Committing makes the view call setModelData, which leads to Edited. It comes before closing,
  // while the editor still holds its text.
  if (!Cancel) emit host_->delegate.commitData(editor);
  emit host_->delegate.closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TCustomListView::Edited(int Row, const String& Text) {
  String text = Text;
  TListItem* item = items_->Item(Row);
  if (OnEdited) OnEdited(this, item, text);
  // With owner data there is nowhere to store the text, so OnEdited is the owner's one chance to
  // keep it. Otherwise SetCaption may also sort the list again.
  if (!ownerData_) item->SetCaption(text);
}

bool TCustomListView::AlphaSort() {
  if (ownerData_) return false;
  std::vector<TListItem*>& items = items_->items_;
  // A stable sort leaves equal items in their order. A negative result puts `a` first; a handler
  // that leaves it at 0 makes the two equal.
  std::stable_sort(items.begin(), items.end(), [this](TListItem* a, TListItem* b) {
    int result = 0;
    if (OnCompare)
      OnCompare(this, a, b, 0, result);
    else
      result = CompareNoCase(a->Caption(), b->Caption());
    return result < 0;
  });
  std::vector<int> newRowOfOld(items.size());
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    // index_ still holds the old row here and is overwritten on the next line. If rows A, B, C
    // become C, A, B, the table ends as {1, 2, 0}.
    newRowOfOld[items[i]->index_] = i;
    items[i]->index_ = i;
  }
  if (host_) host_->model.Reorder(newRowOfOld);
  return true;
}

// Defined down here because it needs ListViewHost complete. The label is in client coordinates and
// the editor is a child of the viewport, so the header's offset is taken off; a short label still
// gets an editor 60 wide.
void ListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
  const TRect label = list_->ItemRect(index.row(), drLabel);
  const QRect r(label.Left, label.Top, std::max(label.Width(), 60), label.Height());
  editor->setGeometry(r.translated(-list_->host_->input.ViewportOffset()));
}
