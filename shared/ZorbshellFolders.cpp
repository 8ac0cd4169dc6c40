/*
 * Lets the user pick a folder in the shell's browse dialog and disables OK while a refused folder
 * is selected. SelectDirectory keeps the start path and a pointer to the options in a ChooserData
 * on its own stack and passes its address through the dialog, which hands it to ChooserCallback
 * with each message. The callback selects the start path once the dialog is up, then asks Refused
 * about each new selection. The data is used while SHBrowseForFolderW runs, so it must outlive
 * that call.
 */
#include <algorithm>

#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/FolderChooser.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Drives.h"
#include "platform/win/Messages.h"
#include "platform/vcl/WindowFunctions.h"
#include "shared/Zorbshell.h"

namespace ZorbUTILS {

namespace {

struct ChooserData {
  WCHAR Path[MAX_PATH];
  const ZorbSelDirParams* Options;
};

// Whether an option of the set refuses the folder `path` that the absolute list `list` names.
bool Refused(const ZorbSelDirParams& options, PCIDLIST_ABSOLUTE list, const String& path) {
  const UINT type = GetDriveTypeW(path.c_str());
  // A drive of unknown type or without a root counts as remote, so sdNoRemote refuses it too.
  if ((options.Contains(sdNoRemovable) && type == DRIVE_REMOVABLE) ||
      (options.Contains(sdNoCDROM) && type == DRIVE_CDROM) ||
      (options.Contains(sdNoRamDisk) && type == DRIVE_RAMDISK) ||
      (options.Contains(sdNoRemote) &&
       (type == DRIVE_REMOTE || type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR))) {
    return true;
  }
  if (options.Contains(sdNoDriveRoot)) {
    String folder = path;
    while (folder.size() > 1 && folder.back() == PathDelim) folder.pop_back();
    // Trailing delimiters are gone by now, so a root written with one still equals its drive part.
    // The loop leaves one character, which keeps "/" from becoming empty.
    if (folder == ExtractFileDrive(folder)) return true;
  }
  // The shell is asked for attributes when one of these two options needs them.
  if (!options.Contains(sdNoLinks) && !options.Contains(sdNoReadOnly)) return false;
  ComPtr<IShellFolder> parent;
  PCUITEMID_CHILD last = nullptr;
  if (FAILED(SHBindToParent(list, IID_IShellFolder, reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()),
                            &last))) {
    return false;
  }
  // GetAttributesOf reads this mask as the question and overwrites it with the answer, so it must
  // be filled before the call.
  SFGAOF attributes = SFGAO_LINK | SFGAO_READONLY;
  if (FAILED(parent->GetAttributesOf(1, &last, &attributes))) return false;
  return (options.Contains(sdNoLinks) && (attributes & SFGAO_LINK)) ||
         (options.Contains(sdNoReadOnly) && (attributes & SFGAO_READONLY));
}

int ChooserCallback(HWND Wnd, UINT Message, LPARAM Param, LPARAM Data) {
  const auto* data = reinterpret_cast<const ChooserData*>(Data);
  if (Message == BFFM_INITIALIZED) {
    SetWindowPos(Wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // TRUE tells the dialog that the last argument is a path and not an item-ID list.
    if (data) SendMessageW(Wnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(data->Path));
  } else if (Message == BFFM_SELCHANGED) {
    const auto list = reinterpret_cast<PCIDLIST_ABSOLUTE>(Param);
    WCHAR path[MAX_PATH];
    if (!SHGetPathFromIDListW(list, path) || (data && Refused(*data->Options, list, path))) {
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
  // One element is held back from the zeroed array, so a path cut to MAX_PATH - 1 characters still
  // ends in a null.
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
  // Null means no folder was chosen; Path keeps its old value.
  if (!chosen) return false;
  WCHAR path[MAX_PATH];
  const bool found = SHGetPathFromIDListW(chosen, path);
  // The returned list belongs to this function and is freed once its path has been read, whether
  // or not that worked.
  CoTaskMemFree(chosen);
  if (found) Path = path;
  return found;
}

}  // namespace ZorbUTILS
