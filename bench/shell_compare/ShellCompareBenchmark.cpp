// Sorting 10,000 relative lists with CompareIDs, against std::sort of the same names as
// std::u16string with the same comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/com/Apartment.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/ItemIdLists.h"
#include "platform/shell/NameOrder.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/WinStrings.h"

namespace {

// Names of a photo and music folder, shuffled the same way every run.
std::vector<std::string> Names() {
  // Six stems and five extensions have no common factor, so all 30 pairs occur. Two extensions
  // differ only in case, and one stem starts with a letter outside ASCII.
  const char* const stems[] = {"IMG_", "Track ", "photo-", "Überweisung ", "notes", "DSC"};
  const char* const extensions[] = {".jpg", ".mp3", ".JPG", ".txt", ".png"};
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    // The last number keeps every name unique, as the first repeats after 1,000 names. For i =
    // 1234 the name is "notes638-1234.png".
    names.push_back(stems[i % 6] + std::to_string(i * 7 % 1000) + "-" + std::to_string(i) +
                    extensions[i % 5]);
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(42));
  return names;
}

void BM_CompareIDsSort(benchmark::State& state) {
  // Comes before the first COM call and is paired with CoUninitialize at the end.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
  ComPtr<IShellFolder> home;
  LPITEMIDLIST homeList = nullptr;
  // Held in a variable because ParseDisplayName takes a writable string.
  String path = Utf8ToString(std::getenv("HOME") ? std::getenv("HOME") : "/");
  desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &homeList, nullptr);
  desktop->BindToObject(homeList, nullptr, IID_IShellFolder,
                        reinterpret_cast<void**>(home.ReleaseAndGetAddressOf()));
  std::vector<LPITEMIDLIST> lists;
  for (const std::string& name : Names())
    lists.push_back(shell::BuildIdList({{shell::ItemKind::File, name}}));
  IShellFolder* folder = home.Get();
  for (auto _ : state) {
    // Copies only the pointers, so each iteration sorts the same shuffled order and the lists
    // themselves are shared.
    std::vector<LPITEMIDLIST> sorted = lists;
    std::sort(sorted.begin(), sorted.end(), [folder](LPITEMIDLIST a, LPITEMIDLIST b) {
      // The order is in the low 16 bits of the result as a signed number: 0xFFFF becomes -1, so a
      // sorts before b.
      return static_cast<SHORT>(folder->CompareIDs(0, a, b) & 0xFFFF) < 0;
    });
    benchmark::DoNotOptimize(sorted.data());
  }
  for (LPITEMIDLIST list : lists) CoTaskMemFree(list);
  CoTaskMemFree(homeList);
  // Released by hand, since the destructors would run only after CoUninitialize.
  home = nullptr;
  desktop = nullptr;
  CoUninitialize();
}
BENCHMARK(BM_CompareIDsSort)->Unit(benchmark::kMillisecond);

void BM_U16StringSort(benchmark::State& state) {
  std::vector<std::u16string> names;
  for (const std::string& name : Names()) names.push_back(Utf8ToString(name));
  for (auto _ : state) {
    // Copies the strings themselves, so this sort moves string objects where the other moves
    // pointers.
    std::vector<std::u16string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::u16string& a, const std::u16string& b) {
      return shell::CompareNames(a, b) < 0;
    });
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_U16StringSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
