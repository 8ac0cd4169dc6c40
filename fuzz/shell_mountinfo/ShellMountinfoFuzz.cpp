// Arbitrary bytes as a mount table (octal escapes, missing fields) into the drive table:
// Computer and Network list what they can, every path finds at most one drive, and every
// absolute path a drive root above it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/shell/ShellDrives.h"
#include "platform/win/Mounts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Mount> mounts =
      ParseMounts(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const Mount& mount : mounts) {
    if (mount.point.empty() || mount.type.empty()) std::abort();
    if (MountOf(mounts, mount.point) == nullptr) std::abort();
    // Every absolute path has a drive root at or above it.
    const std::string root = DriveRootOf(mounts, mount.point);
    if (mount.point.starts_with('/') && !PathBelow(mount.point, root)) std::abort();
  }
  const std::vector<shell::ShellDrive> drives = shell::ComputerDrives(mounts);
  if (drives.empty() || drives.front().key != "/") std::abort();
  for (const shell::ShellDrive& drive : drives) {
    shell::DriveHolding(drives, drive.mountPoint.empty() ? drive.key : drive.mountPoint);
  }
  shell::NetworkShares(mounts);
  return 0;
}
