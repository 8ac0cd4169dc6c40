#pragma once
// The folder of all virtual drives: $ZORB_DRIVES_DIR, else $XDG_DATA_HOME/zorb/drives (default
// ~/.local/share/zorb/drives). Each sub-folder with a valid "drive.ini" is one drive; drives are
// numbered in the order of their folder names.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engines/anvik/AnvikDriveFolder.h"

namespace anvik {

struct DriveEntry {
  DriveFolder folder;
  DriveDescription description;
};

std::filesystem::path DrivesRoot();

std::vector<DriveEntry> ListDrives(const std::filesystem::path& root);

// A new drive folder "driveN" holding `description` (its letter, when empty, becomes the first
// letter from V on that no drive uses) and a blank medium of `blankType`. Nothing on failure.
std::optional<DriveEntry> CreateDrive(const std::filesystem::path& root, DriveDescription description,
                                      std::int32_t blankType);

// First run: a missing or empty root gets one recorder that reads every disc type, writes every
// recordable one and holds a blank CD-RW. Returns whether it created the drive.
bool CreateFirstDriveIfEmpty(const std::filesystem::path& root);

// The drive named by folder name or by letter ("V" or "V:"), case-insensitively.
std::optional<DriveEntry> FindDrive(const std::filesystem::path& root, const std::string& name);

}  // namespace anvik
