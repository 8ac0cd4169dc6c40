// Composing an 840 x 598 view of twenty filled shapes, a 1600 x 1200 picture, two texts with
// blurred shadows and the shading mask: after a change of one shape, and unchanged (a flag
// test). The peer draws the same scene with QPainter into a QImage. Aims, reported only: the
// recompose within 1.5 times the peer, the unchanged render below a thousandth of a recompose.

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>

#include "bench/faltis_compose/FaltisScene.h"

namespace {

using namespace faltisbench;

constexpr int kWidth = 840, kHeight = 598;

void BM_Recompose(benchmark::State& state) {
  TLayerList list(kWidth, kHeight);
  TVectorLayerContent* shape = BuildScene(list);
  std::uint32_t color = 0;
  for (auto _ : state) {
    shape->SetPenColor(++color & 0xFF);
    list.Render();
  }
}

void BM_UnchangedRender(benchmark::State& state) {
  TLayerList list(kWidth, kHeight);
  BuildScene(list);
  list.Render();
  for (auto _ : state) {
    list.Render();
    benchmark::DoNotOptimize(list.GetCanvas());
  }
}

void BM_QPainterScene(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  QtScene scene;
  for (auto _ : state) scene.Draw(image, kWidth, kHeight, 1.0, true);
}

// The first draw loads fonts and the texture: warm up before measuring.
BENCHMARK(BM_Recompose)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterScene)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRender)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Layers::CreatePainters();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Layers::DestroyPainters();
  CoUninitialize();
  return 0;
}
