// Listing a 10,000-entry folder with each entry's name, attributes and small icon index, against
// std::filesystem::directory_iterator with a stat of each entry and QDir::entryInfoList.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QtCore/QDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/Apartment.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/ShellApi.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/WinStrings.h"

namespace {

// Lists one generated folder in three ways and asks for details of each entry. Entries makes the
// folder at its first call and keeps it until exit, so the benchmarks that run share the same
// entries. The shell benchmark does the most per entry: it fetches the name and the folder
// attribute, then joins the parent's list and the item's into an absolute list to ask for the icon
// index.
const char* const kExtensions[] = {".txt", ".jpg", ".mp3", ".png", ".pdf", ".iso", ".zzq", ""};

// 9,000 files and 1,000 folders, for the whole run.
class BigFolder {
 public:
  BigFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorb-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    for (int i = 0; i < 10000; ++i) {
      const std::string name = folder_ + "/entry " + std::to_string(i);
      // Every tenth entry is a folder: 0, 10, 20 and so on, 1,000 in all.
      if (i % 10 == 0) {
        ::mkdir(name.c_str(), 0755);
      } else {
        // The extension follows the number: 13 % 8 = 5 gives "entry 13.iso", and 7 gives "entry 7"
        // with none. Each file holds its own number as text.
        std::ofstream(name + kExtensions[i % 8]) << i;
      }
    }
  }
  ~BigFolder() { std::filesystem::remove_all(folder_); }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

BigFolder& Entries() {
  static BigFolder folder;
  return folder;
}

// Walks the items, each starting with a two-byte count that includes itself, up to the zero count
// that ends the list. The result leaves out that terminator: a single item of 20 bytes gives 20.
// memcpy is used because an item may start at an odd address.
std::size_t ListSize(LPCITEMIDLIST list) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  std::size_t size = 0;
  for (USHORT count; std::memcpy(&count, bytes + size, 2), count != 0;) size += count;
  return size;
}

void BM_ShellEnumeration(benchmark::State& state) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ComPtr<IShellFolder> desktop, folder;
  SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
  String path = Utf8ToString(Entries().Folder());
  LPITEMIDLIST parent = nullptr;
  desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &parent, nullptr);
  desktop->BindToObject(parent, nullptr, IID_IShellFolder,
                        reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()));
  const std::size_t parentSize = ListSize(parent);
  for (auto _ : state) {
    ComPtr<IEnumIDList> items;
    folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                        items.ReleaseAndGetAddressOf());
    int listed = 0;
    // Next returns S_OK only while it delivers an item. The loop's step frees the item after the
    // body, so nothing may keep it longer.
    for (PITEMID_CHILD item; items->Next(1, &item, nullptr) == S_OK; CoTaskMemFree(item)) {
      STRRET name{};
      folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &name);
      // The name comes in task memory that the caller frees. The zeroed STRRET leaves a null
      // pointer if none was set, which CoTaskMemFree ignores.
      CoTaskMemFree(name.pOleStr);
      // Goes in as the attributes asked for and comes back as those the item has.
      SFGAOF attributes = SFGAO_FOLDER;  // what a file list asks
      PCUITEMID_CHILD one[] = {item};
      folder->GetAttributesOf(1, one, &attributes);
      // The absolute list: the folder's, then the item.
      const std::size_t itemSize = ListSize(item) + 2;
      // With a parent of 60 bytes and an item of 20 this takes 60 + 20 + 2 = 82 bytes. The
      // parent's terminator is dropped and the item's ends the joined list.
      auto* absolute = static_cast<unsigned char*>(CoTaskMemAlloc(parentSize + itemSize));
      std::memcpy(absolute, parent, parentSize);
      std::memcpy(absolute + parentSize, item, itemSize);
      SHFILEINFOW info{};
      // SHGFI_PIDL makes the first argument an item list instead of a path, hence the cast.
      SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info,
                     SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
      CoTaskMemFree(absolute);
      benchmark::DoNotOptimize(info.iIcon);
      ++listed;
    }
    benchmark::DoNotOptimize(listed);
  }
  CoTaskMemFree(parent);
  // Both folders must be released before CoUninitialize, so this can't wait for the destructors.
  folder = nullptr;
  desktop = nullptr;
  CoUninitialize();
}
BENCHMARK(BM_ShellEnumeration)->Unit(benchmark::kMillisecond);

void BM_DirectoryIteratorWithStat(benchmark::State& state) {
  for (auto _ : state) {
    int listed = 0;
    // The iterator leaves out "." and "..", so listed reaches 10,000.
    for (const auto& entry : std::filesystem::directory_iterator(Entries().Folder())) {
      struct stat info {};
      ::stat(entry.path().c_str(), &info);
      benchmark::DoNotOptimize(info.st_mode);
      ++listed;
    }
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_DirectoryIteratorWithStat)->Unit(benchmark::kMillisecond);

void BM_QDirEntryInfoList(benchmark::State& state) {
  const QDir folder(QString::fromStdString(Entries().Folder()));
  for (auto _ : state) {
    // Each call reads the folder again. It also sorts, folders first and then by name without
    // regard to case, which the directory_iterator loop does not.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    int folders = 0;
    for (const QFileInfo& entry : entries) folders += entry.isDir();
    benchmark::DoNotOptimize(folders);
  }
}
BENCHMARK(BM_QDirEntryInfoList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
