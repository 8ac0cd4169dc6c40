/*
 * Searches a folder by taking a complete snapshot at the start. FindFirstFileW splits the name
 * into folder and pattern, lists and sorts the folder, and keeps a filled entry for each match in
 * a FindObject behind a handle; FindNextFileW then only steps through that list. Describe fills an
 * entry from the file's status, and GetFindDataOfPath uses it for a single path without a search.
 * A search handle stays in use until FindClose.
 */
#include "platform/win/FindFiles.h"

#include "platform/win/FindData.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/FileNames.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/FileAttributes.h"

namespace {

// A search keeps the entries it found when it began; later changes of the folder are not seen.
class FindObject : public KernelObject {
 public:
  std::vector<WIN32_FIND_DATAW> entries;
  // Index of the entry to hand out next; it is already 1 when FindFirstFileW returns.
  std::size_t next = 0;
};

// `path` is relative to the open folder `folder`, or AT_FDCWD.
bool Describe(int folder, const std::string& path, const std::string& name, WIN32_FIND_DATAW& data) {
  struct stat info {};
  if (::fstatat(folder, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;  // vanished since the listing
  const String wideName = Utf8ToString(name);
  // The array needs room for the closing zero, so 259 units is the longest name that fits; a
  // search leaves longer ones out.
  if (wideName.size() >= std::size(data.cFileName)) return false;
  // Clearing the entry ends the copied name with a zero and leaves the size at 0 for anything but
  // a regular file.
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = AttributesOf(path, name, info, folder);
  data.ftCreationTime = FileTimeFromTimespec(info.st_ctim);
  data.ftLastAccessTime = FileTimeFromTimespec(info.st_atim);
  data.ftLastWriteTime = FileTimeFromTimespec(info.st_mtim);
  if (S_ISREG(info.st_mode)) {
    const auto size = static_cast<ULONGLONG>(info.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
  }
  std::copy(wideName.begin(), wideName.end(), data.cFileName);
  return true;
}

struct CloseFolder {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using OpenFolder = std::unique_ptr<DIR, CloseFolder>;

// The folder's names, "." and ".." first, the others in byte order; the folder stays open for
// looking at them.
OpenFolder ListFolder(const std::string& folder, std::vector<std::string>& names) {
  OpenFolder dir(::opendir(folder.c_str()));
  if (!dir) return dir;
  // Put in by hand and skipped below, so both are there exactly once and in front, whatever order
  // readdir gives. The sort relies on these two places.
  names = {".", ".."};
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin() + 2, names.end());
  return dir;
}

}  // namespace

HANDLE FindFirstFileW(const String& fileName, LPWIN32_FIND_DATAW findFileData) {
  const auto slash = fileName.find_last_of(PathDelim);
  const String pattern = slash == String::npos ? fileName : fileName.substr(slash + 1);
  const std::string folder = slash == String::npos ? std::string(".")
                             : slash == 0          ? std::string("/")
                                                   : StringToUtf8(fileName.substr(0, slash));
  std::vector<std::string> names;
  // A name ending in a slash has no pattern, so nothing is listed and the search fails as not
  // found.
  const OpenFolder dir = pattern.empty() ? nullptr : ListFolder(folder, names);
  if (!dir) {
    SetLastError(pattern.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>();
  for (const std::string& name : names) {
    WIN32_FIND_DATAW data;
    // The pattern is tested first, so only matching names cost a status call. Names are looked up
    // relative to the open folder, which must therefore stay open through this loop.
    if (MatchesWildcard(pattern, Utf8ToString(name)) && Describe(::dirfd(dir.get()), name, name, data)) {
      search->entries.push_back(data);
    }
  }
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *findFileData = search->entries[search->next++];
  SetLastError(ERROR_SUCCESS);
  return AddHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData) {
  const auto search = LookupHandleOf<FindObject>(findFile);
  if (!search) return FALSE;
  // `next` stays at the end, so further calls fail the same way.
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findFileData = search->entries[search->next++];
  return TRUE;
}

BOOL GetFindDataOfPath(const std::string& path, LPWIN32_FIND_DATAW findFileData) {
  const auto slash = path.rfind('/');
  // The name is taken from behind the last slash, so a path without one is refused.
  if (slash == std::string::npos || !findFileData) return FALSE;
  return Describe(AT_FDCWD, path, path.substr(slash + 1), *findFileData);
}

BOOL FindClose(HANDLE findFile) {
  // Checks the kind of handle first, so that a handle of another kind is not closed by mistake.
  if (!LookupHandleOf<FindObject>(findFile)) return FALSE;
  return CloseHandle(findFile);
}
