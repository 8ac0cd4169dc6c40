/*
 * Derives the bits from the entry's type, write access and name, with FILE_ATTRIBUTE_NORMAL
 * standing in when none applies.
 */
#include "platform/win/internal/FileAttributes.h"

#include <unistd.h>

#include "platform/win/FileNames.h"

DWORD AttributesOf(const std::string& path, const std::string& name, const struct stat& linkInfo,
                   int folder) {
  DWORD attributes = 0;
  if (S_ISLNK(linkInfo.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target {};
    // Flags of 0 follow the link; a dangling link fails here and gets no directory bit.
    if (::fstatat(folder, path.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)) {
      attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
  } else if (S_ISDIR(linkInfo.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    const bool noWriteBit = (linkInfo.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // Mode bits are tested too, because root passes W_OK even on a 0444 file.
    if (noWriteBit || ::faccessat(folder, path.c_str(), W_OK, 0) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}
