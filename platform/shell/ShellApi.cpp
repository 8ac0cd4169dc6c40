/*
 * Answers a query about a path or an item list in two steps: it first works out an icon name pair
 * and a type name, then turns these into an image list index and a bounded string for the caller.
 * Lists are described by the kind of their last item, paths by a stat call or, on request, by the
 * given attributes alone. Files get their type from the name, never from their contents. Whether
 * type names are looked up is passed to the helpers through a thread-local flag, which has to be
 * set before they run.
 */
#include "platform/shell/ShellApi.h"

#include <sys/stat.h>

#include <QtCore/QMimeDatabase>
#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "platform/shell/Locations.h"
#include "platform/shell/ShellDrives.h"
#include "platform/shell/SystemImageLists.h"
#include "platform/win/Drives.h"
#include "platform/win/WinStrings.h"

namespace {

using shell::ItemKind;

struct Described {
  shell::IconName icon;
  String typeName;
};

// Created on first use and never destroyed, so it stays usable while other statics are torn down
// at exit.
const QMimeDatabase& Mimes() {
  static const QMimeDatabase* database = new QMimeDatabase;
  return *database;
}

// Type names are read from the MIME database only when they are asked for.
thread_local bool typeNameWanted = false;

String CommentOf(const QMimeType& type) {
  return typeNameWanted ? type.comment().toStdU16String() : String();
}

Described DescribeFolder(bool open) {
  String typeName;
  if (typeNameWanted)
    typeName = CommentOf(Mimes().mimeTypeForName(QStringLiteral("inode/directory")));
  return {{open ? "folder-open" : "folder", "folder"}, typeName};
}

// Matching a name against the database's patterns is slow; a folder listed again asks the same
// names, so the types of recent names are kept.
QMimeType MimeTypeOfName(const std::string& name) {
  static std::mutex lock;
  static auto* known = new std::unordered_map<std::string, QMimeType>;
  {
    std::lock_guard guard(lock);
    if (const auto found = known->find(name); found != known->end()) return found->second;
  }
  // Runs outside the lock, so a slow match does not hold up other threads. Two threads may match
  // the same name at once; emplace then keeps the first result.
  QMimeType type =
      Mimes().mimeTypeForFile(QString::fromStdString(name), QMimeDatabase::MatchExtension);
  std::lock_guard guard(lock);
  // Bounds the memory: a full table is emptied as a whole and fills again from later lookups.
  if (known->size() >= 65536) known->clear();
  known->emplace(name, type);
  return type;
}

// By name alone: the MIME type its extension gives.
Described DescribeFile(const std::string& name) {
  const QMimeType type = MimeTypeOfName(name);
  // The database knows no type for the name, so the extension supplies the words: if "q7" is
  // unknown, "notes.q7" becomes "Q7 File". A leading dot (".profile"), a trailing dot or no dot
  // leaves plain "File".
  if (type.isDefault()) {
    const std::size_t dot = name.rfind('.');
    String typeName = u"File";
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
      std::string extension = name.substr(dot + 1);
      // The lambda takes unsigned char because toupper is undefined for negative values, which
      // bytes above 0x7F would be in a signed char.
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return std::toupper(c); });
      typeName = Utf8ToString(extension) + u" File";
    }
    return {{"application-octet-stream", "text-x-generic"}, typeName};
  }
  return {{type.iconName().toStdString(), type.genericIconName().toStdString()}, CommentOf(type)};
}

std::string DriveIcon(UINT type) {
  switch (type) {
    case DRIVE_CDROM:
      return "drive-optical";
    case DRIVE_REMOVABLE:
      return "drive-removable-media";
    case DRIVE_REMOTE:
      return "folder-remote";
    default:
      return "drive-harddisk";
  }
}

// Leaves `described` unset and returns false when the list does not decode or cannot start at the
// desktop.
bool DescribeList(LPCITEMIDLIST list, bool open, Described& described) {
  std::vector<shell::Item> items;
  shell::Continuation next = shell::kDesktopContinuation;
  if (!shell::DecodeIdList(list, items) || !shell::FollowsFrom(next, items)) return false;
  if (items.empty()) {
    described = {{"user-desktop", "folder"}, u"System Folder"};
    return true;
  }
  const shell::Item& last = items.back();
  const String system = u"System Folder";
  switch (last.kind) {
    case ItemKind::Home:
      described = {{"user-home", "folder"}, system};
      return true;
    case ItemKind::Computer:
      described = {{"computer", "folder"}, system};
      return true;
    case ItemKind::Network:
      described = {{"network-workgroup", "folder"}, system};
      return true;
    case ItemKind::Controls:
      described = {{"preferences-system", "folder"}, system};
      return true;
    case ItemKind::BitBucket:
      described = {{"user-trash", "folder"}, system};
      return true;
    case ItemKind::Drive:
    case ItemKind::Share: {
      const std::string root = shell::PathOfItems(items);
      // Only a drive with a path is asked for its type. A share is remote by its kind, and an
      // empty root means an optical drive without a disc.
      const UINT type = last.kind == ItemKind::Share ? DRIVE_REMOTE
                        : root.empty()               ? DRIVE_CDROM
                                                     : GetDriveTypeW(Utf8ToString(root).c_str());
      // Drives and shares take the type name of a plain folder; only the icon is replaced.
      described = DescribeFolder(false);
      described.icon = {DriveIcon(type), "folder"};
      return true;
    }
    case ItemKind::Folder:
      described = DescribeFolder(open);
      return true;
    case ItemKind::File:
      described = DescribeFile(std::string(last.name));
      return true;
  }
  return false;
}

bool DescribePath(const String& path, DWORD attributes, UINT flags, Described& described) {
  const bool open = flags & SHGFI_OPENICON;
  // A unit root such as "C:" or "C:\" is described without touching the disk, and so before the
  // text is treated as a native path.
  if (path.size() >= 2 && path.size() <= 3 && path[1] == u':') {
    described = DescribeFolder(false);
    described.icon = {"drive-harddisk", "folder"};
    return true;
  }
  const std::string native = StringToUtf8(path);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
  const std::string name = native.substr(native.rfind('/') + 1);
  if (flags & SHGFI_USEFILEATTRIBUTES) {
    described = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? DescribeFolder(open) : DescribeFile(name);
    return true;
  }
  struct stat info {};
  // stat follows links: a link to a folder is described as a folder, and a dangling link fails.
  if (::stat(native.c_str(), &info) != 0) return false;
  described = S_ISDIR(info.st_mode) ? DescribeFolder(open) : DescribeFile(name);
  return true;
}

}  // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT size,
                         UINT flags) {
  if (path == nullptr || (info != nullptr && size < sizeof(SHFILEINFOW))) return 0;
  Described described;
  // Set anew on each call, since the thread's previous call may have left the other value.
  typeNameWanted = flags & SHGFI_TYPENAME;
  const bool found = (flags & SHGFI_PIDL) ? DescribeList(reinterpret_cast<LPCITEMIDLIST>(path),
                                                         flags & SHGFI_OPENICON, described)
                                          : DescribePath(path, fileAttributes, flags, described);
  if (info != nullptr) {
    info->iIcon =
        found && (flags & SHGFI_SYSICONINDEX) ? shell::SystemIconIndex(described.icon) : 0;
    if (flags & SHGFI_TYPENAME) {
      // The conditional makes a temporary string, which the reference keeps alive to the end of
      // this block.
      const String& type = found ? described.typeName : String();
      // Leaves room for the terminator: of the 80 units at most 79 are copied, and longer names
      // are cut.
      const std::size_t length =
          std::min<std::size_t>(type.size(), std::size(info->szTypeName) - 1);
      std::copy_n(type.begin(), length, info->szTypeName);
      info->szTypeName[length] = 0;
    }
  }
  if (flags & SHGFI_SYSICONINDEX) {
    return reinterpret_cast<DWORD_PTR>(shell::SystemImageList(flags & SHGFI_SMALLICON));
  }
  return found ? 1 : 0;
}
