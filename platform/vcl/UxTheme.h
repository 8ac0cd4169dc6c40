#pragma once
// The visual-style library "uxtheme.dll" as a module of this process. InstallUxTheme registers
// its functions under that name (LoadLibraryExA and GetProcAddress find them): theme classes,
// parts and states are drawn with the Qt style, visual styles are always on, part sizes and the
// theme font come from the style, and a change of Qt's style, palette or theme posts
// WM_THEMECHANGED (platform/win) to every top-level window.

#include "platform/vcl/Gdi.h"

using HRESULT = LONG;
struct UxThemeData;
using HTHEME = UxThemeData*;

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };


// The signatures the functions are called with after GetProcAddress.
using OpenThemeDataProc = HTHEME (*)(HWND window, LPCWSTR classList);
using CloseThemeDataProc = HRESULT (*)(HTHEME theme);
using DrawThemeBackgroundProc = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            const RECT* clip);
using DrawThemeTextProc = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length,
                                      DWORD flags, DWORD flags2, const RECT* rect);
using DrawThemeParentBackgroundProc = HRESULT (*)(HWND window, HDC dc, const RECT* rect);
using IsThemeBackgroundPartiallyTransparentProc = BOOL (*)(HTHEME theme, int part, int state);
using GetThemePartSizeProc = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                         THEMESIZE size, SIZE* result);
using IsThemeActiveProc = BOOL (*)();
using IsAppThemedProc = BOOL (*)();
using GetThemeFontProc = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, int property, LOGFONTW* font);
using GetThemeEnumValueProc = HRESULT (*)(HTHEME theme, int part, int state, int property, int* value);

// Registers "uxtheme.dll" (replacing a table registered before, such as a test's recorder) and
// starts watching Qt for style, palette and theme changes. Safe to call more than once.
void InstallUxTheme();
// Whether InstallUxTheme has run in this process.
bool UxThemeInstalled();
