// Rendering an 840 x 347 view (the benchmark scene of faltis_compose) for print at 300 and 600
// dots per inch: time, and the peak memory beyond the resident size before the call, as a
// multiple of the result's size. The peer draws the same scene with QPainter into a QImage of
// the same pixel size. Aims, reported only: within 1.5 times the peer's time, and a peak of at
// most 1.2 times the result.

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>

#include <malloc.h>

#include "bench/faltis_compose/FaltisScene.h"
#include "bench/faltis_render_dpi/PeakMemory.h"

namespace {

using namespace faltisbench;

constexpr int kWidth = 840, kHeight = 347;

void Report(benchmark::State& state, long long before, long long bytes) {
  state.counters["result_MiB"] = double(bytes) / (1 << 20);
  state.counters["peak_over_result"] = double(StatusBytes("VmHWM:") - before) / double(bytes);
}

void BM_RenderAtDpi(benchmark::State& state) {
  const unsigned dpi = unsigned(state.range(0));
  TLayerList list(kWidth, kHeight);
  BuildScene(list);
  long long bytes = 0, before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    before = StatusBytes("VmRSS:");
    state.ResumeTiming();
    Array printed(list.RenderAtDpi(dpi));
    bytes = 4ll * Myutils::ImageWidth(printed.get()) * Myutils::ImageHeight(printed.get());
  }
  Report(state, before, bytes);
}

void BM_QPainterAtDpi(benchmark::State& state) {
  const double scale = double(float(state.range(0)) / 76.0f);
  const int width = int(kWidth * scale), height = int(kHeight * scale);
  QtScene scene;
  long long bytes = 0, before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeak();
    before = StatusBytes("VmRSS:");
    state.ResumeTiming();
    QImage image(width, height, QImage::Format_ARGB32);
    scene.Draw(image, kWidth, kHeight, scale, false);
    bytes = image.sizeInBytes();
  }
  Report(state, before, bytes);
}

// The first draw loads fonts and the texture: warm up before measuring.
BENCHMARK(BM_RenderAtDpi)->Arg(300)->Arg(600)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterAtDpi)->Arg(300)->Arg(600)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Large blocks are mapped and unmapped each time, so that every call's peak shows in VmHWM.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  QGuiApplication application(argc, argv);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Layers::CreatePainters();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Layers::DestroyPainters();
  CoUninitialize();
  return 0;
}
