/*
 * Answers what kind of drive a path is on, its volume label and file system, and its free space.
 * Engine registrations come before the system's mounts: the letter query is asked first, then the
 * registered roots, and the mount table last. The query and the roots are shared by all threads
 * under one lock. Free space skips the registrations and asks the file system directly.
 */
#include "platform/win/Drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/win/FileNames.h"
#include "platform/win/Mounts.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/NativePaths.h"

namespace {

struct VirtualDrive {
  UINT type;
  String label;
};

// Guards both the registered roots and the letter query.
std::mutex drivesLock;
std::map<std::string, VirtualDrive>& VirtualDrives() {
  // Allocated once and never freed, so it remains usable while static objects are destroyed at
  // exit.
  static auto* drives = new std::map<std::string, VirtualDrive>;
  return *drives;
}

VirtualDriveQuery& LetterQuery() {
  static auto* query = new VirtualDriveQuery;
  return *query;
}

// "V:", "V:\\" or "V:/" -> 'V'; 0 for anything else.
WCHAR DriveLetterOf(LPCWSTR root) {
  if (!root) return 0;
  const std::u16string_view path = root;
  const bool letter =
      path.size() >= 2 && path[1] == u':' &&
      ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
  if (!letter || path.size() > 3 || (path.size() == 3 && path[2] != u'\\' && path[2] != u'/'))
    return 0;
  // Lower case becomes upper case, so 'v' (118) reaches the query as 'V' (86).
  return path[0] >= u'a' ? static_cast<WCHAR>(path[0] - 32) : path[0];
}

// The registered query's answer for the root's drive letter (not found without one).
VirtualDriveAnswer AskLetter(LPCWSTR root) {
  const WCHAR letter = DriveLetterOf(root);
  VirtualDriveQuery query;
  {
    // The query is copied under the lock and called after its release, so it may itself register
    // drives without a deadlock. A query that has just been replaced may therefore still be
    // running.
    std::lock_guard guard(drivesLock);
    query = LetterQuery();
  }
  return letter && query ? query(letter) : VirtualDriveAnswer{};
}

std::string PathOf(LPCWSTR rootPathName) {
  // A null or empty name stands for the current folder, or "/" if that cannot be read.
  if (rootPathName && *rootPathName) return NativePath(rootPathName);
  char folder[4096];
  return ::getcwd(folder, sizeof folder) ? folder : "/";
}

// The caller must hold drivesLock for as long as it uses the pointer, which leads into the map.
// Roots are tried in sorted order, so of two nested roots the outer one comes first.
const VirtualDrive* FindVirtualDrive(const std::string& path) {
  for (const auto& [root, drive] : VirtualDrives()) {
    if (PathBelow(path, root)) return &drive;
  }
  return nullptr;
}

bool CopyOut(const String& text, LPWSTR buffer, DWORD size) {
  if (!buffer) return true;
  // The terminator needs room too: a label of 4 units needs a size of 5. A null buffer means the
  // caller does not want the text.
  if (size <= text.size()) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return true;
}

}  // namespace

void RegisterVirtualDrives(VirtualDriveQuery query) {
  std::lock_guard guard(drivesLock);
  LetterQuery() = std::move(query);
}

void RegisterVirtualDrive(const String& root, UINT driveType, const String& label) {
  // Registering and unregistering trim trailing slashes alike so that both form the same key; "/"
  // itself is kept.
  std::string path = NativePath(root);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::lock_guard guard(drivesLock);
  VirtualDrives()[path] = VirtualDrive{driveType, label};
}

void UnregisterVirtualDrive(const String& root) {
  std::string path = NativePath(root);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::lock_guard guard(drivesLock);
  VirtualDrives().erase(path);
}

// An empty path names no drive (only a null one asks for the current folder), and an optical
// drive's device answers CDROM with or without a disc.
UINT GetDriveTypeW(LPCWSTR rootPathName) {
  if (rootPathName && !*rootPathName) return DRIVE_NO_ROOT_DIR;
  if (AskLetter(rootPathName).found) return DRIVE_CDROM;
  const std::string path = PathOf(rootPathName);
  if (IsOpticalDevice(path)) return DRIVE_CDROM;
  {
    std::lock_guard guard(drivesLock);
    // The type is copied out before the lock is released.
    if (const VirtualDrive* drive = FindVirtualDrive(path)) return drive->type;
  }
  // Answered before the path is resolved, so a remote path need not exist or be reachable.
  if (path.starts_with("//")) return DRIVE_REMOTE;
  char resolved[4096];
  // Links are resolved first, so the answer is for the mount that holds the link's target.
  if (!::realpath(path.c_str(), resolved)) return DRIVE_NO_ROOT_DIR;
  const std::vector<Mount> mounts = ReadMounts();
  const Mount* mount = MountOf(mounts, resolved);
  return mount ? DriveTypeOfMount(*mount) : DRIVE_UNKNOWN;
}

BOOL GetVolumeInformationW(LPCWSTR rootPathName, LPWSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize) {
  const std::string path = PathOf(rootPathName);
  String label, fileSystem;
  bool found = false;
  if (VirtualDriveAnswer answer = AskLetter(rootPathName); answer.found) {
    // A letter drive fills in only the label; its file system name stays empty.
    label = std::move(answer.volumeName);
    found = true;
  }
  if (!found) {
    std::lock_guard guard(drivesLock);
    if (const VirtualDrive* drive = FindVirtualDrive(path)) {
      label = drive->label;
      fileSystem = drive->type == DRIVE_CDROM ? u"CDFS" : u"ZORB";
      found = true;
    }
  }
  // Stays zero for registered drives, which therefore report serial number 0.
  struct stat info {};
  if (!found) {
    char resolved[4096];
    if (!::realpath(path.c_str(), resolved) || ::stat(resolved, &info) != 0) {
      SetLastErrorForPath(path);
      return FALSE;
    }
    const std::vector<Mount> mounts = ReadMounts();
    // If no mount matches, the call still succeeds, with both texts empty.
    if (const Mount* mount = MountOf(mounts, resolved)) {
      label = VolumeLabelOf(mount->source);
      std::string type = mount->type;
      std::transform(type.begin(), type.end(), type.begin(), ::toupper);
      fileSystem = Utf8ToString(type);
    }
  }
  // The label may already be written when the file system name turns out not to fit. The numeric
  // outputs are filled only after both texts fit.
  if (!CopyOut(label, volumeName, volumeNameSize) ||
      !CopyOut(fileSystem, fileSystemName, fileSystemNameSize)) {
    SetLastError(ERROR_MORE_DATA);
    return FALSE;
  }
  if (serialNumber) *serialNumber = static_cast<DWORD>(info.st_dev);
  if (maximumComponentLength) *maximumComponentLength = 255;
  if (fileSystemFlags) *fileSystemFlags = 0;
  return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes,
                         PULARGE_INTEGER totalNumberOfFreeBytes) {
  const std::string path = PathOf(directoryName);
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) {
    SetLastErrorForPath(path);
    return FALSE;
  }
  // Block counts are in units of f_frsize: 1,000 blocks of 4,096 bytes are 4,096,000 bytes. The
  // 64-bit type keeps large disks from overflowing.
  const ULONGLONG unit = info.f_frsize;
  // f_bavail leaves out blocks reserved for privileged users, so it can be less than the f_bfree
  // total below.
  if (freeBytesAvailableToCaller) freeBytesAvailableToCaller->QuadPart = info.f_bavail * unit;
  if (totalNumberOfBytes) totalNumberOfBytes->QuadPart = info.f_blocks * unit;
  if (totalNumberOfFreeBytes) totalNumberOfFreeBytes->QuadPart = info.f_bfree * unit;
  return TRUE;
}
