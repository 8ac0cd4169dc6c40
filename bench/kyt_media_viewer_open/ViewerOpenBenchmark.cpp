// Opening a 10,000-entry folder in the skinned file viewer until its first paint shows rows,
// against QFileSystemModel with a QListView on the same folder until its first paint with rows.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QListView>

#include <filesystem>
#include <fstream>
#include <string>

#include "kyt-media/Spkytfileviewer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowState.h"
#include "platform/win/WinStrings.h"

namespace {

// Both benchmarks also use this as the row count to reach, so it has to match what the constructor
// makes: 1000 folders and 9000 files.
constexpr int kEntries = 10000;

// The folder (one in ten a folder) and two others to move between, kept for the run.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorb-open-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ + "/big");
    // Stays empty, so moving the viewer there leaves it with no entries from the big folder.
    std::filesystem::create_directories(root_ + "/other");
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = root_ + "/big/entry " + std::to_string(i);
      if (i % 10 == 0)
        ::mkdir(name.c_str(), 0755);
      else
        std::ofstream(name + ".mp3");
    }
  }
  ~Folder() { std::filesystem::remove_all(root_); }
  std::string Big() const { return root_ + "/big"; }
  std::string Other() const { return root_ + "/other"; }

 private:
  std::string root_;
};

// Built on the first call, which both benchmarks make before their loops, so creating the files is
// never timed.
Folder& Entries() {
  static Folder folder;
  return folder;
}

void BM_ViewerOpen(benchmark::State& state) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 620, 420);
  // The form is passed as owner and, as usual in the VCL, frees the viewer, so there is no delete
  // here.
  auto* viewer = new TspKytFileViewer(&form);
  viewer->SetBounds(0, 0, 600, 400);
  viewer->SetParent(&form);
  form.Show();
  const String big = Utf8ToString(Entries().Big());
  const String other = Utf8ToString(Entries().Other());
  for (auto _ : state) {
    state.PauseTiming();
    // Leaves the big folder untimed, so that the timed SetPath is a real change of folder in every
    // pass.
    viewer->SetPath(other);
    state.ResumeTiming();
    viewer->SetPath(big);
    // grab paints the window into a pixmap before it returns, so the first paint is timed without
    // running an event loop.
    QImage shot = viewer->FileList->Window()->widget->grab().toImage();
    benchmark::DoNotOptimize(shot.bits());
    if (viewer->FileList->Items()->Count() != kEntries) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_ViewerOpen)->Unit(benchmark::kMillisecond);

void BM_QFileSystemModelOpen(benchmark::State& state) {
  const QString big = QString::fromStdString(Entries().Big());
  for (auto _ : state) {
    // A new model and view in each pass keep entries from an earlier pass from being reused; their
    // construction is timed too. The view is declared second and so is destroyed before its model.
    QFileSystemModel model;
    QListView view;
    view.resize(600, 400);
    view.setModel(&model);
    view.show();
    bool loaded = false;
    // Connected before setRootPath starts the loading, so the signal cannot be missed.
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
    view.setRootIndex(model.setRootPath(big));
    // The model gathers entries on another thread and hands them over through the event loop, so
    // events must be processed until the signal has come and all the rows are in.
    while (!loaded || model.rowCount(view.rootIndex()) < kEntries)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    QImage shot = view.grab().toImage();
    benchmark::DoNotOptimize(shot.bits());
  }
}
BENCHMARK(BM_QFileSystemModelOpen)->Unit(benchmark::kMillisecond);

}  // namespace
