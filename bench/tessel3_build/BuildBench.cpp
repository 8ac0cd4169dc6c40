// Saving a large compilation as an image file, ISO 9660 and the UDF bridge, against xorriso
// building the same tree (ISO 9660) in the same run; and ItemAdd with the layout read after each add.
//
// The tree: TESSEL3_BENCH_FILES files (default 20,000) of about 52 KiB each (about 1 GiB), in
// folders of 100, made once under $TMPDIR.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engines/tessel3/DataWriter.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;

int FileCount() {
  const char* given = std::getenv("TESSEL3_BENCH_FILES");
  return given ? std::atoi(given) : 20000;
}

const fs::path& Tree() {
  static const fs::path root = [] {
    const fs::path path = fs::temp_directory_path() / ("tessel3-bench-" + std::to_string(getpid()));
    std::string content(52 * 1024, '\0');
    for (int i = 0; i < FileCount(); ++i) {
      const fs::path folder = path / "tree" / ("folder" + std::to_string(i / 100));
      fs::create_directories(folder);
      content[i % content.size()] = static_cast<char>(i);
      std::ofstream(folder / ("file" + std::to_string(i) + ".bin"), std::ios::binary) << content;
    }
    return path;
  }();
  return root;
}

void Wait(tessel3::DataWriter& writer) {
  while (writer.operation() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SaveImage(benchmark::State& state, std::int32_t fileSystem, const char* name) {
  const fs::path image = Tree() / name;
  tessel3::DataWriter writer;
  writer.ItemAdd(Utf8ToString((Tree() / "tree").string()));
  writer.setVolumeFileSystem(fileSystem);
  writer.SetAdditionalParam(u"UDFVersion", std::int64_t{201});
  for (auto _ : state) {
    writer.ISOFileSaveStart(Utf8ToString(image.string()));
    Wait(writer);
    if (writer.operationLastError() != 0) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(image)));
}

void SaveWithWriter(benchmark::State& state) { SaveImage(state, 2, "writer.iso"); }
BENCHMARK(SaveWithWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

// The UDF 2.01 + ISO 9660 bridge of the same tree.
void SaveUdfWithWriter(benchmark::State& state) { SaveImage(state, 4, "writer-udf.iso"); }
BENCHMARK(SaveUdfWithWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveWithXorriso(benchmark::State& state) {
  const fs::path image = Tree() / "xorriso.iso";
  const std::string command = "xorriso -as mkisofs -quiet -J -R -o '" + image.string() + "' '" +
                              (Tree() / "tree").string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("xorriso failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(image)));
}
BENCHMARK(SaveWithXorriso)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each add changes the tree; the layout read after it costs what the add changed, so the whole
// run grows about as the tree does (against SaveWithXorriso at the same file count).
void ItemAddWithLayout(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tessel3::DataWriter writer;
    for (int i = 0; i < files; ++i) {
      const fs::path file = Tree() / "tree" / ("folder" + std::to_string(i / 100)) /
                            ("file" + std::to_string(i) + ".bin");
      writer.ItemAdd(Utf8ToString(file.string()));
      benchmark::DoNotOptimize(writer.volumeImageSizeSectors());
    }
  }
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(ItemAddWithLayout)->Arg(100)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Tree(), ignored);
  return 0;
}
