/*
 * Decides whether a listed child is shown, by the type of the drive that holds it. Passes asks
 * TypeOf, which looks up the drive's root in a mount table read on first need and remembers the
 * type per root, so many children on one drive cost a single GetDriveTypeW call.
 */
#include "kyt-media/ShellDriveFilter.h"

#include "platform/win/Drives.h"
#include "platform/win/WinStrings.h"

TDriveFilter::TDriveFilter(const TDriveShowFlags& flags, bool virtualTest)
    : flags_(flags), virtualTest_(virtualTest) {
  const bool allShown = flags.Removable && flags.CD && flags.RAM && (!virtualTest || flags.Floppy);
  active_ = !allShown;
}

UINT TDriveFilter::TypeOf(const std::string& path) {
  // A drive without a disc is named by its device, which is its own drive.
  std::string root = path;
  if (!IsOpticalDevice(path)) {
    if (!mountsRead_) {
      mounts_ = ReadMounts();
      mountsRead_ = true;
    }
    root = DriveRootOf(mounts_, path);
  }
  if (root.empty()) return DRIVE_NO_ROOT_DIR;
  auto found = types_.find(root);
  if (found == types_.end()) {
    const String wide = Utf8ToString(root);
    found = types_.emplace(root, GetDriveTypeW(wide.c_str())).first;
  }
  return found->second;
}

bool TDriveFilter::Passes(const String& parsingName, bool inComputer) {
  if (!active_) return true;
  // Only an absolute path is looked up; the type given to other names matches none of the three
  // hiding tests.
  const UINT type =
      parsingName.starts_with(u'/') ? TypeOf(StringToUtf8(parsingName)) : DRIVE_NO_ROOT_DIR;
  if ((type == DRIVE_REMOVABLE && !flags_.Removable) || (type == DRIVE_CDROM && !flags_.CD) ||
      (type == DRIVE_RAMDISK && !flags_.RAM))
    return false;
  return !(virtualTest_ && !flags_.Virtual && inComputer && parsingName.starts_with(u"::{"));
}
