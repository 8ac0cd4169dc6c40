#pragma once
// SHBrowseForFolderW: a modal folder chooser with a folder tree, an edit line and a "Make New
// Folder" button. Its window answers BFFM_SETSELECTIONW, BFFM_ENABLEOK and BFFM_SETSTATUSTEXTW;
// the callback hears BFFM_INITIALIZED once, BFFM_SELCHANGED for every selection (the first
// included) and BFFM_VALIDATEFAILEDW for a typed name that names no folder.

#include <functional>

#include "platform/shell/ItemIdLists.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: the desktop
  LPWSTR pszDisplayName;       // MAX_PATH characters: the chosen folder's name
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFOW = BROWSEINFOW*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDW = 4;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;
constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;

// The chosen folder's list (the caller frees it with CoTaskMemFree), or null when cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);

// Test hook: runs once the next chooser is shown, instead of waiting for a person.
class FolderChooserDriver {
 public:
  virtual ~FolderChooserDriver() = default;
  virtual HWND Window() const = 0;
  // Selects the folder of a path, as a click in the tree would; false when it is not there.
  virtual bool SelectPath(const String& path) = 0;
  virtual void TypeText(const String& text) = 0;
  virtual bool OkEnabled() const = 0;
  virtual String StatusText() const = 0;
  virtual String SelectedName() const = 0;
  virtual bool Topmost() const = 0;
  // Where the chooser stands on the screen.
  virtual RECT Bounds() const = 0;
  virtual void PressOk() = 0;
  virtual void PressCancel() = 0;
  virtual void PressMakeNewFolder() = 0;
  // A picture of the chooser as it is shown, as a PNG file.
  virtual bool SavePicture(const String& file) const = 0;
};
void SetFolderChooserHook(std::function<void(FolderChooserDriver&)> hook);
