// Streaming a 256 MiB volume through the library, as ".iso" and as Mode 1 raw ".bin", against a
// plain read() loop of the same block size over the same file, and a 128 MiB ".daa" against zlib
// inflating the same chunks, in the same run with a warm cache.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "pellamy/Pellamy.h"
#include "pellamy/tests/ImageFixtures.h"

namespace {

constexpr std::uint32_t kVolumeSectors = 256 * 512;  // 256 MiB
constexpr std::size_t kDaaVolumeSize = 128 << 20;
constexpr std::uint32_t kDaaChunk = 64 << 10;

// Data that deflates to about half: each 64-byte run is half position bytes, half one value.
ImageFixtures::Bytes CompressibleVolume() {
  ImageFixtures::Bytes volume(kDaaVolumeSize);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < volume.size(); ++i) {
    if (i % 64 < 32) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      volume[i] = static_cast<std::uint8_t>(state);
    } else {
      volume[i] = static_cast<std::uint8_t>(i / 64);
    }
  }
  return volume;
}

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellamy-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    const ImageFixtures::Bytes volume = ImageFixtures::IsoVolume(kVolumeSectors);
    ImageFixtures::WriteBytes(path_ / "volume.iso", volume);
    ImageFixtures::WriteBytes(path_ / "volume.bin",
                              ImageFixtures::EncodeSectors(volume, ImageFixtures::Layout::Mode1Raw));
    ImageFixtures::WriteBytes(path_ / "volume.daa", ImageFixtures::DaaFile(CompressibleVolume(), kDaaChunk));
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

// The peer of the ".daa" stream: each chunk read from the same file and inflated with zlib alone.
double InflateLoop(const std::filesystem::path& path, std::vector<std::uint8_t>&, std::int64_t& bytes) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::uint8_t header[76];
  ::pread(fd, header, sizeof header, 0);
  const auto le32 = [&](int at) {
    return header[at] | (header[at + 1] << 8) | (header[at + 2] << 16) | (std::uint32_t{header[at + 3]} << 24);
  };
  const std::uint32_t tableOffset = le32(16), dataOffset = le32(24), chunkSize = le32(36);
  std::vector<std::uint8_t> table(dataOffset - tableOffset), in, out(chunkSize);
  ::pread(fd, table.data(), table.size(), tableOffset);
  z_stream stream{};
  inflateInit2(&stream, -15);
  off_t offset = dataOffset;
  bytes = 0;
  for (std::size_t i = 0; i + 2 < table.size(); i += 3) {
    const std::size_t size = (table[i] << 16) + table[i + 1] + (table[i + 2] << 8);
    in.resize(size);
    ::pread(fd, in.data(), size, offset);
    offset += static_cast<off_t>(size);
    inflateReset(&stream);
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_SYNC_FLUSH);
    bytes += static_cast<std::int64_t>(out.size() - stream.avail_out);
  }
  inflateEnd(&stream);
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using Peer = double (*)(const std::filesystem::path&, std::vector<std::uint8_t>&, std::int64_t&);

void Stream(benchmark::State& state, const char* file, Peer peer) {
  const std::filesystem::path path = Images() / file;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(state.range(0)));
  std::int64_t streamBytes = 0, fileBytes = 0;
  StreamThroughLibrary(path, buffer, streamBytes);  // warms the cache
  double librarySeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    const double seconds = StreamThroughLibrary(path, buffer, streamBytes);
    librarySeconds += seconds;
    readSeconds += peer(path, buffer, fileBytes);
    state.SetIterationTime(seconds);
  }
  const double mib = 1024.0 * 1024.0, runs = static_cast<double>(state.iterations());
  const double libraryRate = streamBytes * runs / mib / librarySeconds;
  const double readRate = fileBytes * runs / mib / readSeconds;  // a read() loop or zlib alone
  state.counters["library_MiB/s"] = libraryRate;
  state.counters["peer_MiB/s"] = readRate;
  state.counters["ratio"] = libraryRate / readRate;
  state.SetBytesProcessed(streamBytes * state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(Stream, iso, "volume.iso", ReadLoop)->Arg(64 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stream, bin_mode1, "volume.bin", ReadLoop)->Arg(64 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Against zlib inflating the same chunks; also reported: the same file through a read() loop.
BENCHMARK_CAPTURE(Stream, daa_vs_inflate, "volume.daa", InflateLoop)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stream, daa_vs_read, "volume.daa", ReadLoop)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
