// The task window's settings at close and open: 20 WriteInteger and 20 ReadInteger through
// ZorbRegistry (one open and close per call) against the same through one open TRegistry key.
// The factor is the ratio of the two times of one run.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/win/WinStrings.h"
#include "shared/Zorbregistry.h"

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Quenta\\Brennor";

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorb-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    setenv("ZORB_REGISTRY_DIR", path_.c_str(), 1);
  }
  ~Folder() { std::filesystem::remove_all(path_); }

 private:
  std::string path_;
};

const String& Name(int i) {
  static const auto names = [] {
    std::vector<String> all;
    for (int n = 0; n < 20; ++n) all.push_back(u"Setting" + Utf8ToString(std::to_string(n)));
    return all;
  }();
  return names[i];
}

void ThroughZorbRegistry(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    ZorbRegistry registry(HKEY_CURRENT_USER, kKey);
    for (int i = 0; i < 20; ++i) registry.WriteInteger(Name(i), i);
    int sum = 0;
    for (int i = 0; i < 20; ++i) sum += registry.ReadInteger(Name(i), 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ThroughZorbRegistry)->Unit(benchmark::kMicrosecond);

void ThroughOneOpenKey(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.OpenKey(kKey, true);
    for (int i = 0; i < 20; ++i) registry.WriteInteger(Name(i), i);
    int sum = 0;
    for (int i = 0; i < 20; ++i) sum += registry.ReadInteger(Name(i));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ThroughOneOpenKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
