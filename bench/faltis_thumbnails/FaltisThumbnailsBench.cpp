// The texture dialog's thumbnail thread over a folder of 100 JPEG pictures of 0.5 to 12
// megapixels: files per second until the last thumbnail is in the list, and the GUI thread's time
// per file handed over. The peer in the same run is Qt's image reader with a scaled size of 70 x 70
// in a thread pool, once after the dialog and once by turns with it. Aim, reported only: at least
// half the peer's files per second.

#include <benchmark/benchmark.h>

#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "faltis/Seltexdlg.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/Kytlistview.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 100;

// ProgramFolder/Textures with the pictures, made once: sides grow so that the pixel counts run
// evenly from 0.5 to 12 megapixels.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path program = fs::temp_directory_path() / "faltis-bench-thumbnails";
    const fs::path textures = program / "Textures";
    fs::create_directories(textures);
    for (int i = 0; i < kPictures; ++i) {
      const fs::path file = textures / ("p" + std::to_string(i) + ".jpg");
      if (fs::exists(file)) continue;
      const double megapixels = 0.5 + 11.5 * i / (kPictures - 1);
      const int width = int(std::sqrt(megapixels * 1e6 * 4 / 3)), height = width * 3 / 4;
      QImage image(width, height, QImage::Format_RGB32);
      QPainter painter(&image);
      painter.fillRect(image.rect(), QColor::fromHsv(i * 3 % 360, 160, 220));
      painter.setPen(QPen(Qt::darkBlue, width / 40));
      painter.drawEllipse(image.rect().adjusted(width / 8, height / 8, -width / 8, -height / 8));
      painter.end();
      image.save(QString::fromStdString(file.string()), "JPG", 85);
    }
    return program;
  }();
  return folder;
}

// One showing of a new dialog until its thread is done; the number of items listed.
int TextureDialogPass() {
  ProgramFolder = Utf8ToString(Folder().string());
  TexturesFolder = u"/Textures";
  TSelectTextureDlg dialog(nullptr);
  SetModalFormHandler(u"SelectTextureDlg", [&](TCustomForm* Form) {
    dialog.LoadThread()->WaitFor();
    Form->SetModalResult(2);
  });
  dialog.Execute();
  SetModalFormHandler(u"SelectTextureDlg", nullptr);
  return dialog.TexturesView->Items()->Count();
}

// The folder through Qt's scaled reader in the global pool; the number of pictures read.
int PeerPass() {
  std::atomic<int> read{0};
  for (int i = 0; i < kPictures; ++i) {
    const QString file = QString::fromStdString((Folder() / "Textures" / ("p" + std::to_string(i) + ".jpg")).string());
    QThreadPool::globalInstance()->start([file, &read] {
      QImageReader reader(file);
      reader.setScaledSize(QSize(ThumbnailSize, ThumbnailSize));
      if (!reader.read().isNull()) ++read;
    });
  }
  QThreadPool::globalInstance()->waitForDone();
  return read;
}

// One pass of each, untimed, before a benchmark's first: the first pass of a process also pays for
// what later ones find ready (the threads' heaps, the reader plugin, the dialog's fonts), and on a
// loaded machine that swings the figure of whichever goes first.
void WarmUp() {
  TextureDialogPass();
  PeerPass();
}

benchmark::Counter FilesPerSecond(double Seconds) {
  return benchmark::Counter(kPictures / Seconds);
}

void BM_TextureThread(benchmark::State& state) {
  WarmUp();
  int listed = 0;
  for (auto _ : state) listed = TextureDialogPass();
  if (listed != kPictures) state.SkipWithError("not every picture listed");
  state.counters["files_per_s"] = benchmark::Counter(double(kPictures) * state.iterations(), benchmark::Counter::kIsRate);
}

// The dialog and the peer by turns, so that both see the same swings of a loaded machine; the
// ratio is of the summed times.
void BM_TextureThreadByTurnsWithPeer(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  WarmUp();
  double dialogSeconds = 0, peerSeconds = 0;
  bool complete = true;
  for (auto _ : state) {
    const auto start = Clock::now();
    complete &= TextureDialogPass() == kPictures;
    const auto dialogDone = Clock::now();
    complete &= PeerPass() == kPictures;
    dialogSeconds += std::chrono::duration<double>(dialogDone - start).count();
    peerSeconds += std::chrono::duration<double>(Clock::now() - dialogDone).count();
  }
  if (!complete) state.SkipWithError("not every picture listed or read");
  const double passes = double(state.iterations());
  state.counters["files_per_s"] = FilesPerSecond(dialogSeconds / passes);
  state.counters["peer_files_per_s"] = FilesPerSecond(peerSeconds / passes);
  state.counters["of_peer"] = peerSeconds / dialogSeconds;
}

// The GUI thread's part of one file: the thumbnail becomes a bitmap, an image and an item; the
// time per file of filling a new, shown dialog's list with as many as the folder has, handed over
// as the thread does.
void BM_HandOver(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dialog = std::make_unique<TSelectTextureDlg>(nullptr);
    dialog->Show();
    std::vector<std::vector<std::pair<String, OwnedArray>>> handOvers;
    for (int i = 0; i < kPictures; ++i) {
      if (i % int(TLoadImagesThread::MostPerHandOver) == 0) handOvers.emplace_back();
      OwnedArray thumbnail(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
      Myutils::FillImage(thumbnail.get(), 0xFF808080);
      handOvers.back().emplace_back(u"texture.jpg", std::move(thumbnail));
    }
    state.ResumeTiming();
    for (const auto& handOver : handOvers) dialog->AddThumbnails(handOver);
    state.PauseTiming();
    dialog.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_file"] = benchmark::Counter(
      double(kPictures) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Where the thread's time goes, on the largest picture: the reader (whole and reduced), then the
// painter's scaling.
void BM_ReadLargest(benchmark::State& state) {
  const String file = Utf8ToString((Folder() / "Textures" / ("p" + std::to_string(kPictures - 1) + ".jpg")).string());
  TImageFile reader;
  for (auto _ : state) {
    SAFEARRAY* picture = nullptr;
    reader.LoadImage(file, &picture);
    OwnedArray owned(picture);
  }
}

// What the thread reads: the same picture reduced to what covers a thumbnail.
void BM_ReadLargestReduced(benchmark::State& state) {
  const String file = Utf8ToString((Folder() / "Textures" / ("p" + std::to_string(kPictures - 1) + ".jpg")).string());
  TImageFile reader;
  for (auto _ : state) {
    SAFEARRAY* picture = nullptr;
    reader.LoadImageReduced(file, ThumbnailSize, ThumbnailSize, &picture);
    OwnedArray owned(picture);
  }
}

void BM_ScaleLargest(benchmark::State& state) {
  const String file = Utf8ToString((Folder() / "Textures" / ("p" + std::to_string(kPictures - 1) + ".jpg")).string());
  TImageFile reader;
  SAFEARRAY* picture = nullptr;
  reader.LoadImage(file, &picture);
  OwnedArray owned(picture);
  TImagePaint3 painter;
  OwnedArray thumbnail(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
  for (auto _ : state) DrawThumbnail(painter.DefaultInterface(), owned.get(), thumbnail.get());
}

// The peer's part of one file, on the same picture.
void BM_QtScaledReaderLargest(benchmark::State& state) {
  const QString file =
      QString::fromStdString((Folder() / "Textures" / ("p" + std::to_string(kPictures - 1) + ".jpg")).string());
  for (auto _ : state) {
    QImageReader reader(file);
    reader.setScaledSize(QSize(ThumbnailSize, ThumbnailSize));
    benchmark::DoNotOptimize(reader.read());
  }
}

void BM_QtScaledReaderPool(benchmark::State& state) {
  WarmUp();
  int read = 0;
  for (auto _ : state) read = PeerPass();
  if (read != kPictures) state.SkipWithError("not every picture read");
  state.counters["files_per_s"] = benchmark::Counter(double(kPictures) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TextureThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_QtScaledReaderPool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_TextureThreadByTurnsWithPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargestReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtScaledReaderLargest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  InitVclTesting();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  CoUninitialize();
  return 0;
}
