#pragma once
// The icons of "shell32.dll" that the file browsers' buttons use: 255 (up), 319 (new folder),
// 240 (delete) and 326 (views), drawn from the desktop's icon theme or the style.

#include "platform/vcl/Gdi.h"
#include "platform/win/Modules.h"

inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id));
}

// An icon of the loaded "shell32.dll" by its number; null (ERROR_RESOURCE_NAME_NOT_FOUND) for
// another module or number. The caller destroys it.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);

namespace shell {
// Makes "shell32.dll" loadable (it holds no functions here).
void RegisterShellModule();
}  // namespace shell
