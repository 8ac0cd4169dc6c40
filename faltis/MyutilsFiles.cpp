/*
 * Answers two questions about paths on disk: the version text of a file and whether a folder is
 * empty.
 */
#include "faltis/Myutils.h"
#include "platform/win/FileNames.h"
#include "platform/win/FindFiles.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbshell.h"

namespace Myutils {

// The shared header reads the same block.
String GetFileVersionString(const String& Path) { return GetFileVersionText(Path); }

}  // namespace Myutils

namespace ZorbUTILS {

bool IsDirectoryEmpty(const String& Folder) {
  String path = Folder;
  if (path.empty() || path.back() != PathDelim) path += PathDelim;
  if (!DirectoryExists(path)) return true;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path + u"*.*", &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // FindFirstFileW has already taken one entry, so exactly two in all, "." and "..", count as
  // empty.
  const bool empty = FindNextFileW(search, &found) && !FindNextFileW(search, &found);
  FindClose(search);
  return empty;
}

}  // namespace ZorbUTILS
