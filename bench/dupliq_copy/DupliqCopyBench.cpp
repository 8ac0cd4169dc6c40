// Image-to-image copies through the disc copier library against dd in the same run. The source
// is a generated raw image of about 512 MiB (DUPLIQ_BENCH_MIB changes it) with a data track and
// an audio track, plus its layout file; the page cache is warmed first. Seven alternating rounds
// (DUPLIQ_BENCH_ROUNDS changes it) of `dd bs=602112` (one 256-sector array) and the library's
// copy, as dupliq-copy pumps it; reported: medians in MiB/s for dd, the library's streaming
// phase (StartRead until the writer is idle) and its whole copy, the streaming ratio to dd of
// the medians and the lowest, median and highest ratio of one round's copy to the dd run beside
// it (aims: median 1.0, none below 0.5; not asserted), the library's peak resident memory and
// its CPU time against dd's. Neither waits for the disk: both leave the written data to the
// system.
//
//   build/default/benchmarks/dupliq_copy_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/Windows.h"
#include "tools/dupliq-copy/CopyJob.h"

namespace {

constexpr long long kDataSector = 2048;
constexpr long long kAudioSector = 2352;

long long ImageMiB() {
  const char* mib = std::getenv("DUPLIQ_BENCH_MIB");
  return mib ? std::atoll(mib) : 512;
}

int Rounds() {
  const char* rounds = std::getenv("DUPLIQ_BENCH_ROUNDS");
  return rounds ? std::max(1, std::atoi(rounds)) : 7;
}

class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/dupliq-bench-XXXXXX";
    root_ = ::mkdtemp(pattern);
    ::setenv("ZORB_DRIVES_DIR", (root_ / "drives").c_str(), 1);
    ::setenv("ZORB_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    const long long bytes = ImageMiB() << 20;
    const long long dataSectors = bytes * 4 / 5 / kDataSector;
    const long long audioSectors = (bytes - dataSectors * kDataSector) / kAudioSector;
    bytes_ = dataSectors * kDataSector + audioSectors * kAudioSector;
    WriteImage(dataSectors, audioSectors);
  }
  ~Scratch() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  std::filesystem::path Path(const char* name) const { return root_ / name; }
  long long Bytes() const { return bytes_; }

 private:
  void WriteImage(long long dataSectors, long long audioSectors) {
    std::vector<char> chunk(256 * kAudioSector);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + i / 4099);
    std::ofstream out(Path("source.bin"), std::ios::binary);
    for (long long left = bytes_; left > 0; left -= static_cast<long long>(chunk.size()))
      out.write(chunk.data(), std::min<long long>(left, static_cast<long long>(chunk.size())));
    out.close();
    std::ofstream layout(Path("source.icd"), std::ios::binary);
    layout << "<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType>"
              "<DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>2</TrackCount>"
              "<Track1><TrackStartSector>0</TrackStartSector><TrackEndSector>"
           << dataSectors
           << "</TrackEndSector><TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType>"
              "</Track1><Track2><TrackStartSector>"
           << dataSectors << "</TrackStartSector><TrackEndSector>" << dataSectors + audioSectors
           << "</TrackEndSector><TrackControlNibble>0</TrackControlNibble><TrackType>1</TrackType>"
              "</Track2></Session1></SessionInfo></DiscLayout>";
  }

  std::filesystem::path root_;
  long long bytes_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// User and system CPU seconds of this process (who = RUSAGE_SELF) or of its waited-for children.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_CopyAgainstDd(benchmark::State& state) {
  // First: the scratch folder holds the registry the library registers in.
  Scratch scratch;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (!LoadCopierLibrary()) {
    state.SkipWithError("the disc copier library cannot be loaded");
    return;
  }
  const double mib = static_cast<double>(scratch.Bytes()) / (1 << 20);
  const std::string source = scratch.Path("source.bin").string();
  const std::string dd = "dd if=" + source + " of=" + scratch.Path("dd.bin").string() +
                         " bs=602112 status=none";
  // Warms the page cache with the source.
  std::system(("cat " + source + " > /dev/null").c_str());

  std::vector<double> ddRates, streamingRates, totalRates, ratios;
  double ddCpu = 0, copyCpu = 0;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      const auto started = std::chrono::steady_clock::now();
      const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
      if (std::system(dd.c_str()) != 0) state.SkipWithError("dd failed");
      ddRates.push_back(
          mib / std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      ddCpu += CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
      CopyJobTimes times;
      const double selfBefore = CpuSeconds(RUSAGE_SELF);
      const LONG error = CopyImageToImage(Utf8ToString(scratch.Path("source.icd").string()),
                                          Utf8ToString(scratch.Path("copy.icd").string()), {},
                                          &times);
      copyCpu += CpuSeconds(RUSAGE_SELF) - selfBefore;
      if (error != 0) state.SkipWithError(("copy failed with " + std::to_string(error)).c_str());
      streamingRates.push_back(mib / times.streamingSeconds);
      totalRates.push_back(mib / times.totalSeconds);
      ratios.push_back(streamingRates.back() / ddRates.back());
      // Each round too: on a shared machine one slow run of either side says more than a median.
      std::fprintf(stderr, "round %d: dd %.0f MiB/s, copy streaming %.0f MiB/s, whole copy %.0f MiB/s\n",
                   round + 1, ddRates.back(), streamingRates.back(), totalRates.back());
      state.SetIterationTime(times.streamingSeconds);
    }
  }
  const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
  state.counters["round_ratio_min"] = *lowest;
  state.counters["round_ratio_median"] = Median(ratios);
  state.counters["round_ratio_max"] = *highest;
  state.counters["cpu_to_dd"] = copyCpu / ddCpu;
  state.counters["dd_MiBps"] = Median(ddRates);
  state.counters["streaming_MiBps"] = Median(streamingRates);
  state.counters["total_MiBps"] = Median(totalRates);
  state.counters["streaming_to_dd"] = Median(streamingRates) / Median(ddRates);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  CoUninitialize();
}
BENCHMARK(BM_CopyAgainstDd)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
