/*
 * Carries out Windows' calls on file and folder names with the matching Linux calls. Each function
 * turns its name into a native path, makes the system call and, on failure, translates errno into
 * the last error. No state is kept between calls. Links need care: some functions act on the link
 * itself and others on what it names.
 */
#include "platform/win/FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/FileAttributes.h"
#include "platform/win/internal/NativePaths.h"

namespace {

// "/a/b/" gives "b", and "/" gives an empty name.
std::string LastComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

BOOL FailForPath(const std::string& path) {
  SetLastErrorForPath(path);
  return FALSE;
}

// rename(2) that keeps an existing target, as Windows' move without replacing does.
int RenameKeepingTarget(const std::string& from, const std::string& to) {
  const int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // EINVAL is the answer of a file system without RENAME_NOREPLACE; any other result is final.
  if (result == 0 || errno != EINVAL) return result;
  // The file system cannot refuse atomically: check first.
  struct stat info {};
  // lstat makes a dangling link count as an existing target too.
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

}  // namespace

DWORD GetFileAttributesW(const String& fileName) {
  const std::string path = NativePath(fileName);
  struct stat info {};
  // A link is described itself, so a dangling one still has attributes.
  if (::lstat(path.c_str(), &info) != 0) {
    SetLastErrorForPath(path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(path, LastComponent(path), info);
}

BOOL SetFileAttributesW(const String& fileName, DWORD fileAttributes) {
  const std::string path = NativePath(fileName);
  struct stat info {};
  // Follows links, as chmod does below, so the mode read and the mode changed belong to the same
  // file.
  if (::stat(path.c_str(), &info) != 0) return FailForPath(path);
  mode_t mode = info.st_mode & 07777;
  if (fileAttributes & FILE_ATTRIBUTE_READONLY) {
    // Read-only clears all three write bits, but undoing it restores only the owner's: 0664
    // becomes 0444, then 0644. The other attribute bits have no effect.
    mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (::chmod(path.c_str(), mode) != 0) return FailForPath(path);
  return TRUE;
}

BOOL DeleteFileW(const String& fileName) {
  const std::string path = NativePath(fileName);
  if (::unlink(path.c_str()) != 0) return FailForPath(path);
  return TRUE;
}

BOOL CreateDirectoryW(const String& pathName, LPSECURITY_ATTRIBUTES /*securityAttributes*/) {
  const std::string path = NativePath(pathName);
  // The umask reduces these permissions.
  if (::mkdir(path.c_str(), 0777) != 0) return FailForPath(path);
  return TRUE;
}

BOOL RemoveDirectoryW(const String& pathName) {
  // With a trailing slash, lstat would follow a link to its folder and the link case below would
  // be missed.
  std::string path = NativePath(pathName);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return FailForPath(path);
  if (S_ISLNK(info.st_mode)) {
    struct stat target {};
    // A link to a folder is removed and the folder stays. A link to a file, or a dangling one, is
    // refused.
    if (::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    if (::unlink(path.c_str()) != 0) return FailForPath(path);
    return TRUE;
  }
  if (!S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (::rmdir(path.c_str()) != 0) {
    // rmdir may report a folder that still has entries as either code; this settles on one before
    // translation.
    if (errno == EEXIST) errno = ENOTEMPTY;
    return FailForPath(path);
  }
  return TRUE;
}

BOOL MoveFileExW(const String& existingFileName, const String& newFileName, DWORD flags) {
  const std::string from = NativePath(existingFileName);
  const std::string to = NativePath(newFileName);
  const int result = (flags & MOVEFILE_REPLACE_EXISTING) ? ::rename(from.c_str(), to.c_str())
                                                         : RenameKeepingTarget(from, to);
  if (result != 0) {
    // A missing source and a missing target folder both give ENOENT; the error is worked out from
    // the source path.
    if (errno == ENOENT) return FailForPath(from);
    return SetLastErrorFromErrno(), FALSE;
  }
  return TRUE;
}

BOOL MoveFileW(const String& existingFileName, const String& newFileName) {
  // With no flags an existing target is kept and the move fails.
  return MoveFileExW(existingFileName, newFileName, 0);
}
