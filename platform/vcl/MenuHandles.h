#pragma once
// Menus as user32 keeps them: handles holding items (text, command, state, sub-menu, item data),
// menu information (the background brush), and tracking a pop-up menu at a
// point until the user picks an item or cancels. The class library's menus (Menus.h) are built
// on these handles; the shell's context menus fill them directly.

#include "platform/vcl/Gdi.h"
#include "platform/win/Windows.h"

struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT MF_STRING = 0x0, MF_ENABLED = 0x0, MF_UNCHECKED = 0x0, MF_BYCOMMAND = 0x0,
               MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10,
               MF_HILITE = 0x80, MF_OWNERDRAW = 0x100, MF_BYPOSITION = 0x400, MF_SEPARATOR = 0x800,
               MF_DEFAULT = 0x1000;
constexpr UINT MFT_STRING = 0x0, MFT_RADIOCHECK = 0x200, MFT_OWNERDRAW = 0x100, MFT_SEPARATOR = 0x800;
constexpr UINT MFS_ENABLED = 0x0, MFS_GRAYED = 0x3, MFS_DISABLED = 0x3, MFS_CHECKED = 0x8,
               MFS_HILITE = 0x80, MFS_DEFAULT = 0x1000;
constexpr UINT MIIM_STATE = 0x1, MIIM_ID = 0x2, MIIM_SUBMENU = 0x4, MIIM_TYPE = 0x10, MIIM_DATA = 0x20,
               MIIM_STRING = 0x40, MIIM_FTYPE = 0x100;

// Fields in Windows' order, in the 64-bit layout; any cbSize is accepted.
struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};

constexpr DWORD MIM_MAXHEIGHT = 0x1, MIM_BACKGROUND = 0x2, MIM_HELPID = 0x4, MIM_MENUDATA = 0x8,
                MIM_STYLE = 0x10, MIM_APPLYTOSUBMENUS = 0x80000000;

// Windows' 32-bit record is 28 bytes; with 64-bit handles it is larger. Any cbSize is accepted.
struct MENUINFO {
  DWORD cbSize;
  DWORD fMask;
  DWORD dwStyle;
  UINT cyMax;
  HBRUSH hbrBack;
  DWORD dwContextHelpID;
  ULONG_PTR dwMenuData;
};

constexpr UINT TPM_LEFTBUTTON = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_LEFTALIGN = 0x0,
               TPM_CENTERALIGN = 0x4, TPM_RIGHTALIGN = 0x8, TPM_TOPALIGN = 0x0,
               TPM_VCENTERALIGN = 0x10, TPM_BOTTOMALIGN = 0x20, TPM_NONOTIFY = 0x80,
               TPM_RETURNCMD = 0x100;

// Owner-draw item states (WM_DRAWITEM's itemState).
constexpr UINT ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8,
               ODS_FOCUS = 0x10, ODS_DEFAULT = 0x20, ODS_HOTLIGHT = 0x40, ODS_INACTIVE = 0x80,
               ODS_NOACCEL = 0x100;

HMENU CreateMenu();       // a menu bar
HMENU CreatePopupMenu();  // a drop-down or pop-up menu
// Destroys the menu and its sub-menus; FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// MF_POPUP makes idNewItem the sub-menu's handle; MF_SEPARATOR needs no text.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text);
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
// dwTypeData/cch as in Windows: with a null buffer cch receives the text's length.
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
// Removes the item (by command or MF_BYPOSITION) and destroys its sub-menu.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);  // -1 for a handle that is not a menu
// The item's command; (UINT)-1 for a sub-menu or a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info);
BOOL GetMenuInfo(HMENU menu, MENUINFO* info);

// Paints the window's frame, and so its menu bar, again.
BOOL DrawMenuBar(HWND window);

// Shows the menu at (x, y) in screen coordinates and returns once it closes. With
// TPM_RETURNCMD the result is the chosen item's command (0 when cancelled); otherwise the
// window gets WM_COMMAND with the command and the result says whether an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, const RECT* rect);
