#pragma once
// One drive object of the engine with its CD reader and writer views, in plain C++; the COM
// classes are thin faces over it.
//
// Actions return at once and run in order on the object's worker thread: each clears
// `lastError` (when nothing else is pending) and sets `operation` before it returns, and the
// worker sets `operation` to 0 last, so a poll right after the call never judges a stale error.
// Property reads never wait for an action; puts out of range are ignored. `driveNum` selects the
// drive of the object and of both views. While idle the worker reads ahead the runs that follow
// the last read: a read of such a run completes before it returns (`operation` stays 0).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engines/anvik/AnvikActionLog.h"
#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/anvik/AnvikHolds.h"
#include "platform/engines/anvik/AnvikReadAhead.h"
#include "platform/engines/anvik/AnvikRecorder.h"
#include "platform/engines/anvik/AnvikSectorReader.h"
#include "platform/engines/anvik/AnvikSectorRun.h"

namespace anvik {

// Values of `operation` while an action runs.
enum Operation : std::int32_t {
  kIdle = 0,
  kOperationDetectDrives = 1,
  kOperationReleaseDrives,
  kOperationRefresh,
  kOperationSynchronizeDriveCache,
  kOperationEject,
  kOperationInsert,
  kOperationTrayLock,
  kOperationTrayUnlock,
  kOperationDetectWriteSpeeds,
  kOperationRefreshCD = 20,
  kOperationReadSectors,
  kOperationWriteMethodDetect = 30,
  kOperationSessionOpen,
  kOperationSessionClose,
  kOperationTrackOpen,
  kOperationTrackClose,
  kOperationWriteSectors,
  kOperationErase,
};

class DriveCore {
 public:
  DriveCore();
  ~DriveCore();
  DriveCore(const DriveCore&) = delete;
  DriveCore& operator=(const DriveCore&) = delete;

  // Drive actions.
  void DetectDrives();
  // Stops a running action at its next sector boundary, joins the worker and drops this
  // object's holds, tray locks and open session (what was written stays, the disc left open).
  void ReleaseDrives();
  void Refresh();
  void SynchronizeDriveCache();
  void Eject();
  void Insert();
  void TrayLock();
  void TrayUnlock();
  void DetectWriteSpeedsSet();

  std::int32_t discType() const;
  std::int32_t discTypeReadingEnabledMask() const;
  std::int32_t discTypeWritingEnabledMask() const;
  std::int16_t writeSpeedCount() const;
  std::int16_t writeSpeedNum() const;
  void setWriteSpeedNum(std::int16_t value);
  std::int32_t writeSpeedValue() const;  // KB/s
  std::int16_t driveCount() const;
  std::int16_t driveNum() const;
  void setDriveNum(std::int16_t value);
  std::string driveLetter() const;
  std::string driveVendor() const;
  std::string driveModel() const;
  std::string driveFirmwareVersion() const;
  std::int32_t operation() const { return operation_.load(); }
  std::int32_t lastError() const { return lastError_.load(); }
  bool logFileEnabled() const { return log_.Enabled(); }
  void setLogFileEnabled(bool enabled) { log_.SetEnabled(enabled); }
  std::string logFileName() const { return log_.FileName(); }
  void setLogFileName(std::string name) { log_.SetFileName(std::move(name)); }

  // "DRIVE RELEASE ENABLED": false holds the selected drive for this object until it is true
  // again or the drives are released.
  void setDriveReleaseEnabled(bool enabled);
  bool driveReleaseEnabled() const;

  // Reader view.
  void RefreshCD();
  void ReadCDSectors(std::int32_t first, std::int32_t end, std::int32_t type);
  std::int32_t cdState() const;
  std::int32_t cdSessionCount() const;
  std::int32_t cdSessionNum() const;
  void setCdSessionNum(std::int32_t value);
  std::int32_t cdSessionTrackCount() const;
  std::int32_t cdSessionTrackNum() const;
  void setCdSessionTrackNum(std::int32_t value);
  std::int32_t cdSessionTrackBeginSector() const;
  std::int32_t cdSessionTrackEndSector() const;  // one past the track's last sector
  std::int32_t cdSessionTrackType() const;
  std::int32_t cdSessionTrackSectorSize() const;
  std::int32_t cdSessionTrackCtrl() const;
  // The sectors of the last read (shorter when it failed part-way).
  std::vector<std::uint8_t> cdSectorsData() const;
  // The same as a VT_UI1 array for a caller who destroys it: that of a run read ahead shares the
  // array the run was read into (null when no memory is left).
  SAFEARRAY* HandOutSectorsData() const;

  // Writer view.
  void WriteMethodDetect();
  void SessionOpen(std::int32_t flags, std::int32_t method, std::int32_t reserved,
                   std::int32_t close, std::int32_t sessions, std::int32_t form);
  void SessionClose();
  void TrackOpen(std::int32_t mode, std::int32_t pregap);
  void TrackClose(std::int32_t mode);
  void WriteSectors(std::int32_t first, std::int32_t end, std::int32_t type,
                    std::vector<std::uint8_t> data);
  void Erase(std::int32_t mode);
  std::int32_t sectorNextWritable() const;
  std::int32_t cdATIPEnabled() const;
  std::int32_t cdATIPVolumeMaxSize() const;
  std::int32_t driveSAOEnabled() const;
  void setSaoTrackCount(std::int32_t value);
  void setSaoTrackNum(std::int32_t value);
  void setSaoTrackBeginSector(std::int32_t value);
  void setSaoTrackEndSector(std::int32_t value);
  void setSaoTrackCtrl(std::int32_t value);

 private:
  struct Action {
    std::int32_t operation;
    std::string name;
    std::string arguments;
    std::function<std::int32_t()> body;
  };

  void Post(std::int32_t operation, std::string name, std::string arguments,
            std::function<std::int32_t()> body);
  void WorkerLoop();
  void StopWorker();
  // Runs `body` on the drive selected when the action was posted, inside its fault conditions.
  std::int32_t OnDrive(std::size_t index, const std::function<std::int32_t(const DriveEntry&)>& body);
  void PostOnDrive(std::int32_t operation, std::string name, std::string arguments,
                   std::function<std::int32_t(const DriveEntry&)> body);
  // Re-reads the medium of the action's drive into its slot of the snapshot.
  void ReloadMedium(const DriveFolder& folder, bool resetSelection);
  const DriveEntry* SelectedDrive() const;  // under mutex_
  const Medium* SelectedMedium() const;     // under mutex_
  const Medium* MediumOf(const DriveFolder& folder) const;  // under mutex_
  const Track* SelectedTrack() const;       // under mutex_
  void PublishCursor();
  // Completes a read at once from what the worker read ahead, when the object is idle.
  bool ReadFromReadAhead(std::int32_t first, std::int32_t end, std::int32_t type);

  // Snapshot of drives and media, selections and buffers: guarded by mutex_, held briefly.
  mutable std::mutex mutex_;
  std::vector<DriveEntry> drives_;
  std::vector<Medium> media_;
  std::int16_t driveNum_ = 0;
  std::vector<std::int32_t> speeds_;
  std::int16_t writeSpeedNum_ = 0;
  std::int32_t sessionNum_ = 0;
  std::int32_t trackNum_ = 0;
  std::vector<std::uint8_t> sectorsData_;
  SectorRun sectorsRun_;  // instead of sectorsData_ when the last read came from the read-ahead
  std::vector<SaoTrack> saoTable_;
  std::int32_t saoNum_ = 0;
  bool sessionOpen_ = false;
  std::int32_t cursor_ = 0;
  bool releaseEnabled_ = true;

  // Worker-side state; ReleaseDrives touches it only after joining the worker.
  SectorReader reader_;
  std::vector<std::uint8_t> spareData_;
  ReadAhead readAhead_;  // filled by the worker, taken by reads
  Recorder recorder_;
  std::mutex holdsMutex_;
  Holds holds_{NewOwnerName()};

  ActionLog log_;
  std::atomic<std::int32_t> operation_{kIdle};
  std::atomic<std::int32_t> lastError_{0};
  std::atomic<bool> stop_{false};
  std::mutex releaseMutex_;
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::atomic<std::uint64_t> wakes_{0};  // bumped by new actions and runs taken: ends idle spinning
  std::deque<Action> queue_;
  bool busy_ = false;
  std::thread worker_;
};

}  // namespace anvik
