#pragma once
// The user's special folders from the XDG variables and user-dirs.dirs.

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

using HRESULT = LONG;

constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// CSIDL_APPDATA is $XDG_DATA_HOME (default ~/.local/share); PERSONAL, MYMUSIC, MYVIDEO,
// MYPICTURES and DESKTOPDIRECTORY are the XDG user folders (XDG_DOCUMENTS_DIR ...), from the
// environment or $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents and the like. With
// CSIDL_FLAG_CREATE a missing folder is made. `path` holds MAX_PATH characters. Answers 0 (S_OK),
// 0x80070057 (E_INVALIDARG) for another folder, 0x80004005 (E_FAIL) when it cannot be given.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
