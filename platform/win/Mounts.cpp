/*
 * Works out from the kernel's mount table which drive a path belongs to and what kind of drive it
 * is. ReadMounts loads the table and ParseMounts turns its lines into a list, which callers keep
 * and pass to the lookups, as nothing is cached here. Mounts are then classified by file system
 * type, mount point and device name, with sysfs asked about removable disks. Environment variables
 * can redirect the mount table, sysfs and the device folder.
 */
#include "platform/win/Mounts.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/win/Drives.h"
#include "platform/win/WinStrings.h"

namespace {

// A variable that is set but empty counts as unset.
std::string EnvironmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes blanks and the like as three octal digits ("\040").
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      // For "\040" this is 0 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits
      // after it is kept as it is.
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// "sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0", "nvme0n1p2" -> "nvme0n1".
std::string DiskOf(std::string device) {
  const bool pSeparated = device.starts_with("mmcblk") || device.starts_with("nvme");
  while (!device.empty() && std::isdigit(static_cast<unsigned char>(device.back()))) {
    // On these devices a trailing digit belongs to the disk unless a 'p' comes before it:
    // "nvme0n1" is returned whole, while "mmcblk0p1" loses its "1" here and its "p" below.
    if (pSeparated && device.find('p') == std::string::npos) return device;
    device.pop_back();
  }
  if (pSeparated && !device.empty() && device.back() == 'p') device.pop_back();
  return device;
}

}  // namespace

std::string MountInfoPath() { return EnvironmentOr("ZORB_MOUNTINFO", "/proc/self/mountinfo"); }

std::string SysfsRoot() { return EnvironmentOr("ZORB_SYSFS", "/sys"); }

std::vector<Mount> ParseMounts(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<Mount> mounts;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, field;
    fields >> id >> parent >> device >> root >> point;
    bool separated = false;
    // The number of fields before the lone "-" varies from line to line, so type and source can
    // only be found by looking for it.
    while (fields >> field) {
      if (field == "-") {
        separated = true;
        break;
      }
    }
    Mount mount{Unescape(point), "", ""};
    fields >> mount.type >> mount.source;
    mount.source = Unescape(mount.source);
    // A line without the "-" is dropped; a missing source is accepted and stays empty.
    if (separated && !mount.type.empty() && !mount.point.empty()) mounts.push_back(mount);
  }
  return mounts;
}

std::vector<Mount> ReadMounts() {
  std::ifstream in(MountInfoPath());
  // If the file cannot be opened, the text is empty and so is the list.
  return ParseMounts(std::string(std::istreambuf_iterator<char>(in), {}));
}

bool PathBelow(const std::string& path, const std::string& root) {
  if (root == "/") return path.starts_with('/');
  // "/media" covers "/media/usb" but not "/mediafiles", as a slash must follow. The index is valid
  // because an equal path has already been accepted, so this one is longer.
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

const Mount* MountOf(const std::vector<Mount>& mounts, const std::string& path) {
  const Mount* best = nullptr;
  for (const Mount& mount : mounts) {
    // The longest mount point wins. On a tie the later entry does, since a later mount on the same
    // point hides the earlier one. The answer points into the caller's vector and is null when
    // nothing matches.
    if (PathBelow(path, mount.point) && (!best || mount.point.size() >= best->point.size())) {
      best = &mount;
    }
  }
  return best;
}

bool IsNetworkFileSystem(const std::string& type) {
  static const char* const kRemote[] = {
      "nfs", "nfs4", "cifs",  "smb3",        "smbfs",           "fuse.sshfs", "ceph",
      "9p",  "afs",  "davfs", "fuse.davfs2", "fuse.gvfsd-fuse", "glusterfs"};
  return std::find(std::begin(kRemote), std::end(kRemote), type) != std::end(kRemote);
}

bool IsOpticalDevice(const std::string& source) {
  // The length test is needed because all_of is true for an empty range, which would let a bare
  // "/dev/sr" pass.
  return source.starts_with("/dev/sr") && source.size() > 7 &&
         std::all_of(source.begin() + 7, source.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsRemovableDevice(const std::string& source) {
  // The source becomes part of a sysfs path below, and ".." could lead out of the block folder.
  if (!source.starts_with("/dev/") || source.find("..") != std::string::npos) return false;
  // The removable flag belongs to the disk, not the partition: "/dev/sdb1" leads to
  // "/sys/block/sdb".
  const std::string sys = SysfsRoot() + "/block/" + DiskOf(source.substr(5));
  std::ifstream removable(sys + "/removable");
  char flag = '0';
  removable >> flag;
  if (flag == '1') return true;
  // USB hard disks commonly report 0 there. The disk's sysfs entry is a link whose target runs
  // through the bus, so "/usb" in it gives them away.
  char target[4096];
  const ssize_t length = ::readlink(sys.c_str(), target, sizeof target - 1);
  return length > 0 &&
         std::string(target, static_cast<std::size_t>(length)).find("/usb") != std::string::npos;
}

bool IsUserVolume(const Mount& mount) {
  return PathBelow(mount.point, "/media") || PathBelow(mount.point, "/run/media") ||
         PathBelow(mount.point, "/mnt") || IsOpticalDevice(mount.source) ||
         IsRemovableDevice(mount.source);
}

std::string DriveRootOf(const std::vector<Mount>& mounts, const std::string& path) {
  if (!path.starts_with('/')) return {};
  std::string root = "/";
  for (const Mount& mount : mounts) {
    // Only network and user volumes become drives of their own. With "/home" on an internal disk,
    // "/home/a" still belongs to "/", while "/media/stick/a" gives "/media/stick". IsUserVolume
    // may read sysfs, so it comes last.
    if (mount.point.size() > root.size() && PathBelow(path, mount.point) &&
        (IsNetworkFileSystem(mount.type) || IsUserVolume(mount))) {
      root = mount.point;
    }
  }
  return root;
}

UINT DriveTypeOfMount(const Mount& mount) {
  // Tested first, so that a disc in a USB drive is a CD-ROM and not a removable disk.
  if (mount.type == "iso9660" || mount.type == "udf" || IsOpticalDevice(mount.source)) {
    return DRIVE_CDROM;
  }
  if (mount.type == "tmpfs" || mount.type == "ramfs") return DRIVE_RAMDISK;
  if (IsNetworkFileSystem(mount.type)) return DRIVE_REMOTE;
  return IsRemovableDevice(mount.source) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// udev writes a blank in a label as "\x20".
String VolumeLabelOf(const std::string& source) {
  const std::string folder = EnvironmentOr("ZORB_DEV", "/dev") + "/disk/by-label";
  char device[4096];
  // Both the source and each label link are resolved to their final path, so a source that is
  // itself a link still matches. One that names no existing path has no label.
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
