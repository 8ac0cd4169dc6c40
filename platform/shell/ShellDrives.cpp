/*
 * Builds the drive and share lists afresh from a mount table on each call, while the letters given
 * to drives last for the whole process. Mounts are first reduced to one per mount point, then
 * filtered, joined by optical drives without a disc, sorted, and only then given letters. Lookups
 * work on the list the caller passes in, so they see the drives as they were when it was built.
 */
#include "platform/shell/ShellDrives.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/shell/NameOrder.h"
#include "platform/win/Drives.h"
#include "platform/win/WinStrings.h"

namespace shell {

namespace {

// Letters V and on belong to the disc engine's virtual drives.
constexpr WCHAR kLastUnitLetter = u'U';

// A key keeps its letter once given, so a drive that goes away and returns gets the same one.
// `lock` guards both the map and `next`.
struct LetterTable {
  std::mutex lock;
  std::map<std::string, WCHAR> letters{{"/", u'C'}};
  WCHAR next = u'D';
};

LetterTable& Letters() {
  static auto* table = new LetterTable;
  return *table;
}

WCHAR LetterOf(const std::string& key) {
  LetterTable& table = Letters();
  std::lock_guard guard(table.lock);
  const auto found = table.letters.find(key);
  if (found != table.letters.end()) return found->second;
  // D to U serve eighteen drives besides "/". Later keys get 0 and are not recorded.
  if (table.next > kLastUnitLetter) return 0;
  return table.letters[key] = table.next++;
}

std::vector<std::string> OpticalDevices() {
  std::vector<std::string> devices;
  DIR* dir = ::opendir((SysfsRoot() + "/block").c_str());
  if (!dir) return devices;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string device = std::string("/dev/") + entry->d_name;
    if (IsOpticalDevice(device)) devices.push_back(device);
  }
  ::closedir(dir);
  return devices;
}

// A file that cannot be opened gives an empty string, which callers take as no value.
std::string ReadLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace

std::vector<ShellDrive> ComputerDrives(const std::vector<Mount>& mounts) {
  // A later mount on the same point hides the earlier one.
  std::map<std::string, const Mount*> visible;
  // The pointers lead into `mounts`, which must stay unchanged while `visible` is in use.
  for (const Mount& mount : mounts) visible[mount.point] = &mount;

  std::vector<ShellDrive> drives;
  const auto root = visible.find("/");
  // Added even when the table has no entry for "/", so the list is never empty and the sort below
  // can start at begin() + 1.
  drives.push_back({"/", "/", root != visible.end() ? root->second->source : "",
                    root != visible.end() ? DriveTypeOfMount(*root->second) : DRIVE_FIXED, 0});
  for (const auto& [point, mount] : visible) {
    if (point == "/" || IsNetworkFileSystem(mount->type) || !IsUserVolume(*mount)) continue;
    const bool optical = IsOpticalDevice(mount->source);
    // An optical drive is keyed by device, so it keeps its key and letter whether or not a disc is
    // mounted. A disc mounted at two points gives one drive, with the point that sorts first in
    // the map.
    const std::string key = optical ? mount->source : point;
    if (FindDrive(drives, key)) continue;
    drives.push_back({key, point, mount->source, DriveTypeOfMount(*mount), 0});
  }
  for (const std::string& device : OpticalDevices()) {
    if (!FindDrive(drives, device)) drives.push_back({device, "", device, DRIVE_CDROM, 0});
  }
  std::sort(drives.begin() + 1, drives.end(), [](const ShellDrive& a, const ShellDrive& b) {
    return CompareNames(a.key, b.key) < 0;
  });
  // Letters follow the sort, so new drives get theirs in key order. If /media/a and /media/b hold
  // D and E, a later /media/aa is listed between them but gets F.
  for (ShellDrive& drive : drives) drive.letter = LetterOf(drive.key);
  return drives;
}

std::vector<std::string> NetworkShares(const std::vector<Mount>& mounts) {
  std::vector<std::string> shares;
  for (const Mount& mount : mounts) {
    // A network file system mounted at "/" is left to the root drive.
    if (IsNetworkFileSystem(mount.type) && mount.point != "/" &&
        std::find(shares.begin(), shares.end(), mount.point) == shares.end()) {
      shares.push_back(mount.point);
    }
  }
  std::sort(shares.begin(), shares.end(),
            [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  return shares;
}

std::optional<ShellDrive> FindDrive(const std::vector<ShellDrive>& drives, const std::string& key) {
  for (const ShellDrive& drive : drives) {
    if (drive.key == key) return drive;
  }
  return std::nullopt;
}

std::optional<ShellDrive> DriveHolding(const std::vector<ShellDrive>& drives,
                                       const std::string& path) {
  const ShellDrive* best = nullptr;
  for (const ShellDrive& drive : drives) {
    // A drive without a mounted disc holds no files, so only its own device path matches.
    if (drive.mountPoint.empty()) {
      if (drive.key == path) return drive;
      continue;
    }
    // "/" holds every absolute path, so the longest match decides: /media/usb/x goes to
    // /media/usb.
    if (PathBelow(path, drive.mountPoint) &&
        (!best || drive.mountPoint.size() > best->mountPoint.size())) {
      best = &drive;
    }
  }
  return best ? std::optional(*best) : std::nullopt;
}

String DriveDisplayName(const ShellDrive& drive) {
  if (drive.key == "/") return u"File System";
  if (!drive.mountPoint.empty()) {
    if (String label = VolumeLabelOf(drive.device); !label.empty()) return label;
    return Utf8ToString(drive.mountPoint.substr(drive.mountPoint.rfind('/') + 1));
  }
  const std::string model =
      ReadLine(SysfsRoot() + "/block/" + drive.device.substr(5) + "/device/model");
  return Utf8ToString(model.empty() ? drive.device.substr(5) : model);
}

}  // namespace shell
