// The drive side of the data-disc writer: drives and medium, sessions, erase, the disc write
// and media-change notification, all through the writer's own virtual drive object.

#include <algorithm>
#include <chrono>

#include "platform/engines/tessel3/DataWriter.h"
#include "platform/engines/tessel3/DiscWriteJob.h"
#include "platform/engines/tessel3/ImageImport.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/win/WinStrings.h"

namespace tessel3 {

namespace {

constexpr std::int32_t kDataTrackType = 2;
// Also the longest time a disc change goes unnoticed while the writer is idle, apart from the
// drive's own response time.
constexpr auto kMediaPollInterval = std::chrono::milliseconds(1000);

}  // namespace

// ---- drives and medium ----

void DataWriter::DetectDrives() {
  if (refuseWhileBusy()) return;
  lastError_ = drive_.run([](anvik::DriveCore& core) { core.DetectDrives(); });
}

void DataWriter::setDriveNum(std::int16_t value) {
  if (refuseWhileBusy()) return;
  drive_.core().setDriveNum(value);
}

String DataWriter::driveLetter() const { return Utf8ToString(drive_.core().driveLetter()); }
String DataWriter::driveVendor() const { return Utf8ToString(drive_.core().driveVendor()); }
String DataWriter::driveModel() const { return Utf8ToString(drive_.core().driveModel()); }
String DataWriter::driveFirmwareVersion() const {
  return Utf8ToString(drive_.core().driveFirmwareVersion());
}

String DataWriter::logFileName() const { return Utf8ToString(drive_.core().logFileName()); }

void DataWriter::setLogFileName(const String& name) {
  drive_.core().setLogFileName(StringToUtf8(name));
}

void DataWriter::Refresh() {
  if (refuseWhileBusy()) return;
  lastError_ = refreshDrive();
}

// Refreshes the drive first and then its medium. An error from the first step is returned at once
// and the medium is not read.
int DataWriter::refreshDrive() {
  if (int error = drive_.run([](anvik::DriveCore& core) { core.Refresh(); })) return error;
  return drive_.run([](anvik::DriveCore& core) { core.RefreshCD(); });
}

std::int64_t DataWriter::cdUsedSpaceBytes() const {
  const std::int32_t state = drive_.core().cdState();
  // These states report no used space. Otherwise the next writable sector stands for the sectors
  // used, at 2048 / 1024 = 2 KiB each: sector 100,000 gives 200,000.
  if (state == 0 || state == 3 || state == 4) return 0;
  return static_cast<std::int64_t>(drive_.core().sectorNextWritable()) * (kSectorSize / 1024);
}

void DataWriter::Eject() {
  if (refuseWhileBusy()) return;
  lastError_ = drive_.run([](anvik::DriveCore& core) { core.Eject(); });
}

// Unlike Eject, the tray lock is not refused while an operation runs.
void DataWriter::TrayLock() {
  lastError_ = drive_.run([](anvik::DriveCore& core) { core.TrayLock(); });
}

void DataWriter::TrayUnlock() {
  lastError_ = drive_.run([](anvik::DriveCore& core) { core.TrayUnlock(); });
}

void DataWriter::DetectWriteSpeedsSet() {
  if (refuseWhileBusy()) return;
  lastError_ = drive_.run([](anvik::DriveCore& core) { core.DetectWriteSpeedsSet(); });
}

// ---- sessions ----

void DataWriter::SessionRefresh() {
  if (refuseWhileBusy()) return;
  lastError_ = drive_.run([](anvik::DriveCore& core) { core.RefreshCD(); });
  // Selects the last session, counted from 0: three sessions give 2. With no session the
  // subtraction gives -1, which max turns into 0.
  sessionNum_ = std::max(0, drive_.core().cdSessionCount() - 1);
}

std::int32_t DataWriter::sessionCount() const {
  const std::int32_t state = drive_.core().cdState();
  return state == 1 || state == 2 ? drive_.core().cdSessionCount() : 0;
}

std::int32_t DataWriter::sessionType() {
  // Importable: the chosen session's first track holds data.
  if (sessionCount() == 0) return 0;
  return sessionStart(sessionNum_) >= 0 ? 1 : 0;
}

void DataWriter::setSessionNum(std::int32_t value) {
  // An index outside the range is ignored: the earlier choice stays and no error is set.
  if (value >= 0 && value < sessionCount()) sessionNum_ = value;
}

// The result stays -1 unless the first track is a data track. As a side effect the drive object's
// session and track selection moves. The session is set before the track because the track index
// counts within it.
std::int32_t DataWriter::sessionStart(std::int32_t session) {
  std::int32_t begin = -1;
  drive_.run([&](anvik::DriveCore& core) {
    core.setCdSessionNum(session);
    core.setCdSessionTrackNum(0);
    if (core.cdSessionTrackType() == kDataTrackType) begin = core.cdSessionTrackBeginSector();
  });
  return begin;
}

void DataWriter::SessionAdd() {
  if (refuseWhileBusy()) return;
  const std::int32_t start = sessionStart(sessionNum_);
  if (start < 0) {
    lastError_ = kIncompatibleDiscType;
    return;
  }
  auto session = std::make_unique<DriveSessionTree>(drive_, static_cast<std::uint32_t>(start));
  // The whole tree is read before the compilation is touched, so a failed read leaves the items
  // and the earlier import as they were.
  ImportedImage read = ReadImageTree(*session, ItemOrigin::Session);
  if (read.error) {
    lastError_ = read.error;
    return;
  }
  // There is a single imported_ source, so items of an earlier session or image leave together
  // with it; files added from disk stay.
  tree_.removeItemsOf(ItemOrigin::Session);
  tree_.removeItemsOf(ItemOrigin::Image);
  clearImport();
  importFileSystemType_ = ProbeTree(*session) == ImageKind::UdfOnly ? 1 : 0;
  sessionLabel_ = read.volumeId;
  for (auto& item : read.items) {
    // An item already at the root wins over an imported one of the same name. An imported folder
    // that collides is left out whole, not merged.
    if (!tree_.childNamed(tree_.root(), item->name)) tree_.add(tree_.root(), std::move(item));
  }
  // Kept alive because the imported items' contents are still to be read from the disc through it.
  // The move comes after the last use of `session` above.
  imported_ = std::move(session);
  sessionImported_ = true;
  // The cursor may have pointed at an item that was just removed.
  cursor_ = &tree_.root();
  lastError_ = 0;
}

void DataWriter::SessionDeleteAll() {
  if (refuseWhileBusy()) return;
  tree_.removeItemsOf(ItemOrigin::Session);
  // If the current import is a disc image it is kept, since only session items were removed.
  if (sessionImported_) clearImport();
  cursor_ = &tree_.root();
  lastError_ = 0;
}

// ---- erase and write ----

void DataWriter::EraseStart(std::int32_t mode) {
  if (refuseWhileBusy()) return;
  phase_ = kPhaseNone;
  startOperation(kOperationErase, [this, mode] {
    const int error = drive_.run([mode](anvik::DriveCore& core) { core.Erase(mode); });
    // A failure of this refresh is not reported, because the erase itself succeeded.
    if (!error) refreshDrive();
    return error;
  });
}

// Decides between copying an image sector by sector and composing a new file system. A compilation
// that can only be a whole image is copied regardless of the mode; otherwise the mode must be on
// and the imported image unedited.
bool DataWriter::imageCopiedWhole() const {
  if (wholeImageOnly()) return true;
  if (!imageWriteMode_ || importEdited_ || sessionImported_) return false;
  return imported_ != nullptr;  // an image (a disc's session counts as imported above)
}

void DataWriter::WriteStart() {
  if (refuseWhileBusy()) return;
  {
    std::lock_guard lock(pathsMutex_);
    processedPaths_.clear();
  }
  phase_ = kPhaseMethodDetect;
  verified_ = false;
  // Computed on the calling thread before the worker starts, so progress has a total from the
  // first poll.
  estimate_ = sectorsEsitmated();
  startOperation(kOperationWrite, [this] {
    DiscWriteRequest request;
    request.drive = &drive_;
    request.closeMode = writeClosed_;
    request.verify = verify_;
    // The write job calls this once it knows the start sector, because a composed image depends on
    // where its session begins.
    request.session = [this](std::uint32_t start, int& error) -> std::unique_ptr<SectorStream> {
      error = 0;
      if (imageCopiedWhole()) {
        auto stream = wholeImageStream();
        if (!stream) error = kSourceMissing;
        return stream;
      }
      // Stored in a member because the stream's generator goes on reading it after this lambda has
      // returned.
      activeRequest_ = composeRequest();
      activeRequest_.sessionStart = start;
      ComposedImage composed = ComposeImage(activeRequest_);
      if (composed.error) {
        error = composed.error;
        return nullptr;
      }
      return ComposedStream(std::move(composed));
    };
    DiscWriteProgress progress{phase_, sectorsWritten_, estimate_, cancel_, verified_};
    const int error = RunDiscWrite(request, progress);
    // Runs after a failure too, since an interrupted write may already have changed the medium.
    refreshDrive();
    return error;
  });
}

void DataWriter::WriteCancel() {
  // Only raises the flag. The worker ends later, so callers still have to wait for operation() to
  // become 0.
  if (operation() != kOperationWrite) return;
  cancel_ = true;
  phase_ = kPhaseCancelled;
}

// ---- media change ----

void DataWriter::StartReciveMediaChange() {
  if (mediaPoll_.joinable()) return;
  // Only the first start in the object's life announces the medium already present; a restart
  // after a stop reports real changes only.
  const bool first = !mediaChangeStarted_;
  mediaChangeStarted_ = true;
  stopMediaPoll_ = false;
  mediaPoll_ = std::thread([this, first] {
    std::int32_t known = drive_.core().discType();
    bool announce = first;
    std::unique_lock lock(mediaMutex_);
    while (!stopMediaPoll_) {
      if (announce) {
        announce = false;
        // The mutex is released during the handler and the drive access below, so a stop request
        // can set its flag without waiting for them.
        lock.unlock();
        fireMediaChange();
        lock.lock();
      }
      mediaWake_.wait_for(lock, kMediaPollInterval, [this] { return stopMediaPoll_; });
      if (stopMediaPoll_) break;
      // Leaves the drive alone during an operation. `known` keeps its old value, so a disc type
      // that differs afterwards is reported by the next idle poll.
      if (busy()) continue;
      lock.unlock();
      drive_.run([](anvik::DriveCore& core) { core.Refresh(); });
      const std::int32_t now = drive_.core().discType();
      lock.lock();
      if (now != known) {
        known = now;
        announce = true;
      }
    }
  });
  lastError_ = 0;
}

void DataWriter::StopReciveMediaChange() {
  {
    // Set under the mutex so that the change cannot fall between the poll thread's test of the
    // flag and its wait, which would cost a full interval.
    std::lock_guard lock(mediaMutex_);
    stopMediaPoll_ = true;
  }
  mediaWake_.notify_all();
  // No handler call is running or will follow once this returns. The handler must not call this
  // itself, as the poll thread would then be joining itself.
  if (mediaPoll_.joinable()) mediaPoll_.join();
  lastError_ = 0;
}

void DataWriter::setMediaChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(handlerMutex_);
  mediaChangeHandler_ = std::move(handler);
}

void DataWriter::fireMediaChange() {
  std::function<void()> handler;
  {
    std::lock_guard lock(handlerMutex_);
    // Copied under the lock and called outside it, so a handler may replace itself without a
    // deadlock. A copy already taken can still run after the handler was cleared, which is why
    // polling is stopped first.
    handler = mediaChangeHandler_;
  }
  if (handler) handler();
}

}  // namespace tessel3
