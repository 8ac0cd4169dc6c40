#pragma once
// The mount table (/proc/self/mountinfo, or $ZORB_MOUNTINFO in tests) and what a mount's source
// device says about it (sysfs under $ZORB_SYSFS, labels under $ZORB_DEV/disk/by-label).

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

struct Mount {
  std::string point;   // unescaped
  std::string type;    // "ext4", "iso9660", "fuse.sshfs" ...
  std::string source;  // "/dev/sdb1", "server:/export", "tmpfs" ...
};

// The file the table is read from.
std::string MountInfoPath();
std::vector<Mount> ReadMounts();
// Lines without the "-" separator or a type are skipped; octal escapes ("\040") are decoded.
std::vector<Mount> ParseMounts(std::string_view text);

// The mount holding `path` (the deepest mount point above it); later mounts hide earlier ones.
const Mount* MountOf(const std::vector<Mount>& mounts, const std::string& path);
// Whether `path` is `root` or below it.
bool PathBelow(const std::string& path, const std::string& root);

// nfs, cifs, sshfs, gvfs and the other network file systems.
bool IsNetworkFileSystem(const std::string& type);
// "/dev/sr0" and the like, by name: the node need not exist.
bool IsOpticalDevice(const std::string& source);
// A device whose disk says it is removable, or sits on a USB bus.
bool IsRemovableDevice(const std::string& source);
// A volume a user mounts: under /media, /run/media or /mnt, or on a removable or optical device.
bool IsUserVolume(const Mount& mount);
// The root of the drive or network share holding an absolute `path`: the longest mount point
// above it among "/", the user volumes and the network file systems; empty for a relative path.
std::string DriveRootOf(const std::vector<Mount>& mounts, const std::string& path);
// DRIVE_CDROM, DRIVE_RAMDISK, DRIVE_REMOTE, DRIVE_REMOVABLE or DRIVE_FIXED.
UINT DriveTypeOfMount(const Mount& mount);

// "/sys", or $ZORB_SYSFS.
std::string SysfsRoot();
// The label of a device from the by-label links, empty when it has none.
String VolumeLabelOf(const std::string& source);
