// The painter on a 1920 x 1080 pixel array (a gradient fill, a hatch fill, a 4000 x 3000
// picture scaled to 840 x 598 blending by its opacity, a text with a shadow blurred by 8),
// each against the same drawing with QPainter on a QImage directly.

#include <benchmark/benchmark.h>

#include "platform/engines/picra/Picture.h"
#include "platform/engines/tinctor3/ImagePaint3.h"
#include "platform/engines/tinctor3/ImageTextStatic3.h"
#include "platform/engines/tinctor3/TextEffects.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

namespace {

// Draws four scenes through the painter and text objects and again with QPainter on a QImage of
// the same size. The targets, pictures and brushes are made before the timed loops, while starting
// and ending the painting is part of each iteration. Sizes, colours and text settings are written
// out on both sides, so a change to one has to be made to its partner or the times no longer
// compare.
constexpr int kWidth = 1920, kHeight = 1080;

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// ToArray's result goes straight into the owning pointer, so SafeArrayDestroy runs when the
// benchmark returns.
Array NewArray(int w, int h) {
  picra::Picture picture;
  picture.Allocate(w, h);
  return Array(picra::ToArray(picture));
}

// The colours have red in the lowest byte: 0x2040C0 is the QColor(0xC0, 0x40, 0x20) of QtFill.
// Both are set whatever the brush type.
ComPtr<CImagePaint3> Painter(LONG brushType) {
  ComPtr<CImagePaint3> painter;
  CImagePaint3::Create(painter);
  painter->put_brushType(brushType);
  painter->put_brushColor1(0x2040C0);
  painter->put_brushColor2(0xF0E0A0);
  return painter;
}

void PainterFill(benchmark::State& state, LONG brushType) {
  Array target = NewArray(kWidth, kHeight);
  auto painter = Painter(brushType);
  for (auto _ : state) {
    painter->Start(target.get());
    painter->DrawRectangle(0, 0, kWidth, kHeight, VARIANT_TRUE);
    painter->Stop();
  }
}

void QtFill(benchmark::State& state, bool gradient) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  QBrush brush;
  if (gradient) {
    // Runs from the left edge to the right, so the colour changes with x only.
    QLinearGradient linear(0, 0, kWidth, 0);
    linear.setColorAt(0, QColor(0xC0, 0x40, 0x20));
    linear.setColorAt(1, QColor(0xA0, 0xE0, 0xF0));
    brush = QBrush(linear);
  } else {
    brush = QBrush(QColor(0xC0, 0x40, 0x20), Qt::DiagCrossPattern);
  }
  for (auto _ : state) {
    // Made inside the loop so that beginning and ending the painting count here, as Start and Stop
    // do in PainterFill.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), brush);
  }
}

void PainterImageScale(benchmark::State& state) {
  Array target = NewArray(kWidth, kHeight);
  Array picture = NewArray(4000, 3000);
  auto painter = Painter(0);
  painter->put_settingsAlphMode(kAlphaModeBlend);
  for (auto _ : state) {
    painter->Start(target.get());
    // The last two numbers are the right and bottom edges, not a size: 860 - 20 = 840 and 618 - 20
    // = 598, the rectangle QtImageScale draws.
    painter->DrawImageScale(20, 20, 860, 618, picture.get());
    painter->Stop();
  }
}

void QtImageScale(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  QImage picture(4000, 3000, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it is given opaque white before it is drawn.
  picture.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&image);
    // Without SmoothPixmapTransform Qt would pick single source pixels, which is far less work
    // than smooth scaling.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(20, 20, 840, 598), picture);
  }
}

void PainterBlurredText(benchmark::State& state) {
  Array target = NewArray(kWidth, kHeight);
  ComPtr<CImageTextStatic3> text;
  CImageTextStatic3::Create(text);
  text->put_fontSize(72);
  text->put_shadowVisible(VARIANT_TRUE);
  text->put_shadowBlur(8);
  Bstr words(u"Summer holidays 2026");
  for (auto _ : state) text->Draw(target.get(), words.Get(), 100, 100, 1800, 400);
}

void QtBlurredText(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  // Has to match the values PainterBlurredText sets on its text object.
  tinctor3::TextSettings settings;
  settings.fontSize = 72;
  settings.shadowVisible = true;
  settings.shadowBlur = 8;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(72);
  // Kept outside the loop, so the same cache serves all iterations.
  tinctor3::TextureCache textures;
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // addText places the baseline, not the top, so the 72 pixels of the font are added to the top
    // edge at 100.
    path.addText(100, 100 + 72, font, QStringLiteral("Summer holidays 2026"));
    // The text and its shadow are painted by tinctor3 here too; only the path, the font and the
    // painter come from Qt directly.
    tinctor3::PaintText(painter, path, settings, textures, image.rect());
  }
}

// The second argument becomes part of the name, so the pair shows as PainterFill/gradient and
// QtFill/gradient.
BENCHMARK_CAPTURE(PainterFill, gradient, kBrushGradient)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtFill, gradient, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PainterFill, hatch, kBrushHatch + 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtFill, hatch, false)->Unit(benchmark::kMillisecond);
BENCHMARK(PainterImageScale)->Unit(benchmark::kMillisecond);
BENCHMARK(QtImageScale)->Unit(benchmark::kMillisecond);
BENCHMARK(PainterBlurredText)->Unit(benchmark::kMillisecond);
BENCHMARK(QtBlurredText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QGuiApplication, which reads it when made. The last 0 keeps a platform
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt needs the application object for its fonts, so it lives until all benchmarks have run.
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
