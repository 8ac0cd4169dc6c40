// Painting the Kyt list view at 800 × 600 beside Qt's item views drawing the same rows into an
// image: a report of 100 000 owner-data rows (first paint, the repaint after the rows it read,
// Page Down, End, a wheel notch, a hot-item change, a full repaint), an icon view of 1 000 items
// scrolled by one row, and sorting 10 000 random captions beside std::sort.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"

namespace {

constexpr int kRows = 100000, kWidth = 800, kHeight = 600;

// An 800 × 600 list view on a shown form, its timers on a test clock.
struct View {
  TestClock clock{1000};
  std::unique_ptr<TForm> form;
  TKytListView* list;
  int drawn = 0;
  View() {
    SetClock(&clock);
    form.reset(new TForm(nullptr));
    form->SetBounds(0, 0, kWidth + 20, kHeight + 20);
    list = new TKytListView(form.get());
    list->SetParent(form.get());
    list->SetBounds(0, 0, kWidth, kHeight);
    list->OnCustomDrawItem = [this](TObject*, long, TRect&, TCanvas*, bool&) { ++drawn; };
    form->Show();
    list->SetFocus();
  }
  ~View() {
    form.reset();
    SetClock(nullptr);
  }
  // The timers due in Milliseconds, and what they repaint.
  void Pump(int Milliseconds) {
    clock.Advance(Milliseconds);
    Application->ProcessMessages();
    list->Update();
  }
};

struct OwnerData : View {
  int read = 0;  // rows the handler was asked for
  OwnerData() {
    const std::pair<const char16_t*, int> columns[] = {{u"Name", 300}, {u"Size", 150}, {u"Date", 200}};
    for (auto [caption, width] : columns) {
      TKytListColumn* column = list->Columns()->Add();
      column->SetCaption(caption);
      column->SetWidth(width);
    }
    list->SetHotTrack(true);
    list->SetOwnerDraw(true);  // the custom-draw event counts the rows drawn; they draw as usual
    list->SetOwnerData(true);
    list->SetOnOwnerData([this](TObject*, TKytListItem* Item, int Index) {
      ++read;
      Item->SetCaption(u"file " + IntToStr(Index) + u".txt");
      Item->SubItems()->Add(IntToStr(Index % 977) + u" KB");
      Item->SubItems()->Add(u"16.12.2026");
    });
  }
  // A fresh list of kRows slots, none read yet. The new count holds painting back until the
  // deferred sort 10 ms later, and the captions that paint reads hold back the next one.
  void Reset() {
    list->Items()->SetCount(0);
    Pump(20);
    list->Items()->SetCount(kRows);
    list->VScrollBar()->SetValue(0);
    list->SetItemIndex(0);
  }
  void Settle() {
    Pump(10);
    Pump(10);
  }
};

enum class Step { FirstPaint, RowsRead, PageDown, End, Wheel, HotItem, Full };

void KytReport(benchmark::State& state, Step step) {
  OwnerData view;
  double materialised = 0, drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    view.Reset();
    if (step == Step::RowsRead) view.Pump(10);
    if (step > Step::RowsRead) view.Settle();
    if (step == Step::HotItem) {
      InjectMouse(view.list, TestMouse::Move, 20, 100);
      view.Settle();
    }
    view.read = view.drawn = 0;
    state.ResumeTiming();
    switch (step) {
      case Step::FirstPaint:
      case Step::RowsRead: break;
      case Step::PageDown: InjectKey(VK_NEXT); break;
      case Step::End: InjectKey(VK_END); break;
      case Step::Wheel: InjectWheel(view.list, 100, 100, -120); break;
      case Step::HotItem: InjectMouse(view.list, TestMouse::Move, 20, 140); break;
      case Step::Full: view.list->Invalidate(); break;
    }
    view.Pump(10);  // the paint, also one held back until the deferred sort
    state.PauseTiming();
    materialised = view.read;
    drawn = view.drawn;
    state.ResumeTiming();
  }
  state.counters["materialised"] = materialised;
  state.counters["drawn"] = drawn;
}
BENCHMARK_CAPTURE(KytReport, first_paint, Step::FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytReport, repaint_after_reading, Step::RowsRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytReport, page_down, Step::PageDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytReport, end, Step::End)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytReport, wheel_notch, Step::Wheel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytReport, hot_item, Step::HotItem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytReport, full_repaint, Step::Full)->Unit(benchmark::kMillisecond);

// The peer: rows answered on demand, drawn into an image of the same size.
class Rows : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0: return QStringLiteral("file %1.txt").arg(index.row());
      case 1: return QStringLiteral("%1 KB").arg(index.row() % 977);
      default: return QStringLiteral("16.12.2026");
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QStringList{"Name", "Size", "Date"}.value(section);
  }
};

void QtReport(benchmark::State& state, Step step) {
  Rows model;
  QTableView table;
  table.resize(kWidth, kHeight);
  table.verticalHeader()->hide();
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table.verticalHeader()->setDefaultSectionSize(17);
  table.setModel(&model);
  table.setColumnWidth(0, 300);
  table.setColumnWidth(1, 150);
  table.setColumnWidth(2, 200);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    state.PauseTiming();
    table.scrollToTop();
    table.setCurrentIndex(model.index(0, 0));
    if (step != Step::FirstPaint) table.render(&image);
    state.ResumeTiming();
    switch (step) {
      case Step::PageDown:
      case Step::End: {
        QKeyEvent key(QEvent::KeyPress, step == Step::End ? Qt::Key_End : Qt::Key_PageDown, Qt::ControlModifier);
        QApplication::sendEvent(&table, &key);
        break;
      }
      case Step::Wheel: table.verticalScrollBar()->setValue(table.verticalScrollBar()->value() + 3); break;
      default: break;
    }
    table.render(&image);
  }
}
BENCHMARK_CAPTURE(QtReport, first_paint, Step::FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtReport, page_down, Step::PageDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtReport, end, Step::End)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtReport, wheel_notch, Step::Wheel)->Unit(benchmark::kMillisecond);

// --- Icons --------------------------------------------------------------------------------------

constexpr int kIcons = 1000;

std::unique_ptr<TImageList> Glyphs() {
  auto list = std::make_unique<TImageList>(32, 32);
  const TColor colors[] = {clRed, clTeal, clNavy, clOlive};
  for (TColor color : colors) {
    TBitmap image;
    image.SetSize(32, 32);
    image.Canvas()->Brush()->SetColor(color);
    image.Canvas()->FillRect(TRect(0, 0, 32, 32));
    list->Add(&image, nullptr);
  }
  return list;
}

void KytIcons(benchmark::State& state, bool Scroll) {
  View view;
  auto glyphs = Glyphs();
  view.list->OnCustomDrawItem = nullptr;
  view.list->SetLargeImages(glyphs.get());
  view.list->SetViewStyle(vsIcon);
  view.list->Items()->BeginUpdate();
  for (int i = 0; i < kIcons; ++i) {
    TKytListItem* item = view.list->Items()->Add();
    item->SetCaption(u"picture " + IntToStr(i) + u".jpg");
    item->SetImageIndex(i % 4);
  }
  view.list->Items()->EndUpdate();
  view.Pump(20);
  const int row = view.list->RowHeight();
  for (auto _ : state) {
    state.PauseTiming();
    view.list->VScrollBar()->SetValue(0);
    view.list->Invalidate();
    view.list->Update();
    state.ResumeTiming();
    if (Scroll)
      view.list->VScrollBar()->SetValue(row);  // drawn straight onto the window
    else
      view.list->Invalidate();
    view.list->Update();
  }
  view.list->SetLargeImages(nullptr);
}
BENCHMARK_CAPTURE(KytIcons, one_row_scroll, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KytIcons, full_repaint, false)->Unit(benchmark::kMillisecond);

void QtIcons(benchmark::State& state, bool Scroll) {
  QStandardItemModel model;
  QPixmap pixmap(32, 32);
  const QColor colors[] = {Qt::red, Qt::darkCyan, Qt::darkBlue, Qt::darkYellow};
  for (int i = 0; i < kIcons; ++i) {
    pixmap.fill(colors[i % 4]);
    model.appendRow(new QStandardItem(QIcon(pixmap), QStringLiteral("picture %1.jpg").arg(i)));
  }
  QListView view;
  view.setViewMode(QListView::IconMode);
  view.setUniformItemSizes(true);
  view.resize(kWidth, kHeight);
  view.setModel(&model);
  view.doItemsLayout();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const int row = view.visualRect(model.index(0, 0)).height();
  for (auto _ : state) {
    state.PauseTiming();
    view.verticalScrollBar()->setValue(0);
    view.render(&image);
    state.ResumeTiming();
    if (Scroll) view.verticalScrollBar()->setValue(row);
    view.render(&image);
  }
}
BENCHMARK_CAPTURE(QtIcons, one_row_scroll, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtIcons, full_repaint, false)->Unit(benchmark::kMillisecond);

// --- Sorting ------------------------------------------------------------------------------------

constexpr int kSorted = 10000;

std::vector<String> RandomCaptions() {
  std::mt19937 random(30);
  std::uniform_int_distribution<int> letter(u'a', u'z'), length(4, 16);
  std::vector<String> captions(kSorted);
  for (String& caption : captions) {
    caption.resize(static_cast<size_t>(length(random)));
    for (char16_t& c : caption) c = static_cast<char16_t>(letter(random));
  }
  return captions;
}

void BM_KytSortCaptions(benchmark::State& state) {
  View view;
  view.list->OnCustomDrawItem = nullptr;
  const std::vector<String> captions = RandomCaptions();
  for (auto _ : state) {
    state.PauseTiming();
    view.list->SetSortType(sNone);
    view.list->Items()->BeginUpdate();
    view.list->Items()->Clear();
    for (const String& caption : captions) view.list->Items()->Add()->SetCaption(caption);
    view.list->Items()->EndUpdate();
    view.Pump(20);
    state.ResumeTiming();
    view.list->SetSortType(sText);
  }
}
BENCHMARK(BM_KytSortCaptions)->Unit(benchmark::kMillisecond);

void BM_StdSortCaptions(benchmark::State& state) {
  const std::vector<String> captions = RandomCaptions();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<String> copy = captions;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdSortCaptions)->Unit(benchmark::kMillisecond);

}  // namespace
