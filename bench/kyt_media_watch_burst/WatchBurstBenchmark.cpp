// Another program makes 10,000 files in the listed folder and 1,000 folders below an expanded
// node of the skinned file viewer: the time until the list and the tree show them all, the
// reloads that took, and the process's CPU time. Peer in the same run: QFileSystemWatcher on the
// same two folders, with one QDir relisting of both 500 ms after its last signal.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kyt-media/Spkytfileviewer.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 1000;

// Each run's listed folder and expanded one, and a folder to move away to.
class Folders {
 public:
  Folders() {
    // Not below the temporary folder: the viewer watches the expanded folders above the runs'
    // too, and other programs' changes there would push every batch back.
    std::string pattern = (std::filesystem::current_path() / "zorb-burst-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ + "/away");
  }
  ~Folders() { std::filesystem::remove_all(root_); }
  // Run `run`'s folders, empty but for a folder below the expanded one (so that it expands);
  // the folders of the run before are gone.
  void Prepare(int run) {
    if (run > 0) {
      std::filesystem::remove_all(List(run - 1));
      std::filesystem::remove_all(Tree(run - 1));
    }
    std::filesystem::create_directories(List(run));
    std::filesystem::create_directories(Tree(run) + "/first");
  }
  // What the other program does, on a thread of its own.
  std::thread Burst(int run) const {
    return std::thread([list = List(run), tree = Tree(run)] {
      for (int i = 0; i < kFiles; ++i) std::ofstream(list + "/file " + std::to_string(i));
      for (int i = 0; i < kFolders; ++i)
        ::mkdir((tree + "/folder " + std::to_string(i)).c_str(), 0755);
    });
  }
  std::string List(int run) const { return root_ + "/list " + std::to_string(run); }
  std::string Tree(int run) const { return root_ + "/tree " + std::to_string(run); }
  std::string Away() const { return root_ + "/away"; }

 private:
  std::string root_;
};

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, double cpu, int reloads, int iterations) {
  state.counters["cpu_s"] = benchmark::Counter(cpu / iterations);
  state.counters["reloads"] = benchmark::Counter(static_cast<double>(reloads) / iterations);
}

void BM_ViewerWatchBurst(benchmark::State& state) {
  Folders folders;
  TForm form(nullptr);
  form.SetBounds(0, 0, 620, 420);
  auto* viewer = new TspKytFileViewer(&form);
  viewer->SetBounds(0, 0, 600, 400);
  viewer->SetParent(&form);
  form.Show();
  int reloads = 0;
  const auto batch = viewer->Messenger()->OnBatch;
  viewer->Messenger()->OnBatch = [&](const std::vector<LPARAM>& ids) {
    reloads += static_cast<int>(ids.size());
    batch(ids);
  };
  double cpu = 0;
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The runs' parent folder is read afresh, with this run's folders in it.
    viewer->SetPath(Utf8ToString(folders.Away()));
    viewer->FolderTree->Selected()->Parent()->Collapse(false);
    folders.Prepare(iterations);
    viewer->SetPath(Utf8ToString(folders.Tree(iterations)));
    TTreeNode* tree = viewer->FolderTree->Selected();
    tree->Expand(false);
    viewer->SetPath(Utf8ToString(folders.List(iterations)));
    // The watchers open their handles on their threads.
    const auto armed = [&] {
      for (const auto& watcher : viewer->TreeWatchers()) {
        if (!watcher->Watching()) return false;
      }
      return viewer->FolderWatcher() && viewer->FolderWatcher()->Watching();
    };
    while (!armed()) Application->ProcessMessages();
    const double cpuBefore = CpuSeconds();
    state.ResumeTiming();
    std::thread burst = folders.Burst(iterations);
    while (viewer->FileList->Items()->Count() < kFiles || tree->Count() < kFolders + 1) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.PauseTiming();
    burst.join();
    cpu += CpuSeconds() - cpuBefore;
    ++iterations;
    state.ResumeTiming();
  }
  Report(state, cpu, reloads, iterations);
}
BENCHMARK(BM_ViewerWatchBurst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_QFileSystemWatcherBurst(benchmark::State& state) {
  Folders folders;
  double cpu = 0;
  int reloads = 0, iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folders.Prepare(iterations);
    const QString list = QString::fromStdString(folders.List(iterations));
    const QString tree = QString::fromStdString(folders.Tree(iterations));
    QFileSystemWatcher watcher({list, tree});
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(500);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &quiet,
                     qOverload<>(&QTimer::start));
    QStringList files, subfolders;
    QObject::connect(&quiet, &QTimer::timeout, [&] {
      ++reloads;
      files = QDir(list).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
      subfolders = QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    });
    const double cpuBefore = CpuSeconds();
    state.ResumeTiming();
    std::thread burst = folders.Burst(iterations);
    while (files.size() < kFiles || subfolders.size() < kFolders + 1) {
      QApplication::processEvents(QEventLoop::AllEvents, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.PauseTiming();
    burst.join();
    cpu += CpuSeconds() - cpuBefore;
    ++iterations;
    state.ResumeTiming();
  }
  Report(state, cpu, reloads, iterations);
}
BENCHMARK(BM_QFileSystemWatcherBurst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
