/*
 * Alters the medium stored in a drive folder and applies the folder's fault conditions around a
 * drive action. The tray, insert and erase calls go through ChangeMedium, which locks the folder,
 * checks the holds, then loads, edits and saves the medium, so an edit starts from the state last
 * stored. BeginFaultedAction and EndFaultedAction bracket an action: the first may delay or fail
 * it, the second counts it and may swap the disc. The state lives in the folder, so other drive
 * objects and tools see each change.
 */
#include "platform/engines/anvik/AnvikDriveActions.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engines/anvik/AnvikErrors.h"

namespace anvik {

namespace {

constexpr std::int32_t kStepMs = 5;

// Runs `change` on the stored medium under the exclusive lock unless another owner holds the
// drive; stores the medium when `change` returns kOk.
template <typename Change>
std::int32_t ChangeMedium(const DriveFolder& folder, const Holds& holds, Change change) {
  FolderLock lock(folder.Path(), true);
  if (!lock.Held()) return kErrorDriveOpen;
  if (holds.HeldByOthers(folder.Path())) return kErrorDriveBusy;
  auto medium = folder.LoadMedium();
  // The change works on a loaded copy, and an error from it leaves the stored medium as it was.
  // Refusals must therefore come before data files are deleted, since those are not restored.
  const auto result = change(medium);
  if (result != kOk) return result;
  return folder.SaveMedium(medium) ? kOk : kErrorOperation;
}

}  // namespace

std::int32_t EjectTray(const DriveFolder& folder, const Holds& holds) {
  return ChangeMedium(folder, holds, [&](Medium& medium) -> std::int32_t {
    if (holds.TrayLocked(folder.Path())) return kErrorDriveBusy;
    medium.trayOpen = true;
    return kOk;
  });
}

std::int32_t CloseTray(const DriveFolder& folder, const Holds& holds) {
  return ChangeMedium(folder, holds, [](Medium& medium) -> std::int32_t {
    medium.trayOpen = false;
    return kOk;
  });
}

std::int32_t InsertBlank(const DriveFolder& folder, const Holds& holds, std::int32_t type) {
  if (!IsRecordable(type)) return kErrorIncompatibleDisc;
  return ChangeMedium(folder, holds, [&](Medium& medium) -> std::int32_t {
    if (holds.TrayLocked(folder.Path())) return kErrorDriveBusy;
    folder.RemoveDataFiles(false);
    // The generation is carried over to the new medium. Readers match read-ahead data by it, and a
    // count that started again could equal an old one.
    const auto generation = medium.generation;
    medium = BlankMedium(type);
    medium.generation = generation;
    return kOk;
  });
}

std::int32_t InsertImage(const DriveFolder& folder, const Holds& holds, const std::string& imagePath) {
  std::error_code error;
  const auto path = std::filesystem::absolute(imagePath, error);
  const auto size = std::filesystem::file_size(path, error);
  // A missing file reports through error. An empty one is refused here because 0 would pass the
  // sector check below.
  if (error || size == 0) return kErrorDriveOpen;
  // A disc image is whole 2048-byte sectors.
  if (size % kDataSectorSize != 0) return kErrorInvalidParameter;
  return ChangeMedium(folder, holds, [&](Medium& medium) -> std::int32_t {
    if (holds.TrayLocked(folder.Path())) return kErrorDriveBusy;
    folder.RemoveDataFiles(false);
    const auto generation = medium.generation;
    medium = ImageMedium(path.string(), static_cast<std::int64_t>(size));
    medium.generation = generation;
    return kOk;
  });
}

std::int32_t EraseMedium(const DriveFolder& folder, const Holds& holds, std::int32_t mode) {
  if (mode != 0 && mode != 1) return kErrorInvalidParameter;
  return ChangeMedium(folder, holds, [&](Medium& medium) -> std::int32_t {
    // An inserted image is refused even if its type were rewritable. The tray lock is not asked,
    // as the disc stays in the drive.
    if (!medium.Readable() || !IsRewritable(medium.type) || !medium.image.empty())
      return kErrorIncompatibleDisc;
    folder.RemoveDataFiles(mode == 0);
    const auto generation = medium.generation;
    medium = BlankMedium(medium.type);
    medium.generation = generation;
    return kOk;
  });
}

bool SleepUnlessStopped(std::int32_t ms, const std::atomic<bool>& stop) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (stop) return false;
    // A wait of 12 ms sleeps in steps of 5, one of 2 ms in a step of 2. Zero or less skips the
    // loop and just reports the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kStepMs)));
  }
  return !stop;
}

std::int32_t BeginFaultedAction(const DriveFolder& folder, const std::atomic<bool>& stop) {
  auto faults = folder.LoadFaults();
  while (faults.hold) {
    if (!SleepUnlessStopped(kStepMs, stop)) return kErrorOperation;
    faults = folder.LoadFaults();
  }
  if (faults.openError) return kErrorDriveOpen;
  if (faults.actionDelayMs && !SleepUnlessStopped(faults.actionDelayMs, stop)) return kErrorOperation;
  return kOk;
}

void EndFaultedAction(const DriveFolder& folder) {
  // This look without the lock spares the usual action an exclusive lock; the faults are loaded
  // again once it is held.
  if (!folder.LoadFaults().mediumChange) return;
  FolderLock lock(folder.Path(), true);
  auto faults = folder.LoadFaults();
  if (!faults.mediumChange) return;
  auto& change = *faults.mediumChange;
  // The count is stored between actions. With afterActions at 3, the first two only save 1 and 2,
  // and the third changes the medium and drops the request.
  if (++change.actions >= change.afterActions) {
    auto medium = folder.LoadMedium();
    if (change.newType == kNoDisc) {
      medium.trayOpen = true;
    } else {
      folder.RemoveDataFiles(false);
      const auto generation = medium.generation;
      medium = BlankMedium(change.newType);
      medium.generation = generation;
    }
    folder.SaveMedium(medium);
    faults.mediumChange.reset();
  }
  folder.SaveFaults(faults);
}

}  // namespace anvik
