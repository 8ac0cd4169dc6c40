// Free space and the drives that hold paths.

#include "platform/shell/ShellDrives.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/win/Drives.h"
#include "platform/win/Mounts.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbshell.h"

namespace ZorbUTILS {

// An empty path answers 0 before the system is asked, and a failed query answers -1, so callers
// must treat a negative result as unknown, not as a size.
std::int64_t DiskFree(const String& Path) {
  if (Path.empty()) return 0;
  std::uint64_t free = 0;
  return GetDiskFreeSpaceA(Path, free) ? static_cast<std::int64_t>(free) : -1;
}

bool GetDiskFreeSpaceA(const String& Path, std::uint64_t& FreeBytes) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(Path.c_str(), &available, nullptr, nullptr)) return false;
  FreeBytes = available.QuadPart;
  return true;
}

WCHAR FirstDriveFromMask(DWORD Mask) {
  for (int bit = 0; bit < 26; ++bit) {
    // Bit 0 stands for A, so a mask of 12 (bits 2 and 3) gives 'C', the lowest letter set.
    if (Mask & (DWORD{1} << bit)) return static_cast<WCHAR>(u'A' + bit);
  }
  // The character right after 'Z', 'A' + 26, marks a mask with none of the 26 bits set.
  return u'[';
}

String ExtractDrive(const String& Path) {
  const std::string path = StringToUtf8(Path);
  if (path.empty() || path[0] != '/') return {};
  const std::vector<Mount> mounts = ReadMounts();
  const auto drive = shell::DriveHolding(shell::ComputerDrives(mounts), path);
  // A network share holds no drive letter.
  if (!drive || drive->letter == 0 || drive->mountPoint != DriveRootOf(mounts, path)) return {};
  return String(1, drive->letter);
}

String ExcludeDrive(const String& Path) {
  const String root = ExtractFileDrive(Path);
  // Without a drive part, or with the bare root, the path comes back whole.
  if (root.empty() || root == u"/") return Path;
  return Path.substr(root.size());
}

}  // namespace ZorbUTILS
