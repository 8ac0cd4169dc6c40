#pragma once
// Changes of a drive's tray and medium that any drive object or tool makes, each under the
// folder's exclusive lock and refused with 18 while another live owner holds the drive.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/engines/anvik/AnvikDriveFolder.h"
#include "platform/engines/anvik/AnvikHolds.h"

namespace anvik {

std::int32_t EjectTray(const DriveFolder& folder, const Holds& holds);
std::int32_t CloseTray(const DriveFolder& folder, const Holds& holds);
// Replaces the medium in the tray (its recorded data is deleted) and closes the tray.
std::int32_t InsertBlank(const DriveFolder& folder, const Holds& holds, std::int32_t type);
std::int32_t InsertImage(const DriveFolder& folder, const Holds& holds, const std::string& imagePath);
// mode 1 clears the table of contents, 0 also overwrites the data; rewritable media only.
std::int32_t EraseMedium(const DriveFolder& folder, const Holds& holds, std::int32_t mode);

// The fault conditions around one action of a drive object: waits out a hold (until it is
// cleared or `stop` is set), reports an open error, sleeps the action delay.
std::int32_t BeginFaultedAction(const DriveFolder& folder, const std::atomic<bool>& stop);
// Counts the action towards a pending medium change and makes the change when it is due.
void EndFaultedAction(const DriveFolder& folder);
// Sleeps `ms` in short steps; false when `stop` was set meanwhile.
bool SleepUnlessStopped(std::int32_t ms, const std::atomic<bool>& stop);

}  // namespace anvik
