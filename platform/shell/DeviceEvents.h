#pragma once
// Volume arrival and removal: a watcher thread follows the mount table and the thread that
// started it sends WM_DEVICECHANGE to each of its top-level windows, DBT_DEVICEARRIVAL when a
// drive of Computer is mounted and DBT_DEVICEREMOVECOMPLETE when it is unmounted. lParam points
// to a DEV_BROADCAST_VOLUME valid during the call: the drive's unit bit, and DBTF_MEDIA for an
// optical drive. A disc that nobody mounts sends nothing.

#include "platform/win/WinTypes.h"

// Call on the GUI thread, once; FALSE when the table cannot be watched. The real table is
// watched for POLLPRI, a $ZORB_MOUNTINFO file through inotify.
BOOL StartDeviceNotifications();
// Ends the watcher; call on the thread that started it.
void StopDeviceNotifications();
