#pragma once
// The file-system side of the shell browsers' commands: removing a folder with its content, the
// names new folders get, the checks on a new name, and the mark by which a browser knows the
// folder report its own change causes.

#include <functional>

#include "platform/win/WinTypes.h"

struct TShellBrowserPolicy;

// Removes the folder and everything below it; true when all of it went. Only "." and ".." are
// passed over; a symbolic link is removed itself, never what it points to; a folder on another
// mounted file system is not entered (and the answer is false). A failure does not stop the walk.
// A link named as `path` is removed itself.
bool DeleteFolderTree(const String& path);
inline bool DeleteDirectoryTree(const String& path) { return DeleteFolderTree(path); }

// The name of try `attempt` (0 first) for a new folder in `folder`: "New Folder", then the
// explorer's "New Folder 1", "New Folder 2" ... or the viewers' "New Folder1" ...
String NewFolderCandidate(const TShellBrowserPolicy& policy, const String& folder,
                          const String& name, int attempt);
// The last number a new folder's name gets.
constexpr int NewFolderLastNumber = 65533;
// Creates the first free candidate; 0, or the error that ended the tries (ERROR_ALREADY_EXISTS
// when every name is taken). `path` is the last candidate formed.
DWORD CreateNewFolder(const TShellBrowserPolicy& policy, const String& folder, const String& name,
                      String& path);

// Whether `name` can name an entry of the folder it is in: not empty, ".", "..", and without
// "/" or NUL (such a name would move the entry somewhere else).
bool IsPlainEntryName(const String& name);
// Gives the entry at `oldPath` the name `name` in the same folder: 0 on success with `newPath`
// set; 0 with `newPath` empty when the name is already the entry's own; ERROR_INVALID_NAME for
// a name IsPlainEntryName refuses; else the move's error. `beforeMove` runs just before the move.
DWORD RenameEntry(const String& oldPath, const String& name, String& newPath,
                  const std::function<void()>& beforeMove = {});

// The folder a browser is about to change, so that the one report of that folder its own change
// causes is not taken for an outside change. The mark lapses after a second: a folder no
// watcher watches cannot swallow a later report.
class TChangedFolderMark {
 public:
  void Set(const String& folder);
  // Whether the report of `folder` is the marked one; the mark is then used up.
  bool Consume(const String& folder);
  bool Pending();
  void Clear() { folder_.clear(); }

  static constexpr ULONGLONG LifetimeMs = 1000;

 private:
  String folder_;
  ULONGLONG setAt_ = 0;
};
