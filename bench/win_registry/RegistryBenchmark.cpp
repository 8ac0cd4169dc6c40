// A cached RegQueryValueExW and a RegSetValueExW into a 200-value hive, against a std::map
// lookup and one temporary-file-and-rename write of the same bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/win/Windows.h"

namespace {

// A registry folder with a 200-value key, for the whole run.
class Hive {
 public:
  // mkdtemp writes the final name over the X characters, so it needs a buffer of its own. The
  // environment variable is set before the first registry call here, so the hive lands in this
  // folder.
  Hive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorb-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    setenv("ZORB_REGISTRY_DIR", folder_.c_str(), 1);
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key_, nullptr);
    for (DWORD i = 0; i < 200; ++i) {
      const String name = u"Value" + Utf8ToString(std::to_string(i));
      RegSetValueExW(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
    }
  }
  ~Hive() {
    // The key is closed before its folder is removed.
    RegCloseKey(key_);
    std::filesystem::remove_all(folder_);
  }
  HKEY Key() const { return key_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  HKEY key_ = nullptr;
};

Hive& TheHive() {
  // Built by the first benchmark that asks for it and destroyed at exit, so the benchmarks share
  // one folder and one key.
  static Hive hive;
  return hive;
}

void CachedQueryValue(benchmark::State& state) {
  HKEY key = TheHive().Key();
  DWORD value = 0, size = sizeof value;
  for (auto _ : state) {
    // The size is both input and output: it gives the buffer's room and comes back as the bytes
    // stored, so it is reset on each pass.
    size = sizeof value;
    benchmark::DoNotOptimize(RegQueryValueExW(key, u"Value150", nullptr, nullptr,
                                              reinterpret_cast<LPBYTE>(&value), &size));
  }
}
BENCHMARK(CachedQueryValue);

void MapLookup(benchmark::State& state) {
  std::map<String, DWORD> values;
  for (DWORD i = 0; i < 200; ++i) values[u"Value" + Utf8ToString(std::to_string(i))] = i;
  // The literal is turned into a String for the search, and that cost is part of the time.
  for (auto _ : state) benchmark::DoNotOptimize(values.find(u"Value150"));
}
BENCHMARK(MapLookup);

void SetValue(benchmark::State& state) {
  HKEY key = TheHive().Key();
  DWORD value = 0;
  for (auto _ : state) {
    // A new number on each pass means that the value written differs from the one before it.
    ++value;
    RegSetValueExW(key, u"Value150", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }
}
BENCHMARK(SetValue);

void TemporaryFileAndRename(benchmark::State& state) {
  const std::string folder = TheHive().Folder();
  // The hive file is read and parsed once, before timing starts. If it cannot be opened, text
  // stays empty and that is what gets parsed.
  const RegistryHive hive = [&] {
    RegistryHive read(u"HKEY_CURRENT_USER");
    std::FILE* file = std::fopen((folder + "/HKEY_CURRENT_USER.reg").c_str(), "rb");
    std::string text;
    char buffer[4096];
    for (std::size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    if (file) std::fclose(file);
    read.Parse(text);
    return read;
  }();
  // Rendered outside the loop, so the loop times file work alone.
  const std::string bytes = hive.Write();
  const std::string target = folder + "/peer.reg";
  for (auto _ : state) {
    // mkstemp replaces the X characters in the string, so every pass needs a fresh pattern. The
    // temporary file sits in the target's folder because a rename replaces the target in one step
    // only within one file system. The data is synced before the rename, so the new name does not
    // point at unwritten contents.
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), target.c_str());
  }
}
BENCHMARK(TemporaryFileAndRename);

}  // namespace

BENCHMARK_MAIN();
