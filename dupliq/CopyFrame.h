#pragma once
// CCopyFrame: what the reader and the writer share. A member that needs the drive posts an
// operation code; the operation thread runs it and sets `operation` back to 0. Gated members
// first wait until no operation is pending. The core engine does the drive work.
//
// A class derives as
//   class CDiscCopyReader3 : public CCopyFrame<CDiscCopyReader3, IDiscCopyReader3,
//                                              DIID__IDiscCopyReader3Events, ReaderCodes>
// and provides CreateClassObjects(), RunClassOperation(code), RequestClassStop() and
// ReleaseClassObjects().

#include <atomic>
#include <functional>
#include <string_view>
#include <utility>

#include "dupliq/Timer.h"
#include "interfaces/ZorbAnvikLib.h"
#include "interfaces/ZorbDupliq3Lib.h"
#include "interfaces/copier/OperationSlot.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"
#include "platform/win/Windows.h"

// Operation codes both classes share.
enum FrameOperation : LONG {
  kOperationDetectDrives = 2501,
  kOperationReleaseDrives = 2502,
  kOperationEject = 2503,
  kOperationRefresh = 2504,
  kOperationTrayLock = 2505,
  kOperationTrayUnlock = 2506,
};

// The engine's disc types that mean "no usable disc".
inline bool NoUsableDisc(LONG discType) { return discType == 0 || discType == 99; }

// The engine drive object, or null when the engine cannot be created.
ComPtr<IAnvikDrive> CreateEngineDrive();

template <typename Derived, typename Interface, const IID& Events, typename Codes>
class CCopyFrame : public ComClass<Derived, DispatchImpl<Interface>,
                                   ConnectionPointContainerImpl<Events>>,
                   public CTimer<Derived, Interface> {
 public:
  HRESULT FinalConstruct() {
    operationLastError_ = 0;
    mediaEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    apartmentEntered_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    apartmentThread_ = GetCurrentThreadId();
    mainDrive_ = CreateEngineDrive();
    pollDrive_ = CreateEngineDrive();
    if (mainDrive_) {
      mainDrive_->get_ICDReader(cdReader_.GetAddressOf());
      mainDrive_->get_ICDWriter(cdWriter_.GetAddressOf());
    }
    const bool classReady = Self().CreateClassObjects();
    if (mainDrive_ && pollDrive_ && cdReader_ && cdWriter_ && classReady) {
      engineReady_ = true;
      pollDriveDetected_ = false;
      this->StartOperationThread(200);
    } else {
      operationLastError_ = Codes::kEngineMissing;
    }
    return S_OK;
  }

  // Stops the threads before anything they use goes: a read or write still running is asked to
  // stop and waited for; then the engine objects are released (an engine object ends an action
  // still running when it goes).
  void FinalRelease() {
    stopping_ = true;
    Self().RequestClassStop();
    this->StopThreads();
    Self().ReleaseClassObjects();
    cdReader_ = nullptr;
    cdWriter_ = nullptr;
    mainDrive_ = nullptr;
    pollDrive_ = nullptr;
    if (mediaEvent_ != nullptr) CloseHandle(mediaEvent_);
    mediaEvent_ = nullptr;
    if (apartmentEntered_ && GetCurrentThreadId() == apartmentThread_) CoUninitialize();
  }

  HRESULT GetIAnvikDriveInterface(IUnknown** drive) override {
    if (drive == nullptr) return S_OK;
    *drive = nullptr;
    if (!Gate()) return S_OK;
    if (engineReady_) {
      mainDrive_->AddRef();
      *drive = mainDrive_.Get();
    }
    return S_OK;
  }
  HRESULT DetectDrives() override { return Post(kOperationDetectDrives); }
  HRESULT ReleaseDrives() override { return Post(kOperationReleaseDrives); }
  HRESULT Refresh() override { return Post(kOperationRefresh); }
  HRESULT Eject() override { return Post(kOperationEject); }

  HRESULT StartReciveMediaChange() override {
    if (!Gate()) return S_OK;
    mediaChangeEnabled_ = true;
    ResetEvent(mediaEvent_);
    this->TimerOn(200, static_cast<Interface*>(&Self()));
    return S_OK;
  }
  HRESULT StopReciveMediaChange() override {
    if (!Gate()) return S_OK;
    this->TimerOff();
    Sleep(200);
    mediaChangeEnabled_ = false;
    Sleep(200);
    this->JoinTimerThread();
    ResetEvent(mediaEvent_);
    return S_OK;
  }

  HRESULT get_driveCount(SHORT* value) override { return GatedGet(value, &IAnvikDrive::get_driveCount); }
  HRESULT get_driveNum(SHORT* value) override { return GatedGet(value, &IAnvikDrive::get_driveNum); }
  HRESULT put_driveNum(SHORT value) override { return GatedPut(value, &IAnvikDrive::put_driveNum); }
  HRESULT get_driveVendor(BSTR* value) override { return GatedGet(value, &IAnvikDrive::get_driveVendor); }
  HRESULT get_driveModel(BSTR* value) override { return GatedGet(value, &IAnvikDrive::get_driveModel); }
  HRESULT get_driveFirmwareVersion(BSTR* value) override {
    return GatedGet(value, &IAnvikDrive::get_driveFirmwareVersion);
  }
  HRESULT get_driveLetter(BSTR* value) override { return GatedGet(value, &IAnvikDrive::get_driveLetter); }
  HRESULT get_logFileEnabled(VARIANT_BOOL* value) override {
    return GatedGet(value, &IAnvikDrive::get_logFileEnabled);
  }
  HRESULT put_logFileEnabled(VARIANT_BOOL value) override {
    return GatedPut(value, &IAnvikDrive::put_logFileEnabled);
  }
  HRESULT get_logFileName(BSTR* value) override { return GatedGet(value, &IAnvikDrive::get_logFileName); }
  HRESULT put_logFileName(BSTR value) override { return GatedPut(value, &IAnvikDrive::put_logFileName); }
  HRESULT get_discType(LONG* value) override {
    if (value == nullptr) return S_OK;
    *value = 0;
    if (Gate()) *value = lastDiscType_;
    return S_OK;
  }
  HRESULT get_discTypeReadingEnabledMask(LONG* value) override {
    return GatedGet(value, &IAnvikDrive::get_discTypeReadingEnabledMask);
  }
  HRESULT get_discTypeWritingEnabledMask(LONG* value) override {
    return GatedGet(value, &IAnvikDrive::get_discTypeWritingEnabledMask);
  }

  HRESULT get_operation(LONG* value) override {
    if (value != nullptr) *value = operation_.Load();
    return S_OK;
  }
  HRESULT get_operationLastError(LONG* value) override {
    const LONG error = operationLastError_.exchange(0);
    if (value != nullptr) *value = error;
    return S_OK;
  }
  HRESULT get_operationTimeout(LONG* value) override {
    if (value != nullptr) *value = operationTimeout_;
    return S_OK;
  }
  HRESULT put_operationTimeout(LONG value) override {
    operationTimeout_ = value;
    return S_OK;
  }
  HRESULT get_operationSynchEnabled(VARIANT_BOOL* value) override {
    if (value != nullptr) *value = operationSynchEnabled_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_operationSynchEnabled(VARIANT_BOOL value) override {
    operationSynchEnabled_ = value != 0;
    return S_OK;
  }

  HRESULT SetAdditionalParam(BSTR name, VARIANT) override {
    if (!Gate()) return S_OK;
    const std::u16string_view text = BstrView(name);
    if (text == u"TrayLock") return Post(kOperationTrayLock);
    if (text == u"TrayUnlock") return Post(kOperationTrayUnlock);
    return S_OK;
  }
  HRESULT GetAdditionalParam(BSTR, VARIANT*) override {
    Gate();
    return S_OK;
  }

  HRESULT _OnTimer() override {
    if (WaitForSingleObject(mediaEvent_, 10) == WAIT_OBJECT_0) {
      ResetEvent(mediaEvent_);
      this->EventPoint().Fire(DISPID_MediaChange, {});
    }
    return S_OK;
  }

  // Runs a posted code, or on an idle tick shows the idle code and polls for a disc change. The
  // idle code is set only in place of 0, so a code posted meanwhile is never overwritten.
  void RunPendingOperation() override {
    const LONG code = operation_.Load();
    if (code == 0 || !RunCode(code)) {
      if (!operation_.Swap(code, Codes::kIdle)) return;
      PollMedia();
      operation_.Swap(Codes::kIdle, 0);
      return;
    }
    SetOperation(0);
    if (afterOperation_) std::exchange(afterOperation_, nullptr)();
  }

 protected:
  Derived& Self() { return static_cast<Derived&>(*this); }

  // Waits until no operation is pending; false after `operationTimeout`.
  bool WaitIdle() {
    return operation_.WaitIdle(operationTimeout_);
  }
  // WaitIdle, setting the busy code when it fails.
  bool Gate() {
    if (WaitIdle()) return true;
    operationLastError_ = Codes::kBusy;
    return false;
  }
  // Posts `code` in place of 0 once the object is idle; with operationSynchEnabled it also
  // waits for the operation to end.
  HRESULT Post(LONG code, bool mayWait = true) {
    // The error is cleared before the code shows: a caller that sees the code may already set
    // one (an empty buffer, say), which the operation must not wipe.
    const bool posted =
        operation_.Post(code, operationTimeout_, nullptr, [this] { operationLastError_ = 0; });
    if (!posted) {
      operationLastError_ = Codes::kBusy;
      return S_OK;
    }
    this->WakeOperationThread();
    Sleep(0);
    if (mayWait && operationSynchEnabled_ && !WaitIdle()) operationLastError_ = Codes::kBusy;
    return S_OK;
  }

  // Plain and gated getters and setters of the class's own fields.
  template <typename T>
  static HRESULT Field(LONG* value, const T& field) {
    if (value != nullptr) *value = field;
    return S_OK;
  }
  template <typename T>
  HRESULT GatedField(LONG* value, const T& field) {
    if (value == nullptr) return S_OK;
    *value = 0;
    if (Gate()) *value = field;
    return S_OK;
  }
  template <typename T, typename U>
  HRESULT GatedStore(T& field, U value) {
    if (Gate()) field = std::move(value);
    return S_OK;
  }
  HRESULT GatedName(BSTR* value, const String& name) {
    if (value == nullptr) return S_OK;
    *value = nullptr;
    if (Gate()) *value = SysAllocString(std::u16string_view(name));
    return S_OK;
  }
  // Sets `operation` from the operation thread and wakes the waits on it.
  void SetOperation(LONG code) {
    operation_.Set(code);
  }
  // Runs `work` on the operation thread once the running operation has set `operation` to 0:
  // housekeeping the caller need not wait for.
  void AfterOperation(std::function<void()> work) { afterOperation_ = std::move(work); }

  // Waits for the engine action on `drive`; an engine error goes to `operationLastError`, a
  // time-out gives the timeout code.
  bool WaitEngine(IAnvikDrive* drive) {
    const LONG result = EngineResult(drive);
    if (result != 0) operationLastError_ = result;
    return result == 0;
  }
  // Waits for the engine action on `drive` and answers its result without reporting it: 0, the
  // engine's error or the timeout code. A release ends the wait at once.
  LONG EngineResult(IAnvikDrive* drive) {
    const LONG timeout = operationTimeout_;
    if (timeout / 10 <= 0) return Codes::kTimeout;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
      Sleep(1);
      if (Stopping()) return Codes::kTimeout;
      LONG busy = 0;
      drive->get_operation(&busy);
      if (busy == 0) {
        LONG error = 0;
        drive->get_lastError(&error);
        return error;
      }
      if (static_cast<LONGLONG>(GetTickCount64() - start) >= timeout) return Codes::kTimeout;
    }
  }

  // True once the object is being released: long operations end at their next step.
  bool Stopping() const { return stopping_; }

  copier::OperationSlot operation_;
  std::atomic<LONG> operationLastError_{0};
  std::atomic<LONG> operationTimeout_{Codes::kDefaultTimeout};
  bool operationSynchEnabled_ = false;
  ComPtr<IAnvikDrive> mainDrive_;
  ComPtr<IAnvikDrive> pollDrive_;
  ComPtr<IAnvikReaderCD> cdReader_;
  ComPtr<IAnvikWriterCD> cdWriter_;
  bool engineReady_ = false;

 private:
  // The codes both classes run; false for a code that is neither shared nor the class's own.
  bool RunCode(LONG code) {
    switch (code) {
      case kOperationDetectDrives:
        return mainDrive_->DetectDrives(), WaitEngine(mainDrive_.Get()), true;
      case kOperationReleaseDrives:
        return mainDrive_->ReleaseDrives(), WaitEngine(mainDrive_.Get()), true;
      case kOperationEject:
        return mainDrive_->Eject(), WaitEngine(mainDrive_.Get()), true;
      case kOperationTrayLock:
        return mainDrive_->TrayLock(), WaitEngine(mainDrive_.Get()), true;
      case kOperationTrayUnlock:
        return mainDrive_->TrayUnlock(), WaitEngine(mainDrive_.Get()), true;
      case kOperationRefresh: {
        mainDrive_->Refresh();
        WaitEngine(mainDrive_.Get());
        LONG type = 0;
        mainDrive_->get_discType(&type);
        lastDiscType_ = type;
        return true;
      }
      default:
        return Self().RunClassOperation(code);
    }
  }

  // On idle ticks with media change on: reads the disc type through `pollDrive` every sixth
  // tick and signals `mediaEvent` when it changed.
  void PollMedia() {
    if (!engineReady_ || !mediaChangeEnabled_) return;
    if (!pollDriveDetected_) {
      pollDriveDetected_ = true;
      pollDrive_->DetectDrives();
      if (!WaitEngine(pollDrive_.Get())) return;
    }
    WaitEngine(mainDrive_.Get());
    SHORT mainNum = 0, pollNum = 0;
    mainDrive_->get_driveNum(&mainNum);
    pollDrive_->get_driveNum(&pollNum);
    if (pollNum != mainNum) pollDrive_->put_driveNum(mainNum);
    if (pollCounter_ < 5) {
      ++pollCounter_;
      return;
    }
    LONG busy = 0;
    pollDrive_->get_operation(&busy);
    if (busy != 0) return;
    pollDrive_->Refresh();
    if (!WaitEngine(pollDrive_.Get())) {
      operationLastError_ = 0;
      return;
    }
    LONG type = 0;
    pollDrive_->get_discType(&type);
    if (type != lastDiscType_) {
      lastDiscType_ = type;
      SetEvent(mediaEvent_);
    }
    pollCounter_ = 0;
  }

  // A gated getter of `mainDrive`: 0 or an empty string when the gate fails or there is no
  // engine.
  template <typename T>
  HRESULT GatedGet(T* value, HRESULT (IAnvikDrive::*get)(T*)) {
    if (value == nullptr) return S_OK;
    *value = T{};
    if (Gate() && mainDrive_) (mainDrive_.Get()->*get)(value);
    return S_OK;
  }
  template <typename T>
  HRESULT GatedPut(T value, HRESULT (IAnvikDrive::*put)(T)) {
    if (Gate() && mainDrive_) (mainDrive_.Get()->*put)(value);
    return S_OK;
  }

  std::atomic<bool> stopping_{false};
  std::function<void()> afterOperation_;
  std::atomic<LONG> lastDiscType_{0};
  int pollCounter_ = 0;
  bool pollDriveDetected_ = false;
  std::atomic<bool> mediaChangeEnabled_{false};
  HANDLE mediaEvent_ = nullptr;
  bool apartmentEntered_ = false;
  DWORD apartmentThread_ = 0;
};
