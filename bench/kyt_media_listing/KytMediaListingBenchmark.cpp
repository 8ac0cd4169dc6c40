// Listing folders of 1k, 10k and 100k entries into the shell browsers' records, per browser,
// and reloading a 50k folder after one file was added; against readdir, lstat and std::sort of
// the same folder.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kyt-media/ShellItemIds.h"
#include "kyt-media/Shellbrowsercore.h"
#include "platform/com/Apartment.h"
#include "platform/shell/NameOrder.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/WinStrings.h"

namespace {

// A folder of `count` entries, one in ten a folder, kept for the whole run.
class Folders {
 public:
  // The only instance is the static one in Entries, so the folders go when the process exits
  // normally.
  ~Folders() {
    for (const auto& [count, path] : made_) std::filesystem::remove_all(path);
  }
  // Builds the folder on the first request for a count and returns the same path afterwards. The
  // reference stays valid while other counts are added, because a std::map does not move its
  // elements.
  const std::string& Of(int count) {
    // A new count gets an empty string here, which is what marks the folder as not yet made.
    std::string& path = made_[count];
    if (path.empty()) {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "zorb-listing-XXXXXX").string();
      // mkdtemp writes the unique name into the buffer it is given, so the pattern has to be a
      // writable string.
      path = ::mkdtemp(pattern.data());
      for (int i = 0; i < count; ++i) {
        const std::string name = path + "/entry " + std::to_string(i);
        // A count of 1000 gives 100 folders and 900 empty .mp3 files. Each stream is a temporary
        // that closes at once, so no descriptors pile up.
        if (i % 10 == 0)
          ::mkdir(name.c_str(), 0755);
        else
          std::ofstream(name + ".mp3");
      }
    }
    return path;
  }

 private:
  std::map<int, std::string> made_;
};

Folders& Entries() {
  static Folders folders;
  return folders;
}

// Keeps a row count and ignores everything else, so the timings cover the core's work and no
// control's drawing.
class NullList : public TShellFileListAdapter {
 public:
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void SetItemCount(int value) override { count = value; }
  void AppendRow() override { ++count; }
  void DeleteRow(int) override { --count; }
  std::vector<int> SelectedRows() const override { return {}; }
  void ClearSelection() override {}
  void SelectRow(int) override {}
  int FocusedRow() const override { return -1; }
  void SetFocusedRow(int) override {}
  void MakeVisible(int) override {}
  bool WhollyVisible(int) const override { return true; }
  void Relayout() override {}
  bool ShowsThumbnails() const override { return false; }
  int ScreenCursor() const override { return 0; }
  void SetScreenCursor(int) override {}
  bool Showing() const override { return false; }
  void TakeFocus() override {}
  void EditCaption(int) override {}
  void Repaint() override {}
  int count = 0;
};

// Resolves a path once into the folder object and the item ID list that PopulateIDList takes. It
// owns the list and disposes of it, so it must not be copied: two copies would dispose of the same
// list.
struct Listed {
  ComPtr<IShellFolder> folder;
  LPITEMIDLIST pidl = nullptr;
  explicit Listed(const std::string& path) {
    ComPtr<IShellFolder> desktop;
    SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
    // ParseDisplayName takes a writable string, hence the local copy.
    String text = Utf8ToString(path);
    desktop->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &pidl, nullptr);
    // The ID list was parsed by the desktop folder and is relative to it, so the desktop has to do
    // the binding.
    desktop->BindToObject(pidl, nullptr, IID_IShellFolder,
                          reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()));
  }
  ~Listed() { DisposePIDL(pidl); }
};

// The benchmark's second argument indexes this array, so a new policy also needs its number in the
// ArgsProduct list below.
const TShellBrowserPolicy* const kPolicies[] = {&ExplorerPolicy, &FileViewerPolicy,
                                                &SkinnedViewerPolicy};

void BM_PopulateIDList(benchmark::State& state) {
  // The inner block makes the core and the folder release their COM objects before CoUninitialize
  // runs.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    const std::string& path = Entries().Of(static_cast<int>(state.range(0)));
    Listed listed(path);
    NullList list;
    TShellListCore<TShellItem> core(*kPolicies[state.range(1)], list);
    for (auto _ : state) {
      // The core is reused, so every pass but the first fills one that already holds records.
      core.PopulateIDList(listed.folder.Get(), listed.pidl);
      benchmark::DoNotOptimize(core.Count());
    }
    state.counters["records"] = core.Count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // This is the high-water mark of the whole process and never falls, so a small folder listed
    // after a large one still reports the larger peak.
    state.counters["process_peak_rss_kB"] = static_cast<double>(usage.ru_maxrss);
  }
  CoUninitialize();
}
BENCHMARK(BM_PopulateIDList)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->ArgNames({"entries", "policy"})
    ->Unit(benchmark::kMillisecond);

void BM_ReloadAfterOneNewFile(benchmark::State& state) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    // No other benchmark uses this count, so the files added below do not change another run's
    // folder.
    const std::string& path = Entries().Of(50000);
    Listed listed(path);
    NullList list;
    TShellListCore<TShellItem> core(FileViewerPolicy, list);
    // The first fill is left out of the timing; the loop then measures only reloads.
    core.PopulateIDList(listed.folder.Get(), listed.pidl);
    core.ListFolder = listed.pidl;
    int added = 0;
    for (auto _ : state) {
      // Creating the file is not timed. The counter gives each pass a new name, so the folder
      // grows by one entry per pass.
      state.PauseTiming();
      std::ofstream(path + "/new " + std::to_string(added++));
      state.ResumeTiming();
      // Set before every call, so the loop does not depend on whether the call clears it.
      core.ReloadFlag = true;
      core.PopulateIDList(listed.folder.Get(), listed.pidl);
    }
    // The library may call this function several times to settle the iteration count; removing the
    // files lets each call start again from 50000 entries and number 0.
    for (int i = 0; i < added; ++i) std::filesystem::remove(path + "/new " + std::to_string(i));
    state.counters["records"] = core.Count();
  }
  CoUninitialize();
}
BENCHMARK(BM_ReloadAfterOneNewFile)->Unit(benchmark::kMillisecond);

// The peer: names and kinds by readdir and lstat, folders first, in the shell's name order.
void BM_ReaddirLstatSort(benchmark::State& state) {
  const std::string& path = Entries().Of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::pair<bool, std::string>> entries;
    DIR* folder = ::opendir(path.c_str());
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // The struct keyword is needed because stat also names a function.
      struct stat info {};
      ::lstat((path + "/" + name).c_str(), &info);
      // The flag is true for anything but a folder, and false sorts first. A link to a folder
      // counts as a file, since lstat does not follow it.
      entries.emplace_back(!S_ISDIR(info.st_mode), name);
    }
    ::closedir(folder);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      // Kind decides before name, so the folder "entry 10" comes before the file "entry 1.mp3".
      if (a.first != b.first) return a.first < b.first;
      return shell::CompareNames(a.second, b.second) < 0;
    });
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ReaddirLstatSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
