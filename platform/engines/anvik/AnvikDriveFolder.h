#pragma once
// One virtual drive on disk: a folder holding "drive.ini", "medium.ini", "faults.ini", the data
// files of the recorded tracks, the lock file and the holds of live drive objects. Every change
// is written to a temporary file and renamed over the old one while the folder lock is held, so
// objects in any process see either the old or the new state, never a torn one.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engines/anvik/AnvikDriveDescription.h"
#include "platform/engines/anvik/AnvikFaults.h"
#include "platform/engines/anvik/AnvikMedium.h"

namespace anvik {

// The advisory lock on the folder's lock file: shared for readers, exclusive for changes. Each
// lock opens its own descriptor, so two objects of one process exclude each other as well.
class FolderLock {
 public:
  FolderLock(const std::filesystem::path& folder, bool exclusive);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

// Identity of the current "medium.ini" (a rename gives a new inode), for cheap change checks.
struct FileStamp {
  ino_t inode = 0;
  std::int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

class DriveFolder {
 public:
  explicit DriveFolder(std::filesystem::path folder);
  // A move copies as well: no folder is left without its paths.
  DriveFolder(const DriveFolder&) = default;
  DriveFolder& operator=(const DriveFolder&) = default;

  const std::filesystem::path& Path() const { return paths_->folder; }
  std::string Name() const { return Path().filename().string(); }

  std::optional<DriveDescription> LoadDescription() const;
  bool SaveDescription(const DriveDescription& description) const;

  // A missing file is an empty closed tray; a track whose data file is missing makes the medium
  // unreadable.
  Medium LoadMedium() const;
  // Stores the medium with the next generation number; the caller holds the exclusive lock.
  bool SaveMedium(Medium& medium) const;
  FileStamp MediumStamp() const;

  Faults LoadFaults() const;
  bool HasFaults() const;  // "faults.ini" exists
  bool SaveFaults(const Faults& faults) const;

  std::filesystem::path DataFile(const std::string& name) const { return Path() / name; }
  std::filesystem::path HoldsFolder() const { return Path() / "holds"; }
  // Deletes the data files of recorded tracks; `zeroFirst` replaces each by zeros before. Data
  // files never change in place: a reader holding one keeps the bytes it read.
  void RemoveDataFiles(bool zeroFirst) const;
  // Removes what writes and erases of killed processes left: data files that `medium` does not
  // list, the zero-filled copies of an erase, and temporaries of atomic writes ("NAME.tmp-PID-N")
  // of processes that no longer run. Only for a caller that holds the exclusive lock while no
  // other holder has a session open.
  void RemoveLeftovers(const Medium& medium) const;

 private:
  bool HoldsTrackData(const Track& track) const;

  // Shared by the copies, made for every read: a look at the medium or the faults, done for each
  // run read ahead, builds no path.
  struct Paths {
    std::filesystem::path folder;
    std::string medium;
    std::string faults;
  };
  std::shared_ptr<const Paths> paths_;
};

// Description and layout files larger than this are refused unread.
inline constexpr std::uintmax_t kMaxTextFileBytes = 4u << 20;

// The file's contents; nothing when it cannot be read or is larger than kMaxTextFileBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents);

// Name of the data file of a track that begins at `begin`.
std::string DataFileName(std::int32_t begin);

}  // namespace anvik
