#pragma once
// CCantel3: writes a list of audio files to a CD as audio tracks and drives the recorder. Most
// members post an operation code to the object's worker thread and return at once; the caller
// polls `operation` until 0 and reads `operationLastError`.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "cantel/BlockQueue.h"
#include "cantel/CantelErrors.h"
#include "cantel/TrackList.h"
#include "cantel/WriteStatus.h"
#include "interfaces/ZorbAnvikLib.h"
#include "interfaces/ZorbCantel3Lib.h"
#include "interfaces/ZorbSabrel3Lib.h"
#include "interfaces/ZorbTamsel3.h"
#include "interfaces/copier/MediaChangeTimer.h"
#include "interfaces/copier/OperationSlot.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"

namespace cantel {

// Operation codes of `operation`.
enum Operation : LONG {
  kIdle = 0,
  kOpDetectDrives = 1021,
  kOpRefresh = 1023,
  kOpErase = 1024,
  kOpWrite = 1025,
  kOpCaching = 1027,
  kOpEject = 1030,
  kOpTrayClose = 1031,
  kOpTrayLock = 1032,
  kOpTrayUnlock = 1033,
  kOpItemAdd = 1050,
  kOpItemDelete = 1051,
  kOpItemDeleteAll = 1052,
  kOpDetectWriteSpeeds = 1070,
  kOpIdlePoll = 1071,
};

// `writePhase` values.
enum WritePhase : LONG {
  kPhaseNew = 99,
  kPhaseEnded = 100,
  kPhaseMethod = 101,
  kPhaseRefresh = 102,
  kPhaseAccepted = 103,
  kPhaseSessionOpen = 104,
  kPhaseTrackOpen = 105,
  kPhaseAudio = 106,
  kPhaseTrackClose = 107,
  kPhaseSessionClose = 108,
  kPhaseCancel = 110,
};

constexpr LONG kDefaultWriteBufferSize = 31457280;

// The outside components operation 1021 creates.
struct Engines {
  ComPtr<IAnvikDrive> drive;
  ComPtr<IAnvikReaderCD> reader;
  ComPtr<IAnvikWriterCD> writer;
  ComPtr<IAudioFile3> audioFile;
  ComPtr<IAudioCompress3CE> compressor;
};

class AudioFeeder;

}  // namespace cantel

class CCantel3 : public ComClass<CCantel3, DispatchImpl<ICantel3>,
                                 ConnectionPointContainerImpl<DIID__ICantel3Events>> {
 public:
  CCantel3();
  ~CCantel3() override;
  CCantel3(const CCantel3&) = delete;
  CCantel3& operator=(const CCantel3&) = delete;

  HRESULT FinalConstruct();
  void FinalRelease();

  HRESULT DetectDrives() override;
  HRESULT ReleaseDrives() override;
  HRESULT _OnTimer() override;
  HRESULT StartReciveMediaChange() override;
  HRESULT StopReciveMediaChange() override;
  HRESULT Eject() override;
  HRESULT Refresh() override;
  HRESULT TrayClose() override;
  HRESULT TrayLock() override;
  HRESULT TrayUnlock() override;
  HRESULT WriteStart() override;
  HRESULT WriteCancel() override;
  HRESULT EraseStart(LONG eraseType) override;
  HRESULT ItemAdd(BSTR PathHDD) override;
  HRESULT ItemDelete() override;
  HRESULT ItemDeleteAll() override;
  HRESULT ItemMoveToFirst() override;
  HRESULT ItemMoveToNext() override;
  HRESULT ItemMoveToPrevious() override;
  HRESULT ItemMoveToLast() override;
  HRESULT ItemMoveItemUp() override;
  HRESULT ItemMoveItemDown() override;
  HRESULT DetectWriteSpeedsSet() override;
  HRESULT SaveLayout(BSTR FilePath) override;
  HRESULT LoadLayout(BSTR FilePath) override;
  HRESULT get_driveCount(SHORT* pVal) override;
  HRESULT get_driveNum(SHORT* pVal) override;
  HRESULT put_driveNum(SHORT newVal) override;
  HRESULT get_driveVendor(BSTR* pVal) override;
  HRESULT get_driveModel(BSTR* pVal) override;
  HRESULT get_driveFirmwareVersion(BSTR* pVal) override;
  HRESULT get_driveLetter(BSTR* pVal) override;
  HRESULT get_driveSAOEnabled(LONG* pVal) override;
  HRESULT get_operation(LONG* pVal) override;
  HRESULT get_operationLastError(LONG* pVal) override;
  HRESULT get_operationTimeout(LONG* pVal) override;
  HRESULT put_operationTimeout(LONG newVal) override;
  HRESULT get_operationSynchEnabled(VARIANT_BOOL* pVal) override;
  HRESULT put_operationSynchEnabled(VARIANT_BOOL newVal) override;
  HRESULT get_writeSpeedCount(SHORT* pVal) override;
  HRESULT get_writeSpeedNum(SHORT* pVal) override;
  HRESULT put_writeSpeedNum(SHORT newVal) override;
  HRESULT get_writeSpeedValue(LONG* pVal) override;
  HRESULT get_discType(LONG* pVal) override;
  HRESULT get_cdState(LONG* pVal) override;
  HRESULT get_cdATIPEnabled(LONG* pVal) override;
  HRESULT get_cdATIPVolumeMaxSizeBytes(LONG* pVal) override;
  HRESULT get_cdUsedSpaceBytes(LONG* pVal) override;
  HRESULT put_cdWriteType(LONG newVal) override;
  HRESULT get_cdWriteType(LONG* pVal) override;
  HRESULT put_cdWriteClosed(LONG newVal) override;
  HRESULT get_cdWriteClosed(LONG* pVal) override;
  HRESULT get_sectorsEsitmated(LONG* pVal) override;
  HRESULT get_sectorsWritten(LONG* pVal) override;
  HRESULT get_sectorSizeBytes(LONG* pVal) override;
  HRESULT get_itemCount(LONG* pVal) override;
  HRESULT get_itemNum(LONG* pVal) override;
  HRESULT put_itemNum(LONG newVal) override;
  HRESULT get_itemSource(BSTR* pVal) override;
  HRESULT get_itemDurationSectors(LONG* pVal) override;
  HRESULT get_itemDurationMs(LONG* pVal) override;
  HRESULT get_itemSAOPauseDurationSectors(LONG* pVal) override;
  HRESULT put_itemSAOPauseDurationSectors(LONG newVal) override;
  HRESULT get_writeBufferSizeTotal(LONG* pVal) override;
  HRESULT put_writeBufferSizeTotal(LONG newVal) override;
  HRESULT get_writeBufferSizeUsed(LONG* pVal) override;
  HRESULT get_writePhase(LONG* pVal) override;
  HRESULT GetIAnvikDriveInterface(IUnknown** ppVal) override;
  HRESULT GetIAudioFile3Interface(IUnknown** ppVal) override;
  HRESULT GetIAudioCompress3CEInterface(IUnknown** ppVal) override;
  HRESULT get_logFileEnabled(VARIANT_BOOL* pVal) override;
  HRESULT put_logFileEnabled(VARIANT_BOOL newVal) override;
  HRESULT get_logFileName(BSTR* pVal) override;
  HRESULT put_logFileName(BSTR newVal) override;
  HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) override;
  HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) override;

  // Posts `code` to the worker when the busy gate passes; false when it was not posted.
  bool PostOperation(LONG code);
  // The current error's English text (the interface does not offer it).
  String ErrorText() const { return errors_.Text(); }
  const cantel::TrackList& TrackItems() const { return items_; }
  // Hears every change of `writePhase` made by the write or by WriteCancel; set it before a write.
  void SetPhaseHook(std::function<void(LONG)> hook) { phaseHook_ = std::move(hook); }
  // Hears every `operationLastError` set; set it before DetectDrives.
  void SetErrorHook(std::function<void(LONG, const String&)> hook) { errors_.SetHook(std::move(hook)); }

 private:
  // Posting discipline. A wait on the core engine ends when its `operation` reads 0 (263 after
  // `operationTimeout`); then Report sets 257 or the engine's error and answers whether there
  // was none, Quiet only answers that, and Idle sets 257 whatever the engine's last error.
  // `code` gets the code the wait set.
  enum class EngineWait { Report, Quiet, Idle };
  bool WaitCoreOperation(EngineWait mode = EngineWait::Report, LONG* code = nullptr);
  bool EnsureEngineIdle();
  bool ClaimOperation(LONG code);
  void WaitIfSynchronous();
  void PostAndWait(LONG code);
  void FinishOperation(LONG code);

  // Worker.
  void StartWorker();
  void StopWorker();
  static DWORD WorkerThread(LPVOID self);
  void EngineStep();
  void DetectStep();
  void RefreshStep();
  void EngineCommandStep(LONG code);
  void IdleStep(LONG code);
  bool CreateEngines();
  void FireMediaChange();

  // Track list.
  LONG MeasureTrack(const String& path);
  bool BeginItemOperation(LONG code);
  void EndItemOperation(LONG code, bool began);

  // Source caching.
  bool CacheSources();
  String CacheFolder() const;
  static DWORD CopyProgress(LARGE_INTEGER totalFileSize, LARGE_INTEGER totalBytesTransferred,
                            LARGE_INTEGER streamSize, LARGE_INTEGER streamBytesTransferred,
                            DWORD streamNumber, DWORD callbackReason, HANDLE sourceFile,
                            HANDLE destinationFile, LPVOID data);

  // The write.
  void WriteStep();
  void SetPhase(LONG phase);
  bool SessionAtOnce() const;
  bool WriteWait();
  bool PrepareWrite();
  std::optional<std::int64_t> PauseBytes();
  bool EndUnstarted();
  bool MeasureTracks();
  static DWORD DataThread(LPVOID self);
  bool DataSideStopped() const;
  void FeedTrackAtOnce(cantel::AudioFeeder& feeder);
  void FeedSessionAtOnce(cantel::AudioFeeder& feeder);
  bool DrainQueue(LONG* first, LONG total, DWORD dryPauseMs);
  bool DetectWriteMethod(const cantel::Engines& engines);
  bool CloseSession(const cantel::Engines& engines);
  bool WriteTrackAtOnce();
  bool WriteSessionAtOnce();
  bool WriteFailed();

  cantel::Engines EngineCopy() const;
  ComPtr<IAnvikDrive> Drive() const;
  String TempFolder() const;

  copier::OperationSlot operation_;
  std::atomic<LONG> writePhase_{cantel::kPhaseNew};
  cantel::ErrorState errors_;
  std::atomic<LONG> operationTimeout_{600000};
  std::atomic<bool> operationSynchEnabled_{false};
  std::atomic<bool> mediaChangeEnabled_{false};
  LONG lastDiscType_ = 0;
  std::atomic<bool> engineReady_{false};
  std::atomic<LONG> itemNum_{0};
  cantel::TrackList items_;
  cantel::WriteSources writeSources_;
  std::atomic<LONG> cdWriteType_{0};
  std::atomic<LONG> cdWriteClosed_{3};
  std::atomic<LONG> eraseType_{0};
  std::atomic<LONG> itemSAOPauseDurationSectors_{75};
  std::atomic<LONG> writeBufferSizeTotal_{cantel::kDefaultWriteBufferSize};
  std::atomic<LONG> writeBufferSizeUsed_{0};
  std::atomic<LONG> sectorsWritten_{0};
  std::atomic<LONG> cancelRequested_{0};
  std::atomic<VARIANT_BOOL> logFileEnabled_{VARIANT_TRUE};
  String logFileName_ = u"anvik.log";
  String tempFolder_;
  String itemProcessingPath_;
  mutable std::mutex textsMutex_;  // logFileName_, tempFolder_, itemProcessingPath_
  std::atomic<LONGLONG> fileTransferBytes_{0};
  std::atomic<LONGLONG> totalFileSize_{0};
  ULONGLONG lastIdlePoll_ = 0;

  mutable std::mutex enginesMutex_;
  cantel::Engines engines_;
  // Held around every use of the audio reader and compressor, which serve one caller at a time.
  std::recursive_mutex audioMutex_;

  // Worker objects.
  std::mutex workerMutex_;
  bool workerStarted_ = false;
  std::atomic<bool> workerRunning_{false};
  std::atomic<bool> stopping_{false};
  BOOL cancelCopy_ = FALSE;
  HANDLE workerThread_ = nullptr;
  HANDLE workerExitEvent_ = nullptr;
  HANDLE mediaChangeEvent_ = nullptr;
  HANDLE dataDoneEvent_ = nullptr;
  HANDLE trackDoneEvent_ = nullptr;
  copier::MediaChangeTimer timer_;

  // The write's block queue, its own result, its data thread.
  cantel::BlockQueue queue_{writeBufferSizeUsed_};
  cantel::WriteStatus writeStatus_;
  HANDLE dataThread_ = nullptr;
  std::function<void(LONG)> phaseHook_;
};
