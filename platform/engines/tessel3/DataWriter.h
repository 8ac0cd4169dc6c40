#pragma once
// The data-disc writer: the compilation as an item tree with a cursor, the volume settings,
// disc image import and export, ".dcp" projects and the named parameters. Long members run on a
// worker thread; the caller polls `operation` until it is 0 and then reads `operationLastError`,
// which only the next member that acts resets.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engines/tessel3/DiscDrive.h"
#include "platform/engines/tessel3/IncrementalLayout.h"
#include "platform/engines/tessel3/IsoComposer.h"
#include "platform/engines/tessel3/ItemTree.h"
#include "platform/engines/tessel3/ParamValue.h"
#include "platform/engines/tessel3/SectorStream.h"
#include "platform/engines/tessel3/SourceCache.h"
#include "platform/win/WinTypes.h"

namespace tessel3 {

class DataWriter {
 public:
  DataWriter();
  ~DataWriter();  // cancels a running operation and waits for it
  DataWriter(const DataWriter&) = delete;
  DataWriter& operator=(const DataWriter&) = delete;

  // Operation frame.
  std::int32_t operation() const { return operation_; }
  std::int32_t operationLastError() const { return lastError_; }
  std::int32_t writePhase() const { return phase_; }
  std::int64_t sectorsEsitmated();
  std::int64_t sectorsWritten() const { return sectorsWritten_; }

  // Item cursor.
  void ItemMoveToRoot();
  void ItemMoveToChild();
  void ItemMoveToNext();
  void ItemMoveToParent();
  void ItemMoveToID(std::uint32_t id);
  std::uint32_t itemID() const { return cursor_->id; }
  std::int32_t itemType() const { return cursor_->folder ? 1 : 0; }
  String itemSource() const;
  String itemDestination() const;
  std::int64_t itemSize() const;
  static String ExtractFileName(const String& discPath);
  String itemProcessingPath();

  // Editing at the cursor.
  void ItemAdd(const String& path);
  void ItemCreateFolder(const String& name);
  void ItemRename(std::uint32_t id, const String& name);
  void ItemDelete();
  void ItemDeleteAll();
  void ItemCopyMove(std::uint32_t id, std::uint32_t folderId, std::int32_t mode);

  // Volume.
  std::int32_t volumeFileSystem() const { return fileSystem_; }
  void setVolumeFileSystem(std::int32_t value);
  String volumeLabel() const { return label_; }
  void setVolumeLabel(const String& label);
  std::int64_t volumeImageSizeSectors();
  std::int32_t cdWriteClosed() const { return writeClosed_; }
  void setCdWriteClosed(std::int32_t value);

  // Disc images.
  void ISOFileImport(const String& path);
  void ISOFileSaveStart(const String& path);
  void ISOFileSaveCancel();

  // Projects.
  void SaveLayout(const String& path);
  void LoadLayout(const String& path);

  // Drives and medium, through the writer's own virtual drive object.
  void DetectDrives();
  std::int16_t driveCount() const { return drive_.core().driveCount(); }
  std::int16_t driveNum() const { return drive_.core().driveNum(); }
  void setDriveNum(std::int16_t value);
  String driveLetter() const;
  String driveVendor() const;
  String driveModel() const;
  String driveFirmwareVersion() const;
  void Refresh();
  std::int32_t discType() const { return drive_.core().discType(); }
  std::int32_t cdState() const { return drive_.core().cdState(); }
  std::int32_t cdATIPEnabled() const { return drive_.core().cdATIPEnabled(); }
  // Despite the names: 2048-byte sectors, 2048, and kibibytes, as the callers compute with them.
  std::int32_t cdATIPVolumeMaxSizeBytes() const { return drive_.core().cdATIPVolumeMaxSize(); }
  std::int32_t sectorSizeBytes() const { return 2048; }
  std::int64_t cdUsedSpaceBytes() const;
  void Eject();
  void TrayLock();
  void TrayUnlock();
  void StartReciveMediaChange();
  void StopReciveMediaChange();
  // Where MediaChange goes; called on the poll thread (the COM face carries it to its owner).
  void setMediaChangeHandler(std::function<void()> handler);
  std::int32_t writeBufferSizeTotal() const { return writeBufferSize_; }
  void setWriteBufferSizeTotal(std::int32_t value) { writeBufferSize_ = value; }
  void DetectWriteSpeedsSet();
  std::int16_t writeSpeedCount() const { return drive_.core().writeSpeedCount(); }
  std::int16_t writeSpeedNum() const { return drive_.core().writeSpeedNum(); }
  void setWriteSpeedNum(std::int16_t value) { drive_.core().setWriteSpeedNum(value); }
  std::int32_t writeSpeedValue() const { return drive_.core().writeSpeedValue(); }
  bool logFileEnabled() const { return drive_.core().logFileEnabled(); }
  void setLogFileEnabled(bool enabled) { drive_.core().setLogFileEnabled(enabled); }
  String logFileName() const;
  void setLogFileName(const String& name);

  // Sessions of the medium.
  void SessionRefresh();
  std::int32_t sessionType();
  std::int32_t sessionCount() const;
  std::int32_t sessionNum() const { return sessionNum_; }
  void setSessionNum(std::int32_t value);
  void SessionAdd();
  void SessionDeleteAll();

  // Erasing and writing.
  void EraseStart(std::int32_t mode);
  void WriteStart();
  void WriteCancel();

  // Named settings, commands and queries.
  void SetAdditionalParam(const String& name, const ParamValue& value);
  ParamValue GetAdditionalParam(const String& name);

 protected:
  // The sectors of the session to write, or nullptr with `error` set.
  std::unique_ptr<SectorStream> sessionStream(int& error);
  ComposeRequest composeRequest();
  bool busy() const { return operation_ != 0; }
  // Runs `work` on the worker thread as `operation`; its result becomes operationLastError.
  void startOperation(std::int32_t operation, std::function<int()> work);
  void finish(int error) { lastError_ = error; }
  void noteProcessed(const std::string& path);

  ItemTree tree_;
  IncrementalLayout incremental_{tree_};  // the size after each edit, without composing
  std::unique_ptr<ImportedTree> imported_;
  ComposeRequest activeRequest_;  // what the running operation's generator reads
  std::atomic<std::int32_t> phase_{0};
  std::atomic<std::int64_t> sectorsWritten_{0};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> verified_{false};

 private:
  Item* editFolder();  // the cursor's folder, or nullptr (and 7943) while busy
  bool refuseWhileBusy();
  void changed();      // the compilation changed: imported images count as edited
  void clearImport();
  void importTaken(const std::string& path, bool parse);
  int refreshDrive();
  std::int32_t sessionStart(std::int32_t session);  // first sector of its data track, or -1
  bool imageCopiedWhole() const;
  bool udfOnlyLoaded() const { return imported_ && importFileSystemType_ != 0; }
  void fireMediaChange();
  bool wholeImageOnly() const;
  // The sectors of an image copied whole: the imported image's, or the single whole-image item's.
  std::unique_ptr<SectorStream> wholeImageStream() const;
  VolumeSettings volumeSettings() const;
  // An imported file as its source text names it: the image's path, or else the session's label,
  // then its inner path with "\" separators.
  std::string oldFileText(const Item& item) const;

  mutable DiscDrive drive_;
  std::int32_t writeBufferSize_ = 0;
  std::int32_t sessionNum_ = 0;
  bool sessionImported_ = false;

  bool mediaChangeStarted_ = false;
  std::thread mediaPoll_;
  std::mutex mediaMutex_;
  std::condition_variable mediaWake_;
  bool stopMediaPoll_ = false;
  std::mutex handlerMutex_;
  std::function<void()> mediaChangeHandler_;

  std::atomic<std::int32_t> operation_{0};
  std::atomic<std::int32_t> lastError_{0};
  std::thread worker_;
  Item* cursor_;

  String label_;
  std::int32_t fileSystem_ = 2;
  std::int32_t writeClosed_ = 0;
  bool fileTimesFromSource_ = false;
  bool mergeOnAdd_ = false;
  std::string addMask_ = "*.*";
  bool pathsOnce_ = false;
  bool bootEnabled_ = false;
  std::string bootImagePath_;
  bool parseImages_ = true;
  std::int64_t udfVersion_ = 0;
  bool verify_ = false;
  bool imageWriteMode_ = false;
  String isoPassword_;
  std::string tempFolder_;
  SourceCache cache_;
  std::uint32_t insertedItem_ = 0;

  // The last import.
  bool importBootable_ = false;
  bool importEncrypted_ = false;
  std::int32_t importFileSystemType_ = 0;
  bool importEdited_ = false;
  std::string sessionLabel_;

  std::atomic<bool> isoSaved_{false};
  std::mutex pathsMutex_;
  std::deque<std::string> processedPaths_;
  std::string lastProcessedPath_;

  std::uint64_t layoutGeneration_ = ~0ull;
  std::uint64_t settingsGeneration_ = 0;
  std::uint64_t layoutSettingsGeneration_ = ~0ull;
  std::int64_t layoutSectors_ = 0;
  std::atomic<std::int64_t> estimate_{0};
};

}  // namespace tessel3
