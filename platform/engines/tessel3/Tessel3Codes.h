#pragma once
// Result codes, operation numbers and write phases of the data-disc writer, as its callers test them.

#include <cstdint>

namespace tessel3 {

// operationLastError values.
enum : std::int32_t {
  kOk = 0,
  kOutOfMemory = 22,
  kBadParameter = 33,
  kIncompatibleDiscType = 55,
  kNoWritableSpace = 56,
  kUnknownFormat = 104,
  kImageOpenError = 105,
  kItemFound = 3840,
  kNoChild = 3845,
  kUnknownId = 3846,
  kNoNext = 3847,
  kCannotAddFile = 3850,
  kCannotDeleteItem = 3851,
  kMoveRefused = 3855,
  kSourceMissing = 3858,
  kNameExists = 3882,
  kPasswordNeeded = 3884,
  kMoveNameExists = 3886,
  kNoAnvik = 7937,
  kOperationError = 7941,
  kTimeout = 7942,
  kBusy = 7943,
  kVerifyFailed = 7948,
  kUnexpected = 8191,
};

// `operation` values while a long member runs.
enum : std::int32_t {
  kOperationIdle = 0,
  kOperationErase = 514,
  kOperationWrite = 515,
  kOperationCaching = 517,
  kOperationImageSave = 544,
  kOperationRefresh = 560,
  kOperationImport = 561,
};

// `writePhase` values.
enum : std::int32_t {
  kPhaseNone = 0,
  kPhaseMethodDetect = 101,
  kPhaseSessionOpen = 102,
  kPhaseLayout = 103,
  kPhaseData = 104,
  kPhaseVerify = 105,
  kPhaseTrackClose = 106,
  kPhaseSessionClose = 107,
  kPhaseDone = 108,
  kPhaseCancelled = 110,
};

// Named values the callers pass.
enum : std::int32_t {
  kFileTimeFromSource = 4,
  kReplaceMerge = 9266,
  kReplacePlain = 9267,
  kFileSystemJoliet = 2,
  kFileSystemDvdVideo = 3,
  kFileSystemUdfBridge = 4,
  kWriteClose = 0,
  kWriteLeaveOpen = 3,
};

constexpr std::int64_t kSectorSize = 2048;

}  // namespace tessel3
