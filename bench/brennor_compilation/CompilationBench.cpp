// Adding to the compilation through the task window against the bare writer. The window's road
// waits on the writer after every step, reads the used size after every added path, rebuilds the
// views and expands every folder; the writer alone adds the same folder once and composes the
// session once. Reported: both times and their factor, and the time per file when many files
// are added as one list (at two sizes, to show how it grows).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/brennor_bench_main/BrennorBench.h"
#include "brennor/Main.h"
#include "interfaces/ZorbTessel3Lib.h"
#include "platform/com/Com.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 1,000 folders of ten files each, ten folders at the top.
fs::path TreeOf10000() {
  const fs::path top = BenchRoot() / "tree";
  if (fs::exists(top)) return top;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 100; ++b) {
      const fs::path folder = top / ("a" + std::to_string(a)) / ("b" + std::to_string(b));
      fs::create_directories(folder);
      for (int f = 0; f < 10; ++f)
        std::ofstream(folder / ("f" + std::to_string(f) + ".dat")) << std::string(100 + f, 'x');
    }
  return top;
}

fs::path FlatFolder(int Count) {
  const fs::path folder = BenchRoot() / ("flat" + std::to_string(Count));
  if (fs::exists(folder)) return folder;
  fs::create_directories(folder);
  for (int i = 0; i < Count; ++i)
    std::ofstream(folder / ("f" + std::to_string(i) + ".dat")) << "data";
  return folder;
}

void BM_WindowAgainstWriter(benchmark::State& state) {
  const String tree = Utf8ToString(TreeOf10000().string());
  TfrmMainB window(nullptr);
  window.WaitWriterOperation();
  ComPtr<IDataWriter3> bare;
  tessel3::CreateDataWriter3(IDataWriter3::Iid, reinterpret_cast<void**>(bare.GetAddressOf()));
  double windowTotal = 0, writerTotal = 0;
  for (auto _ : state) {
    window.DeleteAllItems();
    TStringList folders;
    folders.Add(tree);
    const auto start = Clock::now();
    window.AddFoldersAndFiles(nullptr, &folders, nullptr);
    window.acExpandAll->Execute();
    const auto windowDone = Clock::now();
    bare->ItemDeleteAll();
    bare->ItemMoveToRoot();
    bare->ItemAdd(Bstr(tree).Get());
    LONG operation = 0;
    while (bare->get_operation(&operation), operation != 0) {
    }
    LONG sectors = 0;
    bare->get_volumeImageSizeSectors(&sectors);
    benchmark::DoNotOptimize(sectors);
    const auto writerDone = Clock::now();
    windowTotal += Seconds(windowDone - start);
    writerTotal += Seconds(writerDone - windowDone);
    state.SetIterationTime(Seconds(windowDone - start));
  }
  state.counters["window_s"] = windowTotal / state.iterations();
  state.counters["writer_s"] = writerTotal / state.iterations();
  state.counters["factor"] = writerTotal > 0 ? windowTotal / writerTotal : 0;
}
BENCHMARK(BM_WindowAgainstWriter)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_WindowAddsAFileList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path folder = FlatFolder(count);
  TStringList files;
  for (int i = 0; i < count; ++i)
    files.Add(Utf8ToString((folder / ("f" + std::to_string(i) + ".dat")).string()));
  TfrmMainB window(nullptr);
  window.WaitWriterOperation();
  for (auto _ : state) {
    window.DeleteAllItems();
    const auto start = Clock::now();
    window.AddFoldersAndFiles(&files, nullptr, nullptr);
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["per_file"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WindowAddsAFileList)
    ->Arg(200)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
