/*
 * Runs the shell's folder dialog and vets each selection in a callback while it is open.
 * BrowseForFolder keeps the rules on its own stack and passes their address as the dialog's user
 * data, which reaches BrowseCallback as Data; this works because the call returns only after the
 * dialog has closed. The callback shows the path or disables OK, and the result is read from the
 * item list returned at the end.
 */
#include "brennor/BrowseFolder.h"

#include <algorithm>

#include "platform/com/ComPtr.h"
#include "platform/shell/FolderChooser.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Drives.h"
#include "platform/win/Messages.h"
#include "shared/Zorbshell.h"

namespace {

struct ChooserRules {
  const WCHAR* initial;
  bool notRoot;
  bool fixedDrive;
};

// A lone "/" is kept, so that a root path does not become empty.
String WithoutTrailingDelimiter(String Path) {
  while (Path.size() > 1 && Path.back() == u'/') Path.pop_back();
  return Path;
}

// The path of the chooser's selection; empty when it has none in the file system.
String SelectedPath(LPARAM List) {
  WCHAR path[MAX_PATH] = {};
  if (!List || !SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(List), path)) return {};
  return path;
}

bool IsDriveRoot(const String& Path) {
  return WithoutTrailingDelimiter(Path) == WithoutTrailingDelimiter(ExtractFileDrive(Path));
}

void ShowStatus(HWND Chooser, const String& Path) {
  SendMessageW(Chooser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(Path.c_str()));
}
void DisableOk(HWND Chooser) { SendMessageW(Chooser, BFFM_ENABLEOK, 0, FALSE); }

int BrowseCallback(HWND Chooser, UINT Message, LPARAM Param, LPARAM Data) {
  const auto& rules = *reinterpret_cast<const ChooserRules*>(Data);
  switch (Message) {
    case BFFM_INITIALIZED:
      if (rules.initial[0] != 0)
        SendMessageW(Chooser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(rules.initial));
      break;
    case BFFM_SELCHANGED: {
      const String path = SelectedPath(Param);
      if (rules.fixedDrive) {
        // An empty path counts as an unknown drive, so a selection outside the file system fails
        // the test below.
        const UINT type = path.empty() ? DRIVE_UNKNOWN : GetDriveTypeW(path.c_str());
        if (!path.empty() && ZorbUTILS::DirectoryExists(path) &&
            (type == DRIVE_FIXED || type == DRIVE_RAMDISK))
          ShowStatus(Chooser, path);
        else
          DisableOk(Chooser);
      } else if (rules.notRoot) {
        const UINT type = path.empty() ? DRIVE_UNKNOWN : GetDriveTypeW(path.c_str());
        if (path.empty() || IsDriveRoot(path) || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK)
          DisableOk(Chooser);
        else
          ShowStatus(Chooser, path);
      } else {
        ShowStatus(Chooser, path);
      }
      break;
    }
    case BFFM_VALIDATEFAILEDW:
      if (rules.fixedDrive) DisableOk(Chooser);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

int BrowseForFolder(const String& Title, String& Path, bool NotRoot, bool FixedDrive, HWND Owner) {
  WCHAR buffer[MAX_PATH] = {};
  // At most MAX_PATH - 1 characters are copied, so the zeroed buffer keeps its terminator; a
  // longer path is cut. The dialog also writes the chosen item's display name here, which is why
  // the result is taken from the item list instead.
  std::copy_n(Path.begin(), std::min<std::size_t>(Path.size(), MAX_PATH - 1), buffer);
  ComPtr<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.GetAddressOf())) || !allocator) return 0;
  ChooserRules rules{buffer, NotRoot, FixedDrive};
  BROWSEINFOW info{Owner,
                   nullptr,
                   buffer,
                   Title.c_str(),
                   BIF_NEWDIALOGSTYLE | BIF_STATUSTEXT | BIF_RETURNONLYFSDIRS,
                   BrowseCallback,
                   reinterpret_cast<LPARAM>(&rules),
                   0};
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return 0;
  WCHAR path[MAX_PATH] = {};
  const bool named = SHGetPathFromIDListW(chosen, path);
  // Freed before the name is tested, so that both exits below release the list. Path is assigned
  // only after a name was found.
  allocator->Free(chosen);
  if (!named) return 0;
  Path = path;
  return 1;
}
