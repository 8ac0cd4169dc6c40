// The "chooser" sample of vclshot: the folder chooser over a small home folder, with a folder
// selected and its path as the status text, saved as a PNG for a person to look at.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/shell/FolderChooser.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/Messages.h"
#include "platform/win/WinStrings.h"

namespace {

int ShowPath(HWND hwnd, UINT message, LPARAM lParam, LPARAM) {
  if (message == BFFM_SELCHANGED) {
    WCHAR path[MAX_PATH];
    if (SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
      SendMessageW(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

}  // namespace

int SaveChooserSample(const std::string& file) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vclshot-XXXXXX").string();
  const std::string home = ::mkdtemp(pattern.data());
  for (const char* folder : {"Desktop", "Documents/Letters", "Documents/Taxes", "Music/Albums",
                             "Pictures/Holidays", "Videos"}) {
    std::filesystem::create_directories(home + "/" + folder);
  }
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("XDG_DESKTOP_DIR", (home + "/Desktop").c_str(), 1);
  bool saved = false;
  SetFolderChooserHook([&](FolderChooserDriver& chooser) {
    chooser.SelectPath(Utf8ToString(home + "/Documents/Letters"));
    saved = chooser.SavePicture(Utf8ToString(file));
    chooser.PressCancel();
  });
  WCHAR name[MAX_PATH];
  BROWSEINFOW info{nullptr, nullptr, name, u"Select the folder for the disc image:",
                   BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE, ShowPath, 0, 0};
  SHBrowseForFolderW(&info);
  std::filesystem::remove_all(home);
  if (!saved) {
    std::fprintf(stderr, "vclshot: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("%s\n", file.c_str());
  return 0;
}
