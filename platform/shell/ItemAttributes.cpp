/*
 * Works out the shell attribute bits of an item from its kind and, where it names something on
 * disk, from the file system. AttributesOf dispatches on the last item's kind and masks the result
 * with the requested bits, so its helpers may return more than was asked. The helpers still look
 * at the requested bits to avoid cost: HasSubfolder reads a directory, so it runs only when
 * SFGAO_HASSUBFOLDER is wanted.
 */
#include "platform/shell/ItemAttributes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/Locations.h"
#include "platform/win/Drives.h"
#include "platform/win/FileNames.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/FileAttributes.h"

namespace shell {

namespace {

bool IsFolderEntry(const std::string& folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Links and entries of unreported type are followed with stat, so a link to a folder counts as a
  // folder and a dangling link does not.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return ::stat((folder + "/" + entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

SFGAOF DriveAttributes(const std::vector<Item>& items, SFGAOF requested) {
  const std::string root = PathOfItems(items);
  SFGAOF attributes = SFGAO_FOLDER | (root.empty() ? 0 : SFGAO_FILESYSTEM);
  if (requested & SFGAO_HASSUBFOLDER) {
    // An empty root means the drive has no path at present, as with an unmounted optical device.
    // Treating it as DRIVE_CDROM makes unseen true, so HasSubfolder is not called with an empty
    // path.
    const UINT type = root.empty() ? DRIVE_CDROM : GetDriveTypeW(Utf8ToString(root).c_str());
    const bool unseen = items.back().kind == ItemKind::Share || type == DRIVE_REMOVABLE ||
                        type == DRIVE_CDROM || type == DRIVE_REMOTE;
    if (unseen || HasSubfolder(root)) attributes |= SFGAO_HASSUBFOLDER;
  }
  return attributes;
}

SFGAOF EntryAttributes(const std::vector<Item>& items, SFGAOF requested) {
  const std::string path = PathOfItems(items);
  SFGAOF attributes = SFGAO_FILESYSTEM;
  struct stat info {};
  // lstat examines the link itself, so a dangling link still gets past this test. When even lstat
  // fails, the kind stored in the item decides whether it is a folder.
  if (::lstat(path.c_str(), &info) != 0) {
    return attributes | (items.back().kind == ItemKind::Folder ? SFGAO_FOLDER : 0);
  }
  if (S_ISLNK(info.st_mode)) attributes |= SFGAO_LINK;
  struct stat target {};
  const bool folder = S_ISLNK(info.st_mode)
                          ? ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)
                          : S_ISDIR(info.st_mode);
  if (folder) attributes |= SFGAO_FOLDER;
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, which leaves the whole path as the
  // name.
  const std::string name = path.substr(path.rfind('/') + 1);
  // A folder no one may write into is read-only too.
  const bool readOnly = S_ISDIR(info.st_mode)
                            ? (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0
                            : (::AttributesOf(path, name, info) & FILE_ATTRIBUTE_READONLY) != 0;
  // For a folder, mode 0555 gives 0555 & 0222 == 0 and is read-only at once; with 0755 the access
  // call decides for the current user.
  if ((requested & SFGAO_READONLY) && readOnly) attributes |= SFGAO_READONLY;
  if (folder && (requested & SFGAO_HASSUBFOLDER) && HasSubfolder(path)) {
    attributes |= SFGAO_HASSUBFOLDER;
  }
  return attributes;
}

}  // namespace

// Stops at the first match, so a large folder is read only as far as its first visible sub-folder.
// A folder that cannot be opened counts as having none.
bool HasSubfolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.' && IsFolderEntry(folder, *entry)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

SFGAOF AttributesOf(const std::vector<Item>& items, SFGAOF requested) {
  SFGAOF attributes = 0;
  const ItemKind kind = items.empty() ? ItemKind::Home : items.back().kind;
  if (items.empty()) {
    // No look at the disk is needed: ListFolder puts Home, Computer and Network on the desktop
    // whenever folders are asked for.
    attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM;
  } else {
    switch (kind) {
      case ItemKind::Home:
        attributes =
            SFGAO_FOLDER | SFGAO_FILESYSTEM |
            ((requested & SFGAO_HASSUBFOLDER) && HasSubfolder(HomeFolder()) ? SFGAO_HASSUBFOLDER
                                                                            : 0);
        break;
      case ItemKind::Computer:
      case ItemKind::Network:
        attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        break;
      case ItemKind::Controls:
      case ItemKind::BitBucket:
        attributes = SFGAO_FOLDER;
        break;
      case ItemKind::Drive:
      case ItemKind::Share:
        attributes = DriveAttributes(items, requested);
        break;
      case ItemKind::Folder:
      case ItemKind::File:
        attributes = EntryAttributes(items, requested);
        break;
    }
  }
  return attributes & requested;
}

}  // namespace shell
