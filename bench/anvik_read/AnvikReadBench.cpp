// Reading and writing a virtual DVD data track through the engine's COM interface, against dd
// on the track file in the same run. The track is 1 GiB (ANVIK_BENCH_MIB changes it).
//
//   build/default/bench/anvik_read_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engines/anvik/AnvikComObjects.h"
#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/anvik/AnvikRecorder.h"

namespace {

constexpr LONG kChunk = 256;  // sectors per call, as the copier reads

// A MiB holds 512 sectors of 2048 bytes, so the default 1024 MiB gives 524288 sectors. The result
// is a multiple of 512, which lets the loops step by kChunk without a short last chunk.
LONG TrackSectors() {
  const char* mib = std::getenv("ANVIK_BENCH_MIB");
  return (mib ? std::atol(mib) : 1024) * 512;
}

// Engine calls are waited for by polling until the operation reads 0. Yielding instead of sleeping
// keeps sleep time out of the measurements. A failing get_operation also ends the loop; the result
// is the drive's last error, where 0 counts as success.
LONG Wait(IAnvikDrive* drive) {
  LONG operation = 1;
  while (drive->get_operation(&operation) == S_OK && operation != 0) std::this_thread::yield();
  LONG error = 0;
  drive->get_lastError(&error);
  return error;
}

// The returned VARIANT owns its array, so the caller has to release it with VariantClear.
VARIANT ByteArray(std::size_t bytes) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ARRAY | VT_UI1;
  value.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes));
  void* data = nullptr;
  SafeArrayAccessData(value.parray, &data);
  std::memset(data, 0x5A, bytes);
  SafeArrayUnaccessData(value.parray);
  return value;
}

// One drive with a blank DVD+R under a scratch drives folder.
class Bench {
 public:
  Bench() {
    // mkdtemp writes the final name into its argument, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/anvik-bench-XXXXXX";
    root_ = ::mkdtemp(pattern);
    ::setenv("ZORB_DRIVES_DIR", (root_ / "drives").c_str(), 1);
    anvik::CreateDrive(root_ / "drives", anvik::DriveDescription{}, anvik::kDvdPlusR);
    anvik::CreateAnvikDrive(IAnvikDrive::Iid, reinterpret_cast<void**>(drive_.GetAddressOf()));
    drive_->get_ICDReader(reader_.GetAddressOf());
    drive_->get_ICDWriter(writer_.GetAddressOf());
    drive_->DetectDrives();
    Wait(drive_.Get());
  }
  // The interfaces are released before their folder is deleted. The error_code overload keeps a
  // failed removal from throwing out of the destructor.
  ~Bench() {
    reader_ = nullptr;
    writer_ = nullptr;
    drive_ = nullptr;
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  // Writes the whole track from a blank disc; returns whether every call succeeded.
  bool WriteTrack() {
    const anvik::Holds tool("bench");
    // A new blank goes in on every call, so repeated passes can all write from sector 0. The
    // Refresh and Wait that follow come before the session is opened.
    anvik::InsertBlank(anvik::ListDrives(root_ / "drives").at(0).folder, tool, anvik::kDvdPlusR);
    drive_->Refresh();
    Wait(drive_.Get());
    writer_->SessionOpen(0, anvik::kTrackAtOnce, 0, anvik::kCloseDisc, 1, 8);
    writer_->TrackOpen(2, 150);
    auto array = ByteArray(static_cast<std::size_t>(kChunk) * 2048);
    bool good = Wait(drive_.Get()) == 0;
    // The end sector is exclusive: the first call covers 0 to 255, the next starts at 256. A 1 GiB
    // track takes 2048 calls of 512 KiB, and the first failure stops the loop.
    for (LONG first = 0; first < TrackSectors() && good; first += kChunk) {
      writer_->WriteSectors(first, first + kChunk, 2, array);
      good = Wait(drive_.Get()) == 0;
    }
    VariantClear(&array);
    writer_->TrackClose(0);
    writer_->SessionClose();
    reader_->RefreshCD();
    return good && Wait(drive_.Get()) == 0;
  }

  // Needs a disc that WriteTrack has filled, which Shared provides. Each chunk is fetched as a
  // VARIANT and cleared at once, so the pass also pays for handing the data over.
  bool ReadTrack() {
    bool good = true;
    for (LONG first = 0; first < TrackSectors() && good; first += kChunk) {
      reader_->ReadCDSectors(first, first + kChunk, 2);
      good = Wait(drive_.Get()) == 0;
      VARIANT data;
      reader_->get_cdSectorsData(&data);
      benchmark::DoNotOptimize(data.parray);
      VariantClear(&data);
    }
    return good;
  }

  std::string TrackFile() const {
    return (anvik::ListDrives(root_ / "drives").at(0).folder.DataFile(anvik::DataFileName(0))).string();
  }
  std::filesystem::path Root() const { return root_; }

 private:
  std::filesystem::path root_;
  ComPtr<IAnvikDrive> drive_;
  ComPtr<IAnvikReaderCD> reader_;
  ComPtr<IAnvikWriterCD> writer_;
};

// The first caller creates the drive and writes the track; later callers get the same drive.
// Benchmarks call this ahead of their timing loop, so that setup is not measured.
Bench& Shared() {
  static Bench bench;
  static const bool written = bench.WriteTrack();
  (void)written;
  return bench;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TrackSectors()) * 2048);
}

void BM_ReadCDSectors(benchmark::State& state) {
  auto& bench = Shared();
  for (auto _ : state)
    if (!bench.ReadTrack()) state.SkipWithError("a read failed");
  SetBytes(state);
}

void BM_DdReadTrackFile(benchmark::State& state) {
  // The 512 KiB block equals one kChunk of 256 sectors, so dd and the engine move the same amount
  // per request.
  const auto command = "dd if=" + Shared().TrackFile() + " of=/dev/null bs=512k status=none";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("dd failed");
  SetBytes(state);
}

void BM_WriteSectors(benchmark::State& state) {
  auto& bench = Shared();
  for (auto _ : state)
    if (!bench.WriteTrack()) state.SkipWithError("a write failed");
  SetBytes(state);
}

void BM_DdWriteFile(benchmark::State& state) {
  // The count is in 512 KiB blocks: 524288 sectors / 256 = 2048 blocks, again 1 GiB. With
  // conv=fsync dd flushes the file before it exits, so the flush is part of its time.
  const auto command = "dd if=/dev/zero of=" + (Shared().Root() / "dd.out").string() +
                       " bs=512k count=" + std::to_string(TrackSectors() / 256) +
                       " conv=fsync status=none";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("dd failed");
  SetBytes(state);
}

// Real time is needed because dd works in a child process, whose work the CPU time of this process
// would leave out.
BENCHMARK(BM_ReadCDSectors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DdReadTrackFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteSectors)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DdWriteFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
