// kytshot: a gallery of the Kyt controls for a person to look at. One form a family of controls
// with every state, in each look asked for (the Default skin, the generated test skin, no skin,
// the themed look), saved as LOOK/FAMILY.png, and a contact sheet index.png with them side by
// side. Offscreen, with a temporary registry folder and DejaVu Sans for every face.
// Usage: kytshot [--skin FILE.skn | --test-skin | --plain | --themed]... [FAMILY...] [--out FOLDER]
// Without a look option all four are drawn; without families, every family.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "kyt-media/SkinDataTypes.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/testing/TestSkins.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/UxTheme.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"
#include "tools/kytshot/Gallery.h"

namespace fs = std::filesystem;
using namespace kytshot;

namespace {

// One drawn picture with the names that give its row and column on the contact sheet. SaveSheet
// reads the size without a test, so picture must not be null; main stores a Shot only after Draw
// succeeded.
struct Shot {
  std::string family, look;
  std::unique_ptr<TBitmap> picture;
};

// Follows the process's own link, so the resources beside the program are found from any working
// directory.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The generated test skin, written once into the temporary folder.
String TestSkinFile() {
  // The process id keeps runs at the same time from sharing a file. A second call in one run
  // writes the same path again.
  const fs::path file = fs::temp_directory_path() / ("kytshot-" + std::to_string(getpid()) + "-test.skn");
  const std::vector<std::uint8_t> bytes = kyttest::TestSkinBytes();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before its path is returned.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return Utf8ToString(file.string());
}

// Runs before the family is built, so its controls meet a container that already has its look. The
// plain look leaves the container as it was made.
void ApplyLook(Sheet& S) {
  switch (S.look.kind) {
    case LookKind::Skinned:
      S.container->SetPath(S.look.skinFile);
      break;
    case LookKind::Themed: {
      auto* manager = new TZorbThemeManager(S.form);
      S.container->SetThemeManager(manager);
      S.container->SetUseThema(true);
      break;
    }
    case LookKind::Plain:
      break;
  }
}

// Builds the family's form in the look, saves it as File and gives its picture; null when it
// cannot be drawn or saved.
std::unique_ptr<TBitmap> Draw(const Family& F, const Look& L, const fs::path& File) {
  // A std::exception thrown while the family is built, shown or saved is reported and costs only
  // this picture; the caller goes on with the next one.
  Sheet sheet;
  sheet.look = L;
  sheet.form = new TForm(nullptr);
  sheet.form->SetCaption(Utf8ToString(std::string(F.name) + " - " + L.name));
  sheet.form->SetBounds(20, 20, 520, 360);
  sheet.container = new TKytSkinContainer(sheet.form);
  ApplyLook(sheet);
  std::unique_ptr<TBitmap> picture;
  try {
    F.build(sheet);
    sheet.form->Show();
    // Handles the messages waiting after Show, so the form is settled before it is saved and
    // grabbed.
    Application->ProcessMessages();
    if (SaveControlPng(sheet.form, Utf8ToString(File.string())))
      picture.reset(GrabControl(sheet.form));
    else
      std::fprintf(stderr, "kytshot: cannot write %s\n", File.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kytshot: %s in %s: %s\n", F.name, L.name.c_str(), e.what());
  }
  // The form goes first because its controls can still point at the image lists held in kept. The
  // grabbed bitmap is separate and survives both.
  delete sheet.form;
  sheet.kept.clear();
  return picture;
}

// Lays the shots out as a grid with a column for each look and a row for each family. Shots of one
// family must follow each other, since a new row starts whenever the name differs from the last
// one; the loops in main give that order.
bool SaveSheet(const std::vector<Shot>& Shots, const std::vector<Look>& Looks, const fs::path& File) {
  constexpr int kGap = 12, kTitle = 22;
  std::vector<int> widths(Looks.size(), 0);
  std::vector<std::string> families;
  std::vector<int> heights;
  for (const Shot& s : Shots) {
    if (families.empty() || families.back() != s.family) {
      families.push_back(s.family);
      heights.push_back(0);
    }
    // A column is as wide as its widest picture, and a look without any picture keeps width 0.
    for (std::size_t l = 0; l < Looks.size(); ++l)
      if (Looks[l].name == s.look) widths[l] = std::max(widths[l], s.picture->Width());
    heights.back() = std::max(heights.back(), s.picture->Height());
  }
  TForm sheet(nullptr);
  sheet.SetBorderStyle(bsNone);
  sheet.SetColor(clWhite);
  // For two looks 520 and 560 wide the width is 12 + 532 + 572 = 1116. One family 360 high gives
  // 34 + 22 + 360 + 12 = 428.
  int width = kGap, height = kGap + kTitle;
  for (int w : widths) width += w + kGap;
  for (int h : heights) height += kTitle + h + kGap;
  sheet.SetBounds(0, 0, width, height);
  // The sheet form owns the labels, so they go with it when the function returns.
  auto label = [&sheet](int x, int y, const std::string& text, bool bold) {
    auto* title = new TLabel(&sheet);
    title->SetParent(&sheet);
    title->SetLeft(x), title->SetTop(y);
    title->Font()->SetSize(bold ? 11 : 9);
    if (bold) title->Font()->SetStyle({fsBold});
    title->SetCaption(Utf8ToString(text));
  };
  std::vector<int> lefts;
  // The step adds the width of the column just done and then moves l on. With a first column of
  // 520 the left edges are 12 and 544.
  for (std::size_t l = 0, x = kGap; l < Looks.size(); x += widths[l++] + kGap) {
    lefts.push_back(static_cast<int>(x));
    label(static_cast<int>(x), 4, Looks[l].name, true);
  }
  int top = kGap + kTitle;
  // Advances by the same sum that made up the form's height, so the last row ends one gap above
  // the bottom.
  for (std::size_t f = 0; f < families.size(); top += kTitle + heights[f++] + kGap) {
    for (const Shot& s : Shots) {
      if (s.family != families[f]) continue;
      for (std::size_t l = 0; l < Looks.size(); ++l) {
        if (Looks[l].name != s.look) continue;
        label(lefts[l], top, s.family + " (" + s.look + ")", false);
        // The picture starts 18 pixels below its title's top, and the bitmap stays owned by the
        // Shot.
        PlaceShot(&sheet, lefts[l], top + kTitle - 4, s.picture.get());
      }
    }
  }
  sheet.Show();
  Application->ProcessMessages();
  return SaveControlPng(&sheet, Utf8ToString(File.string()));
}

// The usage on `to`: standard output when asked for, else standard error.
int Usage(std::FILE* to = stderr) {
  std::fprintf(to,
               "usage: kytshot [--skin FILE.skn | --test-skin | --plain | --themed]... [FAMILY...] [--out FOLDER]\n"
               "families:");
  for (const Family& f : Families()) std::fprintf(to, " %s", f.name);
  std::fprintf(to, "\n");
  // The result is the exit code: 0 for help that was asked for, 2 for wrong arguments.
  return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  InitVclTesting();
  RegisterKytMediaSkinDataTypes();
  std::vector<Look> looks;
  std::vector<const Family*> chosen;
  fs::path out = fs::path(ZORB_SOURCE_DIR) / "build" / "screenshots" / "kyt";
  // An option that needs a value matches only when another argument follows. A trailing --out is
  // therefore looked up as a family, not found, and ends in the usage text with code 2.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--skin" && i + 1 < argc) {
      const fs::path file = argv[++i];
      // The file's stem names the look and later its output folder: skins/Blue.skn is drawn into
      // the folder Blue.
      looks.push_back({file.stem().string(), LookKind::Skinned, Utf8ToString(fs::absolute(file).string())});
    } else if (arg == "--test-skin") {
      looks.push_back({"test-skin", LookKind::Skinned, TestSkinFile()});
    } else if (arg == "--plain") {
      looks.push_back({"plain", LookKind::Plain, {}});
    } else if (arg == "--themed") {
      looks.push_back({"themed", LookKind::Themed, {}});
    } else if (arg == "--help" || arg == "-h") {
      return Usage(stdout);
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      const Family* found = nullptr;
      for (const Family& f : Families())
        if (arg == f.name) found = &f;
      if (!found) return Usage();
      chosen.push_back(found);
    }
  }
  if (looks.empty()) {
    const fs::path skin = ProgramFolder() / "resources" / "skins" / "Default" / "Default.skn";
    // Tested before any drawing, so a missing default skin ends the run without partial output.
    if (!fs::exists(skin)) {
      std::fprintf(stderr, "kytshot: %s is missing (build the target zorb_resources)\n", skin.c_str());
      return 1;
    }
    looks = {{"Default", LookKind::Skinned, Utf8ToString(skin.string())},
             {"test-skin", LookKind::Skinned, TestSkinFile()},
             {"plain", LookKind::Plain, {}},
             {"themed", LookKind::Themed, {}}};
  }
  if (chosen.empty())
    for (const Family& f : Families()) chosen.push_back(&f);
  // Installed before the first picture, and only when a themed look was chosen.
  for (const Look& l : looks)
    if (l.kind == LookKind::Themed) InstallUxTheme();

  std::vector<Shot> shots;
  int failed = 0;
  for (const Family* f : chosen) {
    // Looks run inside families, which keeps a family's shots together for SaveSheet. Two families
    // in four looks make eight pictures and the index.
    for (const Look& l : looks) {
      const fs::path file = out / l.name / (std::string(f->name) + ".png");
      fs::create_directories(file.parent_path());
      std::unique_ptr<TBitmap> picture = Draw(*f, l, file);
      // A failed picture is counted and left out of the index, while the rest still go in. One
      // failure is enough for exit code 1.
      if (!picture) {
        ++failed;
        continue;
      }
      std::printf("%s\n", file.c_str());
      shots.push_back({f->name, l.name, std::move(picture)});
    }
  }
  if (!shots.empty()) {
    const fs::path index = out / "index.png";
    if (SaveSheet(shots, looks, index))
      std::printf("%s\n", index.c_str());
    else
      ++failed;
  }
  if (failed) std::fprintf(stderr, "kytshot: %d pictures failed\n", failed);
  return failed ? 1 : 0;
}
