#pragma once
// The drives of Computer and the shares of Network, from the mount table and sysfs, and the unit
// letters the drives answer to.

#include <optional>
#include <string>
#include <vector>

#include "platform/win/Mounts.h"
#include "platform/win/WinTypes.h"

namespace shell {

struct ShellDrive {
  std::string key;         // "/", an optical device ("/dev/sr0"), or the mount point
  std::string mountPoint;  // empty while an optical drive holds no mounted disc
  std::string device;      // the mount's source, or the optical device
  UINT type;               // DRIVE_FIXED, DRIVE_CDROM ...
  WCHAR letter;            // 'C' for "/", then 'D', 'E' ... in order of first sight; 0 past 'U'
};

// "/" first, then every mounted user volume (under /media, /run/media or /mnt, or on a
// removable or optical device) and every optical drive without a disc, ordered by key.
std::vector<ShellDrive> ComputerDrives(const std::vector<Mount>& mounts);
// The mount points of network file systems, ordered by name.
std::vector<std::string> NetworkShares(const std::vector<Mount>& mounts);

std::optional<ShellDrive> FindDrive(const std::vector<ShellDrive>& drives, const std::string& key);
// The drive that holds `path`: the longest mount point, or the optical device itself.
std::optional<ShellDrive> DriveHolding(const std::vector<ShellDrive>& drives,
                                       const std::string& path);

// Volume label, else the mount folder's name, else the device's model; "File System" for "/".
String DriveDisplayName(const ShellDrive& drive);

}  // namespace shell
