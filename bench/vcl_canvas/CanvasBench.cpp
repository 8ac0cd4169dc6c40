// The drawing the skinned controls do most, on the GDI layer and, as the peer in the same run,
// the same work straight on QPainter/QImage and memcpy.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vcl/Gdi.h"

namespace {

// A memory DC with a 32-bit bitmap selected into it, which is what the GDI benchmarks draw on. The
// object SelectObject returned is put back before the bitmap is deleted, because GDI does not
// delete a bitmap that is still selected into a DC.
struct Surface {
  Surface(int width, int height) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(width, height, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// A vertical gradient the skinned controls' way: one ETO_OPAQUE fill per row.
void GradientRows(benchmark::State& state) {
  Surface s(800, 600);
  for (auto _ : state) {
    for (int y = 0; y < 600; ++y) {
      // The colour repeats every 256 rows: row 300 gives 300 - 256 = 44, so RGB(44, 128, 211).
      SetBkColor(s.dc, RGB(y % 256, 128, 255 - y % 256));
      RECT row{0, y, 800, y + 1};
      // With no text and ETO_OPAQUE the call only fills the rectangle with the background colour.
      // Right and bottom are exclusive, so the rectangle covers exactly one row.
      ExtTextOutW(s.dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    }
  }
}
BENCHMARK(GradientRows);

void GradientRowsPeer(benchmark::State& state) {
  QImage image(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    // The painter is made inside the loop, so its begin and end on the image are part of the
    // measured time.
    QPainter painter(&image);
    for (int y = 0; y < 600; ++y) painter.fillRect(0, y, 800, 1, QColor(y % 256, 128, 255 - y % 256));
  }
}
BENCHMARK(GradientRowsPeer);

void BitBlt800x600(benchmark::State& state) {
  Surface source(800, 600), dest(800, 600);
  for (auto _ : state) BitBlt(dest.dc, 0, 0, 800, 600, source.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BitBlt800x600);

void BitBlt800x600Peer(benchmark::State& state) {
  QImage source(800, 600, QImage::Format_RGB32), dest(800, 600, QImage::Format_RGB32);
  source.fill(Qt::red);
  for (auto _ : state) {
    QPainter painter(&dest);
    // Source mode overwrites the destination pixels instead of blending them, which matches
    // SRCCOPY.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
  }
}
BENCHMARK(BitBlt800x600Peer);

void DibRoundTrip1024x768(benchmark::State& state) {
  Surface s(1024, 768);
  BITMAPINFO info{};
  // The positive height of 768 asks for a bottom-up DIB: the first row in the buffer is the lowest
  // row of the picture.
  info.bmiHeader = {40, 1024, 768, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<DWORD> pixels(1024 * 768);
  for (auto _ : state) {
    GetDIBits(s.dc, s.bitmap, 0, 768, pixels.data(), &info, DIB_RGB_COLORS);
    SetDIBitsToDevice(s.dc, 0, 0, 1024, 768, 0, 0, 0, 768, pixels.data(), &info, DIB_RGB_COLORS);
  }
}
BENCHMARK(DibRoundTrip1024x768);

void DibRoundTrip1024x768Peer(benchmark::State& state) {
  QImage image(1024, 768, QImage::Format_RGB32);
  std::vector<DWORD> pixels(1024 * 768);
  for (auto _ : state) {
    // Image row 0 goes to buffer row 767, the same bottom-up order as the DIB calls. A row is 1024
    // pixels of 4 bytes, hence 4096.
    for (int y = 0; y < 768; ++y) std::memcpy(&pixels[(767 - y) * 1024], image.constScanLine(y), 4096);
    for (int y = 0; y < 768; ++y) std::memcpy(image.scanLine(y), &pixels[(767 - y) * 1024], 4096);
  }
}
BENCHMARK(DibRoundTrip1024x768Peer);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is built, so the variable must be
  // set before that. A value from the caller's environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt sees only the program name, which leaves the command line flags for benchmark::Initialize.
  // QGuiApplication keeps a reference to this count, so it has to live as long as the application.
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
