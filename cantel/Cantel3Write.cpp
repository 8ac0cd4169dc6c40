// The write (operation 1025): the measuring pass of a session-at-once write, the engine refresh,
// the data thread, and the disc side that writes the queued blocks track-at-once or
// session-at-once.

#include "cantel/AudioFeeder.h"
#include "cantel/Cantel3.h"
#include "cantel/WritePauses.h"

using namespace cantel;

namespace {

constexpr DWORD kStartPauseMs = 2000;
constexpr DWORD kDryTrackAtOnceMs = 2200;
constexpr DWORD kDrySessionAtOnceMs = 200;

bool IsSet(HANDLE event, DWORD milliseconds = 0) {
  return WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0;
}

}  // namespace

void CCantel3::SetPhase(LONG phase) {
  writePhase_ = phase;
  if (phaseHook_) phaseHook_(phase);
}

bool CCantel3::SessionAtOnce() const { return cdWriteType_ == 2 || cdWriteType_ == 3; }

// Waits for the engine's action inside a write; a failure becomes the write's status.
bool CCantel3::WriteWait() {
  LONG code = 0;
  if (WaitCoreOperation(EngineWait::Report, &code)) return true;
  // A wait ended by the object's release sets no code; it is a cancel then.
  if (code != 0) writeStatus_.Fail(code);
  return false;
}

void CCantel3::WriteStep() {
  errors_.WriterErrorText(kNoErrors);
  if (!engineReady_) {
    errors_.WriterErrorText(kInitializationError);
    return;
  }
  const LONG rememberedItem = itemNum_;
  writeStatus_.Reset();
  SetPhase(kPhaseAccepted);
  if (PrepareWrite()) {
    ResetEvent(trackDoneEvent_);
    ResetEvent(dataDoneEvent_);
    queue_.Clear();
    dataThread_ = CreateThread(nullptr, 0, &CCantel3::DataThread, this, 0, nullptr);
    WritePause(kStartPauseMs);
    if (SessionAtOnce()) {
      WriteSessionAtOnce();
    } else {
      itemSAOPauseDurationSectors_ = 0;
      WriteTrackAtOnce();
    }
    // The data side ends on the disc side's failure or cancel as on its own end.
    if (dataThread_ != nullptr) {
      WaitForSingleObject(dataThread_, INFINITE);
      CloseHandle(dataThread_);
      dataThread_ = nullptr;
    }
  }
  ResetEvent(trackDoneEvent_);
  queue_.Clear();
  if (cancelRequested_ == 1) errors_.WriterErrorText(kNoErrors);
  cancelRequested_ = 0;
  itemNum_ = rememberedItem;
}

// The pause after each track of a session-at-once write, in bytes; none when it is negative or
// longer than the largest disc.
std::optional<std::int64_t> CCantel3::PauseBytes() {
  constexpr std::int64_t kLargestDiscSectors = 100 * 60 * 75;
  LONG discSectors = 0;
  if (const ComPtr<IAnvikWriterCD> writer = EngineCopy().writer)
    writer->get_cdATIPVolumeMaxSize(&discSectors);
  const std::int64_t sectors = itemSAOPauseDurationSectors_;
  if (sectors < 0 || sectors > (discSectors > 0 ? discSectors : kLargestDiscSectors))
    return std::nullopt;
  return sectors * kCdSectorBytes;
}

// Steps before the data thread starts: the measuring pass and the engine refresh. A failure or
// a cancel ends the write with its code (257 for a cancel) and phase 100.
bool CCantel3::PrepareWrite() {
  if (SessionAtOnce() && !PauseBytes()) {
    writeStatus_.Fail(kInvalidParameter);
    return EndUnstarted();
  }
  if (SessionAtOnce() && !MeasureTracks()) return EndUnstarted();
  SetPhase(kPhaseRefresh);
  const Engines engines = EngineCopy();
  engines.drive->Refresh();
  if (!WriteWait()) return EndUnstarted();
  LONG discType = 0;
  engines.drive->get_discType(&discType);
  engines.reader->RefreshCD();
  if (!WriteWait()) return EndUnstarted();
  sectorsWritten_ = 0;
  return true;
}

bool CCantel3::EndUnstarted() {
  SetPhase(kPhaseEnded);
  if (cancelRequested_ == 1)
    errors_.WriterErrorText(kNoErrors);
  else
    errors_.Reapply(writeStatus_.Failed() ? writeStatus_.Code() : kNoErrors);
  return false;
}

bool CCantel3::MeasureTracks() {
  std::lock_guard audio(audioMutex_);
  const Engines engines = EngineCopy();
  AudioFeeder feeder(engines.audioFile.Get(), engines.compressor.Get(), queue_, writeStatus_,
                     cancelRequested_, writeBufferSizeTotal_);
  if (!feeder.Prepare()) return false;
  const LONG count = static_cast<LONG>(items_.Count());
  for (LONG i = 0; i < count; ++i) {
    itemNum_ = i;
    const std::optional<TrackItem> item = items_.At(i);
    if (!item) break;
    const std::optional<std::int64_t> bytes = feeder.Measure(item->path);
    if (!bytes) return false;
    items_.SetSize(i, static_cast<LONG>(std::min<std::int64_t>(*bytes, 0x7FFFFFFF)));
  }
  return cancelRequested_ == 0;
}

DWORD CCantel3::DataThread(LPVOID self) {
  auto* cantel = static_cast<CCantel3*>(self);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const Engines engines = cantel->EngineCopy();
  AudioFeeder feeder(engines.audioFile.Get(), engines.compressor.Get(), cantel->queue_,
                     cantel->writeStatus_, cantel->cancelRequested_, cantel->writeBufferSizeTotal_);
  bool prepared = false;
  {
    std::lock_guard audio(cantel->audioMutex_);
    prepared = feeder.Prepare();
  }
  if (prepared) {
    if (cantel->SessionAtOnce())
      cantel->FeedSessionAtOnce(feeder);
    else
      cantel->FeedTrackAtOnce(feeder);
  }
  SetEvent(cantel->dataDoneEvent_);
  CoUninitialize();
  return 0;
}

bool CCantel3::DataSideStopped() const { return cancelRequested_ != 0 || writeStatus_.Failed(); }

void CCantel3::FeedTrackAtOnce(AudioFeeder& feeder) {
  for (LONG i = 0; i < static_cast<LONG>(items_.Count()) && !DataSideStopped(); ++i) {
    const std::optional<TrackItem> item = items_.At(i);
    if (!item) break;
    {
      std::lock_guard audio(audioMutex_);
      if (!feeder.FeedTrack(item->path, 0, false)) break;
    }
    SetEvent(dataDoneEvent_);
    // The disc side closes the track before the next file is opened.
    const ULONGLONG start = GetTickCount64();
    while (!IsSet(trackDoneEvent_, 10)) {
      if (DataSideStopped() || GetTickCount64() - start > static_cast<ULONGLONG>(operationTimeout_.load()))
        return;
    }
    ResetEvent(trackDoneEvent_);
  }
}

void CCantel3::FeedSessionAtOnce(AudioFeeder& feeder) {
  const LONG pauseBytes = static_cast<LONG>(PauseBytes().value_or(0));
  for (LONG i = 0; i < static_cast<LONG>(items_.Count()) && !DataSideStopped(); ++i) {
    itemNum_ = i;
    const std::optional<TrackItem> item = items_.At(i);
    if (!item) break;
    std::lock_guard audio(audioMutex_);
    if (!feeder.FeedTrack(item->path, pauseBytes, true)) break;
  }
}

// Writes the queued blocks of one track (or of the whole session) from sector `first` on, until
// the data side has queued everything and the queue is empty.
bool CCantel3::DrainQueue(LONG* first, LONG total, DWORD dryPauseMs) {
  const ComPtr<IAnvikWriterCD> writer = EngineCopy().writer;
  // Done is read before the count: once done is seen, every block is already in the queue.
  bool done = IsSet(dataDoneEvent_, 1);
  std::size_t count = queue_.Count();
  while (count > 0 || !done) {
    if (cancelRequested_ == 1) return false;
    if (writeStatus_.Failed()) return false;
    if (count == 0) {
      WritePause(dryPauseMs);
      if (!done) done = IsSet(dataDoneEvent_);
      count = queue_.Count();
      continue;
    }
    LONG bytes = 0;
    SAFEARRAY* block = queue_.Head(&bytes);
    if (bytes > 0) {
      const LONG end = *first + bytes / kCdSectorBytes;
      VARIANT data;
      VariantInit(&data);
      data.vt = VT_ARRAY | VT_UI1;
      data.parray = block;
      writer->WriteSectors(*first, end, 1, data);
      if (!WriteWait()) return false;
      sectorsWritten_ = std::min<LONG>(sectorsWritten_.load() + (end - *first), total);
      *first = end;
    }
    queue_.RemoveHead();
    if (!done) done = IsSet(dataDoneEvent_);
    count = queue_.Count();
  }
  // A data side that failed after its last block has still not delivered the whole track.
  return !writeStatus_.Failed();
}

// The start of both procedures: a cancel made so far ends the write before anything is written.
bool CCantel3::DetectWriteMethod(const Engines& engines) {
  if (cancelRequested_ == 1) return false;
  SetPhase(kPhaseMethod);
  engines.writer->WriteMethodDetect();
  return WriteWait();
}

bool CCantel3::CloseSession(const Engines& engines) {
  engines.writer->SessionClose();
  if (!WriteWait()) return WriteFailed();
  SetPhase(kPhaseEnded);
  errors_.WriterErrorText(kNoErrors);
  return true;
}

bool CCantel3::WriteTrackAtOnce() {
  const Engines engines = EngineCopy();
  const LONG total = items_.WholeSectors();
  if (!DetectWriteMethod(engines)) return WriteFailed();
  SetPhase(kPhaseSessionOpen);
  engines.writer->SessionOpen(0, 1, 0, cdWriteClosed_, 1, 0);
  if (!WriteWait()) return WriteFailed();
  for (LONG i = 0; i < static_cast<LONG>(items_.Count()); ++i) {
    itemNum_ = i;
    SetPhase(kPhaseTrackOpen);
    engines.writer->TrackOpen(2, 150);
    if (!WriteWait()) return WriteFailed();
    SetPhase(kPhaseAudio);
    LONG first = 0;
    engines.writer->get_sectorNextWritable(&first);
    if (!DrainQueue(&first, total, kDryTrackAtOnceMs)) return WriteFailed();
    queue_.Clear();
    ResetEvent(dataDoneEvent_);
    SetEvent(trackDoneEvent_);
    SetPhase(kPhaseTrackClose);
    engines.writer->TrackClose(0);
    if (!WriteWait()) return WriteFailed();
  }
  SetPhase(kPhaseSessionClose);
  return CloseSession(engines);
}

bool CCantel3::WriteSessionAtOnce() {
  const Engines engines = EngineCopy();
  const LONG total = items_.WholeSectors();
  if (!DetectWriteMethod(engines)) return WriteFailed();
  const std::vector<TrackItem> items = items_.Items();
  const LONG pause = static_cast<LONG>(PauseBytes().value_or(0) / kCdSectorBytes);
  engines.writer->put_saoTrackCount(static_cast<LONG>(items.size()));
  LONG first = 0;
  engines.writer->get_sectorNextWritable(&first);
  LONG begin = first;
  for (std::size_t j = 0; j < items.size(); ++j) {
    const LONG end = begin + items[j].sizeBytes / kCdSectorBytes + pause;
    engines.writer->put_saoTrackNum(static_cast<LONG>(j));
    engines.writer->put_saoTrackBeginSector(begin);
    engines.writer->put_saoTrackEndSector(end);
    engines.writer->put_saoTrackCtrl(2);
    begin = end;
  }
  SetPhase(kPhaseSessionOpen);
  if (cancelRequested_ == 1) return WriteFailed();
  engines.writer->SessionOpen(0, 2, 0, cdWriteClosed_, 1, 0);
  if (!WriteWait()) return WriteFailed();
  SetPhase(kPhaseAudio);
  if (!DrainQueue(&first, total, kDrySessionAtOnceMs)) return WriteFailed();
  queue_.Clear();
  ResetEvent(dataDoneEvent_);
  SetPhase(kPhaseSessionClose);
  engines.drive->SynchronizeDriveCache();
  if (!WriteWait()) return WriteFailed();
  return CloseSession(engines);
}

// Closes what is open (the track, or the drive cache of a session-at-once write) and reports the
// write's own code, or 257 after a cancel.
bool CCantel3::WriteFailed() {
  SetPhase(kPhaseCancel);
  const Engines engines = EngineCopy();
  if (SessionAtOnce())
    engines.drive->SynchronizeDriveCache();
  else
    engines.writer->TrackClose(0);
  WaitCoreOperation(EngineWait::Quiet);
  SetPhase(kPhaseEnded);
  if (cancelRequested_ == 1)
    errors_.WriterErrorText(kNoErrors);
  else
    errors_.Reapply(writeStatus_.Failed() ? writeStatus_.Code() : kUnexpected);
  return false;
}
