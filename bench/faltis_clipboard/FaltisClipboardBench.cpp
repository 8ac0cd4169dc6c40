// Copy then paste of an image layer holding a 2000 x 1500 picture through the main window's
// commands: the layer's text, the clipboard block, the bounded read, the layer reader, the unique
// name, the undo step and the recomposition. The peer sets and gets a clipboard block of the same
// byte count. Aim, reported only: at most 4 times the peer.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/faltis_save/FaltisMainformBench.h"
#include "faltis/General.h"
#include "faltis/LayersClipboard.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/Myutils.h"
#include "platform/vcl/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {

BenchMainForm& Form() {
  static BenchMainForm form;
  static const bool made = [] {
    TMainFrm* f = form.form;
    if (!f->NewProjectFromTemplate(EmptyProjectText(0))) return false;
    TLayer* layer = new TLayer;
    layer->SetName(u"Image 0");
    auto image = std::make_unique<TRasterLayerContent>();
    image->Left = 0, image->Top = 0, image->Right = 400, image->Bottom = 300;
    SAFEARRAY* picture = Myutils::CreateImageArray(2000, 1500);
    std::uint32_t* pixels = Myutils::ImagePixels(picture);
    for (std::size_t i = 0; i < std::size_t(2000) * 1500; ++i) pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u);
    image->SetBitmap(picture);
    SafeArrayDestroy(picture);
    layer->SetContent(std::move(image));
    f->CurrentLayers->Add(layer);
    layer->Release();
    f->FillLayerItems(f->CurrentViewIndex);
    f->SyncCurrentLayer(true, true, true);
    return f->CurrentLayer == layer;
  }();
  if (!made) std::abort();
  return form;
}

void BM_CopyPasteLayer(benchmark::State& state) {
  TMainFrm* form = Form().form;
  TLayer* copied = form->CurrentLayer;
  const int count = form->CurrentLayers->GetCount();
  for (auto _ : state) {
    form->CopyBtnClick(nullptr);
    form->PasteBtnClick(nullptr);
    if (form->CurrentLayers->GetCount() != count + 1) {
      state.SkipWithError("nothing was pasted");
      break;
    }
    state.PauseTiming();
    form->DeleteCurrentLayer();
    form->CurrentLayers->SelectByIndex(form->CurrentLayers->IndexOf(copied));
    form->SyncCurrentLayer(true, true, true);
    state.ResumeTiming();
  }
}

void BM_ClipboardBlock(benchmark::State& state) {
  TMainFrm* form = Form().form;
  const std::string bytes = Layers::LayerClipboardBlock(*form->CurrentLayer);
  for (auto _ : state) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    SetClipboardData(form->ClipboardFormat, block);
    HANDLE got = GetClipboardData(form->ClipboardFormat);
    benchmark::DoNotOptimize(*static_cast<const char*>(GlobalLock(got)));
    GlobalUnlock(got);
    CloseClipboard();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

BENCHMARK(BM_CopyPasteLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipboardBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
