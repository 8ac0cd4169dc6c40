#pragma once
// Common controls made by window class name: the tooltip ("tooltips_class32"). A tooltip keeps
// tools (a window, or a rectangle of one) with their texts and shows the text of the tool under
// the mouse in a small window; before it shows, the tool's window gets WM_NOTIFY TTN_SHOW, and
// an answer of 1 keeps the place its handler gave the tip. The 8-bit texts are in the ANSI page.

#include "platform/vcl/Controls.h"
#include "platform/vcl/MenuHandles.h"
#include "platform/vcl/RichEdit.h"  // NMHDR

constexpr char TOOLTIPS_CLASSA[] = "tooltips_class32";
constexpr DWORD TTS_ALWAYSTIP = 0x01, TTS_NOPREFIX = 0x02, TTS_BALLOON = 0x40;
constexpr UINT TTF_IDISHWND = 0x0001, TTF_CENTERTIP = 0x0002, TTF_SUBCLASS = 0x0010, TTF_TRACK = 0x0020,
               TTF_ABSOLUTE = 0x0080, TTF_TRANSPARENT = 0x0100;
constexpr UINT TTM_ACTIVATE = WM_USER + 1, TTM_SETDELAYTIME = WM_USER + 3, TTM_ADDTOOLA = WM_USER + 4,
               TTM_DELTOOLA = WM_USER + 5, TTM_NEWTOOLRECTA = WM_USER + 6, TTM_RELAYEVENT = WM_USER + 7,
               TTM_GETTOOLINFOA = WM_USER + 8, TTM_SETTOOLINFOA = WM_USER + 9, TTM_HITTESTA = WM_USER + 10,
               TTM_GETTEXTA = WM_USER + 11, TTM_UPDATETIPTEXTA = WM_USER + 12, TTM_GETTOOLCOUNT = WM_USER + 13,
               TTM_TRACKACTIVATE = WM_USER + 17, TTM_TRACKPOSITION = WM_USER + 18,
               TTM_SETMAXTIPWIDTH = WM_USER + 24, TTM_POP = WM_USER + 28, TTM_UPDATE = WM_USER + 29,
               TTM_ADJUSTRECT = WM_USER + 31, TTM_ADDTOOLW = WM_USER + 50, TTM_DELTOOLW = WM_USER + 51,
               TTM_UPDATETIPTEXTW = WM_USER + 57;
constexpr WPARAM TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
constexpr UINT TTN_GETDISPINFOA = static_cast<UINT>(-520), TTN_SHOW = static_cast<UINT>(-521),
               TTN_POP = static_cast<UINT>(-522), TTN_GETDISPINFOW = static_cast<UINT>(-530);
inline LPSTR const LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(-1);
inline LPWSTR const LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(-1);

// Fields in Windows' order, in the 64-bit layout; any cbSize is accepted.
struct TOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};

struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};

// TTN_GETDISPINFOA: the handler points lpszText at the text or fills szText.
struct NMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};

// TTM_HITTESTA: the point in the client coordinates of hwnd; the tool found goes to ti.
struct TTHITTESTINFOA {
  HWND hwnd;
  POINT pt;
  TOOLINFOA ti;
};

// The common controls need no set-up: the classes exist from the start.
void InitCommonControls();
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
// Creates a window of a common-control class (only "tooltips_class32"); null for another class.
// Position and size are the tip's own, so the four values are not used.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
