// A folder tree of 10,000 small files in 100 folders copied by ZorbUTILS::CopyDirectory and by
// "cp -r" onto the same file system, in the same run. Both report files per second (wall time:
// cp works in a child process).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/WinStrings.h"
#include "shared/Zorbshell.h"

// Copies one generated tree with the library call and with a cp child process, and reports both as
// files per second. The tree is a function-local static, made by whichever benchmark runs first,
// before its timed loop, and removed at exit. Both benchmarks write to the same destination, so
// each iteration has to delete its copy before the next one starts.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kFiles = kFolders * kFilesPerFolder;

// The source tree, made once for both benchmarks; the copies go beside it.
class Tree {
 public:
  Tree() {
    // mkdtemp replaces the X characters in place, so it needs this writable string.
    std::string pattern = (fs::temp_directory_path() / "zorb-copy-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    const std::string content(700, 'z');
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::string path = root_ + "/source/folder" + std::to_string(folder);
      fs::create_directories(path);
      for (int file = 0; file < kFilesPerFolder; ++file)
        std::ofstream(path + "/file" + std::to_string(file) + ".txt", std::ios::binary) << content;
    }
  }
  // The copy lies under the same root, so one left behind goes too.
  ~Tree() { fs::remove_all(root_); }
  std::string Source() const { return root_ + "/source"; }
  std::string Copy() const { return root_ + "/copy"; }

 private:
  std::string root_;
};

const Tree& SourceTree() {
  static const Tree tree;
  return tree;
}

void CountFiles(benchmark::State& state) {
  // kIsRate divides the total by the elapsed time: five iterations give 50,000 files over the
  // measured wall time.
  state.counters["files_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFiles, benchmark::Counter::kIsRate);
}

void CopyDirectory(benchmark::State& state) {
  const Tree& tree = SourceTree();
  const String source = Utf8ToString(tree.Source());
  const String copy = Utf8ToString(tree.Copy());
  for (auto _ : state) {
    if (!ZorbUTILS::CopyDirectory(source, copy, nullptr, nullptr, 0)) state.SkipWithError("copy failed");
    // Deleting 10,000 files is costly in itself, so the clock stands still meanwhile.
    state.PauseTiming();
    fs::remove_all(tree.Copy());
    state.ResumeTiming();
  }
  CountFiles(state);
}
BENCHMARK(CopyDirectory)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void CpRecursive(benchmark::State& state) {
  const Tree& tree = SourceTree();
  std::string source = tree.Source(), copy = tree.Copy();
  char cp[] = "cp", recursive[] = "-r";
  // posix_spawnp wants non-const strings and a closing null. The pointers lead into source and
  // copy, which must stay unchanged while the loop runs.
  char* arguments[] = {cp, recursive, source.data(), copy.data(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    // The child is waited for only if it was started. A status of 0 means a normal exit with code
    // 0; an error code or a signal makes it nonzero.
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, arguments, environ) != 0 ||
        ::waitpid(child, &status, 0) != child || status != 0) {
      state.SkipWithError("cp -r failed");
    }
    state.PauseTiming();
    // With the destination still there, cp -r would put the tree inside it as copy/source instead
    // of making copy anew.
    fs::remove_all(tree.Copy());
    state.ResumeTiming();
  }
  CountFiles(state);
}
BENCHMARK(CpRecursive)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
