// The preset scan over 500 view presets and the template reading of the chooser over 200
// templates, all written by the program. Peers in the same run: listing the folder, reading each
// file and Base64-decoding its preview; and libjpeg decoding the 200 template previews alone.
// Aim, reported only: at most 2 times the peers.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "bench/faltis_save/FaltisMainformBench.h"
#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "faltis/Selproductdialog.h"
#include "kyt/Kytcolumns.h"
#include "platform/vcl/Bitmap.h"
#include "platform/win/FindFiles.h"
#include "platform/win/WinStrings.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The text between <preview> and </preview>.
std::string Preview(const std::string& text) {
  // Gives an empty string when either tag is missing. The 9 is the length of the opening tag: in
  // <preview>xyz</preview> the tags start at 0 and 12, so 12 - 0 - 9 leaves 3 characters.
  const std::size_t start = text.find("<preview>"), end = text.find("</preview>");
  return start == std::string::npos || end == std::string::npos
             ? std::string()
             : text.substr(start + 9, end - start - 9);
}

// Builds the folder tree that all the benchmarks here read: the program saves one preset and one
// project, which are then copied under numbered names. The tree is removed again on destruction.
struct Folders {
  Folders() {
    root = fs::temp_directory_path() / "faltis-scan-bench";
    // Leftovers of an interrupted run must go first, since copy_file fails when its target already
    // exists.
    fs::remove_all(root);
    fs::create_directories(root / "Presets");
    fs::create_directories(root / "Templates");
    // The folder globals are set before Form() first creates the main window, so the window never
    // sees other folders.
    ProgramFolder = Utf8ToString(root.string());
    PresetFolder = u"/Presets";
    TemplatesFolder = u"/Templates";
    TMainFrm* form = Form().form;
    if (!form->NewProjectFromTemplate(EmptyProjectText(0)) ||
        !form->SaveViewPreset(0, Utf8ToString((root / "one.cpr").string()), u"AA==") ||
        !form->SaveProject(Utf8ToString((root / "one.cov").string())))
      std::abort();
    for (int i = 0; i < 500; ++i)
      fs::copy_file(root / "one.cpr", root / "Presets" / ("p" + std::to_string(i) + ".cpr"));
    for (int i = 0; i < 200; ++i)
      fs::copy_file(root / "one.cov", root / "Templates" / ("t" + std::to_string(i) + ".cov"));
  }
  ~Folders() { fs::remove_all(root); }
  // This static is completed inside the Folders constructor, so it is destroyed after the Folders
  // object: the tree is deleted while the window still exists.
  static BenchMainForm& Form() {
    static BenchMainForm form;
    return form;
  }
  fs::path root;
};

// The first call does the whole setup, so each benchmark calls this before its timing loop.
Folders& Made() {
  static Folders folders;
  return folders;
}

// The files of a folder in the order the program lists them.
std::vector<fs::path> Listed(const fs::path& folder, const char16_t* pattern) {
  std::vector<fs::path> files;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Utf8ToString(folder.string()) + pattern, &found);
  // No match gives an empty list, and there is then no search handle to close.
  if (search == INVALID_HANDLE_VALUE) return files;
  // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
  // asked for.
  do files.push_back(folder / StringToUtf8(String(found.cFileName)));
  while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

void BM_ScanViewPresets(benchmark::State& state) {
  Made();
  TMainFrm* form = Folders::Form().form;
  for (auto _ : state) form->ScanViewPresets(0);
  // Checked once after all passes: a scan that added to the earlier items instead of replacing
  // them would show 1000 after two passes.
  if (form->Views[0]->PresetItems->Count() != 500) state.SkipWithError("not all listed");
}
BENCHMARK(BM_ScanViewPresets)->Unit(benchmark::kMillisecond);

void BM_PeerListAndDecodePresets(benchmark::State& state) {
  const fs::path folder = Made().root / "Presets";
  // Listing, reading and decoding all sit inside the timed loop, as the scan has to do them on
  // each pass too.
  for (auto _ : state)
    for (const fs::path& file : Listed(folder, u"/*.cpr")) {
      const std::string text = Preview(ReadFile(file));
      int count = 0;
      benchmark::DoNotOptimize(Myutils::Base64DecodeSized(text.c_str(), text.size(), count));
    }
}
BENCHMARK(BM_PeerListAndDecodePresets)->Unit(benchmark::kMillisecond);

// The chooser made: its form and the reading of the 200 templates.
void BM_LoadTemplates(benchmark::State& state) {
  Made();
  for (auto _ : state) {
    // The chooser is made and destroyed on each pass, so both are in the measured time.
    std::unique_ptr<TSelProductDlg> chooser(new TSelProductDlg(nullptr));
    benchmark::DoNotOptimize(chooser->TemplateRows[0]);
  }
}
BENCHMARK(BM_LoadTemplates)->Unit(benchmark::kMillisecond);

void BM_PeerDecodeTemplatePreviews(benchmark::State& state) {
  std::vector<std::string> previews;
  // Listing, reading and Base64 decoding are done ahead of the loop here, which leaves the JPEG
  // decoding alone to be timed.
  for (const fs::path& file : Listed(Made().root / "Templates", u"/*.cov")) {
    const std::string text = Preview(ReadFile(file));
    int count = 0;
    const auto bytes = Myutils::Base64DecodeSized(text.c_str(), text.size(), count);
    // Cuts the buffer to the decoded length; a preview that does not decode stays in the list as
    // an empty string.
    previews.push_back(bytes ? bytes->substr(0, std::size_t(count)) : std::string());
  }
  // Each bitmap is owned by a temporary and freed at once, so the previews do not pile up in
  // memory and the freeing is timed as well.
  for (auto _ : state)
    for (const std::string& jpeg : previews)
      std::unique_ptr<TBitmap>(Myutils::JpegToBitmap(jpeg.data(), int(jpeg.size())));
}
BENCHMARK(BM_PeerDecodeTemplatePreviews)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
