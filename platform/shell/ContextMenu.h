#pragma once
// The context menu of an item: one command, "Open", which opens the item as the desktop does.
// Other programs' entries do not exist here.

#include <vector>

#include "platform/com/Unknown.h"
#include "platform/shell/ItemIdLists.h"
#include "platform/vcl/MenuHandles.h"

constexpr UINT CMF_NORMAL = 0x00000000;

struct CMINVOKECOMMANDINFO {
  DWORD cbSize;
  DWORD fMask;
  HWND hwnd;
  LPCSTR lpVerb;  // a command offset when its high word is zero
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  DWORD dwHotKey;
  HANDLE hIcon;
};
using LPCMINVOKECOMMANDINFO = CMINVOKECOMMANDINFO*;

struct IContextMenu : IUnknown {
  static constexpr IID Iid = MakeGuid("{000214E4-0000-0000-C000-000000000046}");
  // Adds "Open" at `indexMenu` with the command `idCmdFirst`; the code of the success is the
  // number of commands added.
  virtual HRESULT QueryContextMenu(HMENU menu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast,
                                   UINT flags) = 0;
  // Command offset 0 opens the item with ShellExecuteW "open".
  virtual HRESULT InvokeCommand(LPCMINVOKECOMMANDINFO info) = 0;
};
inline constexpr IID IID_IContextMenu = IContextMenu::Iid;

namespace shell {
// The context menu of the object an absolute list names.
HRESULT CreateContextMenu(HWND owner, const std::vector<Item>& absolute, REFIID riid,
                          void** object);
}  // namespace shell
