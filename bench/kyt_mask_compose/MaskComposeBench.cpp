// Mask composition at an icon's size and at a full screen, against QPainter's source-over with
// the mask as alpha and QImage's grey conversion in the same run.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "kyt/base/KytPixels.h"

namespace {

// Byte i holds the low eight bits of i * 7 + seed, so with seed 1 the buffer runs 1, 8, 15, 22 and
// byte 37 wraps from 260 to 4. A different seed shifts the ramp, which keeps picture, mask and
// background from being equal.
std::vector<BYTE> Pattern(int width, int height, int seed) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7 + seed);
  return bytes;
}

// The two numbers of a pair reach a benchmark as range(0), the width, and range(1), the height.
void Sizes(benchmark::internal::Benchmark* b) { b->Args({64, 64})->Args({1920, 1080}); }

void BlendOverBitmapBench(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<BYTE> picture = Pattern(w, h, 1), mask = Pattern(w, h, 2), background = Pattern(w, h, 3);
  for (auto _ : state) {
    // The buffers are not refilled between passes, so whatever one pass writes is the input of the
    // next.
    BlendOverBitmap(picture.data(), mask.data(), w, h, background.data());
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BlendOverBitmapBench)->Apply(Sizes);

void BlendOverBitmapPeer(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  QImage background(w, h, QImage::Format_RGB32), picture(w, h, QImage::Format_ARGB32);
  background.fill(Qt::blue);
  picture.fill(Qt::red);
  QImage mask(w, h, QImage::Format_Alpha8);
  // 128 of 255 is about half: the first pass turns blue into roughly 128 red and 127 blue, and
  // later passes move further towards red.
  mask.fill(128);
  for (auto _ : state) {
    // The copy shares its pixels until setAlphaChannel detaches it, so picture stays opaque red
    // and each pass pays for one full copy.
    QImage masked = picture;
    masked.setAlphaChannel(mask);
    // The painter ends with each pass, so its setup and teardown are part of the measured time.
    QPainter painter(&background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, masked);
    benchmark::DoNotOptimize(background.constBits());
  }
}
BENCHMARK(BlendOverBitmapPeer)->Apply(Sizes);

void BlendGreyOverColorBench(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<BYTE> picture = Pattern(w, h, 1), mask = Pattern(w, h, 2);
  for (auto _ : state) {
    BlendGreyOverColor(picture.data(), mask.data(), w, h, clBtnFace);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BlendGreyOverColorBench)->Apply(Sizes);

void GreyBlendPixelsBench(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<BYTE> pixels = Pattern(w, h, 5);
  TKytGrayscaler grayscaler;
  for (auto _ : state) {
    // The length is the buffer's size in bytes, 16384 for 64 x 64.
    GreyBlendPixels(&grayscaler, pixels.data(), w * h * 4, 0.5);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(GreyBlendPixelsBench)->Apply(Sizes);

void GreyConversionPeer(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  // The source stays unchanged and each pass allocates a new grey image, which lives until the end
  // of the statement, so the pointer is still valid when it is used.
  for (auto _ : state) benchmark::DoNotOptimize(image.convertToFormat(QImage::Format_Grayscale8).constBits());
}
BENCHMARK(GreyConversionPeer)->Apply(Sizes);

}  // namespace
