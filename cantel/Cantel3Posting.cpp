// How members hand operations to the worker: the busy gate, the wait on the core engine, and
// the posting of operation codes.

#include "cantel/Cantel3.h"

using namespace cantel;

bool CCantel3::WaitCoreOperation(EngineWait mode, LONG* code) {
  ComPtr<IAnvikDrive> drive = Drive();
  if (!drive) return false;
  const auto set = [&](LONG result, bool own) {
    if (own)
      errors_.WriterErrorText(result);
    else
      errors_.CoreErrorText(result);
    if (code != nullptr) *code = own ? result : errors_.Code();
  };
  const auto idleResult = [&] {
    if (mode == EngineWait::Idle) {
      set(kNoErrors, true);
      return true;
    }
    LONG engineError = 0;
    drive->get_lastError(&engineError);
    if (mode == EngineWait::Quiet) return engineError == 0;
    set(engineError == 0 ? kNoErrors : engineError, engineError == 0);
    return engineError == 0;
  };
  LONG busy = 0;
  drive->get_operation(&busy);
  if (busy == 0) return idleResult();
  const LONG limit = operationTimeout_ / 10;
  for (LONG polls = 0; polls < limit && !stopping_; ++polls) {
    Sleep(10);
    drive->get_operation(&busy);
    if (busy == 0) return idleResult();
  }
  if (!stopping_) set(kTimeout, true);
  return false;
}

// The engine keeps the error of its last action until it starts the next one; that error was
// reported by the operation that caused it, so the gate asks only for an idle engine.
bool CCantel3::EnsureEngineIdle() {
  if (!Drive()) return false;
  errors_.WriterErrorText(kDriveBusy);
  return WaitCoreOperation(EngineWait::Idle);
}

// An operation is taken only from idle, so a code posted while another runs, or while the
// worker's idle step runs, waits its turn instead of being lost.
bool CCantel3::ClaimOperation(LONG code) {
  if (operation_.Post(code, operationTimeout_, &stopping_)) return true;
  errors_.WriterErrorText(kTimeout);
  return false;
}

bool CCantel3::PostOperation(LONG code) { return EnsureEngineIdle() && ClaimOperation(code); }

void CCantel3::WaitIfSynchronous() {
  if (operationSynchEnabled_) WaitCoreOperation(EngineWait::Idle);
}

void CCantel3::PostAndWait(LONG code) {
  if (PostOperation(code)) WaitIfSynchronous();
}

void CCantel3::FinishOperation(LONG code) {
  operation_.Swap(code, kIdle);
}

HRESULT CCantel3::DetectDrives() {
  ClaimOperation(kOpDetectDrives);
  StartWorker();
  WaitIfSynchronous();
  return S_OK;
}

HRESULT CCantel3::ReleaseDrives() {
  errors_.WriterErrorText(kNoErrors);
  if (ComPtr<IAnvikDrive> drive = Drive()) drive->ReleaseDrives();
  WaitIfSynchronous();
  return S_OK;
}

HRESULT CCantel3::Eject() {
  PostAndWait(kOpEject);
  return S_OK;
}

HRESULT CCantel3::Refresh() {
  PostAndWait(kOpRefresh);
  return S_OK;
}

HRESULT CCantel3::TrayClose() {
  PostAndWait(kOpTrayClose);
  return S_OK;
}

HRESULT CCantel3::TrayLock() {
  PostAndWait(kOpTrayLock);
  return S_OK;
}

HRESULT CCantel3::TrayUnlock() {
  PostAndWait(kOpTrayUnlock);
  return S_OK;
}

HRESULT CCantel3::DetectWriteSpeedsSet() {
  PostAndWait(kOpDetectWriteSpeeds);
  return S_OK;
}

HRESULT CCantel3::EraseStart(LONG eraseType) {
  eraseType_ = eraseType;
  PostOperation(kOpErase);
  return S_OK;
}

HRESULT CCantel3::WriteStart() {
  errors_.CoreErrorText(0);
  writeSources_.Take(items_.Items());
  sectorsWritten_ = 0;
  // A cancel made between here and the start of the write must still count.
  cancelRequested_ = 0;
  PostOperation(kOpWrite);
  return S_OK;
}

HRESULT CCantel3::WriteCancel() {
  errors_.CoreErrorText(0);
  if (operation_.Load() == kOpWrite) {
    cancelRequested_ = 1;
    SetPhase(kPhaseCancel);
  }
  return S_OK;
}
