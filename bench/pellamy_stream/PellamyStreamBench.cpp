// Streaming a 256 MiB volume through the library, as ".iso" and as Mode 1 raw ".bin", against a
// plain read() loop of the same block size over the same file, in the same run with a warm cache.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pellamy/Pellamy.h"
#include "pellamy/tests/ImageFixtures.h"

namespace {

constexpr std::uint32_t kVolumeSectors = 256 * 512;  // 256 MiB

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellamy-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    const ImageFixtures::Bytes volume = ImageFixtures::IsoVolume(kVolumeSectors);
    ImageFixtures::WriteBytes(path_ / "volume.iso", volume);
    ImageFixtures::WriteBytes(path_ / "volume.bin",
                              ImageFixtures::EncodeSectors(volume, ImageFixtures::Layout::Mode1Raw));
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

const BenchFolder& Images() {
  static const BenchFolder folder;
  return folder;
}

using Clock = std::chrono::steady_clock;

// Seconds to read the whole stream through the library in blocks of `block` bytes.
double StreamThroughLibrary(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer,
                            std::int64_t& bytes) {
  const Clock::time_point start = Clock::now();
  ComPtr<CPellamy> pellamy;
  CPellamy::Create(pellamy);
  Bstr name(Utf8ToString(path.string()));
  HANDLE handle = nullptr;
  pellamy->CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr, &handle);
  DWORD result = 0;
  pellamy->SetFilePointer(handle, 0, nullptr, FILE_BEGIN, &result);
  bytes = 0;
  for (;;) {
    DWORD got = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    pellamy->ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr, &ok);
    if (got == 0) break;
    bytes += got;
  }
  pellamy->CloseHandle(handle, nullptr);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double ReadLoop(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer, std::int64_t& bytes) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bytes = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    bytes += got;
  }
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Stream(benchmark::State& state, const char* file) {
  const std::filesystem::path path = Images() / file;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(state.range(0)));
  std::int64_t streamBytes = 0, fileBytes = 0;
  StreamThroughLibrary(path, buffer, streamBytes);  // warms the cache
  double librarySeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    const double seconds = StreamThroughLibrary(path, buffer, streamBytes);
    librarySeconds += seconds;
    readSeconds += ReadLoop(path, buffer, fileBytes);
    state.SetIterationTime(seconds);
  }
  const double mib = 1024.0 * 1024.0, runs = static_cast<double>(state.iterations());
  const double libraryRate = streamBytes * runs / mib / librarySeconds;
  const double readRate = fileBytes * runs / mib / readSeconds;
  state.counters["library_MiB/s"] = libraryRate;
  state.counters["read_MiB/s"] = readRate;
  state.counters["ratio"] = libraryRate / readRate;
  state.SetBytesProcessed(streamBytes * state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(Stream, iso, "volume.iso")->Arg(64 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stream, bin_mode1, "volume.bin")->Arg(64 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
