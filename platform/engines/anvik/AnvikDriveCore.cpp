/*
 * Runs a drive object's actions one at a time on a worker thread, while property reads answer at
 * once from cached copies. An action is posted with the drive index of that moment; its body works
 * on the drive's folder and then updates the cached medium or write position where needed. mutex_
 * guards the cached lists, selections and read results, queueMutex_ the queue, holdsMutex_ the
 * holds, and releaseMutex_ keeps posting and releasing apart. DetectDrives must have filled the
 * list before other actions find a drive. When idle, the worker reads ahead, and a matching read
 * is then served on the caller's thread.
 */
#include "platform/engines/anvik/AnvikDriveCore.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikSpin.h"
#include "platform/engines/anvik/AnvikVolumeLabel.h"

namespace anvik {

namespace {

// How long the idle worker stays awake for the next action or run to read ahead.
constexpr std::int64_t kIdleSpinMicroseconds = 500;

// Joins the values with commas for the log: 16, 48 and 1 become 16,48,1, and an empty list gives
// an empty text.
std::string Arguments(std::initializer_list<std::int32_t> values) {
  std::string text;
  for (auto value : values) {
    if (!text.empty()) text += ',';
    text += std::to_string(value);
  }
  return text;
}

}  // namespace

DriveCore::DriveCore() { RegisterDriveLetters(); }

// The worker is joined first, because its actions use recorder_ and holds_ and must not run while
// these are given up.
DriveCore::~DriveCore() {
  StopWorker();
  std::lock_guard holdsLock(holdsMutex_);
  recorder_.Abandon(holds_);
  holds_.ReleaseAll();
}

// ---- worker ----------------------------------------------------------------------------------

void DriveCore::Post(std::int32_t operation, std::string name, std::string arguments,
                     std::function<std::int32_t()> body) {
  // Held for the whole call, so ReleaseDrives can't stop the worker halfway through a post, and
  // ReadFromReadAhead can rely on no action being queued while it takes its sectors.
  std::lock_guard release(releaseMutex_);
  // Anything but a sector read may change the drive or its medium, so sectors read ahead are
  // dropped before the action is queued.
  if (operation != kOperationReadSectors) readAhead_.Clear();
  std::lock_guard lock(queueMutex_);
  // The error is cleared only when nothing is pending. If one action of a batch has failed and
  // another still waits, a further post keeps that failure visible.
  if (!busy_) lastError_.store(kOk);
  busy_ = true;
  operation_.store(operation);
  queue_.push_back(Action{operation, std::move(name), std::move(arguments), std::move(body)});
  // The counter reaches a worker that is still spinning, the notification below one that already
  // sleeps.
  wakes_.fetch_add(1);
  // The thread starts with the first action, and again with the first one after StopWorker has
  // joined the old thread.
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  queueChanged_.notify_one();
}

void DriveCore::WorkerLoop() {
  std::unique_lock lock(queueMutex_);
  // Tested under queueMutex_, here in the loop and inside the wait, so an action posted just after
  // the spin ended is seen before the worker goes to sleep.
  const auto ready = [this] { return stop_ || !queue_.empty() || readAhead_.Wanted(); };
  for (;;) {
    if (!ready()) {
      // Read before the lock is dropped: a post that slips in right after the unlock changes the
      // counter and ends the spin at once.
      const auto seen = wakes_.load();
      lock.unlock();
      const bool woken = SpinFor(kIdleSpinMicroseconds, [&] { return wakes_.load() != seen; });
      lock.lock();
      if (woken) continue;  // look again, awake
      queueChanged_.wait(lock, ready);
    }
    if (stop_) return;
    if (queue_.empty()) {  // idle: read ahead
      // Reading ahead happens without the lock, so a post need not wait for it. The next round
      // looks at the queue again before reading further.
      lock.unlock();
      readAhead_.Fill(reader_);
      lock.lock();
      continue;
    }
    auto action = std::move(queue_.front());
    queue_.pop_front();
    operation_.store(action.operation);
    // The body runs unlocked, since it may take long and callers must still be able to queue
    // actions. busy_ stays true meanwhile, which keeps ReadFromReadAhead from overtaking it.
    lock.unlock();
    const auto result = action.body();
    log_.Append(driveLetter(), action.name, action.arguments, result);
    lock.lock();
    // Stored before operation_ turns to kIdle, so a caller polling for idle finds the final error.
    // A success does not overwrite the failure of an earlier action in the same batch.
    if (result != kOk) lastError_.store(result);
    if (queue_.empty()) {
      busy_ = false;
      operation_.store(kIdle);
    }
  }
}

// Drops the queued actions and waits for the running one, which can end early because its fault
// waits and sector transfers are given stop_.
void DriveCore::StopWorker() {
  {
    std::lock_guard lock(queueMutex_);
    stop_ = true;
    queue_.clear();
    queueChanged_.notify_all();
  }
  // Joined without queueMutex_, because the worker has to take that mutex to leave its loop.
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(queueMutex_);
  // Cleared only after the join; the old worker could otherwise miss the request and run on. The
  // next Post can then start a new worker.
  stop_ = false;
  busy_ = false;
  operation_.store(kIdle);
}

std::int32_t DriveCore::OnDrive(std::size_t index,
                                const std::function<std::int32_t(const DriveEntry&)>& body) {
  // The entry is copied so that the body runs without mutex_, which many bodies take themselves.
  // The index is checked when the action runs, so an action posted right after DetectDrives finds
  // the list already filled.
  DriveEntry entry{DriveFolder({}), {}};
  {
    std::lock_guard lock(mutex_);
    if (index >= drives_.size()) return kErrorNoDrives;
    entry = drives_[index];
  }
  auto result = BeginFaultedAction(entry.folder, stop_);
  if (result == kOk) result = body(entry);
  // Runs after a failed start or body too, so failed actions also count towards a pending medium
  // change. A change made here reaches media_ only with the next reload.
  EndFaultedAction(entry.folder);
  return result;
}

void DriveCore::PostOnDrive(std::int32_t operation, std::string name, std::string arguments,
                            std::function<std::int32_t(const DriveEntry&)> body) {
  std::size_t index;
  {
    // The drive is fixed when the call is made, so a later setDriveNum does not redirect an action
    // that is still queued.
    std::lock_guard lock(mutex_);
    index = static_cast<std::size_t>(driveNum_);
  }
  Post(operation, std::move(name), std::move(arguments),
       [this, index, body = std::move(body)] { return OnDrive(index, body); });
}

void DriveCore::ReloadMedium(const DriveFolder& folder, bool resetSelection) {
  Medium medium;
  {
    // The folder is read before mutex_ is taken, so property reads don't wait for file access.
    FolderLock lock(folder.Path(), false);
    medium = folder.LoadMedium();
  }
  std::lock_guard lock(mutex_);
  // The action's drive, which need not be the selected one any more.
  for (std::size_t index = 0; index < drives_.size() && index < media_.size(); ++index) {
    if (drives_[index].folder.Path() != folder.Path()) continue;
    media_[index] = std::move(medium);
    const bool selected = index == static_cast<std::size_t>(driveNum_);
    // Only the selected drive's session and track are touched. With session index 2 selected and
    // two sessions on the new medium, both numbers return to 0 even if the caller asked to keep
    // them.
    if (selected &&
        (resetSelection || sessionNum_ >= static_cast<std::int32_t>(media_[index].sessions.size()))) {
      sessionNum_ = 0;
      trackNum_ = 0;
    }
    return;
  }
}

// ---- drive actions ---------------------------------------------------------------------------

void DriveCore::DetectDrives() {
  Post(kOperationDetectDrives, "DetectDrives", "", [this] {
    const auto root = DrivesRoot();
    CreateFirstDriveIfEmpty(root);
    auto drives = ListDrives(root);
    // Both lists are built aside and swapped in under one lock, so an index means the same drive
    // in drives_ and media_ for anyone reading them.
    std::vector<Medium> media;
    for (const auto& drive : drives) {
      FolderLock lock(drive.folder.Path(), false);
      media.push_back(drive.folder.LoadMedium());
    }
    std::lock_guard lock(mutex_);
    drives_ = std::move(drives);
    media_ = std::move(media);
    // An index that still fits is kept, though a different drive may now stand there. Index 2 with
    // only two drives found falls back to 0.
    if (driveNum_ >= static_cast<std::int16_t>(drives_.size())) driveNum_ = 0;
    sessionNum_ = trackNum_ = 0;
    speeds_.clear();
    return drives_.empty() ? kErrorNoDrives : kOk;
  });
}

void DriveCore::ReleaseDrives() {
  {
    std::lock_guard release(releaseMutex_);
    // Has to come before the cleanup: a running worker could fill the read-ahead again or use
    // recorder_ while the session is being abandoned.
    StopWorker();
    readAhead_.Clear();
    {
      std::lock_guard holdsLock(holdsMutex_);
      recorder_.Abandon(holds_);
      holds_.ReleaseAll();
    }
    {
      std::lock_guard lock(mutex_);
      // drives_ and media_ are left in place, so the next action can run without another
      // DetectDrives.
      releaseEnabled_ = true;
      sessionOpen_ = false;
    }
    lastError_.store(kOk);
  }
  log_.Append(driveLetter(), "ReleaseDrives", "", kOk);
}

void DriveCore::Refresh() {
  PostOnDrive(kOperationRefresh, "Refresh", "", [this](const DriveEntry& drive) {
    // A description that can't be loaded leaves the cached one as it is and does not fail the
    // action.
    if (const auto description = drive.folder.LoadDescription()) {
      std::lock_guard lock(mutex_);
      for (auto& entry : drives_)
        if (entry.folder.Path() == drive.folder.Path()) entry.description = *description;
    }
    ReloadMedium(drive.folder, false);
    return kOk;
  });
}

void DriveCore::SynchronizeDriveCache() {
  // With no session open there is nothing to flush, and the action succeeds.
  PostOnDrive(kOperationSynchronizeDriveCache, "SynchronizeDriveCache", "",
              [this](const DriveEntry&) { return recorder_.IsOpen() ? recorder_.Flush() : kOk; });
}

void DriveCore::Eject() {
  PostOnDrive(kOperationEject, "Eject", "", [this](const DriveEntry& drive) {
    std::int32_t result;
    {
      // holds_ is also changed on callers' threads by setDriveReleaseEnabled and ReleaseDrives, so
      // the worker needs the mutex as well.
      std::lock_guard holdsLock(holdsMutex_);
      result = EjectTray(drive.folder, holds_);
    }
    // Reloaded after a failure too, since another owner may have changed the folder since the last
    // look.
    ReloadMedium(drive.folder, true);
    return result;
  });
}

void DriveCore::Insert() {
  PostOnDrive(kOperationInsert, "Insert", "", [this](const DriveEntry& drive) {
    std::int32_t result;
    {
      std::lock_guard holdsLock(holdsMutex_);
      result = CloseTray(drive.folder, holds_);
    }
    ReloadMedium(drive.folder, true);
    return result;
  });
}

void DriveCore::TrayLock() {
  PostOnDrive(kOperationTrayLock, "TrayLock", "", [this](const DriveEntry& drive) {
    // The folder is locked exclusively because ChangeMedium tests the holds under the same lock; a
    // tray lock can't appear between its test and the saved change.
    FolderLock lock(drive.folder.Path(), true);
    std::lock_guard holdsLock(holdsMutex_);
    return holds_.Acquire(drive.folder.Path(), HoldKind::TrayLock) ? kOk : kErrorDriveBusy;
  });
}

void DriveCore::TrayUnlock() {
  PostOnDrive(kOperationTrayUnlock, "TrayUnlock", "", [this](const DriveEntry& drive) {
    FolderLock lock(drive.folder.Path(), true);
    std::lock_guard holdsLock(holdsMutex_);
    // The action reports success whether or not this object had locked the tray.
    holds_.Release(drive.folder.Path(), HoldKind::TrayLock);
    return kOk;
  });
}

void DriveCore::DetectWriteSpeedsSet() {
  PostOnDrive(kOperationDetectWriteSpeeds, "DetectWriteSpeedsSet", "", [this](const DriveEntry& drive) {
    std::lock_guard lock(mutex_);
    // The cached medium decides, not the stored one. Without a disc the list is that of the
    // fastest family the drive writes, so speeds can be offered before one is inserted.
    const auto* medium = MediumOf(drive.folder);
    const std::int32_t type = medium ? medium->DiscType() : kNoDisc;
    speeds_ = drive.description.SpeedsKBps(type == kNoDisc ? drive.description.FastestWrittenFamily()
                                                           : FamilyOf(type));
    // Selects the last entry: four speeds give index 3. The lower bound of 1 keeps an empty list
    // at index 0, where the unsigned subtraction would wrap around.
    writeSpeedNum_ = static_cast<std::int16_t>(std::max<std::size_t>(speeds_.size(), 1) - 1);
    return kOk;
  });
}

// ---- drive properties ------------------------------------------------------------------------

const DriveEntry* DriveCore::SelectedDrive() const {
  // The caller holds mutex_ and may use the pointer only until it lets go, as DetectDrives
  // replaces the vector. A negative number becomes a huge index and gives null.
  const auto index = static_cast<std::size_t>(driveNum_);
  return index < drives_.size() ? &drives_[index] : nullptr;
}

// Finds the medium by folder path, because a queued action's drive need not be the selected one.
// The caller holds mutex_; null means the folder is no longer listed.
const Medium* DriveCore::MediumOf(const DriveFolder& folder) const {
  for (std::size_t index = 0; index < drives_.size() && index < media_.size(); ++index)
    if (drives_[index].folder.Path() == folder.Path()) return &media_[index];
  return nullptr;
}

const Medium* DriveCore::SelectedMedium() const {
  const auto index = static_cast<std::size_t>(driveNum_);
  return index < media_.size() ? &media_[index] : nullptr;
}

// Null when the medium is missing or unreadable or either number is out of range, so the track
// properties can fall back to 0. Needs mutex_ like the other lookups.
const Track* DriveCore::SelectedTrack() const {
  const auto* medium = SelectedMedium();
  if (!medium || !medium->Readable()) return nullptr;
  if (sessionNum_ < 0 || sessionNum_ >= static_cast<std::int32_t>(medium->sessions.size())) return nullptr;
  const auto& tracks = medium->sessions[static_cast<std::size_t>(sessionNum_)].tracks;
  if (trackNum_ < 0 || trackNum_ >= static_cast<std::int32_t>(tracks.size())) return nullptr;
  return &tracks[static_cast<std::size_t>(trackNum_)];
}

std::int32_t DriveCore::discType() const {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  return medium ? medium->DiscType() : kNoDisc;
}

std::int32_t DriveCore::discTypeReadingEnabledMask() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive ? drive->description.readMask : 0;
}

std::int32_t DriveCore::discTypeWritingEnabledMask() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive ? drive->description.writeMask : 0;
}

std::int16_t DriveCore::writeSpeedCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int16_t>(speeds_.size());
}

std::int16_t DriveCore::writeSpeedNum() const {
  std::lock_guard lock(mutex_);
  return writeSpeedNum_;
}

void DriveCore::setWriteSpeedNum(std::int16_t value) {
  std::lock_guard lock(mutex_);
  // A number outside the list is ignored and the previous choice stays.
  if (value >= 0 && value < static_cast<std::int16_t>(speeds_.size())) writeSpeedNum_ = value;
}

// Gives 0 while the list is empty, as it is after setDriveNum or DetectDrives has cleared it.
std::int32_t DriveCore::writeSpeedValue() const {
  std::lock_guard lock(mutex_);
  const auto index = static_cast<std::size_t>(writeSpeedNum_);
  return index < speeds_.size() ? speeds_[index] : 0;
}

std::int16_t DriveCore::driveCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int16_t>(drives_.size());
}

std::int16_t DriveCore::driveNum() const {
  std::lock_guard lock(mutex_);
  return driveNum_;
}

void DriveCore::setDriveNum(std::int16_t value) {
  std::lock_guard lock(mutex_);
  // Setting the current number again returns here too and so keeps the chosen session, track and
  // speed.
  if (value < 0 || value >= static_cast<std::int16_t>(drives_.size()) || value == driveNum_) return;
  driveNum_ = value;
  sessionNum_ = trackNum_ = 0;
  // The speeds belong to the drive that was left; DetectWriteSpeedsSet has to run again for the
  // new one.
  speeds_.clear();
  writeSpeedNum_ = 0;
}

std::string DriveCore::driveLetter() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive ? drive->description.letter : std::string{};
}

std::string DriveCore::driveVendor() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive ? drive->description.vendor : std::string{};
}

std::string DriveCore::driveModel() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive ? drive->description.model : std::string{};
}

std::string DriveCore::driveFirmwareVersion() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive ? drive->description.firmware : std::string{};
}

// Works at once on the caller's thread, not through the queue. Enabling gives up the holds on the
// listed drives but leaves tray locks alone; disabling asks for a hold on the selected drive only.
void DriveCore::setDriveReleaseEnabled(bool enabled) {
  std::optional<DriveFolder> folder;
  {
    std::lock_guard lock(mutex_);
    releaseEnabled_ = enabled;
    // The folder is copied so that mutex_ is free while the folder lock is waited for.
    if (const auto* drive = SelectedDrive()) folder = drive->folder;
  }
  std::lock_guard holdsLock(holdsMutex_);
  if (enabled) {
    std::lock_guard lock(mutex_);
    for (const auto& drive : drives_) holds_.Release(drive.folder.Path(), HoldKind::Hold);
  } else if (folder) {
    FolderLock lock(folder->Path(), true);
    holds_.Acquire(folder->Path(), HoldKind::Hold);
  }
}

bool DriveCore::driveReleaseEnabled() const {
  std::lock_guard lock(mutex_);
  return releaseEnabled_;
}

// ---- reader view -----------------------------------------------------------------------------

void DriveCore::RefreshCD() {
  PostOnDrive(kOperationRefreshCD, "RefreshCD", "", [this](const DriveEntry& drive) {
    // Unlike Refresh, this returns the selection to the first session and track.
    ReloadMedium(drive.folder, true);
    return kOk;
  });
}

void DriveCore::ReadCDSectors(std::int32_t first, std::int32_t end, std::int32_t type) {
  // Sectors already read ahead are delivered before the call returns; otherwise the read is queued
  // like any other action.
  if (ReadFromReadAhead(first, end, type)) return;
  PostOnDrive(kOperationReadSectors, "ReadCDSectors", Arguments({first, end, type}),
              [this, first, end, type](const DriveEntry& drive) {
                // The generation is taken when the action runs, because actions queued before it
                // may have reloaded the medium. It is -1 when the drive has no cached medium.
                std::int64_t generation;
                {
                  std::lock_guard lock(mutex_);
                  const auto* medium = MediumOf(drive.folder);
                  generation = medium ? medium->generation : -1;
                }
                SectorRun run;
                // The buffer of the read before last is reused, so large reads need no new memory.
                std::vector<std::uint8_t> data = std::move(spareData_);
                std::int32_t result = kOk;
                const bool readAhead = readAhead_.Take(drive.folder, generation, first, end, type, run);
                if (!readAhead)
                  result = reader_.Read(drive.folder, generation, first, end, type, stop_, data);
                // Further reading ahead is planned only if the whole range arrived: sectors 16 up
                // to 48 at 2048 bytes must give 32 * 2048 = 65536. A failed or short read, or one
                // that starts outside a known track, clears the plan.
                const auto bytes = readAhead ? run.Size() : data.size();
                std::lock_guard lock(mutex_);
                const auto* medium = MediumOf(drive.folder);
                const auto* track = medium ? medium->FindTrack(first) : nullptr;
                if (result == kOk && track &&
                    bytes == static_cast<std::size_t>(end - first) * SectorSizeOf(type))
                  readAhead_.Plan(drive.folder, generation, first, end, type, track->end);
                else
                  readAhead_.Clear();
                // A run from the read-ahead is kept as it is, without copying. The result getters
                // look at sectorsRun_ first, so a direct read has to empty it or the earlier
                // sectors would be returned again.
                if (readAhead) {
                  sectorsRun_ = std::move(run);
                  sectorsData_.swap(data);
                  data.clear();
                } else {
                  sectorsRun_ = SectorRun();
                  sectorsData_.swap(data);
                }
                spareData_ = std::move(data);
                return result;
              });
}

// Tries to serve the read on the caller's thread; false leaves it to the queue with no result
// replaced.
bool DriveCore::ReadFromReadAhead(std::int32_t first, std::int32_t end, std::int32_t type) {
  bool wanted;
  {
    // No action starts meanwhile (they are posted under releaseMutex_); property reads and the
    // worker's reading ahead go on.
    std::lock_guard release(releaseMutex_);
    {
      std::lock_guard queue(queueMutex_);
      // Pending actions come first, since they may change the medium or the error. Without a
      // worker nothing can have been read ahead.
      if (busy_ || !worker_.joinable()) return false;
    }
    DriveFolder folder({});
    std::int64_t generation;
    {
      std::lock_guard lock(mutex_);
      const auto* drive = SelectedDrive();
      const auto* medium = SelectedMedium();
      if (!drive || !medium) return false;
      folder = drive->folder;
      generation = medium->generation;
    }
    SectorRun run;
    if (!readAhead_.Take(folder, generation, first, end, type, run)) return false;
    {
      std::lock_guard lock(mutex_);
      // The swap leaves the previous run in the local variable, which is destroyed after mutex_ is
      // released.
      std::swap(sectorsRun_, run);
      sectorsData_.clear();
    }
    // Matches what Post does for an action that starts from idle, so an old failure isn't taken
    // for the outcome of this read.
    lastError_.store(kOk);
    // The worker is woken once a batch's worth was taken, not for every run.
    wanted = readAhead_.Wanted();
    if (wanted) wakes_.fetch_add(1);
  }
  if (wanted) queueChanged_.notify_one();  // the worker reads on
  // Logged under the same name as a queued read. The test avoids building the texts for each run
  // when logging is off.
  if (log_.Enabled())
    log_.Append(driveLetter(), "ReadCDSectors", Arguments({first, end, type}), kOk);
  return true;
}

std::int32_t DriveCore::cdState() const {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  return medium ? medium->CdState() : kNoMedium;
}

std::int32_t DriveCore::cdSessionCount() const {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  // An unreadable medium counts as having no sessions, whatever its list still holds.
  return medium && medium->Readable() ? static_cast<std::int32_t>(medium->sessions.size()) : 0;
}

std::int32_t DriveCore::cdSessionNum() const {
  std::lock_guard lock(mutex_);
  return sessionNum_;
}

void DriveCore::setCdSessionNum(std::int32_t value) {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  if (!medium || value < 0 || value >= static_cast<std::int32_t>(medium->sessions.size())) return;
  sessionNum_ = value;
  // The old track number may not exist in the new session, so the choice starts again at the first
  // track.
  trackNum_ = 0;
}

std::int32_t DriveCore::cdSessionTrackCount() const {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  if (!medium || !medium->Readable() || sessionNum_ >= static_cast<std::int32_t>(medium->sessions.size()))
    return 0;
  return static_cast<std::int32_t>(medium->sessions[static_cast<std::size_t>(sessionNum_)].tracks.size());
}

std::int32_t DriveCore::cdSessionTrackNum() const {
  std::lock_guard lock(mutex_);
  return trackNum_;
}

void DriveCore::setCdSessionTrackNum(std::int32_t value) {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  if (!medium || sessionNum_ >= static_cast<std::int32_t>(medium->sessions.size())) return;
  const auto count = static_cast<std::int32_t>(medium->sessions[static_cast<std::size_t>(sessionNum_)].tracks.size());
  // The number counts within the selected session, so the session has to be set first.
  // Out-of-range values change nothing.
  if (value >= 0 && value < count) trackNum_ = value;
}

std::int32_t DriveCore::cdSessionTrackBeginSector() const {
  std::lock_guard lock(mutex_);
  const auto* track = SelectedTrack();
  // 0 is also the answer when no track is selected; a track that begins at sector 0 can be told
  // apart by cdSessionTrackCount.
  return track ? track->begin : 0;
}

std::int32_t DriveCore::cdSessionTrackEndSector() const {
  std::lock_guard lock(mutex_);
  const auto* track = SelectedTrack();
  return track ? track->end : 0;
}

std::int32_t DriveCore::cdSessionTrackType() const {
  std::lock_guard lock(mutex_);
  const auto* track = SelectedTrack();
  return track ? track->type : 0;
}

std::int32_t DriveCore::cdSessionTrackSectorSize() const {
  std::lock_guard lock(mutex_);
  const auto* track = SelectedTrack();
  return track ? SectorSizeOf(track->type) : 0;
}

std::int32_t DriveCore::cdSessionTrackCtrl() const {
  std::lock_guard lock(mutex_);
  const auto* track = SelectedTrack();
  return track ? track->control : 0;
}

std::vector<std::uint8_t> DriveCore::cdSectorsData() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller's data stays intact when the next read replaces the result.
  return sectorsRun_.Empty() ? sectorsData_ : sectorsRun_.Bytes();
}

SAFEARRAY* DriveCore::HandOutSectorsData() const {
  std::lock_guard lock(mutex_);
  // A run supplies the array itself, which skips the copy made below for a direct read.
  if (!sectorsRun_.Empty()) return sectorsRun_.HandOut();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(sectorsData_.size()));
  void* data = nullptr;
  // An empty result is returned as an array of zero elements, and null means the array could not
  // be created. There is nothing to copy in either case.
  if (!array || sectorsData_.empty() || FAILED(SafeArrayAccessData(array, &data))) return array;
  std::memcpy(data, sectorsData_.data(), sectorsData_.size());
  SafeArrayUnaccessData(array);
  return array;
}

// ---- writer view -----------------------------------------------------------------------------

void DriveCore::PublishCursor() {
  // The worker uses recorder_ without mutex_, so property reads must not touch it. They see these
  // copies, which are refreshed after each open, write or close, failed ones included.
  std::lock_guard lock(mutex_);
  sessionOpen_ = recorder_.IsOpen();
  cursor_ = recorder_.Cursor();
}

void DriveCore::WriteMethodDetect() {
  PostOnDrive(kOperationWriteMethodDetect, "WriteMethodDetect", "", [](const DriveEntry& drive) {
    Medium medium;
    {
      // The stored medium is loaded afresh, so the answer doesn't depend on the last reload; the
      // cached copy is not updated.
      FolderLock lock(drive.folder.Path(), false);
      medium = drive.folder.LoadMedium();
    }
    return Recorder::CheckWritable(medium, drive.description);
  });
}

// Only the method, the close argument and, for session-at-once, the track table reach the
// recorder. The other arguments are just logged.
void DriveCore::SessionOpen(std::int32_t flags, std::int32_t method, std::int32_t reserved,
                            std::int32_t close, std::int32_t sessions, std::int32_t form) {
  std::vector<SaoTrack> table;
  {
    std::lock_guard lock(mutex_);
    // Copied at the time of the call, so later changes to the table don't affect a session that is
    // still queued.
    table = saoTable_;
  }
  PostOnDrive(kOperationSessionOpen, "SessionOpen", Arguments({flags, method, reserved, close, sessions, form}),
              [this, method, close, table = std::move(table)](const DriveEntry& drive) {
                std::int32_t result;
                {
                  std::lock_guard holdsLock(holdsMutex_);
                  result = recorder_.Open(drive.folder, drive.description, holds_, method, close,
                                          method == kSessionAtOnce ? table : std::vector<SaoTrack>{});
                }
                PublishCursor();
                return result;
              });
}

void DriveCore::SessionClose() {
  PostOnDrive(kOperationSessionClose, "SessionClose", "", [this](const DriveEntry& drive) {
    std::int32_t result;
    {
      std::lock_guard holdsLock(holdsMutex_);
      result = recorder_.Close(holds_);
    }
    PublishCursor();
    // Brings the new session into the cached medium. The selection is kept as long as it still
    // fits.
    ReloadMedium(drive.folder, false);
    return result;
  });
}

void DriveCore::TrackOpen(std::int32_t mode, std::int32_t pregap) {
  // The mode appears only in the log; the recorder is given the pregap alone.
  PostOnDrive(kOperationTrackOpen, "TrackOpen", Arguments({mode, pregap}), [this, pregap](const DriveEntry&) {
    const auto result = recorder_.OpenTrack(pregap);
    PublishCursor();
    return result;
  });
}

void DriveCore::TrackClose(std::int32_t mode) {
  PostOnDrive(kOperationTrackClose, "TrackClose", Arguments({mode}), [this](const DriveEntry&) {
    const auto result = recorder_.CloseTrack();
    PublishCursor();
    return result;
  });
}

void DriveCore::WriteSectors(std::int32_t first, std::int32_t end, std::int32_t type,
                             std::vector<std::uint8_t> data) {
  // The action owns the data, because the call returns before the sectors are written. stop_ is
  // passed on so that a release need not wait for a long write.
  PostOnDrive(kOperationWriteSectors, "WriteSectors", Arguments({first, end, type}),
              [this, first, end, type, data = std::move(data)](const DriveEntry&) {
                const auto result = recorder_.Write(first, end, type, data, stop_);
                PublishCursor();
                return result;
              });
}

void DriveCore::Erase(std::int32_t mode) {
  PostOnDrive(kOperationErase, "Erase", Arguments({mode}), [this, mode](const DriveEntry& drive) {
    std::int32_t result;
    {
      std::lock_guard holdsLock(holdsMutex_);
      result = EraseMedium(drive.folder, holds_, mode);
    }
    // The selection is reset because an erased medium no longer has the sessions the numbers
    // referred to.
    ReloadMedium(drive.folder, true);
    return result;
  });
}

std::int32_t DriveCore::sectorNextWritable() const {
  std::lock_guard lock(mutex_);
  // While a session is open the published write position counts, as the cached medium is reloaded
  // only when the session closes.
  if (sessionOpen_) return cursor_;
  const auto* medium = SelectedMedium();
  return medium && medium->Readable() ? medium->NextWritable() : 0;
}

std::int32_t DriveCore::cdATIPEnabled() const {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  // An inserted image gives 0 even where its type is recordable, as does an unreadable medium.
  return medium && medium->Readable() && IsRecordable(medium->type) && medium->image.empty() ? 1 : 0;
}

std::int32_t DriveCore::cdATIPVolumeMaxSize() const {
  std::lock_guard lock(mutex_);
  const auto* medium = SelectedMedium();
  return medium && medium->Readable() ? medium->capacity : 0;
}

std::int32_t DriveCore::driveSAOEnabled() const {
  std::lock_guard lock(mutex_);
  const auto* drive = SelectedDrive();
  return drive && drive->description.sessionAtOnce ? 1 : 0;
}

void DriveCore::setSaoTrackCount(std::int32_t value) {
  std::lock_guard lock(mutex_);
  if (value < 0 || value > kMaxTracks) return;
  // Entries below the new count keep their values. Going from 5 to 3 with index 4 selected returns
  // the index to 0, and a count of 0 makes the entry setters below do nothing.
  saoTable_.resize(static_cast<std::size_t>(value));
  if (saoNum_ >= value) saoNum_ = 0;
}

void DriveCore::setSaoTrackNum(std::int32_t value) {
  std::lock_guard lock(mutex_);
  // Chooses the entry that the begin, end and control setters change, so it has to be set before
  // them.
  if (value >= 0 && value < static_cast<std::int32_t>(saoTable_.size())) saoNum_ = value;
}

void DriveCore::setSaoTrackBeginSector(std::int32_t value) {
  std::lock_guard lock(mutex_);
  if (value >= 0 && saoNum_ < static_cast<std::int32_t>(saoTable_.size()))
    saoTable_[static_cast<std::size_t>(saoNum_)].begin = value;
}

void DriveCore::setSaoTrackEndSector(std::int32_t value) {
  std::lock_guard lock(mutex_);
  if (value >= 0 && saoNum_ < static_cast<std::int32_t>(saoTable_.size()))
    saoTable_[static_cast<std::size_t>(saoNum_)].end = value;
}

void DriveCore::setSaoTrackCtrl(std::int32_t value) {
  std::lock_guard lock(mutex_);
  // The control field of a CD track has four bits, hence the range 0 to 15; other values leave the
  // entry unchanged.
  if (value >= 0 && value <= 15 && saoNum_ < static_cast<std::int32_t>(saoTable_.size()))
    saoTable_[static_cast<std::size_t>(saoNum_)].control = value;
}

}  // namespace anvik
