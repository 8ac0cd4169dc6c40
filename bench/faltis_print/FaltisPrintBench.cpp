// Printing a design of three views (a DVD cover, an inlay and a disc label on a paper stock) to
// the file printer at 300 and 600 dots per inch: two jobs, each drawing, masking and sending its
// pictures. Time, and the peak memory beyond the resident size before the print. The peer draws
// the same composed pictures with QPainter into two QPdfWriter documents alone. Aim, reported
// only: at most 2 times the peer.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <QPainter>
#include <QPdfWriter>
#include <filesystem>
#include <string>

#include "bench/faltis_render_dpi/PeakMemory.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytbutton.h"
#include "platform/com/Apartment.h"
#include "platform/engines/lucern3/testing/FakeLucern2.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

const std::filesystem::path kPrints = std::filesystem::temp_directory_path() / "faltis-print-bench";

using faltisbench::ResetPeak;
using faltisbench::StatusBytes;

// An empty print folder and a new peak; the resident size before the timed part.
long long StartIteration(benchmark::State& state) {
  state.PauseTiming();
  std::filesystem::remove_all(kPrints);
  std::filesystem::create_directories(kPrints);
  ResetPeak();
  const long long before = StatusBytes("VmRSS:");
  state.ResumeTiming();
  return before;
}

// A view: a filled background and an ellipse, under the product's mask.
std::unique_ptr<ViewData> View(int Product, int Type, std::uint32_t Color) {
  auto view = std::make_unique<ViewData>();
  view->ViewType = Type;
  int width = 0, height = 0;
  GetViewSize(Product, Type, width, height);
  view->Layers = std::make_unique<TLayerList>(width, height);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TRectBoundableContent> shape =
        i == 0 ? std::unique_ptr<TRectBoundableContent>(std::make_unique<TRectContent>())
               : std::make_unique<TEllipseContent>(false);
    shape->Left = shape->Top = i * 30 - 1;
    shape->Right = width - i * 30 + 1;
    shape->Bottom = height - i * 30 + 1;
    shape->SetBrushPriColor(Color >> (8 * i));
    shape->SetBrushPriAlpha(255);
    TLayer* layer = new TLayer;
    layer->SetContent(std::move(shape));
    view->Layers->Add(layer);
    layer->Release();
  }
  if (TLayersMask* mask = CreateProductMask(Product, Type)) {
    view->Layers->SetMask(mask);
    view->Layers->SetMaskEnabled(true);
    mask->Release();
  }
  return view;
}

struct Design {
  // The clear DVD case: a disc label, a front and a back insert.
  static constexpr int kProduct = 6;
  std::vector<std::unique_ptr<ViewData>> views;
  Design() {
    views.push_back(View(kProduct, 0, 0x3060C0));
    views.push_back(View(kProduct, 1, 0xC06030));
    views.push_back(View(kProduct, 2, 0x60C030));
  }
};

// Runs Body inside the print dialog's modal loop, with the printer's resolution set to Dpi.
void InDialog(int Dpi, const std::function<void()>& Body) {
  static lucern3test::FakeLucern2Class lucern;
  Design design;
  TPrintCoverDlg dialog(nullptr);
  PrintCoverDlg = &dialog;
  SetModalFormHandler(u"PrintCoverDlg", [&](TCustomForm*) {
    dialog.DevMode()->dmPrintQuality = short(Dpi);
    Body();
  });
  dialog.Execute(Design::kProduct, design.views.data(), int(design.views.size()));
  SetModalFormHandler(u"PrintCoverDlg", nullptr);
  PrintCoverDlg = nullptr;
}

void BM_PrintPages(benchmark::State& state) {
  InDialog(int(state.range(0)), [&] {
    long long before = 0;
    for (auto _ : state) {
      before = StartIteration(state);
      PrintCoverDlg->PrintBtnClick(nullptr);
      PrintCoverDlg->SetModalResult(0);
    }
    state.counters["peak_MiB"] = double(StatusBytes("VmHWM:") - before) / (1 << 20);
    if (!PrintCoverDlg->Accepted()) state.SkipWithError("printing failed");
  });
}

// The same pictures as the jobs draw them, on the same sheets.
void BM_QPdfWriterPeer(benchmark::State& state) {
  const int dpi = int(state.range(0));
  Design design;
  std::vector<QImage> pictures;
  for (const auto& view : design.views) {
    SAFEARRAY* array = view->Layers->RenderAtDpi(unsigned(dpi));
    const int w = Myutils::ImageWidth(array), h = Myutils::ImageHeight(array);
    pictures.push_back(QImage(reinterpret_cast<const uchar*>(Myutils::ImagePixels(array)), w, h, QImage::Format_RGB32)
                           .mirrored()
                           .copy());
    SafeArrayDestroy(array);
  }
  long long before = 0;
  for (auto _ : state) {
    before = StartIteration(state);
    for (int job = 0; job < 2; ++job) {
      QPdfWriter writer(QString::fromStdString((kPrints / (std::to_string(job) + ".pdf")).string()));
      writer.setResolution(dpi);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
      QPainter painter(&writer);
      painter.setRenderHint(QPainter::LosslessImageRendering);
      if (job == 0) {
        painter.drawImage(QPoint(dpi / 2, dpi / 2), pictures[1]);
        writer.newPage();
        painter.drawImage(QPoint(dpi / 2, dpi / 2), pictures[2]);
      } else {
        painter.drawImage(QPoint(dpi / 2, dpi / 2), pictures[0]);
      }
    }
  }
  state.counters["peak_MiB"] = double(StatusBytes("VmHWM:") - before) / (1 << 20);
}

BENCHMARK(BM_PrintPages)->Arg(300)->Arg(600)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPdfWriterPeer)->Arg(300)->Arg(600)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string registry = (std::filesystem::temp_directory_path() / "faltis-print-bench-registry").string();
  std::filesystem::create_directories(registry);
  setenv("ZORB_REGISTRY_DIR", registry.c_str(), 1);
  setenv("ZORB_PRINT_DIR", kPrints.c_str(), 1);
  // Large blocks are mapped and unmapped each time, so that every print's peak shows in VmHWM.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  InitVclTesting();
  CoInitialize(nullptr);
  // The shipped paper stocks, beside the program.
  ProgramFolder = Utf8ToString(ZORB_PROGRAM_DIR);
  StockFileName = u"Stocks.xml";
  Layers::CreatePainters();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Layers::DestroyPainters();
  ShutdownGeneral();
  std::filesystem::remove_all(kPrints);
  return 0;
}
