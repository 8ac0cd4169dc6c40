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
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/NativePaths.h"

namespace {

struct VirtualDrive {
  UINT type;
  String label;
};

std::mutex drivesLock;
std::map<std::string, VirtualDrive>& VirtualDrives() {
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
  return path[0] >= u'a' ? static_cast<WCHAR>(path[0] - 32) : path[0];
}

// The registered query's answer for the root's drive letter (not found without one).
VirtualDriveAnswer AskLetter(LPCWSTR root) {
  const WCHAR letter = DriveLetterOf(root);
  VirtualDriveQuery query;
  {
    std::lock_guard guard(drivesLock);
    query = LetterQuery();
  }
  return letter && query ? query(letter) : VirtualDriveAnswer{};
}

struct Mount {
  std::string point;
  std::string type;
  std::string source;
};

std::string EnvironmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// mountinfo writes blanks and the like as octal escapes ("\040").
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() + 0 && std::isdigit(field[i + 1])) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<Mount> ReadMounts() {
  std::ifstream in(EnvironmentOr("ZORB_MOUNTINFO", "/proc/self/mountinfo"));
  std::vector<Mount> mounts;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, field;
    fields >> id >> parent >> device >> root >> point;
    while (fields >> field && field != "-") {
    }
    Mount mount{Unescape(point), "", ""};
    fields >> mount.type >> mount.source;
    if (!mount.type.empty()) mounts.push_back(mount);
  }
  return mounts;
}

bool Below(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

// The mount holding `path` (the deepest mount point above it); later mounts hide earlier ones.
const Mount* MountOf(const std::vector<Mount>& mounts, const std::string& path) {
  const Mount* best = nullptr;
  for (const Mount& mount : mounts) {
    if (Below(path, mount.point) && (!best || mount.point.size() >= best->point.size())) {
      best = &mount;
    }
  }
  return best;
}

// "sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0", "nvme0n1p2" -> "nvme0n1".
std::string DiskOf(std::string device) {
  const bool pSeparated = device.starts_with("mmcblk") || device.starts_with("nvme");
  while (!device.empty() && std::isdigit(static_cast<unsigned char>(device.back()))) {
    if (pSeparated && device.find('p') == std::string::npos) return device;
    device.pop_back();
  }
  if (pSeparated && !device.empty() && device.back() == 'p') device.pop_back();
  return device;
}

bool RemovableDevice(const std::string& source) {
  if (!source.starts_with("/dev/")) return false;
  const std::string sys =
      EnvironmentOr("ZORB_SYSFS", "/sys") + "/block/" + DiskOf(source.substr(5));
  std::ifstream removable(sys + "/removable");
  char flag = '0';
  removable >> flag;
  if (flag == '1') return true;
  char target[4096];
  const ssize_t length = ::readlink(sys.c_str(), target, sizeof target - 1);
  return length > 0 &&
         std::string(target, static_cast<std::size_t>(length)).find("/usb") != std::string::npos;
}

UINT TypeOfMount(const Mount& mount) {
  static const char* const kRemote[] = {"nfs",   "nfs4",       "cifs",  "smb3",
                                        "smbfs", "fuse.sshfs", "ceph",  "9p",
                                        "afs",   "glusterfs",  "davfs", "fuse.davfs2"};
  if (mount.type == "iso9660" || mount.type == "udf" || mount.source.starts_with("/dev/sr")) {
    return DRIVE_CDROM;
  }
  if (mount.type == "tmpfs" || mount.type == "ramfs") return DRIVE_RAMDISK;
  if (std::find(std::begin(kRemote), std::end(kRemote), mount.type) != std::end(kRemote)) {
    return DRIVE_REMOTE;
  }
  return RemovableDevice(mount.source) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

std::string PathOf(LPCWSTR rootPathName) {
  if (rootPathName && *rootPathName) return NativePath(rootPathName);
  char folder[4096];
  return ::getcwd(folder, sizeof folder) ? folder : "/";
}

const VirtualDrive* FindVirtualDrive(const std::string& path) {
  for (const auto& [root, drive] : VirtualDrives()) {
    if (Below(path, root)) return &drive;
  }
  return nullptr;
}

// The label of a device from the by-label links (udev writes a blank as "\x20").
String LabelOf(const std::string& source) {
  const std::string folder = EnvironmentOr("ZORB_DEV", "/dev") + "/disk/by-label";
  char device[4096];
  if (!::realpath(source.c_str(), device)) return {};
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  String label;
  while (const dirent* entry = ::readdir(dir)) {
    char target[4096];
    const std::string link = folder + "/" + entry->d_name;
    if (entry->d_name[0] != '.' && ::realpath(link.c_str(), target) &&
        std::string(target) == device) {
      std::string name = entry->d_name;
      for (std::size_t at; (at = name.find("\\x20")) != std::string::npos;)
        name.replace(at, 4, " ");
      label = Utf8ToString(name);
      break;
    }
  }
  ::closedir(dir);
  return label;
}

bool CopyOut(const String& text, LPWSTR buffer, DWORD size) {
  if (!buffer) return true;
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

UINT GetDriveTypeW(LPCWSTR rootPathName) {
  if (AskLetter(rootPathName).found) return DRIVE_CDROM;
  const std::string path = PathOf(rootPathName);
  {
    std::lock_guard guard(drivesLock);
    if (const VirtualDrive* drive = FindVirtualDrive(path)) return drive->type;
  }
  if (path.starts_with("//")) return DRIVE_REMOTE;
  char resolved[4096];
  if (!::realpath(path.c_str(), resolved)) return DRIVE_NO_ROOT_DIR;
  const std::vector<Mount> mounts = ReadMounts();
  const Mount* mount = MountOf(mounts, resolved);
  return mount ? TypeOfMount(*mount) : DRIVE_UNKNOWN;
}

BOOL GetVolumeInformationW(LPCWSTR rootPathName, LPWSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize) {
  const std::string path = PathOf(rootPathName);
  String label, fileSystem;
  bool found = false;
  if (VirtualDriveAnswer answer = AskLetter(rootPathName); answer.found) {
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
  struct stat info {};
  if (!found) {
    char resolved[4096];
    if (!::realpath(path.c_str(), resolved) || ::stat(resolved, &info) != 0) {
      SetLastErrorForPath(path);
      return FALSE;
    }
    const std::vector<Mount> mounts = ReadMounts();
    if (const Mount* mount = MountOf(mounts, resolved)) {
      label = LabelOf(mount->source);
      std::string type = mount->type;
      std::transform(type.begin(), type.end(), type.begin(), ::toupper);
      fileSystem = Utf8ToString(type);
    }
  }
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
  const ULONGLONG unit = info.f_frsize;
  if (freeBytesAvailableToCaller) freeBytesAvailableToCaller->QuadPart = info.f_bavail * unit;
  if (totalNumberOfBytes) totalNumberOfBytes->QuadPart = info.f_blocks * unit;
  if (totalNumberOfFreeBytes) totalNumberOfFreeBytes->QuadPart = info.f_bfree * unit;
  return TRUE;
}
