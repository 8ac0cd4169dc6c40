#pragma once
// Holds and tray locks of drive objects, shared between processes through the drive folder.
//
// Each hold is a file "holds/OWNER.KIND" on which its object keeps an exclusive flock for as long
// as it holds. A file whose lock can be taken belongs to an ended process and is ignored (and
// removed), so a killed program never leaves a drive blocked.

#include <filesystem>
#include <map>
#include <string>

namespace anvik {

enum class HoldKind {
  Hold,      // "DRIVE RELEASE ENABLED" false: the drive stays with its object
  Session,   // an open write session
  TrayLock,  // the tray stays closed
};

class Holds {
 public:
  // `owner` names the object ("PID-SERIAL"); tools pass a name of their own.
  explicit Holds(std::string owner) : owner_(std::move(owner)) {}
  ~Holds() { ReleaseAll(); }
  Holds(const Holds&) = delete;
  Holds& operator=(const Holds&) = delete;

  bool Acquire(const std::filesystem::path& driveFolder, HoldKind kind);
  void Release(const std::filesystem::path& driveFolder, HoldKind kind);
  void ReleaseAll();
  bool Has(const std::filesystem::path& driveFolder, HoldKind kind) const;

  // Whether another live owner holds the drive (a hold or an open session).
  bool HeldByOthers(const std::filesystem::path& driveFolder) const;
  // Whether any live owner, this one included, has locked the tray.
  bool TrayLocked(const std::filesystem::path& driveFolder) const;

  const std::string& Owner() const { return owner_; }

 private:
  bool LiveHoldExists(const std::filesystem::path& driveFolder, bool trayLocks,
                      bool othersOnly) const;

  std::string owner_;
  std::map<std::filesystem::path, int> descriptors_;  // hold file -> locked descriptor
};

// A name unique to this object in this process: "PID-SERIAL".
std::string NewOwnerName();

}  // namespace anvik
