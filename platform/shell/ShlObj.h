#pragma once
// The shell namespace's entry points: the desktop folder, special places, the allocator and the
// paths and file data of lists.

#include "platform/shell/ItemIdLists.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/win/FileNames.h"
#include "platform/win/FindFiles.h"
#include "platform/win/ShellFolders.h"

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_CONTROLS = 0x0003;
constexpr int CSIDL_BITBUCKET = 0x000A;
constexpr int CSIDL_MYDOCUMENTS = 0x000C;
constexpr int CSIDL_DRIVES = 0x0011;
constexpr int CSIDL_NETWORK = 0x0012;

constexpr int SHGDFIL_FINDDATA = 1;

HRESULT SHGetDesktopFolder(IShellFolder** folder);
// The allocator of every list this shell hands out (the task allocator).
HRESULT SHGetMalloc(IMalloc** allocator);
// DESKTOP, DRIVES, NETWORK, CONTROLS and BITBUCKET always; PERSONAL, MYDOCUMENTS, MYMUSIC,
// MYVIDEO and MYPICTURES when the XDG user folder exists (else E_FAIL).
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list);
// The file-system path of a list into MAX_PATH characters; FALSE (and an empty text) for a list
// without one, or a path too long.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPWSTR path, DWORD size, int flags);
// The parent folder of an absolute list, and the list's last item inside the caller's list.
HRESULT SHBindToParent(PCIDLIST_ABSOLUTE list, REFIID riid, void** folder, PCUITEMID_CHILD* last);
// SHGDFIL_FINDDATA: the item's WIN32_FIND_DATAW, as a file search gives it.
HRESULT SHGetDataFromIDListW(IShellFolder* folder, PCUITEMID_CHILD item, int format, void* data,
                             int size);
