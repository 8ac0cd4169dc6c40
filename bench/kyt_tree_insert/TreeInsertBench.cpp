// Adding children under one node of the Kyt tree view, unsorted and sorted by text (the view
// re-sorts the level after every add), inside and outside an update bracket; expanding a node of
// 10,000 children and painting the first page. Peer: a QTreeView over a QStandardItemModel, rows
// appended then sorted once, and each row inserted at its sorted place.

#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <QTreeView>
#include <memory>
#include <string>

#include "kyt/Kyttreeview.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowState.h"

namespace {

// Texts in an order far from sorted.
String Text(int i) {
  // 100003 is prime, so keys are distinct for i below it: 1, 2 and 13 give 7919, 15838 and 2944.
  // The product is taken in long long because it would overflow an int from i = 271182 on.
  const int key = static_cast<int>((static_cast<long long>(i) * 7919) % 100003);
  std::u16string text = u"folder ";
  for (char c : std::to_string(key)) text += static_cast<char16_t>(c);
  return text;
}

QString QText(int i) { return QString::fromStdU16String(Text(i)); }

// The tree is created with the form as owner, so destroying this struct frees the tree and its
// nodes too.
struct Form {
  TForm form{nullptr};
  TKytTreeView* tree;
  Form() {
    form.SetBounds(0, 0, 320, 420);
    tree = new TKytTreeView(&form);
    tree->SetParent(&form);
    tree->SetBounds(0, 0, 300, 400);
  }
};

void BM_TreeAdd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto sort = static_cast<TKytSortType>(state.range(1));
  const bool bracket = state.range(2) != 0;
  for (auto _ : state) {
    // Building the form and the root is left out of the time, as is the teardown below. What
    // remains is the adds and the optional bracket.
    state.PauseTiming();
    auto f = std::make_unique<Form>();
    f->tree->SetSortType(sort);
    TKytTreeNode* parent = f->tree->Items()->AddChild(nullptr, u"root");
    state.ResumeTiming();
    if (bracket) f->tree->Items()->BeginUpdate();
    for (int i = 0; i < count; ++i) f->tree->Items()->AddChild(parent, Text(i));
    // Inside the timed part, so work put off until the bracket closes is counted as well.
    if (bracket) f->tree->Items()->EndUpdate();
    benchmark::DoNotOptimize(parent->GetCount());
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeAdd)
    ->ArgsProduct({{1000, 10000}, {sNone, sText}, {0, 1}})
    ->ArgNames({"children", "sort", "bracket"})
    ->Unit(benchmark::kMillisecond);

void BM_TreeExpandAndPaint(benchmark::State& state) {
  Form f;
  TKytTreeNode* parent = f.tree->Items()->AddChild(nullptr, u"root");
  f.tree->Items()->BeginUpdate();
  for (int i = 0; i < 10000; ++i) f.tree->Items()->AddChild(parent, Text(i));
  f.tree->Items()->EndUpdate();
  f.form.Show();
  for (auto _ : state) {
    parent->Expand(false);
    QImage grab = f.tree->Window()->widget->grab().toImage();
    benchmark::DoNotOptimize(grab.bits());
    // Returns the node to its collapsed state so that the next Expand has work to do. The collapse
    // is part of the measured time.
    parent->Collapse(false);
  }
}
BENCHMARK(BM_TreeExpandAndPaint)->Unit(benchmark::kMillisecond);

void BM_QtAppendThenSort(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QStandardItemModel model;
    // Declared after the model, so the view is destroyed first. Creating and destroying both is
    // timed here, unlike the form in BM_TreeAdd.
    QTreeView view;
    view.setModel(&model);
    auto* root = new QStandardItem(QStringLiteral("root"));
    model.appendRow(root);
    for (int i = 0; i < count; ++i) root->appendRow(new QStandardItem(QText(i)));
    root->sortChildren(0);
    benchmark::DoNotOptimize(root->rowCount());
  }
}
BENCHMARK(BM_QtAppendThenSort)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QtSortedInsert(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    auto* root = new QStandardItem(QStringLiteral("root"));
    model.appendRow(root);
    for (int i = 0; i < count; ++i) {
      const QString text = QText(i);
      // Finds the first child not less than the text: rows before lo are less, rows from hi on are
      // not. With "folder 0" and "folder 7919" present, "folder 15838" tests row 1 (hi = 1), then
      // row 0 (lo = 1), and goes in at 1. The comparison is by characters, not by number.
      int lo = 0, hi = root->rowCount();
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (root->child(mid)->text() < text) lo = mid + 1; else hi = mid;
      }
      root->insertRow(lo, new QStandardItem(text));
    }
    benchmark::DoNotOptimize(root->rowCount());
  }
}
BENCHMARK(BM_QtSortedInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
