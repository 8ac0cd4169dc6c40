#pragma once
// Change notifications over inotify: the handle is signalled by a change until it is re-armed.

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x001;
constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x002;
constexpr DWORD FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x004;
constexpr DWORD FILE_NOTIFY_CHANGE_SIZE = 0x008;
constexpr DWORD FILE_NOTIFY_CHANGE_LAST_WRITE = 0x010;
constexpr DWORD FILE_NOTIFY_CHANGE_SECURITY = 0x100;

// A subtree watch covers the folders below `pathName`, existing and new, following no link and
// crossing no mount; it may watch at most SubtreeWatchLimit() folders, beyond which creation
// fails with ERROR_NOT_ENOUGH_QUOTA. Deleting the watched folder signals once; re-arming then
// fails with ERROR_FILE_NOT_FOUND. A change between the signal and re-arming is kept: the handle
// is signalled again at once.
HANDLE FindFirstChangeNotificationW(LPCWSTR pathName, BOOL watchSubtree, DWORD notifyFilter);
BOOL FindNextChangeNotification(HANDLE changeHandle);
BOOL FindCloseChangeNotification(HANDLE changeHandle);

// The folder cap of a subtree watch (8,192 unless set).
DWORD SubtreeWatchLimit();
void SetSubtreeWatchLimit(DWORD folders);
