/*
 * Keeps one list of notification icons, each identified by its window and uID, and backs them with
 * QSystemTrayIcon objects. Shell_NotifyIconA hands its record to Apply, which adds, changes or
 * erases an entry; a later click on the desktop icon looks the entry up again and posts messages
 * to its window. RecordTray switches to a mode without desktop icons, where calls are logged for
 * TakeTrayCalls and ClickTrayIcon plays the user.
 */
#include "platform/vcl/Tray.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/vcl/AnsiText.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/QtText.h"

namespace {

struct TrayIcon {
  HWND hWnd;
  UINT uID;
  UINT callbackMessage = 0;
  String tip;
  std::unique_ptr<QSystemTrayIcon> shown;  // none on the recorded tray
};

struct Tray {
  std::vector<TrayIcon> icons;
  bool recording = false;
  std::vector<TrayCall> calls;
};

Tray& TheTray() {
  static Tray tray;
  return tray;
}

// The pointer leads into the vector, so it holds only until an icon is added or erased.
TrayIcon* Find(HWND hWnd, UINT uID) {
  for (TrayIcon& icon : TheTray().icons)
    if (icon.hWnd == hWnd && icon.uID == uID) return &icon;
  return nullptr;
}

// Posted: the window hears the click after the messages already queued.
void PostClick(const TrayIcon& icon, UINT mouseMessage) {
  PostMessageW(icon.hWnd, icon.callbackMessage, icon.uID, static_cast<LPARAM>(mouseMessage));
}

// A field changes only if its flag is set: NIM_MODIFY with NIF_TIP alone keeps the callback
// message and the image.
void ApplyFields(TrayIcon& icon, const NOTIFYICONDATAA& data) {
  if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
  if (data.uFlags & NIF_TIP) {
    // The length is capped at the array's size, so a tip that fills all 128 bytes without a
    // terminator is not read past its end.
    icon.tip = AnsiToString(data.szTip, static_cast<int>(strnlen(data.szTip, sizeof data.szTip)));
    if (icon.shown) icon.shown->setToolTip(ToQString(icon.tip));
  }
  if (!icon.shown) return;
  if ((data.uFlags & NIF_ICON) && data.hIcon != nullptr)
    icon.shown->setIcon(QIcon(QPixmap::fromImage(data.hIcon->image)));
}

BOOL Apply(DWORD message, const NOTIFYICONDATAA& data) {
  Tray& tray = TheTray();
  // Recording works without a desktop tray, so only the real mode depends on one.
  if (!tray.recording && !QSystemTrayIcon::isSystemTrayAvailable()) return FALSE;
  TrayIcon* icon = Find(data.hWnd, data.uID);
  switch (message) {
    case NIM_ADD: {
      if (icon != nullptr) return FALSE;
      TrayIcon& added = tray.icons.emplace_back(TrayIcon{data.hWnd, data.uID, 0, {}, nullptr});
      if (!tray.recording) {
        added.shown = std::make_unique<QSystemTrayIcon>();
        // The handler captures the identity and not the entry's address, because the vector moves
        // its entries as it grows.
        HWND hWnd = data.hWnd;
        UINT uID = data.uID;
        QObject::connect(added.shown.get(), &QSystemTrayIcon::activated,
                         [hWnd, uID](QSystemTrayIcon::ActivationReason reason) {
                           TrayIcon* clicked = Find(hWnd, uID);
                           if (clicked == nullptr) return;
                           switch (reason) {
                             case QSystemTrayIcon::Trigger:
                               PostClick(*clicked, WM_LBUTTONDOWN);
                               PostClick(*clicked, WM_LBUTTONUP);
                               break;
                             case QSystemTrayIcon::DoubleClick: PostClick(*clicked, WM_LBUTTONDBLCLK); break;
                             case QSystemTrayIcon::Context: PostClick(*clicked, WM_RBUTTONUP); break;
                             case QSystemTrayIcon::MiddleClick: PostClick(*clicked, WM_MBUTTONUP); break;
                             default: break;
                           }
                         });
      }
      // Tip and image are set before show, so the icon does not appear without them.
      ApplyFields(added, data);
      if (added.shown) added.shown->show();
      return TRUE;
    }
    case NIM_MODIFY:
      if (icon == nullptr) return FALSE;
      ApplyFields(*icon, data);
      return TRUE;
    case NIM_DELETE:
      if (icon == nullptr) return FALSE;
      // The distance from the first entry is the position: the third icon gives 2. Erasing also
      // destroys the owned QSystemTrayIcon, which takes it off the desktop.
      tray.icons.erase(tray.icons.begin() + (icon - tray.icons.data()));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL Shell_NotifyIconA(DWORD dwMessage, NOTIFYICONDATAA* lpData) {
  if (lpData == nullptr) return FALSE;
  BOOL result = Apply(dwMessage, *lpData);
  Tray& tray = TheTray();
  // Refused calls are logged too, with their FALSE result; a null record has already returned and
  // leaves no entry.
  if (tray.recording)
    tray.calls.push_back({dwMessage, lpData->hWnd, lpData->uID, lpData->uFlags, lpData->uCallbackMessage,
                          lpData->hIcon != nullptr, std::string(lpData->szTip, strnlen(lpData->szTip, 128)), result});
  return result;
}

void RecordTray(bool on) {
  Tray& tray = TheTray();
  // Switching either way starts empty, so icons of one mode do not linger in the other.
  tray.icons.clear();
  tray.calls.clear();
  tray.recording = on;
}

std::vector<TrayCall> TakeTrayCalls() { return std::exchange(TheTray().calls, {}); }

bool ClickTrayIcon(HWND hWnd, UINT uID, UINT mouseMessage) {
  TrayIcon* icon = Find(hWnd, uID);
  if (icon == nullptr) return false;
  PostClick(*icon, mouseMessage);
  return true;
}

// An unknown icon gives an empty string, the same as an icon without a tip.
String TrayIconTip(HWND hWnd, UINT uID) {
  TrayIcon* icon = Find(hWnd, uID);
  return icon ? icon->tip : String();
}
