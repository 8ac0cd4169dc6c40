// A 512 MiB raw image with its layout copied through the copy window (its waits sleep 1 ms a
// pass and pump one array per pass) against the copier library pumped tightly, as
// tools/dupliq-copy does, and dd of the data file, all in the same run with the page cache warm.
// The window's road writes the image to a blank virtual CD-R, whose sectors go to a file: it has
// no image-to-image road (the copy frame refuses one). Reported: MiB/s of each and the window's
// rate relative to the tight pump's (1.0 = as fast).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/brennor_bench_main/BrennorBench.h"
#include "brennor/Copycdprocess.h"
#include "brennor/Main.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"
#include "tools/dupliq-copy/CopyJob.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long long kSectors = 512 * 512;  // 2048-byte sectors: 512 MiB
constexpr double kMiB = kSectors * 2048.0 / (1 << 20);

int Run(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()); }

// "source.bin" of one data track and its layout "source.icd".
void MakeSource() {
  std::vector<char> chunk(256 * 2048);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + i / 4099);
  std::ofstream out(BenchRoot() / "source.bin", std::ios::binary);
  for (long long left = kSectors * 2048; left > 0; left -= static_cast<long long>(chunk.size()))
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  std::ofstream(BenchRoot() / "source.icd", std::ios::binary)
      << "<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType>"
         "<DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>1</TrackCount>"
         "<Track1><TrackStartSector>0</TrackStartSector><TrackEndSector>"
      << kSectors
      << "</TrackEndSector><TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType>"
         "</Track1></Session1></SessionInfo></DiscLayout>";
}

String Text(const fs::path& Path) { return Utf8ToString(Path.string()); }

void BM_CopyWindowAgainstTightPumpAndDd(benchmark::State& state) {
  if (!LoadCopierLibrary()) {
    state.SkipWithError("the disc copier library cannot be loaded");
    return;
  }
  MakeSource();
  TfrmMainB window(nullptr);
  window.WaitWriterOperation();
  Bstr letter;
  window.writer->DefaultInterface()->get_driveLetter(letter.ReleaseAndGetAddressOf());
  const std::string drive = StringToUtf8(letter.ToString());
  window.PrepareDrives();
  window.taskNumber = 16;
  window.writer->OnMediaChange = nullptr;
  frmCopyCDProcess->InitDrives();
  SetModalFormHandler(u"frmCopyCDProcess", [](TCustomForm* form) {
    while (form->ModalResult() == mrNone) {
      Sleep(1);
      Application->ProcessMessages();
    }
  });
  Run("cat '" + (BenchRoot() / "source.bin").string() + "' >/dev/null");
  double windowSeconds = 0, pumpSeconds = 0, ddSeconds = 0;
  bool copied = true;
  for (auto _ : state) {
    copied &= Run(std::string(ZORB_DRIVE_TOOL) + " insert " + drive + " --blank CD-R") == 0;
    window.writer->DefaultInterface()->Refresh();
    window.WaitWriterOperation();
    const auto start = Clock::now();
    frmCopyCDProcess->SetJob(1, Text(BenchRoot() / "source.icd"), u"", u"", false, false, true, true);
    frmCopyCDProcess->Execute();
    const auto windowDone = Clock::now();
    copied &= !frmCopyCDProcess->failed;
    copied &= CopyImageToImage(Text(BenchRoot() / "source.icd"), Text(BenchRoot() / "copy.icd")) == 0;
    const auto pumpDone = Clock::now();
    copied &= Run("dd if='" + (BenchRoot() / "source.bin").string() + "' of='" +
                  (BenchRoot() / "dd.bin").string() + "' bs=32k") == 0;
    const auto ddDone = Clock::now();
    windowSeconds += Seconds(windowDone - start);
    pumpSeconds += Seconds(pumpDone - windowDone);
    ddSeconds += Seconds(ddDone - pumpDone);
    state.SetIterationTime(Seconds(windowDone - start));
  }
  SetModalFormHandler(u"frmCopyCDProcess", nullptr);
  const double mib = kMiB * state.iterations();
  state.counters["window_MiBps"] = windowSeconds > 0 ? mib / windowSeconds : 0;
  state.counters["tight_pump_MiBps"] = pumpSeconds > 0 ? mib / pumpSeconds : 0;
  state.counters["dd_MiBps"] = ddSeconds > 0 ? mib / ddSeconds : 0;
  state.counters["window_vs_pump"] = windowSeconds > 0 ? pumpSeconds / windowSeconds : 0;
  state.counters["all_copied"] = copied;
}
BENCHMARK(BM_CopyWindowAgainstTightPumpAndDd)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
