#include <algorithm>

#include "platform/com/TaskMemory.h"
#include "platform/shell/FolderChooser.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/Messages.h"
#include "platform/vcl/WindowFunctions.h"
#include "shared/Zorbshell.h"

namespace ZorbUTILS {

namespace {

struct ChooserData {
  WCHAR Path[MAX_PATH];
  ZorbSelDirParams* Options;
};

int ChooserCallback(HWND Wnd, UINT Message, LPARAM Param, LPARAM Data) {
  const auto* data = reinterpret_cast<const ChooserData*>(Data);
  if (Message == BFFM_INITIALIZED) {
    SetWindowPos(Wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (data) SendMessageW(Wnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(data->Path));
  } else if (Message == BFFM_SELCHANGED) {
    WCHAR path[MAX_PATH];
    if (!SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(Param), path)) {
      SendMessageW(Wnd, BFFM_ENABLEOK, 0, FALSE);
    } else {
      SendMessageW(Wnd, BFFM_ENABLEOK, 0, TRUE);
      SendMessageW(Wnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return 0;
}

}  // namespace

bool SelectDirectory(const String& Caption, String& Path, ZorbSelDirParams Options, HWND Parent) {
  ChooserData data{};
  const std::size_t length = std::min<std::size_t>(Path.size(), MAX_PATH - 1);
  std::copy_n(Path.begin(), length, data.Path);
  data.Options = &Options;
  WCHAR name[MAX_PATH] = u"";
  BROWSEINFOW info{Parent,
                   nullptr,
                   name,
                   Caption.c_str(),
                   BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE,
                   ChooserCallback,
                   reinterpret_cast<LPARAM>(&data),
                   0};
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return false;
  WCHAR path[MAX_PATH];
  const bool found = SHGetPathFromIDListW(chosen, path);
  CoTaskMemFree(chosen);
  if (found) Path = path;
  return found;
}

}  // namespace ZorbUTILS
