#pragma once
// The drive and folder filter of the shell browsers: which children of an enumeration are shown,
// by the kind of drive that holds them.

#include <map>
#include <string>
#include <vector>

#include "platform/win/Mounts.h"
#include "platform/win/WinTypes.h"

// Which kinds of drive a browser shows. Floppy drives do not exist here, so that flag never hides
// anything.
struct TDriveShowFlags {
  bool Removable = true;
  bool Floppy = true;
  bool CD = true;
  bool RAM = true;
  bool Virtual = true;  // the explorer's objects named by a class identifier inside Computer
};

// One filter per listing: the mount table is read once and each drive's type asked once.
class TDriveFilter {
 public:
  // `virtualTest`: the explorer's filter, which has the floppy and virtual-folder flags.
  TDriveFilter(const TDriveShowFlags& flags, bool virtualTest);
  // Whether anything can be dropped; when not, callers need not ask for parsing names.
  bool Active() const { return active_; }
  // Whether the child with this parsing name is shown; `inComputer` when the folder listed is
  // Computer. A name without a drive (a special place) counts as DRIVE_NO_ROOT_DIR and passes.
  bool Passes(const String& parsingName, bool inComputer);

 private:
  UINT TypeOf(const std::string& path);

  TDriveShowFlags flags_;
  bool virtualTest_;
  bool active_;
  bool mountsRead_ = false;
  std::vector<Mount> mounts_;
  std::map<std::string, UINT> types_;
};
