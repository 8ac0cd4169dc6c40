/*
 * Reads and changes the files of one drive folder. Text files come in through ReadWholeFile and go
 * out through WriteFileAtomically, with the parser or formatter of each kind in between;
 * LoadMedium also checks that the files a layout names are there. The DriveFolder methods take no
 * lock themselves, so a load, change and save that must not mix with another needs a FolderLock
 * around it. The cleanup methods recognise files by name, so the prefix, suffix and temporary
 * marks must stay the same for writers and cleaners.
 */
#include "platform/engines/anvik/AnvikDriveFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace anvik {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionFile = "drive.ini";
constexpr const char* kMediumFile = "medium.ini";
constexpr const char* kFaultsFile = "faults.ini";
constexpr const char* kLockFile = "lock";
constexpr const char* kDataPrefix = "track-";
constexpr const char* kDataSuffix = ".dat";

// write may store fewer bytes than asked, so the loop goes on from where it stopped. A signal that
// interrupts the call is no failure and the same bytes are tried again.
bool WriteAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const auto written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Matches "track-150.dat" but not "track-150.dat.zero" or "track-150.dat.tmp-4321-0", which end
// differently and have their own tests below.
bool IsDataFile(const fs::path& path) {
  const auto name = path.filename().string();
  return name.starts_with(kDataPrefix) && name.ends_with(kDataSuffix);
}

// The file ZeroFile fills before it takes a data file's place: under the folder lock, one that is
// there is what a killed erase left.
bool IsZeroingTemporary(const std::string& name) {
  return name.starts_with(kDataPrefix) && name.ends_with(std::string(kDataSuffix) + ".zero");
}

// Whether `name` is a temporary of WriteFileAtomically of a process that no longer runs.
bool IsTemporaryOfAGoneProcess(const std::string& name) {
  // For "medium.ini.tmp-4321-0" the text after the mark is "4321-0" and the process id is "4321".
  // The last mark counts, since the base name could contain one too.
  const auto mark = name.rfind(".tmp-");
  if (mark == std::string::npos) return false;
  const std::string rest = name.substr(mark + 5);
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos) return false;
  const std::string id = rest.substr(0, dash);
  // Nine digits at most keep the number within a 32-bit pid_t and keep std::stol from throwing.
  if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      id.size() > 9)
    return false;
  // Signal 0 sends nothing and just tests for the process. ESRCH alone means it is gone; EPERM
  // means it runs under another user, so its file must stay.
  return ::kill(static_cast<pid_t>(std::stol(id)), 0) != 0 && errno == ESRCH;
}

// Builds a zero-filled copy of the same size beside the file and renames it into place, so a
// reader that has the old file open keeps its bytes. On failure the copy is deleted and the file
// stays as it was.
void ZeroFile(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return;
  auto temporary = path;
  temporary += ".zero";
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return;
  const std::vector<char> zeros(1 << 20, 0);
  bool written = true;
  // Writes at most 1 MiB a round: 2,500,000 bytes take two full chunks and one of 402,848.
  for (off_t offset = 0; written && offset < status.st_size;) {
    const auto chunk = std::min<off_t>(static_cast<off_t>(zeros.size()), status.st_size - offset);
    written = WriteAll(descriptor, zeros.data(), static_cast<std::size_t>(chunk));
    offset += chunk;
  }
  written = written && ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

}  // namespace

// Creates the lock file on first use and waits until the lock is granted. When the open or the
// lock fails, Held() is false, and the caller has to ask. O_CLOEXEC keeps a program started
// meanwhile from inheriting the descriptor and with it the lock.
FolderLock::FolderLock(const fs::path& folder, bool exclusive) {
  descriptor_ = ::open((folder / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor_ < 0) return;
  while (::flock(descriptor_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno == EINTR) continue;
    ::close(descriptor_);
    descriptor_ = -1;
    return;
  }
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);  // closing drops the lock
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::error_code error;
  // On an error file_size returns the largest value, so `!error` keeps a missing file from
  // counting as too large; the open below then decides.
  if (fs::file_size(path, error) > kMaxTextFileBytes && !error) return std::nullopt;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

bool WriteFileAtomically(const fs::path& path, const std::string& contents) {
  static std::atomic<unsigned> counter{0};
  auto temporary = path;
  // The process id and the counter keep writers in different processes and threads apart.
  // IsTemporaryOfAGoneProcess parses this form. The temporary sits beside the target because
  // rename cannot cross file systems.
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int descriptor =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  // The flush comes before the rename, so the new name does not appear before its contents are on
  // disk.
  const bool written = WriteAll(descriptor, contents.data(), contents.size()) &&
                       ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string DataFileName(std::int32_t begin) {
  return kDataPrefix + std::to_string(begin) + kDataSuffix;
}

DriveFolder::DriveFolder(std::filesystem::path folder) {
  const auto paths = [](const fs::path& at) {
    return std::make_shared<const Paths>(
        Paths{at, (at / kMediumFile).string(), (at / kFaultsFile).string()});
  };
  // The empty folder, a placeholder made for each read, shares one.
  static const auto none = paths({});
  paths_ = folder.empty() ? none : paths(folder);
}

std::optional<DriveDescription> DriveFolder::LoadDescription() const {
  const auto text = ReadWholeFile(Path() / kDescriptionFile);
  if (!text) return std::nullopt;
  return ParseDriveDescription(*text);
}

bool DriveFolder::SaveDescription(const DriveDescription& description) const {
  return WriteFileAtomically(Path() / kDescriptionFile, FormatDriveDescription(description));
}

// A track's data file is a file of the drive folder (a link may not lead out of it); a data
// track's file holds every sector of the track (audio pauses are not stored: they read as zeros).
bool DriveFolder::HoldsTrackData(const Track& track) const {
  std::error_code error;
  const auto path = Path() / track.file;
  if (!fs::is_regular_file(path, error)) return false;
  // is_regular_file followed the link, so symlink_status looks at the link itself. Both sides are
  // made canonical, because the drive folder may itself be reached through a link.
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    const auto target = fs::canonical(path, error);
    const auto inside = fs::canonical(Path(), error);
    if (error || target.parent_path() != inside) return false;
  }
  if (track.type != kDataSector) return true;
  const auto size = fs::file_size(path, error);
  // `end` is one past the last sector. The operands are widened before multiplying: 12,000,000
  // sectors of 2048 bytes are 24,576,000,000 bytes, too many for 32 bits.
  const auto needed = static_cast<std::uintmax_t>(track.end - track.begin) *
                      static_cast<std::uintmax_t>(SectorSizeOf(track.type));
  return !error && size >= needed;
}

Medium DriveFolder::LoadMedium() const {
  std::error_code error;
  const auto path = Path() / kMediumFile;
  const auto text = ReadWholeFile(path);
  if (!text) {
    // A description that is there but cannot be read (or is too large) is an unreadable medium.
    if (!fs::exists(path, error)) return Medium{};
    Medium unreadable;
    unreadable.present = true;
    unreadable.valid = false;
    return unreadable;
  }
  auto medium = ParseMedium(*text);
  if (!medium.valid) return medium;
  if (!medium.image.empty() && !fs::is_regular_file(medium.image, error)) medium.valid = false;
  for (const auto& session : medium.sessions)
    for (const auto& track : session.tracks)
      if (!track.file.empty() && !HoldsTrackData(track)) medium.valid = false;
  // An unreadable medium keeps no sessions, so nobody can reach tracks whose data is not there.
  if (!medium.valid) medium.sessions.clear();
  return medium;
}

bool DriveFolder::SaveMedium(Medium& medium) const {
  const auto stored = LoadMedium();
  // With 3 in the caller's medium and 7 on disk the new number is 8, so it never goes back. Two
  // savers without the exclusive lock could both read 7 and both write 8.
  medium.generation = std::max(medium.generation, stored.generation) + 1;
  return WriteFileAtomically(Path() / kMediumFile, FormatMedium(medium));
}

// Costs one stat and no parsing. A missing file gives the zero stamp, which differs from that of a
// file that was there before.
FileStamp DriveFolder::MediumStamp() const {
  struct stat status {};
  if (::stat(paths_->medium.c_str(), &status) != 0) return {};
  return {status.st_ino, static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                             status.st_mtim.tv_nsec};
}

Faults DriveFolder::LoadFaults() const {
  const auto text = ReadWholeFile(Path() / kFaultsFile);
  return text ? ParseFaults(*text) : Faults{};
}

bool DriveFolder::HasFaults() const {
  struct stat status {};
  return ::stat(paths_->faults.c_str(), &status) == 0;
}

bool DriveFolder::SaveFaults(const Faults& faults) const {
  const auto path = Path() / kFaultsFile;
  // No faults means no file, which is what HasFaults tests. Removing a file that is already gone
  // sets no error and counts as success.
  if (!faults.Any()) {
    std::error_code error;
    fs::remove(path, error);
    return !error;
  }
  return WriteFileAtomically(path, FormatFaults(faults));
}

void DriveFolder::RemoveLeftovers(const Medium& medium) const {
  std::vector<std::string> listed;
  for (const auto& session : medium.sessions)
    for (const auto& track : session.tracks) listed.push_back(track.file);
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (const auto& entry : fs::directory_iterator(Path(), error)) {
    const std::string name = entry.path().filename().string();
    // If the medium lists just "track-0.dat", a "track-150.dat" beside it goes. A medium without
    // sessions lists nothing, so every data file goes.
    const bool unlisted = IsDataFile(entry.path()) &&
                          std::find(listed.begin(), listed.end(), name) == listed.end();
    if (unlisted || IsZeroingTemporary(name) || IsTemporaryOfAGoneProcess(name))
      leftovers.push_back(entry.path());
  }
  for (const auto& file : leftovers) fs::remove(file, error);
}

void DriveFolder::RemoveDataFiles(bool zeroFirst) const {
  std::error_code error;
  // The names are collected before anything changes, because ZeroFile creates and renames files in
  // the folder being walked.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(Path(), error))
    if (IsDataFile(entry.path())) files.push_back(entry.path());
  for (const auto& file : files) {
    if (zeroFirst) ZeroFile(file);
    fs::remove(file, error);
  }
}

}  // namespace anvik
