// Scrolling a 10,000-row report view page by page: the list view with custom-drawn rows (each
// row painted on the view's canvas and copied onto Qt's view) against a plain QTreeView over a
// QStandardItemModel with the same texts. Each iteration scrolls one page and paints it.

#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

constexpr int kRows = 10000;

String Text(const char16_t* prefix, int i) {
  std::u16string number;
  for (char c : std::to_string(i)) number += static_cast<char16_t>(c);
  return prefix + number;
}

void BM_ListViewPage(benchmark::State& state) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 420, 320);
  auto* list = new TListView(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 400, 300);
  list->SetViewStyle(vsReport);
  list->SetRowSelect(true);
  for (int width : {200, 90, 90}) list->Columns()->Add()->SetWidth(width);
  list->Items()->BeginUpdate();
  for (int i = 0; i < kRows; ++i) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(Text(u"file ", i));
    item->SubItems()->Add(Text(u"", i * 7));
    item->SubItems()->Add(u"01.02.2024");
  }
  list->Items()->EndUpdate();
  list->OnCustomDrawItem = [](TCustomListView* sender, TListItem* item, TCustomDrawState, bool&) {
    if (item->Index() % 3 == 0) sender->Canvas()->Font()->SetColor(clBlue);
  };
  form.Show();
  int min, max, page, pos;
  list->GetScrollInfo(true, min, max, page, pos);
  for (auto _ : state) {
    pos += page;
    if (pos > max - page) pos = 0;
    list->SetScrollPos(true, pos);
    // Painted as the peer is: the window's widget with its children, into one picture.
    QImage grab = list->Window()->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    benchmark::DoNotOptimize(grab.bits());
  }
}
BENCHMARK(BM_ListViewPage)->Unit(benchmark::kMicrosecond);

void BM_PlainQTreeViewPage(benchmark::State& state) {
  QStandardItemModel model(kRows, 3);
  for (int i = 0; i < kRows; ++i) {
    model.setItem(i, 0, new QStandardItem(QStringLiteral("file %1").arg(i)));
    model.setItem(i, 1, new QStandardItem(QString::number(i * 7)));
    model.setItem(i, 2, new QStandardItem(QStringLiteral("01.02.2024")));
  }
  QTreeView view;
  view.setModel(&model);
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.resize(400, 300);
  view.show();
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state) {
    int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    QImage grab = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    benchmark::DoNotOptimize(grab.bits());
  }
}
BENCHMARK(BM_PlainQTreeViewPage)->Unit(benchmark::kMicrosecond);

}  // namespace
