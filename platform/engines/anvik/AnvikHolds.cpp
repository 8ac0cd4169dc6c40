/*
 * Keeps one locked file per owner, drive and kind, and remembers its descriptor in `descriptors_`.
 * Acquire locks and records, Release and ReleaseAll remove the file and close the descriptor,
 * which drops the lock. Questions about this owner are answered from the map, those about others
 * by walking the "holds" folder and trying each lock.
 */
#include "platform/engines/anvik/AnvikHolds.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>

namespace anvik {

namespace fs = std::filesystem;

namespace {

const char* KindName(HoldKind kind) {
  switch (kind) {
    case HoldKind::Hold: return "hold";
    case HoldKind::Session: return "session";
    case HoldKind::TrayLock: return "traylock";
  }
  return "hold";
}

fs::path HoldFile(const fs::path& driveFolder, const std::string& owner, HoldKind kind) {
  return driveFolder / "holds" / (owner + "." + KindName(kind));
}

// True when some live process keeps the file locked; a stale file is removed.
bool IsLive(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  // LOCK_NB makes this a probe that does not wait. Only EWOULDBLOCK proves a holder; a lock gained
  // here ends with the close below.
  const bool live = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!live) ::unlink(file.c_str());
  ::close(descriptor);
  return live;
}

}  // namespace

std::string NewOwnerName() {
  static std::atomic<unsigned> serial{0};
  return std::to_string(::getpid()) + "-" + std::to_string(++serial);
}

bool Holds::Acquire(const fs::path& driveFolder, HoldKind kind) {
  const auto file = HoldFile(driveFolder, owner_, kind);
  // A second open of the same file would get its own descriptor, whose flock collides with the
  // first one, so a repeated Acquire must stop here.
  if (descriptors_.count(file)) return true;
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // O_CLOEXEC keeps the descriptor out of programs started by this process; one that inherited it
  // would keep the lock alive after the owner is gone.
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    return false;
  }
  descriptors_[file] = descriptor;
  return true;
}

void Holds::Release(const fs::path& driveFolder, HoldKind kind) {
  const auto file = HoldFile(driveFolder, owner_, kind);
  const auto found = descriptors_.find(file);
  if (found == descriptors_.end()) return;
  ::unlink(file.c_str());
  ::close(found->second);
  descriptors_.erase(found);
}

void Holds::ReleaseAll() {
  for (const auto& [file, descriptor] : descriptors_) {
    ::unlink(file.c_str());
    ::close(descriptor);
  }
  // Emptied so that a later call, such as the destructor's, does not close descriptor numbers that
  // may be in use again.
  descriptors_.clear();
}

bool Holds::Has(const fs::path& driveFolder, HoldKind kind) const {
  return descriptors_.count(HoldFile(driveFolder, owner_, kind)) != 0;
}

bool Holds::HeldByOthers(const fs::path& driveFolder) const {
  return LiveHoldExists(driveFolder, false, true);
}

bool Holds::TrayLocked(const fs::path& driveFolder) const {
  // The scan skips this owner's files, so its own lock has to be looked up first.
  return Has(driveFolder, HoldKind::TrayLock) || LiveHoldExists(driveFolder, true, true);
}

bool Holds::LiveHoldExists(const fs::path& driveFolder, bool trayLocks, bool othersOnly) const {
  std::error_code error;
  // The dot keeps owner "12-1" from matching the file "12-10.hold".
  const auto ownPrefix = owner_ + ".";
  // With `error` passed, a missing folder gives an empty walk instead of an exception, hence no
  // holds.
  for (const auto& entry : fs::directory_iterator(driveFolder / "holds", error)) {
    const auto name = entry.path().filename().string();
    if (othersOnly && name.starts_with(ownPrefix)) continue;
    if (name.ends_with(".traylock") != trayLocks) continue;
    if (name.find(".tmp") != std::string::npos) continue;
    if (IsLive(entry.path())) return true;
  }
  return false;
}

}  // namespace anvik
