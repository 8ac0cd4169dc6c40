/*
 * Carries out folder and file changes for the shell browsers: deleting a tree, creating a folder
 * under the first free numbered name, renaming an entry, and remembering a changed folder for a
 * limited time. Deletion works on descriptors, doesn't follow links and goes on after a failure,
 * which it reports at the end.
 */
#include "kyt-media/ShellFileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kyt-media/ShellItems.h"
#include "kyt-media/Shellbrowsercore.h"
#include "platform/vcl/rtl/FileNameParts.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/FileNames.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

// Empties the folder open as `folder` (a descriptor this call takes over) of what lies on
// `device`. The names are read first: removing entries while reading may skip some.
bool EmptyFolder(int folder, dev_t device) {
  DIR* entries = ::fdopendir(folder);
  if (entries == nullptr) {
    ::close(folder);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Belongs to the directory stream and is valid until closedir, so the stream stays open while
  // the entries are removed.
  const int at = ::dirfd(entries);
  bool removed = true;
  for (const std::string& name : names) {
    struct stat info {};
    if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      removed = false;
    } else if (!S_ISDIR(info.st_mode)) {
      // The call stands left of && so that it still runs after an earlier failure.
      removed = ::unlinkat(at, name.c_str(), 0) == 0 && removed;
    } else if (info.st_dev != device) {
      removed = false;  // another file system mounted here
    } else {
      // If the name has become a link since fstatat, O_NOFOLLOW makes the open fail. The recursive
      // call takes over and closes the descriptor.
      const int child = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      removed = child >= 0 && EmptyFolder(child, device) && removed;
      removed = ::unlinkat(at, name.c_str(), AT_REMOVEDIR) == 0 && removed;
    }
  }
  ::closedir(entries);
  return removed;
}

String WithoutTrailingDelimiters(const String& folder) {
  String text = folder;
  while (text.size() > 1 && text.back() == PathDelim) text.pop_back();
  return text;
}

}  // namespace

bool DeleteFolderTree(const String& path) {
  const std::string native = StringToUtf8(path);
  struct stat info {};
  if (native.empty() || ::lstat(native.c_str(), &info) != 0) return false;
  // Removes the link itself and leaves the folder it points to untouched.
  if (S_ISLNK(info.st_mode)) return ::unlink(native.c_str()) == 0;
  if (!S_ISDIR(info.st_mode)) return false;
  const int folder = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  const bool emptied = EmptyFolder(folder, info.st_dev);
  // Tried even when emptying failed; rmdir refuses a folder that still has entries.
  return ::rmdir(native.c_str()) == 0 && emptied;
}

String NewFolderCandidate(const TShellBrowserPolicy& policy, const String& folder,
                          const String& name, int attempt) {
  String entry = name;
  if (attempt > 0) entry += (policy.SpacedNewFolderNumbers ? u" " : u"") + IntToStr(attempt);
  return JoinPath(folder, entry);
}

// Lets the creation itself show whether a name is taken, so nothing can slip in between a check
// and the call. Attempt 0 is the bare name, then come 1, 2 and so on; any error other than an
// existing name ends the search. On failure path still holds the last candidate tried.
DWORD CreateNewFolder(const TShellBrowserPolicy& policy, const String& folder, const String& name,
                      String& path) {
  DWORD error = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt <= NewFolderLastNumber; ++attempt) {
    path = NewFolderCandidate(policy, folder, name, attempt);
    if (CreateDirectoryW(path, nullptr)) return 0;
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) break;
  }
  return error;
}

bool IsPlainEntryName(const String& name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(String(u"/\0", 2)) == String::npos;
}

DWORD RenameEntry(const String& oldPath, const String& name, String& newPath,
                  const std::function<void()>& beforeMove) {
  newPath.clear();
  if (!IsPlainEntryName(name)) return ERROR_INVALID_NAME;
  const String target = JoinPath(ExtractFileDir(oldPath), name);
  // An unchanged name succeeds with newPath left empty and without calling beforeMove, so an empty
  // newPath alone doesn't mean failure.
  if (target == oldPath) return 0;
  if (beforeMove) beforeMove();
  if (!MoveFileW(oldPath, target)) return GetLastError();
  newPath = target;
  return 0;
}

void TChangedFolderMark::Set(const String& folder) {
  folder_ = WithoutTrailingDelimiters(folder);
  setAt_ = GetTickCount64();
}

// Clears an expired mark as it asks, so it changes state.
bool TChangedFolderMark::Pending() {
  if (!folder_.empty() && GetTickCount64() - setAt_ >= LifetimeMs) folder_.clear();
  return !folder_.empty();
}

// Answers true once per mark. Another folder's name leaves the mark in place, and trailing
// delimiters don't matter because both sides are stripped.
bool TChangedFolderMark::Consume(const String& folder) {
  if (!Pending() || WithoutTrailingDelimiters(folder) != folder_) return false;
  folder_.clear();
  return true;
}
