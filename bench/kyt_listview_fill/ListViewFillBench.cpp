// Filling the Kyt list view, beside Qt's table view over the same rows: owner data (a count and
// one layout; rows are asked for only when shown) and items added one by one, inside an update
// bracket and outside one. Memory per empty slot and per read item is measured from the heap.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

#include "kyt/Kytlistview.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/rtl/Messages.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {

constexpr int kRows = 100000;

size_t HeapInUse() { return mallinfo2().uordblks; }

struct View {
  std::unique_ptr<TForm> form{new TForm(nullptr)};
  TKytListView* list;
  View() {
    form->SetBounds(0, 0, 440, 340);
    form->HandleNeeded();
    list = new TKytListView(form.get());
    list->SetParent(form.get());
    list->SetBounds(10, 10, 400, 300);
    for (int i = 0; i < 3; ++i) list->Columns()->Add()->SetWidth(100);
  }
  int Materialised() const { return static_cast<TCollection*>(list->Items())->Count(); }
};

void BM_KytOwnerDataFill(benchmark::State& state) {
  View view;
  view.list->SetOwnerData(true);
  view.list->SetOnOwnerData([](TObject*, TKytListItem* Item, int Index) { Item->SetCaption(IntToStr(Index)); });
  double bytes = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    view.list->Items()->SetCount(kRows);
    view.list->ReSize(true);
    state.PauseTiming();
    bytes = static_cast<double>(HeapInUse() - before) / kRows;
    view.list->Items()->SetCount(0);
    state.ResumeTiming();
  }
  state.counters["materialised"] = view.Materialised();
  state.counters["bytes_per_slot"] = bytes;
}
BENCHMARK(BM_KytOwnerDataFill)->Unit(benchmark::kMillisecond);

class Rows : public QAbstractTableModel {
 public:
  int rows = 0;
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
  }
  void Reset(int count) {
    beginResetModel();
    rows = count;
    endResetModel();
  }
};

void BM_QtTableViewOwnerDataFill(benchmark::State& state) {
  Rows model;
  QTableView table;
  table.resize(400, 300);
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table.verticalHeader()->setDefaultSectionSize(16);
  table.setModel(&model);
  for (auto _ : state) {
    model.Reset(0);
    model.Reset(kRows);
    table.doItemsLayout();
  }
}
BENCHMARK(BM_QtTableViewOwnerDataFill)->Unit(benchmark::kMillisecond);

void Add(TKytListView* List, int Count) {
  for (int i = 0; i < Count; ++i) {
    TKytListItem* item = List->Items()->Add();
    item->SetCaption(u"file " + IntToStr(i));
    item->SubItems()->Add(u"1 KB");
    item->SubItems()->Add(u"2026-12-16");
  }
}

void BM_KytAddInBracket(benchmark::State& state) {
  View view;
  double bytes = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    view.list->Items()->BeginUpdate();
    Add(view.list, kRows);
    view.list->Items()->EndUpdate();
    state.PauseTiming();
    bytes = static_cast<double>(HeapInUse() - before) / kRows;
    view.list->Items()->Clear();
    state.ResumeTiming();
  }
  state.counters["bytes_per_item"] = bytes;
}
BENCHMARK(BM_KytAddInBracket)->Unit(benchmark::kMillisecond);

void BM_KytAddUnbracketed(benchmark::State& state) {
  View view;
  for (auto _ : state) {
    Add(view.list, 10000);
    state.PauseTiming();
    view.list->Items()->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KytAddUnbracketed)->Unit(benchmark::kMillisecond);

void BM_KytClear(benchmark::State& state) {
  View view;
  for (auto _ : state) {
    state.PauseTiming();
    view.list->Items()->BeginUpdate();
    Add(view.list, kRows);
    view.list->Items()->EndUpdate();
    state.ResumeTiming();
    view.list->Items()->Clear();
  }
}
BENCHMARK(BM_KytClear)->Unit(benchmark::kMillisecond);

void BM_QtStandardItemModelAppend(benchmark::State& state) {
  for (auto _ : state) {
    QStandardItemModel model(0, 3);
    QTableView table;
    table.resize(400, 300);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(16);
    table.setModel(&model);
    for (int i = 0; i < kRows; ++i)
      model.appendRow({new QStandardItem(QStringLiteral("file %1").arg(i)), new QStandardItem(QStringLiteral("1 KB")),
                       new QStandardItem(QStringLiteral("2026-12-16"))});
    table.doItemsLayout();
    state.PauseTiming();
    table.setModel(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QtStandardItemModelAppend)->Unit(benchmark::kMillisecond);

// Selecting every row of owner data reads every row.
void BM_KytOwnerDataSelectAll(benchmark::State& state) {
  View view;
  view.list->SetOwnerData(true);
  view.list->SetMultiSelect(true);
  view.list->SetOnOwnerData([](TObject*, TKytListItem* Item, int Index) { Item->SetCaption(IntToStr(Index)); });
  for (auto _ : state) {
    view.list->Items()->SetCount(kRows);
    view.list->SelectAll(false);
  }
  state.counters["materialised"] = view.Materialised();
}
BENCHMARK(BM_KytOwnerDataSelectAll)->Unit(benchmark::kMillisecond);

// Shift+End from the first item: a range over the whole list, selected item by item (each read
// in owner data, as select-all reads them).
void ShiftRangeToTheEnd(TKytListView* List) {
  List->SetItemIndex(0);
  List->Perform(WM_KEYDOWN, VK_SHIFT, 0);
  List->Perform(CN_KEYDOWN, VK_END, 0);
  List->Perform(WM_KEYUP, VK_SHIFT, 0);
}

void BM_KytOwnerDataShiftRange(benchmark::State& state) {
  View view;
  view.list->SetOwnerData(true);
  view.list->SetMultiSelect(true);
  view.list->SetOnOwnerData([](TObject*, TKytListItem* Item, int Index) { Item->SetCaption(IntToStr(Index)); });
  for (auto _ : state) {
    state.PauseTiming();
    view.list->Items()->SetCount(0);
    view.list->Items()->SetCount(kRows);
    state.ResumeTiming();
    ShiftRangeToTheEnd(view.list);
  }
  state.counters["materialised"] = view.Materialised();
  state.counters["selected"] = view.list->GetSelCount();
}
BENCHMARK(BM_KytOwnerDataShiftRange)->Unit(benchmark::kMillisecond);

void BM_KytItemsShiftRange(benchmark::State& state) {
  View view;
  view.list->SetMultiSelect(true);
  view.list->Items()->BeginUpdate();
  Add(view.list, kRows);
  view.list->Items()->EndUpdate();
  for (auto _ : state) {
    state.PauseTiming();
    view.list->Perform(CN_KEYDOWN, VK_HOME, 0);  // only the first selected
    state.ResumeTiming();
    ShiftRangeToTheEnd(view.list);
  }
  state.counters["selected"] = view.list->GetSelCount();
}
BENCHMARK(BM_KytItemsShiftRange)->Unit(benchmark::kMillisecond);

}  // namespace
