#pragma once
// SHGetFileInfoW: the system icon index and the type name of a file, folder or list.

#include "platform/shell/ItemIdLists.h"
#include "platform/vcl/Gdi.h"
#include "platform/win/FileNames.h"

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[MAX_PATH];
  WCHAR szTypeName[80];
};

constexpr UINT SHGFI_LARGEICON = 0x0000;
constexpr UINT SHGFI_SMALLICON = 0x0001;
constexpr UINT SHGFI_OPENICON = 0x0002;
constexpr UINT SHGFI_PIDL = 0x0008;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x0010;
constexpr UINT SHGFI_TYPENAME = 0x0400;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

// `path` is a path, or with SHGFI_PIDL an absolute list. With SHGFI_USEFILEATTRIBUTES only the
// name counts, and `fileAttributes` (FILE_ATTRIBUTE_DIRECTORY) says whether it is a folder.
// With SHGFI_SYSICONINDEX the answer is the system image list (small with SHGFI_SMALLICON),
// given for any path; otherwise non-zero on success.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT size,
                         UINT flags);
