// The image view's renderer at a thumbnail, a window and a full screen over a small and a large
// picture, in the mask and background styles that cost most; taking a picture with and without
// aspect resampling. Peers in the same run: QImage's fast scaling plus one composite pass of the
// view's size, and a memcpy of the picture.

// The control's headers come first: Qt's keyword macros (slots) would otherwise rewrite them.
#include "lucern/Lucern2.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct Picture {
  LONG width, height;
  SAFEARRAY* pixels;
  SAFEARRAY* mask;
};

// Made once per size: a pattern of colours and a disc of mask.
const Picture& PictureOf(LONG width, LONG height) {
  static std::map<std::pair<LONG, LONG>, Picture> pictures;
  auto [found, added] = pictures.try_emplace({width, height});
  if (added) {
    const SAFEARRAYBOUND pixelBounds[3] = {{4, 0}, {static_cast<ULONG>(width), 0},
                                           {static_cast<ULONG>(height), 0}};
    const SAFEARRAYBOUND maskBounds[3] = {{1, 0}, {static_cast<ULONG>(width), 0},
                                          {static_cast<ULONG>(height), 0}};
    Picture& p = found->second;
    p = {width, height, SafeArrayCreate(VT_UI1, 3, pixelBounds),
         SafeArrayCreate(VT_UI1, 3, maskBounds)};
    auto* pixels = static_cast<BYTE*>(p.pixels->pvData);
    auto* mask = static_cast<BYTE*>(p.mask->pvData);
    const double r = std::min(width, height) * 0.4;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        pixels[at * 4] = static_cast<BYTE>(x);
        pixels[at * 4 + 1] = static_cast<BYTE>(y);
        pixels[at * 4 + 2] = static_cast<BYTE>(x ^ y);
        const double dx = x - width * 0.5, dy = y - height * 0.5;
        mask[at] = dx * dx + dy * dy < r * r;
      }
  }
  return found->second;
}

// View width and height, picture width and height, MaskStyle, BackStyle.
void RenderArgs(benchmark::internal::Benchmark* b) {
  for (const auto& view : {std::pair{100, 51}, std::pair{800, 600}, std::pair{1920, 1080}})
    for (const auto& picture : {std::pair{256, 256}, std::pair{6000, 4000}})
      for (const int mask : {0, 1, 2, 7})
        for (const int back : {1, 5})
          b->Args({view.first, view.second, picture.first, picture.second, mask, back});
  b->ArgNames({"w", "h", "pw", "ph", "mask", "back"});
}

void RenderView(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Picture& picture = PictureOf(static_cast<LONG>(state.range(2)),
                                     static_cast<LONG>(state.range(3)));
  ComPtr<CLucern2> control;
  CLucern2::Create(control);
  SAFEARRAY* pixels = picture.pixels;
  SAFEARRAY* mask = picture.mask;
  control->SetImage(&pixels);
  control->SetMask(&mask);
  control->put_MaskStyle(static_cast<LONG>(state.range(4)));
  control->put_BackStyle(static_cast<LONG>(state.range(5)));
  // The whole picture in the middle of the view, with background around it.
  control->put_CenterX(picture.width * 0.5);
  control->put_CenterY(picture.height * 0.5);
  control->put_Zoom(0.9 * std::min(static_cast<double>(w) / picture.width,
                                    static_cast<double>(h) / picture.height));
  std::vector<BYTE> buffer(static_cast<std::size_t>(RenderStride(w, 3) * h));
  for (auto _ : state) {
    control->RenderView(w, h, 3, buffer.data());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(RenderView)->Apply(RenderArgs)->Unit(benchmark::kMicrosecond);

// The peer: the picture scaled to the view with fast transformation, then drawn over a background
// of the view's size.
void ScaledAndComposedPeer(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Picture& picture = PictureOf(static_cast<LONG>(state.range(2)),
                                     static_cast<LONG>(state.range(3)));
  const QImage source(static_cast<const uchar*>(picture.pixels->pvData), picture.width,
                      picture.height, QImage::Format_RGB32);
  QImage view(w, h, QImage::Format_RGB32);
  for (auto _ : state) {
    const QImage scaled = source.scaled(w * 9 / 10, h * 9 / 10, Qt::KeepAspectRatio,
                                        Qt::FastTransformation);
    view.fill(Qt::lightGray);
    QPainter painter(&view);
    painter.drawImage((w - scaled.width()) / 2, (h - scaled.height()) / 2, scaled);
    benchmark::DoNotOptimize(view.constBits());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(ScaledAndComposedPeer)
    ->Args({100, 51, 256, 256})
    ->Args({100, 51, 6000, 4000})
    ->Args({800, 600, 256, 256})
    ->Args({800, 600, 6000, 4000})
    ->Args({1920, 1080, 256, 256})
    ->Args({1920, 1080, 6000, 4000})
    ->ArgNames({"w", "h", "pw", "ph"})
    ->Unit(benchmark::kMicrosecond);

void SetImage(benchmark::State& state) {
  const Picture& picture = PictureOf(static_cast<LONG>(state.range(0)),
                                     static_cast<LONG>(state.range(1)));
  ComPtr<CLucern2> control;
  CLucern2::Create(control);
  control->put_Aspect(state.range(2) != 0 ? 1.0 : -1.0);
  // Picture after picture into one control, as a caller showing frames does: the first call
  // takes its memory from the system, the others reuse it.
  SAFEARRAY* first = picture.pixels;
  control->SetImage(&first);
  for (auto _ : state) {
    SAFEARRAY* pixels = picture.pixels;
    control->SetImage(&pixels);
  }
  state.SetBytesProcessed(state.iterations() * picture.width * picture.height * 4);
}
BENCHMARK(SetImage)
    ->Args({256, 256, 0})
    ->Args({256, 256, 1})
    ->Args({6000, 4000, 0})
    ->Args({6000, 4000, 1})
    ->ArgNames({"pw", "ph", "aspect"})
    ->Unit(benchmark::kMicrosecond);

void MemcpyPeer(benchmark::State& state) {
  const Picture& picture = PictureOf(static_cast<LONG>(state.range(0)),
                                     static_cast<LONG>(state.range(1)));
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 4;
  std::vector<BYTE> copy(size);
  for (auto _ : state) {
    std::memcpy(copy.data(), picture.pixels->pvData, size);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(MemcpyPeer)->Args({256, 256})->Args({6000, 4000})->ArgNames({"pw", "ph"})->Unit(
    benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
