/*
 * Finds, lists and creates the drive folders under one root. A drive exists for the rest of the
 * code once its folder holds a description that loads; ListDrives checks this anew on each call
 * and keeps no state. Creation runs under RootLock, from looking at what exists to saving the new
 * files, so that two processes cannot choose the same letter.
 */
#include "platform/engines/anvik/AnvikDriveStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace anvik {

namespace fs = std::filesystem;

namespace {

// The order of preference: V to Z, then backwards from U to E. A to D are never handed out.
constexpr const char* kLetters = "VWXYZUTSRQPONMLKJIHGFE";

std::string Upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Creating drives is serialised by a lock file in the root, so two first runs make one drive.
class RootLock {
 public:
  explicit RootLock(const fs::path& root) {
    std::error_code error;
    fs::create_directories(root, error);
    descriptor_ = ::open((root / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor_ >= 0)
      while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~RootLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

 private:
  int descriptor_ = -1;
};

// The caller must hold the RootLock. Taking a second one here would open another descriptor and
// wait forever for the first. If every letter is in use the new drive's letter stays empty.
std::optional<DriveEntry> CreateDriveLocked(const fs::path& root, DriveDescription description,
                                            std::int32_t blankType) {
  const auto existing = ListDrives(root);
  if (description.letter.empty()) {
    for (const char* letter = kLetters; *letter; ++letter) {
      const bool used = std::any_of(existing.begin(), existing.end(), [&](const DriveEntry& entry) {
        return entry.description.letter == std::string(1, *letter);
      });
      if (!used) {
        description.letter = std::string(1, *letter);
        break;
      }
    }
  }
  std::error_code error;
  fs::path folder;
  for (int number = 1;; ++number) {
    folder = root / ("drive" + std::to_string(number));
    // An existing folder gives false without an error, so the next number is tried: with "drive1"
    // and "drive3" present the new one is "drive2". A real error ends the search.
    if (fs::create_directory(folder, error)) break;
    if (error) return std::nullopt;
  }
  DriveFolder driveFolder(folder);
  auto medium = BlankMedium(blankType);
  if (!driveFolder.SaveDescription(description) || !driveFolder.SaveMedium(medium))
    return std::nullopt;
  return DriveEntry{driveFolder, description};
}

}  // namespace

// A variable that is set but empty counts as unset. Without a usable HOME the root is under /tmp.
fs::path DrivesRoot() {
  if (const char* dir = std::getenv("ZORB_DRIVES_DIR"); dir && *dir) return dir;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return fs::path(data) / "zorb" / "drives";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "zorb" / "drives";
}

std::vector<DriveEntry> ListDrives(const fs::path& root) {
  std::vector<fs::path> folders;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.is_directory(error)) folders.push_back(entry.path());
  // The directory order is arbitrary, so sorting keeps drive numbers stable. Paths compare as
  // text: "drive10" comes before "drive2".
  std::sort(folders.begin(), folders.end());
  std::vector<DriveEntry> drives;
  for (const auto& path : folders) {
    DriveFolder folder(path);
    if (auto description = folder.LoadDescription())
      drives.push_back(DriveEntry{folder, std::move(*description)});
  }
  return drives;
}

std::optional<DriveEntry> CreateDrive(const fs::path& root, DriveDescription description,
                                      std::int32_t blankType) {
  RootLock lock(root);
  return CreateDriveLocked(root, std::move(description), blankType);
}

bool CreateFirstDriveIfEmpty(const fs::path& root) {
  RootLock lock(root);
  std::error_code error;
  // RootLock has just created ".lock", so that entry does not count. Anything else, even a folder
  // that is no valid drive, means this is not the first run.
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.path().filename() != ".lock") return false;
  return CreateDriveLocked(root, DriveDescription{}, kCdRw).has_value();
}

std::optional<DriveEntry> FindDrive(const fs::path& root, const std::string& name) {
  auto wanted = Upper(name);
  // "v:" becomes "V:" and then "V". The first match in folder order wins.
  if (wanted.size() == 2 && wanted[1] == ':') wanted.pop_back();
  for (auto& entry : ListDrives(root))
    if (Upper(entry.folder.Name()) == wanted || entry.description.letter == wanted) return entry;
  return std::nullopt;
}

}  // namespace anvik
