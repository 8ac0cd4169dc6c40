// Saving a compilation to an ISO file through the burn command (progress window, its 10 ms
// progress routine and item lines) against the bare writer saving the same tree. Reported: both
// times and the speed of the window's road relative to the writer's (1.0 = as fast).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/brennor_bench_main/BrennorBench.h"
#include "brennor/Main.h"
#include "brennor/Write.h"
#include "interfaces/ZorbTessel3Lib.h"
#include "platform/com/Com.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 20,000 sparse files of 52 KiB in 200 folders: about 1 GiB.
fs::path Tree() {
  const fs::path top = BenchRoot() / "tree";
  // A tree left by an earlier call in the same run is reused, as the root lasts until the program
  // ends.
  if (fs::exists(top)) return top;
  for (int a = 0; a < 200; ++a) {
    const fs::path folder = top / ("d" + std::to_string(a));
    fs::create_directories(folder);
    for (int f = 0; f < 100; ++f) {
      const fs::path file = folder / ("f" + std::to_string(f) + ".dat");
      std::ofstream(file).close();
      // Growing an empty file leaves a hole, so the tree takes little disk space. 20,000 files of
      // 53,248 bytes come to about 1016 MiB of content to save.
      fs::resize_file(file, 52 * 1024);
    }
  }
  return top;
}

// Polls once a millisecond until the writer is idle, so a measured save can come out about a
// millisecond too long.
void WaitFor(IDataWriter3* Writer) {
  LONG operation = 0;
  while (Writer->get_operation(&operation), operation != 0) usleep(1000);
}

// Both roads get the tree before the loop, so only saving is timed, not adding.
void BM_BurnCommandAgainstWriter(benchmark::State& state) {
  const String tree = Utf8ToString(Tree().string());
  const String windowImage = Utf8ToString((BenchRoot() / "window.iso").string());
  const std::string bareImage = (BenchRoot() / "bare.iso").string();
  TfrmMainB window(nullptr);
  window.WaitWriterOperation();
  window.PrepareDrives();
  window.OpenTask(1, u"Data CD", u"");
  TStringList folders;
  folders.Add(tree);
  window.AddFoldersAndFiles(nullptr, &folders, nullptr);
  window.AddImagePath(windowImage);
  window.cmbDrive->SetItemIndex(1);
  // Stands in for the modal loop of the progress window: it pumps messages until the form sets a
  // result, sleeping 1 ms a pass. That sleep is part of the window's time.
  SetModalFormHandler(u"frmWrite", [](TCustomForm* form) {
    while (form->ModalResult() == mrNone) {
      Sleep(1);
      Application->ProcessMessages();
    }
  });
  ComPtr<IDataWriter3> bare;
  tessel3::CreateDataWriter3(IDataWriter3::Iid, reinterpret_cast<void**>(bare.GetAddressOf()));
  bare->ItemAdd(Bstr(tree).Get());
  WaitFor(bare.Get());
  double windowTotal = 0, writerTotal = 0;
  for (auto _ : state) {
    // The window's image from the previous pass is removed outside the timed span, so each pass
    // starts without one. On the first pass there is nothing to remove, which is no error.
    fs::remove(fs::path(StringToUtf8(windowImage)));
    const auto start = Clock::now();
    window.acBurnExecute(window.btnBurn);
    const auto windowDone = Clock::now();
    // This call only starts the save; the wait after it makes the time cover the whole image.
    bare->ISOFileSaveStart(Bstr(Utf8ToString(bareImage)).Get());
    WaitFor(bare.Get());
    const auto writerDone = Clock::now();
    windowTotal += Seconds(windowDone - start);
    writerTotal += Seconds(writerDone - windowDone);
    state.SetIterationTime(Seconds(windowDone - start));
  }
  SetModalFormHandler(u"frmWrite", nullptr);
  state.counters["window_s"] = windowTotal / state.iterations();
  state.counters["writer_s"] = writerTotal / state.iterations();
  // Writer time over window time: 2.0 s against 2.5 s gives 0.8, so a lower value means a slower
  // window.
  state.counters["speed_vs_writer"] = windowTotal > 0 ? writerTotal / windowTotal : 0;
  state.counters["lines"] = frmWrite->lvProcess->Items()->Count();
}
BENCHMARK(BM_BurnCommandAgainstWriter)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
