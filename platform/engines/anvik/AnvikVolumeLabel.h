#pragma once
// The volume label of a virtual drive's medium, as the system reports a drive's volume name: the
// Joliet label of the last data session, else its ISO 9660 label.

#include <optional>
#include <string>

#include "platform/engines/anvik/AnvikDriveFolder.h"

namespace anvik {

// Nothing when the tray is open or empty or no data session holds a volume descriptor.
std::optional<std::u16string> VolumeLabel(const DriveFolder& folder);

// The label of the drive with this letter ('V'), looked up in the drives folder.
std::optional<std::u16string> VolumeLabelOfLetter(char16_t letter);

// Makes the drives' letters answer GetDriveTypeW (a CD drive) and GetVolumeInformationW (the
// label above); done once per process, by the first drive object.
void RegisterDriveLetters();

}  // namespace anvik
