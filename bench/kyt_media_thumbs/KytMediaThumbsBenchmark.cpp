// A picture fitted into a 96 x 96 thumbnail: source megapixels per second of the resize manager's
// fit (box averaging) for 4000 x 3000 and 12000 x 9000 pictures. The peer in the same run is
// QImage::scaled to 96 x 96 keeping the aspect with smooth transformation. Aim, reported only: at
// least the peer's megapixels per second. Qt spreads the scaling over its own threads, so both
// also report the process's CPU time per picture.

#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <sys/resource.h>

#include <cstring>

#include "kyt-media/Kytresizemanager.h"

namespace {

using Kytresizemanager::TImageArray;

// Bands of colour with a fine grain, the same for both sides.
std::uint32_t PixelAt(int x, int y) {
  return 0xFF000000u | std::uint32_t((x / 97 * 40) & 0xFF) << 16 | std::uint32_t((y / 61 * 25) & 0xFF) << 8 |
         std::uint32_t((x ^ y) & 0xFF);
}

// User and system time of every thread of the process, in milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void SetCounters(benchmark::State& state, int width, int height, double cpuMs) {
  state.counters["Mpx_per_s"] =
      benchmark::Counter(double(width) * height * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  state.counters["process_cpu_ms"] = cpuMs / double(state.iterations());
}

void BM_ResizeFit(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  TImageArray source(Kytresizemanager::CreateImageArray(4, width, height));
  auto* pixels = static_cast<std::uint32_t*>(source->pvData);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = PixelAt(x, y);
  TImageArray thumbnail(Kytresizemanager::CreateImageArray(4, 96, 96));
  TKytResizeManager manager;
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    if (!manager.Resize(source.get(), thumbnail.get(), 0xFFFFFF, rmFit)) state.SkipWithError("resize failed");
    benchmark::DoNotOptimize(thumbnail->pvData);
  }
  SetCounters(state, width, height, ProcessCpuMs() - cpuBefore);
}

void BM_QImageScaled(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  QImage source(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(source.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = PixelAt(x, y);
  }
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    QImage thumbnail = source.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(thumbnail.constBits());
  }
  SetCounters(state, width, height, ProcessCpuMs() - cpuBefore);
}

BENCHMARK(BM_ResizeFit)->Args({4000, 3000})->Args({12000, 9000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QImageScaled)->Args({4000, 3000})->Args({12000, 9000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
