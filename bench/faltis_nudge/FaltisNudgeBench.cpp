// 200 arrow-key moves of a text layer on a view of 20 layers, each a key press and release: the
// offset, the undo step, the recomposition and the picture handed to the canvas. The peer is 200
// recompositions of the same view handed to the canvas alone. Aim, reported only: at most 1.5
// times the peer.

#include <benchmark/benchmark.h>

#include "bench/faltis_save/FaltisMainformBench.h"
#include "faltis/General.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "interfaces/ZorbLucern3.h"

namespace {

BenchMainForm& Form() {
  static BenchMainForm form;
  static const bool made = [] {
    TMainFrm* f = form.form;
    if (!f->NewProjectFromTemplate(EmptyProjectText(0))) return false;
    for (int i = 0; i < 19; ++i) {
      TLayer* layer = new TLayer;
      layer->SetName(f->CurrentLayers->MakeUniqueName(u"Shape "));
      auto shape = std::make_unique<TRectContent>();
      shape->Left = 10 + i * 5, shape->Top = 20 + i * 3, shape->Right = 200, shape->Bottom = 180;
      layer->SetContent(std::move(shape));
      f->CurrentLayers->Add(layer);
      layer->Release();
    }
    TLayer* text = new TLayer;
    text->SetName(u"Text 0");
    auto content = std::make_unique<TTextContent>();
    content->Left = 40, content->Top = 100, content->Right = 300, content->Bottom = 160;
    text->SetContent(std::move(content));
    f->CurrentLayers->Add(text);
    text->Release();
    f->SyncCurrentLayer(true, true, true);
    return f->CurrentLayer == text;
  }();
  if (!made) std::abort();
  return form;
}

void BM_Nudge(benchmark::State& state) {
  TMainFrm* form = Form().form;
  MSG down{form->View->Handle(), WM_KEYDOWN, VK_RIGHT, 0}, up{form->View->Handle(), WM_KEYUP, VK_RIGHT, 0};
  for (auto _ : state)
    for (int i = 0; i < 200; ++i) {
      bool handled = false;
      form->ApplicationEventsMessage(down, handled);
      form->ApplicationEventsMessage(up, handled);
      if (!handled) state.SkipWithError("the key was not taken");
    }
}

void BM_Recompose(benchmark::State& state) {
  TMainFrm* form = Form().form;
  for (auto _ : state)
    for (int i = 0; i < 200; ++i) {
      form->CurrentLayer->Changed();
      form->RefreshCanvas();
    }
}

BENCHMARK(BM_Nudge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recompose)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
