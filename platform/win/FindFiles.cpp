#include "platform/win/FindFiles.h"

#include "platform/win/FindData.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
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
  std::size_t next = 0;
};

bool Describe(const std::string& folder, const std::string& name, WIN32_FIND_DATAW& data) {
  const std::string path = folder + "/" + name;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;  // vanished since the listing
  const String wideName = Utf8ToString(name);
  if (wideName.size() >= std::size(data.cFileName)) return false;
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = AttributesOf(path, name, info);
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

// The folder's names, "." and ".." first, the others in byte order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  names = {".", ".."};
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin() + 2, names.end());
  return true;
}

}  // namespace

HANDLE FindFirstFileW(const String& fileName, LPWIN32_FIND_DATAW findFileData) {
  const auto slash = fileName.find_last_of(PathDelim);
  const String pattern = slash == String::npos ? fileName : fileName.substr(slash + 1);
  const std::string folder = slash == String::npos ? std::string(".")
                             : slash == 0          ? std::string("/")
                                                   : StringToUtf8(fileName.substr(0, slash));
  std::vector<std::string> names;
  if (pattern.empty() || !ListFolder(folder, names)) {
    SetLastError(pattern.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>();
  for (const std::string& name : names) {
    WIN32_FIND_DATAW data;
    if (MatchesWildcard(pattern, Utf8ToString(name)) && Describe(folder, name, data)) {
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
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findFileData = search->entries[search->next++];
  return TRUE;
}

BOOL GetFindDataOfPath(const std::string& path, LPWIN32_FIND_DATAW findFileData) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || !findFileData) return FALSE;
  return Describe(slash == 0 ? "" : path.substr(0, slash), path.substr(slash + 1), *findFileData);
}

BOOL FindClose(HANDLE findFile) {
  if (!LookupHandleOf<FindObject>(findFile)) return FALSE;
  return CloseHandle(findFile);
}
