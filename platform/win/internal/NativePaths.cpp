/*
 * Turns names into UTF-8 paths and a failed call's errno into a last error.
 */
#include "platform/win/internal/NativePaths.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

std::string NativePath(const String& name) { return StringToUtf8(name); }

DWORD SetLastErrorForPath(const std::string& path) {
  // Kept first, because the stat below can overwrite errno; it is put back before the general
  // conversion reads it.
  const int error = errno;
  if (error == ENOENT) {
    const auto slash = path.find_last_of('/');
    // For "/a/b" this is "/a/"; a bare name is looked for in the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat info {};
    if (path.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return ERROR_PATH_NOT_FOUND;
    }
  }
  errno = error;
  return SetLastErrorFromErrno();
}
