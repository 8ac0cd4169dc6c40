// Reading a disc into an ISO file through the image-from-disc task (the write window's read with
// its quiet drive wait) against dd with 32 KiB blocks copying the disc's backing file, both with
// the page cache warm. Discs: a 700 MB image-backed CD of written bytes, a 4.7 GB sparse DVD.
// Reported: MB/s of both and the task's rate relative to dd's (1.0 = as fast); also against dd
// with conv=fsync, as the task flushes the image to the disk before it closes it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/brennor_bench_main/BrennorBench.h"
#include "brennor/Main.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uintmax_t kCdBytes = 700ull * 1000 * 1000 / 2048 * 2048;
constexpr std::uintmax_t kDvdBytes = 2295104ull * 2048;

int Run(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()); }

// A disc image of `Bytes`: written bytes, or a hole the file system gives back as zeros; either
// way with a volume descriptor at sector 16, as the virtual drive asks of an image.
fs::path Backing(const std::string& Name, std::uintmax_t Bytes, bool Sparse) {
  const fs::path path = BenchRoot() / Name;
  if (Sparse) {
    std::ofstream(path).close();
    fs::resize_file(path, Bytes);
  } else {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (std::uintmax_t written = 0; written < Bytes; written += block.size()) {
      for (std::size_t i = 0; i < block.size(); i += 512) block[i] = static_cast<char>((written + i) >> 9);
      out.write(block.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(block.size(), Bytes - written)));
    }
  }
  std::fstream image(path, std::ios::binary | std::ios::in | std::ios::out);
  image.seekp(16 * 2048);
  image.write("\x01" "CD001" "\x01", 7);
  return path;
}

double MBps(std::uintmax_t Bytes, double Seconds) { return Seconds > 0 ? Bytes / 1e6 / Seconds : 0; }

void BM_ReadDiscAgainstDd(benchmark::State& state, const std::string& Name, std::uintmax_t Bytes,
                          bool Sparse) {
  const fs::path backing = Backing(Name + ".iso", Bytes, Sparse);
  const fs::path read = BenchRoot() / "read.iso", copied = BenchRoot() / "dd.iso";
  TfrmMainB window(nullptr);
  window.WaitWriterOperation();
  Bstr letter;
  window.writer->DefaultInterface()->get_driveLetter(letter.ReleaseAndGetAddressOf());
  if (Run(std::string(ZORB_DRIVE_TOOL) + " insert " + StringToUtf8(letter.ToString()) + " --image '" +
          backing.string() + "'") != 0) {
    state.SkipWithError("the image was not inserted");
    return;
  }
  window.PrepareDrives();
  window.writer->DefaultInterface()->Refresh();
  window.WaitWriterOperation();
  window.OpenTask(23, u"Create ISO", u"");
  window.writer->OnMediaChange = nullptr;  // the inserted image is known: no reload mid-read
  SetModalFormHandler(u"frmWrite", [](TCustomForm* form) {
    while (form->ModalResult() == mrNone) {
      Sleep(1);
      Application->ProcessMessages();
    }
  });
  Run("cat '" + backing.string() + "' >/dev/null");  // the page cache holds the disc
  double taskSeconds = 0, ddSeconds = 0, ddFsyncSeconds = 0;
  bool equalSizes = true;
  for (auto _ : state) {
    fs::remove(read);
    fs::remove(copied);
    QueueDialogAnswer({1, {Utf8ToString(read.string())}});
    const auto start = Clock::now();
    window.acBurnExecute(window.btnBurn);
    const auto taskDone = Clock::now();
    Run("dd if='" + backing.string() + "' of='" + copied.string() + "' bs=32k");
    const auto ddDone = Clock::now();
    fs::remove(copied);
    Run("dd if='" + backing.string() + "' of='" + copied.string() + "' bs=32k conv=fsync");
    const auto ddFsyncDone = Clock::now();
    taskSeconds += Seconds(taskDone - start);
    ddSeconds += Seconds(ddDone - taskDone);
    ddFsyncSeconds += Seconds(ddFsyncDone - ddDone);
    state.SetIterationTime(Seconds(taskDone - start));
    std::error_code error;
    equalSizes &= fs::file_size(read, error) == Bytes && fs::file_size(copied, error) == Bytes;
  }
  SetModalFormHandler(u"frmWrite", nullptr);
  TakeShownDialogs();
  const auto bytes = Bytes * state.iterations();
  state.counters["task_MBps"] = MBps(bytes, taskSeconds);
  state.counters["dd_MBps"] = MBps(bytes, ddSeconds);
  state.counters["dd_fsync_MBps"] = MBps(bytes, ddFsyncSeconds);
  state.counters["task_vs_dd"] = taskSeconds > 0 ? ddSeconds / taskSeconds : 0;
  state.counters["task_vs_dd_fsync"] = taskSeconds > 0 ? ddFsyncSeconds / taskSeconds : 0;
  state.counters["sizes_equal"] = equalSizes;
  fs::remove(read);
  fs::remove(copied);
  fs::remove(backing);
}
BENCHMARK_CAPTURE(BM_ReadDiscAgainstDd, cd_700MB, std::string("cd"), kCdBytes, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDiscAgainstDd, dvd_4_7GB_sparse, std::string("dvd"), kDvdBytes, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
