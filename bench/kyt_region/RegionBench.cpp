// Window regions from a key colour, as skinned buttons and forms build them, against
// QRegion(QBitmap::fromImage(mask)) in the same run.

#include <benchmark/benchmark.h>

#include <QBitmap>
#include <QImage>
#include <QRegion>

#include "kyt/Kytdrawing.h"

namespace {

// A frame of key colour with rounded-off corners and a few holes: many runs per row.
void Paint(TBitmap* bitmap, int width, int height) {
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(clRed);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  for (int y = 0; y < height; y += 7)
    for (int x = (y / 7) % 5; x < width; x += 11) bitmap->Canvas()->SetPixels(x, y, clFuchsia);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({400, 300})->Args({1920, 1080}); }

void RegionFromBitmapColorBench(benchmark::State& state) {
  TBitmap bitmap;
  Paint(&bitmap, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    HRGN region = RegionFromBitmapColor(bitmap.Handle(), ColorToRGB(clFuchsia), 0, 0, bitmap.Width(), bitmap.Height());
    DeleteObject(region);
  }
}
BENCHMARK(RegionFromBitmapColorBench)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void QRegionPeer(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int y = 0; y < height; y += 7)
    for (int x = (y / 7) % 5; x < width; x += 11) image.setPixel(x, y, qRgb(255, 0, 255));
  const QImage mask = image.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskOutColor);
  for (auto _ : state) benchmark::DoNotOptimize(QRegion(QBitmap::fromImage(mask)).rectCount());
}
BENCHMARK(QRegionPeer)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
