// The worker thread: one engine step every 20 ms. A step runs the posted operation, or, while
// nothing is posted, polls the disc type so that the media-change timer can report a change.

#include "cantel/Cantel3.h"

using namespace cantel;

namespace {

constexpr DWORD kWorkerPeriodMs = 20;
constexpr DWORD kTimerIntervalMs = 600;
constexpr ULONGLONG kIdlePollPeriodMs = 200;

// Creates an outside component the way every one of them is made: by class, run, then asked
// for the interface this library calls. The previous instance goes first.
template <typename I>
bool CreateComponent(const CLSID& clsid, ComPtr<I>& component) {
  component = nullptr;
  ComPtr<IUnknown> unknown;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                              reinterpret_cast<void**>(unknown.GetAddressOf()))) ||
      !unknown)
    return false;
  OleRun(unknown.Get());
  return SUCCEEDED(unknown->QueryInterface(component.GetAddressOf())) && component;
}

// Manual reset, so a successful wait leaves the signal set and the waiter must call ResetEvent.
// Created signalled, so a wait passes at once until someone resets the event.
HANDLE SignalledManualEvent() { return CreateEventW(nullptr, TRUE, TRUE, nullptr); }

void CloseEvent(HANDLE& event) {
  if (event != nullptr) CloseHandle(event);
  event = nullptr;
}

}  // namespace

void CCantel3::StartWorker() {
  std::lock_guard guard(workerMutex_);
  if (workerStarted_) return;
  workerStarted_ = true;
  workerExitEvent_ = SignalledManualEvent();
  mediaChangeEvent_ = SignalledManualEvent();
  dataDoneEvent_ = SignalledManualEvent();
  trackDoneEvent_ = SignalledManualEvent();
  // Set before the thread exists: WorkerThread would otherwise find it false and leave its loop at
  // once.
  workerRunning_ = true;
  workerThread_ = CreateThread(nullptr, 0, &CCantel3::WorkerThread, this, 0, nullptr);
  timer_.Start(kTimerIntervalMs, static_cast<ICantel3*>(this));
}

// Ends whatever runs (a write, a copy, a wait on the engine) and joins the worker.
void CCantel3::StopWorker() {
  // Held through the join: a StartWorker or StopWorker call made on the worker thread meanwhile
  // would deadlock.
  std::lock_guard guard(workerMutex_);
  if (!workerStarted_) return;
  // These flags must be up before the join. stopping_ ends the polling in WaitCoreOperation,
  // cancelRequested_ a running write, and workerRunning_ the loop once the current step returns.
  stopping_ = true;
  cancelRequested_ = 1;
  cancelCopy_ = TRUE;
  workerRunning_ = false;
  if (workerThread_ != nullptr) {
    WaitForSingleObject(workerThread_, INFINITE);
    CloseHandle(workerThread_);
    workerThread_ = nullptr;
  }
  CloseEvent(workerExitEvent_);
  CloseEvent(mediaChangeEvent_);
  CloseEvent(dataDoneEvent_);
  CloseEvent(trackDoneEvent_);
  workerStarted_ = false;
  stopping_ = false;
}

DWORD CCantel3::WorkerThread(LPVOID self) {
  auto* cantel = static_cast<CCantel3*>(self);
  // COM is initialised per thread, and DetectStep creates the components on this one.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ResetEvent(cantel->workerExitEvent_);
  while (cantel->workerRunning_) {
    cantel->EngineStep();
    Sleep(kWorkerPeriodMs);
  }
  SetEvent(cantel->workerExitEvent_);
  CoUninitialize();
  return 0;
}

void CCantel3::EngineStep() {
  // The code is read once and stays posted while its step runs, which keeps other posts waiting.
  // It goes back to idle even when the step failed; the result is then in errors_.
  const LONG code = operation_.Load();
  switch (code) {
    case kOpDetectDrives:
      DetectStep();
      break;
    case kOpRefresh:
      RefreshStep();
      break;
    case kOpWrite:
      WriteStep();
      break;
    case kOpErase:
    case kOpCaching:
    case kOpEject:
    case kOpTrayClose:
    case kOpTrayLock:
    case kOpTrayUnlock:
    case kOpDetectWriteSpeeds:
      EngineCommandStep(code);
      break;
    default:
      IdleStep(code);
      return;
  }
  FinishOperation(code);
}

// New components are built in a local and published under enginesMutex_, so creation runs without
// that lock. A failure does not stop the rest, and the last one's code stays: 260 when both 259
// and 260 occur.
bool CCantel3::CreateEngines() {
  Engines created;
  bool ready = true;
  {
    std::lock_guard guard(enginesMutex_);
    engines_.drive = nullptr;
    engines_.reader = nullptr;
    engines_.writer = nullptr;
  }
  if (CreateComponent(CLSID_AnvikDrive, created.drive)) {
    created.drive->get_ICDReader(created.reader.GetAddressOf());
    created.drive->get_ICDWriter(created.writer.GetAddressOf());
  }
  // Both stay null when the drive itself could not be created, so this one check covers all three.
  if (!created.reader || !created.writer) {
    errors_.WriterErrorText(kEngineNotRegistered);
    ready = false;
  }
  {
    std::lock_guard guard(enginesMutex_);
    engines_.drive = created.drive;
    engines_.reader = created.reader;
    engines_.writer = created.writer;
  }

  // Held to the end, so a track being measured or fed keeps its audio components until it is done.
  // audioMutex_ comes before enginesMutex_ here; the reverse order elsewhere could deadlock.
  std::lock_guard audio(audioMutex_);
  {
    std::lock_guard guard(enginesMutex_);
    engines_.audioFile = nullptr;
  }
  if (CreateComponent(CLSID_AudioFile3, created.audioFile)) {
    created.audioFile->put_wmaFormatEnabled(VARIANT_TRUE);
    created.audioFile->put_VariantTypeRangeMode(1);
    Bstr exact(u"MpegAnalyzingExact");
    created.audioFile->SetAdditionalParam(exact.Get(), Variant(true));
  } else {
    errors_.WriterErrorText(kReaderNotRegistered);
    ready = false;
  }
  {
    std::lock_guard guard(enginesMutex_);
    engines_.audioFile = created.audioFile;
    engines_.compressor = nullptr;
  }
  if (CreateComponent(CLSID_AudioCompress3CE, created.compressor)) {
    created.compressor->put_compressorFlag(1);
  } else {
    errors_.WriterErrorText(kCompressorNotRegistered);
    ready = false;
  }
  std::lock_guard guard(enginesMutex_);
  engines_.compressor = created.compressor;
  return ready;
}

void CCantel3::DetectStep() {
  errors_.WriterErrorText(kNoErrors);
  // Stays false when creation fails, so later steps answer 261 instead of using null engines.
  engineReady_ = false;
  if (!CreateEngines()) {
    errors_.WriterErrorText(kInitializationError);
    return;
  }
  engineReady_ = true;
  ComPtr<IAnvikDrive> drive = Drive();
  drive->put_logFileEnabled(logFileEnabled_);
  {
    Bstr name;
    {
      std::lock_guard guard(textsMutex_);
      name = Bstr(logFileName_);
    }
    drive->put_logFileName(name.Get());
  }
  drive->DetectDrives();
  WaitCoreOperation();
}

void CCantel3::RefreshStep() {
  errors_.WriterErrorText(kNoErrors);
  if (!engineReady_) {
    errors_.WriterErrorText(kInitializationError);
    return;
  }
  const Engines engines = EngineCopy();
  engines.drive->Refresh();
  // The engine must be idle again before the reader is refreshed.
  if (!WaitCoreOperation()) return;
  LONG discType = 0;
  engines.drive->get_discType(&discType);
  engines.reader->RefreshCD();
  WaitCoreOperation();
}

void CCantel3::EngineCommandStep(LONG code) {
  errors_.WriterErrorText(kNoErrors);
  if (!engineReady_) {
    errors_.WriterErrorText(kInitializationError);
    return;
  }
  const Engines engines = EngineCopy();
  switch (code) {
    case kOpErase:
      engines.writer->Erase(eraseType_);
      break;
    case kOpCaching:
      CacheSources();
      break;
    case kOpEject:
      engines.drive->Eject();
      break;
    case kOpTrayClose:
      engines.drive->Insert();
      break;
    case kOpTrayLock:
      engines.drive->TrayLock();
      break;
    case kOpTrayUnlock:
      engines.drive->TrayUnlock();
      break;
    case kOpDetectWriteSpeeds:
      engines.drive->DetectWriteSpeedsSet();
      break;
    default:
      break;
  }
  WaitCoreOperation();
}

// Runs for 0 and for every code the step does not know, which it then sets back to 0.
void CCantel3::IdleStep(LONG code) {
  // The worker steps about every 20 ms, but polls the disc only when more than 200 ms have passed.
  if (GetTickCount64() - lastIdlePoll_ <= kIdlePollPeriodMs) {
    if (code != kIdle) FinishOperation(code);
    return;
  }
  // Takes the slot, so a post made during the poll waits. A failed swap means another code came in
  // since EngineStep read it; the next step runs that one.
  if (!operation_.Swap(code, kOpIdlePoll)) return;
  ComPtr<IAnvikDrive> drive = Drive();
  if (mediaChangeEnabled_ && drive) {
    drive->Refresh();
    // Quiet keeps the engine's own error out of errors_, so a poll does not replace the last
    // operation's result; a timeout still sets 263.
    if (WaitCoreOperation(EngineWait::Quiet)) {
      LONG discType = 0;
      drive->get_discType(&discType);
      if (discType != lastDiscType_) {
        lastDiscType_ = discType;
        SetEvent(mediaChangeEvent_);
      }
    }
  }
  // Taken after the poll, so a slow Refresh is followed by a full pause.
  lastIdlePoll_ = GetTickCount64();
  FinishOperation(kOpIdlePoll);
}

HRESULT CCantel3::_OnTimer() {
  HANDLE event = mediaChangeEvent_;
  if (event != nullptr && WaitForSingleObject(event, 10) == WAIT_OBJECT_0) {
    // Reset before firing: a change found while the handlers run stays signalled for the next
    // tick. Several changes between two ticks become one event.
    ResetEvent(event);
    FireMediaChange();
  }
  return S_OK;
}

void CCantel3::FireMediaChange() { EventPoint().Fire(1, {}); }
