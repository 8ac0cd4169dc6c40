// Streaming a 256 MiB volume through the library, as ".iso" and as Mode 1 raw ".bin", against a
// plain read() loop of the same block size over the same file, and a 128 MiB ".daa" against zlib
// inflating the same chunks, in the same run with a warm cache. Reported without a target: the
// same data as ".uif" against zlib inflating its blocks, as a password-protected ".daa" against the
// plain one's inflate loop, and a seek to the last chunk of the ".daa".

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pellamy/Pellamy.h"
#include "pellamy/tests/ImageFixtures.h"

namespace {

constexpr std::uint32_t kVolumeSectors = 256 * 512;  // 256 MiB
constexpr std::size_t kDaaVolumeSize = 128 << 20;
constexpr std::uint32_t kDaaChunk = 64 << 10;
constexpr std::uint32_t kUifBlockSectors = 32;  // 64 KiB blocks
constexpr const char* kPassword = "bench password";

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
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pellamy-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    const ImageFixtures::Bytes volume = ImageFixtures::IsoVolume(kVolumeSectors);
    ImageFixtures::WriteBytes(path_ / "volume.iso", volume);
    ImageFixtures::WriteBytes(path_ / "volume.bin", ImageFixtures::EncodeSectors(
                                                        volume, ImageFixtures::Layout::Mode1Raw));
    const ImageFixtures::Bytes compressible = CompressibleVolume();
    ImageFixtures::WriteBytes(path_ / "volume.daa",
                              ImageFixtures::DaaFile(compressible, kDaaChunk));
    ImageFixtures::WriteBytes(path_ / "protected.daa", ImageFixtures::ProtectedDaaFile(
                                                           compressible, kPassword, 3, kDaaChunk));
    std::vector<ImageFixtures::UifBlockSpec> blocks;
    for (std::size_t at = 0; at < compressible.size(); at += kUifBlockSectors * 2048) {
      const ImageFixtures::Bytes block(compressible.begin() + at,
                                       compressible.begin() + at + kUifBlockSectors * 2048);
      blocks.push_back({5, kUifBlockSectors, ImageFixtures::ZlibCompress(block)});
      uifBlockSizes_.push_back(blocks.back().stored.size());
    }
    ImageFixtures::WriteBytes(path_ / "volume.uif", ImageFixtures::UifFile(blocks));
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }
  // The stored sizes of the ".uif" blocks, which lie one after another from offset 0.
  const std::vector<std::size_t>& UifBlockSizes() const { return uifBlockSizes_; }

 private:
  std::filesystem::path path_;
  std::vector<std::size_t> uifBlockSizes_;
};

const BenchFolder& Images() {
  static const BenchFolder folder;
  return folder;
}

using Clock = std::chrono::steady_clock;

// Seconds to read the whole stream through the library in blocks of `block` bytes.
ComPtr<CPellamy> OpenThroughLibrary(const std::filesystem::path& path, HANDLE* handle) {
  ComPtr<CPellamy> pellamy;
  CPellamy::Create(pellamy);
  Bstr name(Utf8ToString(path.string()));
  pellamy->CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr, handle);
  Bstr password(Utf8ToString(kPassword));
  pellamy->SetPassword(password.Get(), nullptr);  // nothing happens to an image without one
  return pellamy;
}

double StreamThroughLibrary(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer,
                            std::int64_t& bytes) {
  const Clock::time_point start = Clock::now();
  HANDLE handle = nullptr;
  ComPtr<CPellamy> pellamy = OpenThroughLibrary(path, &handle);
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

double ReadLoop(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer,
                std::int64_t& bytes) {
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

// Reads pieces of `sizes` bytes one after another from `offset` on and inflates each with zlib
// alone into a buffer of `outSize`: the decoded bytes in all.
std::int64_t InflatePieces(int fd, off_t offset, const std::vector<std::size_t>& sizes,
                           int windowBits, std::size_t outSize) {
  std::vector<std::uint8_t> in, out(outSize);
  z_stream stream{};
  inflateInit2(&stream, windowBits);
  std::int64_t bytes = 0;
  for (const std::size_t size : sizes) {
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
  return bytes;
}

// The peer of the ".daa" stream: each chunk read from the same file and inflated with zlib alone.
double InflateLoop(const std::filesystem::path& path, std::vector<std::uint8_t>&,
                   std::int64_t& bytes) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::uint8_t header[76];
  ::pread(fd, header, sizeof header, 0);
  const auto le32 = [&](int at) {
    return header[at] | (header[at + 1] << 8) | (header[at + 2] << 16) |
           (std::uint32_t{header[at + 3]} << 24);
  };
  const std::uint32_t tableOffset = le32(16), dataOffset = le32(24), chunkSize = le32(36);
  std::vector<std::uint8_t> table(dataOffset - tableOffset);
  ::pread(fd, table.data(), table.size(), tableOffset);
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i + 2 < table.size(); i += 3)
    sizes.push_back((table[i] << 16) + table[i + 1] + (table[i + 2] << 8));
  bytes = InflatePieces(fd, dataOffset, sizes, -15, chunkSize);
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peer of the ".uif" stream: each block read from the same file and inflated with zlib alone.
double UifInflateLoop(const std::filesystem::path& path, std::vector<std::uint8_t>&,
                      std::int64_t& bytes) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bytes = InflatePieces(fd, 0, Images().UifBlockSizes(), 15, kUifBlockSectors * 2048);
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The unprotected image's inflate loop, for the protected one.
double PlainDaaInflateLoop(const std::filesystem::path&, std::vector<std::uint8_t>& buffer,
                           std::int64_t& bytes) {
  return InflateLoop(Images() / "volume.daa", buffer, bytes);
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

BENCHMARK_CAPTURE(Stream, iso, "volume.iso", ReadLoop)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stream, bin_mode1, "volume.bin", ReadLoop)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Against zlib inflating the same chunks; also reported: the same file through a read() loop.
BENCHMARK_CAPTURE(Stream, daa_vs_inflate, "volume.daa", InflateLoop)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stream, daa_vs_read, "volume.daa", ReadLoop)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Stream, uif_vs_inflate, "volume.uif", UifInflateLoop)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stream, protected_daa_vs_plain_inflate, "protected.daa", PlainDaaInflateLoop)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A seek to the last chunk of the 128 MiB ".daa" and one sector read there.
void SeekToLastDaaChunk(benchmark::State& state) {
  HANDLE handle = nullptr;
  ComPtr<CPellamy> pellamy = OpenThroughLibrary(Images() / "volume.daa", &handle);
  std::vector<std::uint8_t> sector(2048);
  const std::uint64_t last = kDaaVolumeSize - kDaaChunk;
  for (auto _ : state) {
    LONG high = static_cast<LONG>(last >> 32);
    DWORD result = 0, got = 0;
    pellamy->SetFilePointer(handle, static_cast<LONG>(last), &high, FILE_BEGIN, &result);
    pellamy->ReadFile(handle, sector.data(), static_cast<DWORD>(sector.size()), &got, nullptr,
                      nullptr);
    benchmark::DoNotOptimize(sector.data());
  }
  pellamy->CloseHandle(handle, nullptr);
}
BENCHMARK(SeekToLastDaaChunk)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
