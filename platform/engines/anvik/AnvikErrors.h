#pragma once
// The engine's result codes, as its callers' error tables name them.

#include <cstdint>

namespace anvik {

enum ErrorCode : std::int32_t {
  kOk = 0,
  kErrorOperation = 2,            // the action was stopped (the drive was released)
  kErrorNoDrives = 16,
  kErrorDriveOpen = 17,
  kErrorDriveBusy = 18,
  kErrorInvalidParameter = 33,
  kErrorTrackAccess = 50,         // no recorded sector there, or the medium changed since Refresh
  kErrorTrackOpen = 51,
  kErrorTrackRead = 52,
  kErrorWriteMode = 54,           // session-at-once on a drive that cannot do it
  kErrorIncompatibleDisc = 55,
  kErrorNextWritable = 56,
  kErrorDiscStructure = 57,
  kErrorWriteMethod = 58,
  kErrorWriteSectors = 59,
  kErrorCloseSession = 60,
};

}  // namespace anvik
