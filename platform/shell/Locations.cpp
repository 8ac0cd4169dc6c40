/*
 * Maps between file-system paths, item lists and the names shown or parsed for them. ItemsOfPath
 * tries an unmounted drive, then the home folder, then the share or drive whose mount point lies
 * deepest; PathOfItems goes back by joining names onto the root that the leading items stand for.
 * A drive item carries a key, which MountPointOfKey turns into a path. An empty string from
 * PathOfItems means the items have no path. Nothing is stored between calls, so the same items can
 * give another path once HOME or the mounts change.
 */
#include "platform/shell/Locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/shell/ShellDrives.h"
#include "platform/win/FileNames.h"
#include "platform/win/ShellFolders.h"
#include "platform/win/WinStrings.h"

namespace shell {

namespace {

struct Place {
  ItemKind kind;
  std::u16string_view parsingName;
};

// Home has no entry because it has a real folder, so ParsingNameOf gives its path instead.
constexpr Place kPlaces[] = {
    {ItemKind::Computer, u"::{5C3A7E10-94B2-4F1D-8E6A-21D0B7C4F901}"},
    {ItemKind::Network, u"::{5C3A7E10-94B2-4F1D-8E6A-21D0B7C4F902}"},
    {ItemKind::Controls, u"::{5C3A7E10-94B2-4F1D-8E6A-21D0B7C4F903}"},
    {ItemKind::BitBucket, u"::{5C3A7E10-94B2-4F1D-8E6A-21D0B7C4F904}"},
};

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string XdgDesktopFolder() {
  WCHAR path[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path) != 0)
    return {};
  return StringToUtf8(path);
}

// The path below `root` as entries: every component but the last is a folder.
void AppendComponents(const std::string& path, const std::string& root,
                      std::vector<OwnedItem>& items) {
  if (path.size() <= root.size()) return;
  // Steps over the slash after root, except that "/" already ends in one. With root "/media/usb"
  // and path "/media/usb/a/b.txt", at starts at 11 and yields "a" as a folder, then "b.txt", the
  // only part whose type is looked up on disk.
  std::size_t at = root == "/" ? 1 : root.size() + 1;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const bool last = end == path.size();
    items.push_back({last && !IsDirectory(path) ? ItemKind::File : ItemKind::Folder,
                     path.substr(at, end - at)});
    at = end + 1;
  }
}

std::string Join(std::string path, const std::vector<Item>& items, std::size_t from) {
  for (std::size_t i = from; i < items.size(); ++i) {
    // Adds a slash only where one is missing, so a root of "/" gives "/etc" and not "//etc".
    if (path.empty() || path.back() != '/') path += '/';
    path += items[i].name;
  }
  return path;
}

// The mount point of a drive's key: an optical device's current mount, else the key itself.
std::string MountPointOfKey(std::string_view key) {
  const std::string name(key);
  if (!IsOpticalDevice(name)) return name;
  const std::vector<Mount> mounts = ReadMounts();
  // Searched from the end, so the last entry wins when a device is listed more than once. Without
  // a match the result is empty, which callers take as no disc being mounted.
  for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount) {
    if (mount->source == name) return mount->point;
  }
  return {};
}

}  // namespace

std::string HomeFolder() {
  // A relative or empty HOME is ignored in favour of the user database. Trailing slashes are cut
  // because AppendComponents counts on exactly one slash after the root: "/home/user//" becomes
  // "/home/user", while "/" stays.
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    std::string path = home;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }
  const passwd* user = ::getpwuid(::getuid());
  return user && user->pw_dir ? user->pw_dir : "/";
}

bool HasDesktopFolder() {
  const std::string folder = XdgDesktopFolder();
  return !folder.empty() && IsDirectory(folder);
}

// Falls back to the home folder so that the desktop still has a path. ListFolder asks
// HasDesktopFolder first, since otherwise the home folder's entries would appear beside the Home
// item.
std::string DesktopFolder() {
  const std::string folder = XdgDesktopFolder();
  return !folder.empty() && IsDirectory(folder) ? folder : HomeFolder();
}

std::u16string_view PlaceParsingName(ItemKind kind) {
  for (const Place& place : kPlaces) {
    if (place.kind == kind) return place.parsingName;
  }
  return {};
}

bool PlaceOfParsingName(std::u16string_view name, ItemKind& kind) {
  for (const Place& place : kPlaces) {
    // The sizes are compared first because this form of std::equal reads as many characters from
    // the second range as the first one has. Setting bit 0x20 makes hex letters match in either
    // case: 'A' (0x41) and 'a' (0x61) both become 0x61.
    if (place.parsingName.size() == name.size() &&
        std::equal(name.begin(), name.end(), place.parsingName.begin(),
                   [](char16_t a, char16_t b) { return (a | 0x20) == (b | 0x20); })) {
      kind = place.kind;
      return true;
    }
  }
  return false;
}

// Works on the text alone, so ".." drops the component before it even when that is a link. Base
// "/home/user" with path "../x/./y" gives "/home/x/y", and a ".." above the root is ignored.
std::string NormalisedPath(const std::string& base, const std::string& path) {
  const std::string whole = path.starts_with('/') ? path : base + "/" + path;
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    std::size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool ItemsOfPath(const std::string& path, std::vector<OwnedItem>& items) {
  items.clear();
  const std::vector<Mount> mounts = ReadMounts();
  const std::vector<ShellDrive> drives = ComputerDrives(mounts);
  // A drive without a mount point has nothing below it, so it is matched before the path is looked
  // up on disk, where its device node could be placed as a plain entry of another drive.
  if (const auto drive = FindDrive(drives, path); drive && drive->mountPoint.empty()) {
    items = {{ItemKind::Computer, ""}, {ItemKind::Drive, drive->key}};
    return true;
  }
  struct stat info {};
  // lstat lets a dangling link be found and placed like any other entry.
  if (::lstat(path.c_str(), &info) != 0) return false;
  const std::string home = HomeFolder();
  if (PathBelow(path, home)) {
    items.push_back({ItemKind::Home, ""});
    AppendComponents(path, home, items);
    return true;
  }
  std::string share;
  for (const std::string& point : NetworkShares(mounts)) {
    // Shares may be mounted inside one another, so the longest mount point wins: "/net/a/b" rather
    // than "/net/a" for "/net/a/b/c".
    if (PathBelow(path, point) && point.size() > share.size()) share = point;
  }
  const auto drive = DriveHolding(drives, path);
  // The deeper mount holds the path. A share at "/mnt/nas" (8 characters) beats the drive "/" (1),
  // and a tie goes to the drive.
  if (!share.empty() && (!drive || share.size() > drive->mountPoint.size())) {
    items = {{ItemKind::Network, ""}, {ItemKind::Share, share}};
    AppendComponents(path, share, items);
    return true;
  }
  if (!drive) return false;
  items = {{ItemKind::Computer, ""}, {ItemKind::Drive, drive->key}};
  AppendComponents(path, drive->mountPoint, items);
  return true;
}

std::string PathOfItems(const std::vector<Item>& items) {
  if (items.empty()) return DesktopFolder();
  switch (items[0].kind) {
    case ItemKind::Home:
      return Join(HomeFolder(), items, 1);
    case ItemKind::Folder:
    case ItemKind::File:
      // Desktop entries have no item for the desktop itself, so joining starts at 0; the other
      // cases skip the items that the root already covers.
      return Join(DesktopFolder(), items, 0);
    case ItemKind::Computer:
    case ItemKind::Network: {
      // Computer and Network themselves have no path, and items[1] below needs a second item.
      if (items.size() < 2) return {};
      const std::string root = items[0].kind == ItemKind::Computer ? MountPointOfKey(items[1].name)
                                                                   : std::string(items[1].name);
      return root.empty() ? root : Join(root, items, 2);
    }
    default:
      return {};
  }
}

String ParsingNameOf(const std::vector<Item>& items) {
  if (items.size() == 1) {
    if (const std::u16string_view place = PlaceParsingName(items[0].kind); !place.empty())
      return String(place);
  }
  if (items.size() == 2 && items[1].kind == ItemKind::Drive) {
    const std::string root = MountPointOfKey(items[1].name);
    // An unmounted optical drive has no path, so its key serves as the parsing name.
    return Utf8ToString(root.empty() ? items[1].name : root);
  }
  return Utf8ToString(PathOfItems(items));
}

String NormalNameOf(const std::vector<Item>& items) {
  if (items.empty()) return u"Desktop";
  const Item& last = items.back();
  switch (last.kind) {
    case ItemKind::Home:
      return u"Home";
    case ItemKind::Computer:
      return u"Computer";
    case ItemKind::Network:
      return u"Network";
    case ItemKind::Controls:
      return u"Control Panel";
    case ItemKind::BitBucket:
      return u"Recycle Bin";
    case ItemKind::Drive: {
      const std::string key(last.name);
      if (const auto drive = FindDrive(ComputerDrives(ReadMounts()), key))
        return DriveDisplayName(*drive);
      // A drive that is no longer listed is still named after the end of its key: "/dev/sr0" gives
      // "sr0".
      return Utf8ToString(key.substr(key.rfind('/') + 1));
    }
    case ItemKind::Share: {
      const std::string point(last.name);
      // "/" is kept whole, since nothing follows its slash.
      return Utf8ToString(point == "/" ? point : point.substr(point.rfind('/') + 1));
    }
    case ItemKind::Folder:
    case ItemKind::File:
      return Utf8ToString(last.name);
  }
  return {};
}

}  // namespace shell
