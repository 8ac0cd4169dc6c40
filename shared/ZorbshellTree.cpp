// Sizes, counts, copies and deletes of folder trees.

#include <functional>

#include "platform/win/FileNames.h"
#include "platform/win/FindFiles.h"
#include "shared/Zorbshell.h"

namespace ZorbUTILS {

namespace {

String WithDelimiter(const String& folder) {
  // An empty folder becomes the delimiter alone.
  return !folder.empty() && folder.back() == PathDelim ? folder : folder + PathDelim;
}

std::uint64_t SizeOf(const WIN32_FIND_DATAW& entry) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

// A folder to walk into: not a link to one.
bool IsRealFolder(const WIN32_FIND_DATAW& entry) {
  // Leaving out reparse points keeps the recursive walks inside the tree and out of link cycles.
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Calls `visit` for every entry of `folder` but "." and ".." until it answers false; false when
// the folder cannot be listed.
bool ForEachEntry(const String& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& visit) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(WithDelimiter(folder) + u"*", &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const String name = entry.cFileName;
    // Stopping early still ends in true below: the result tells whether the folder was listed, not
    // what `visit` answered. Callers that need the latter keep it in a captured variable.
    if (name != u"." && name != u".." && !visit(entry)) break;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

bool ForceDirectories(const String& folder) {
  if (DirectoryExists(folder)) return true;
  // The search starts at 1 to pass over a leading delimiter. For "/a/b/c" the loop makes "/a" and
  // "/a/b", parents first, and the last line makes the whole path.
  for (std::size_t slash = folder.find(PathDelim, 1); slash != String::npos;
       slash = folder.find(PathDelim, slash + 1)) {
    const String part = folder.substr(0, slash);
    if (!DirectoryExists(part) && !CreateDirectoryW(part, nullptr)) return false;
  }
  return DirectoryExists(folder) || CreateDirectoryW(folder, nullptr);
}

// The bookkeeping of the tree copy running on this thread.
struct TreeCopy {
  // Bytes in the whole tree, measured before the first file is copied.
  std::uint64_t total = 0;
  // Bytes of the files already finished, without the one in progress.
  std::uint64_t completed = 0;
  // The caller's routine; null when no progress is wanted.
  LPPROGRESS_ROUTINE routine = nullptr;
};
thread_local TreeCopy treeCopy;

DWORD ForwardProgress(LARGE_INTEGER /*totalFileSize*/, LARGE_INTEGER totalBytesTransferred,
                      LARGE_INTEGER streamSize, LARGE_INTEGER streamBytesTransferred,
                      DWORD streamNumber, DWORD callbackReason, HANDLE sourceFile,
                      HANDLE destinationFile, LPVOID data) {
  if (treeCopy.routine) {
    LARGE_INTEGER total, transferred;
    total.QuadPart = static_cast<LONGLONG>(treeCopy.total);
    // Turns progress within one file into progress within the tree. With 600 of 1000 bytes
    // finished and 150 of the current file moved, the routine hears 750 of 1000.
    transferred.QuadPart = static_cast<LONGLONG>(treeCopy.completed) + totalBytesTransferred.QuadPart;
    treeCopy.routine(total, transferred, streamSize, streamBytesTransferred, streamNumber,
                     callbackReason, sourceFile, destinationFile, data);
  }
  return PROGRESS_CONTINUE;
}

}  // namespace

std::uint64_t FileSize(const String& Path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(Path, &entry);
  // A path that is not found gives 0, the same as an empty file.
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  return SizeOf(entry);
}

std::uint64_t DirectorySize(const String& Folder) {
  std::uint64_t size = 0;
  ForEachEntry(Folder, [&](const WIN32_FIND_DATAW& entry) {
    // A link to a folder adds the size in its own entry and is not entered. A subfolder that
    // cannot be listed adds 0.
    size += IsRealFolder(entry) ? DirectorySize(WithDelimiter(Folder) + entry.cFileName) : SizeOf(entry);
    return true;
  });
  return size;
}

int FileCount(const String& Folder, bool Recursive) {
  int count = 0;
  ForEachEntry(Folder, [&](const WIN32_FIND_DATAW& entry) {
    // Links count as files, including links to folders. Real folders are not counted themselves,
    // even when their contents are.
    if (!IsRealFolder(entry))
      ++count;
    else if (Recursive)
      count += FileCount(WithDelimiter(Folder) + entry.cFileName, true);
    return true;
  });
  return count;
}

bool CopyFileA(const String& Source, const String& Destination, LPPROGRESS_ROUTINE Progress,
               LPBOOL Cancel, DWORD CopyFlags) {
  return CopyFileExW(Source.c_str(), Destination.c_str(), Progress, nullptr, Cancel, CopyFlags);
}

bool CopyDirectory(const String& Source, const String& Destination, LPPROGRESS_ROUTINE Progress,
                   LPBOOL Cancel, DWORD CopyFlags, int Depth) {
  const String source = WithDelimiter(Source);
  const String destination = WithDelimiter(Destination);
  if (!ForceDirectories(destination.substr(0, destination.size() - 1))) return false;
  // Outside callers start at depth 0. Deeper calls must not come through here: they would reset
  // the running totals, and they pass ForwardProgress, which would then be stored as the routine
  // it calls and recurse without end.
  if (Depth == 0) {
    treeCopy.completed = 0;
    treeCopy.total = DirectorySize(source);
    treeCopy.routine = Progress;
  }
  bool copied = true;
  ForEachEntry(source, [&](const WIN32_FIND_DATAW& entry) {
    const String name = entry.cFileName;
    if (IsRealFolder(entry)) {
      copied = CopyDirectory(source + name, destination + name, ForwardProgress, Cancel, CopyFlags,
                             Depth + 1);
    } else {
      // Links are copied as links, never followed.
      copied = CopyFileA(source + name, destination + name, ForwardProgress, Cancel,
                         CopyFlags | COPY_FILE_COPY_SYMLINK);
      // Added after the file is complete; during the copy ForwardProgress adds the file's moved
      // bytes itself, so counting earlier would count them twice.
      if (copied) treeCopy.completed += SizeOf(entry);
    }
    // The first failure ends the walk at every level, and what was copied so far stays in the
    // destination.
    return copied;
  });
  return copied;
}

bool DeleteDirectory(const String& Folder, bool ContentsOnly) {
  try {
    const String folder = WithDelimiter(Folder);
    // A link named as the folder goes itself; what it points to stays.
    const DWORD attributes = GetFileAttributesW(folder.substr(0, folder.size() - 1));
    // With ContentsOnly a link is left alone and reported as success, so the target's contents are
    // not emptied through it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return ContentsOnly || RemoveDirectoryW(folder) != FALSE;
    bool deleted = true;
    if (!ForEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
          const String path = folder + entry.cFileName;
          const bool gone = IsRealFolder(entry) ? DeleteDirectory(path, false)
                            : (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                                ? RemoveDirectoryW(path) != FALSE  // a link to a folder
                                : DeleteFileW(path) != FALSE;
          // The deletion has already run when the results are joined, so one failure does not keep
          // later entries from being tried; it just makes the final answer false.
          deleted = deleted && gone;
          return true;
        })) {
      // A folder that cannot be listed answers true, which makes deleting a missing one succeed.
      return true;
    }
    if (!ContentsOnly) {
      // Called on its own line so that the removal is tried even when `deleted` is already false
      // and && would skip it.
      const bool removed = RemoveDirectoryW(folder) != FALSE;
      deleted = deleted && removed;
    }
    return deleted;
  } catch (...) {
    return false;
  }
}

}  // namespace ZorbUTILS
