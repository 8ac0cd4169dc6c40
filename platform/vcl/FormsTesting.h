#pragma once
// Test hooks of the forms and services.
//
// Dialogs: while answers are queued, every message box, standard dialog or page setup takes the
// next one instead of showing itself, so tests never wait for a person. Every dialog asked for
// is recorded.

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/MenuHandles.h"
#include "platform/vcl/rtl/Types.h"
#include "platform/win/Windows.h"

struct DialogAnswer {
  int result = 1;             // message boxes: the ID* or mr*; Execute and page setup: non-zero accepts
  std::vector<String> files;  // file dialogs: the chosen paths
  int filterIndex = 0;        // file dialogs: the chosen filter (1-based); 0 keeps it
  std::int32_t color = 0;     // colour dialog: the chosen TColor
};

struct ShownDialog {
  String kind;  // "MessageBox", "MessageDlg", "Open", "Save", "Color", "PageSetup"
  String caption;
  String text;
};

void QueueDialogAnswer(const DialogAnswer& answer);
std::vector<ShownDialog> TakeShownDialogs();

class TWinControl;
class TBitmap;

// Drops local files on the control's window as the desktop would (Qt's drag enter and drop
// events), at a point in its client area. Nothing happens unless the window accepts files.
void InjectFileDrop(TWinControl* control, const std::vector<String>& files, POINT at);

// Tray: with recording on, Shell_NotifyIconA works on an in-memory tray (no desktop needed) and
// logs every call; ClickTrayIcon then posts the icon's callback message as a click would.
struct TrayCall {
  DWORD message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  bool hasIcon;
  std::string tip;  // the bytes given
  BOOL result;
};
void RecordTray(bool on);
std::vector<TrayCall> TakeTrayCalls();
// Queues the callback message of icon (hWnd, uID) with mouseMessage (WM_LBUTTONUP...) in lParam;
// false when no such icon is shown.
bool ClickTrayIcon(HWND hWnd, UINT uID, UINT mouseMessage);
// The tip an icon shows, decoded from the ANSI page.
String TrayIconTip(HWND hWnd, UINT uID);

// Menus: while a handler is set, every menu that opens (TPopupMenu::Popup, TrackPopupMenu, a
// click on a menu bar) calls it with its handle once it is shown, instead of waiting for a
// person; a menu still open when the handler returns is cancelled. The calls below act on the
// open menu windows as the mouse and keyboard would.
void SetMenuOpenedHandler(std::function<void(HMENU Menu)> handler);
// The entry's rectangle on the screen; empty when that menu is not open.
TRect MenuItemRect(HMENU Menu, int Position);
bool HoverMenuItem(HMENU Menu, int Position);
bool ClickMenuItem(HMENU Menu, int Position);
// A press and release of the left button at a screen point outside the open menus.
void ClickOutsideMenus(POINT Screen);
// VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN or VK_ESCAPE to the newest open menu.
bool PressMenuKey(WORD Key);
// The open menu window's picture (the caller frees it); null when that menu is not open.
TBitmap* GrabMenu(HMENU Menu);

// The picture UpdateLayeredWindow gave the window, as premultiplied ARGB (0 outside or without one).
DWORD LayeredWindowPixel(HWND Window, int X, int Y);
