// The object's state, its life and the members that read or set it directly.

#include "cantel/Cantel3.h"

#include <array>

using namespace cantel;

namespace {

String SystemTempPath() {
  std::array<WCHAR, 4096> buffer{};
  const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small, so a
  // length at or above the buffer size means there is no usable text.
  if (length == 0 || length >= buffer.size()) return u"/tmp/";
  return String(buffer.data(), length);
}

// Gives the simple getters one null check. T is deduced from both arguments, so they must agree
// exactly, which is why constants are passed as LONG{0} and not as plain numbers.
template <typename T>
HRESULT Store(T* out, T value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT StoreText(BSTR* out, const String& text) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

}  // namespace

CCantel3::CCantel3() : tempFolder_(SystemTempPath()), lastIdlePoll_(GetTickCount64()) {}

CCantel3::~CCantel3() = default;

HRESULT CCantel3::FinalConstruct() {
  writeBufferSizeUsed_ = 0;
  sectorsWritten_ = 0;
  return S_OK;
}

// Shuts down in order: the timer, the worker, then a wait for the core engine if a drive exists.
// The engines are released last because that wait still needs the drive.
void CCantel3::FinalRelease() {
  timer_.Stop();
  StopWorker();
  if (Drive()) WaitCoreOperation();
  std::lock_guard guard(enginesMutex_);
  engines_ = {};
}

// Copying the ComPtrs adds references, so a caller can use the components after the lock is gone,
// even if engines_ is emptied meanwhile. Calls into a component therefore need not hold
// enginesMutex_.
Engines CCantel3::EngineCopy() const {
  std::lock_guard guard(enginesMutex_);
  return engines_;
}

ComPtr<IAnvikDrive> CCantel3::Drive() const {
  std::lock_guard guard(enginesMutex_);
  return engines_.drive;
}

String CCantel3::TempFolder() const {
  std::lock_guard guard(textsMutex_);
  return tempFolder_;
}

HRESULT CCantel3::StartReciveMediaChange() {
  mediaChangeEnabled_ = true;
  return S_OK;
}

HRESULT CCantel3::StopReciveMediaChange() {
  mediaChangeEnabled_ = false;
  return S_OK;
}

HRESULT CCantel3::get_operation(LONG* pVal) { return Store(pVal, operation_.Load()); }

HRESULT CCantel3::get_operationLastError(LONG* pVal) { return Store(pVal, errors_.Code()); }

HRESULT CCantel3::get_operationTimeout(LONG* pVal) { return Store(pVal, operationTimeout_.load()); }

HRESULT CCantel3::put_operationTimeout(LONG newVal) {
  // Values of 200 or less are ignored without an error: 200 leaves the former timeout in place,
  // 201 replaces it.
  if (newVal > 200) operationTimeout_ = newVal;
  return S_OK;
}

HRESULT CCantel3::get_operationSynchEnabled(VARIANT_BOOL* pVal) {
  return Store(pVal, operationSynchEnabled_ ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CCantel3::put_operationSynchEnabled(VARIANT_BOOL newVal) {
  // Only VARIANT_TRUE, which is -1, switches this on; a caller passing 1 switches it off.
  operationSynchEnabled_ = newVal == VARIANT_TRUE;
  return S_OK;
}

HRESULT CCantel3::get_driveSAOEnabled(LONG* pVal) { return Store(pVal, LONG{0}); }

HRESULT CCantel3::get_sectorsEsitmated(LONG* pVal) { return Store(pVal, items_.WholeSectors()); }

HRESULT CCantel3::get_sectorsWritten(LONG* pVal) { return Store(pVal, sectorsWritten_.load()); }

HRESULT CCantel3::get_sectorSizeBytes(LONG* pVal) { return Store(pVal, LONG{2048}); }

HRESULT CCantel3::get_itemSAOPauseDurationSectors(LONG* pVal) {
  return Store(pVal, itemSAOPauseDurationSectors_.load());
}

HRESULT CCantel3::put_itemSAOPauseDurationSectors(LONG newVal) {
  itemSAOPauseDurationSectors_ = newVal;
  return S_OK;
}

HRESULT CCantel3::get_writeBufferSizeTotal(LONG* pVal) {
  return Store(pVal, writeBufferSizeTotal_.load());
}

HRESULT CCantel3::put_writeBufferSizeTotal(LONG newVal) {
  // When the gate refuses, the new size is dropped and the caller still gets S_OK; reading the
  // property back shows whether it was taken.
  if (EnsureEngineIdle()) writeBufferSizeTotal_ = newVal;
  return S_OK;
}

HRESULT CCantel3::get_writeBufferSizeUsed(LONG* pVal) {
  return Store(pVal, writeBufferSizeUsed_.load());
}

HRESULT CCantel3::get_writePhase(LONG* pVal) { return Store(pVal, writePhase_.load()); }

HRESULT CCantel3::get_logFileEnabled(VARIANT_BOOL* pVal) { return Store(pVal, logFileEnabled_.load()); }

HRESULT CCantel3::put_logFileEnabled(VARIANT_BOOL newVal) {
  // Stored as given, so the getter returns the caller's own value and not a normalised
  // VARIANT_TRUE or VARIANT_FALSE.
  logFileEnabled_ = newVal;
  return S_OK;
}

HRESULT CCantel3::get_logFileName(BSTR* pVal) {
  // The name is a String and not an atomic, so the copy for the caller has to be made under the
  // same lock as the assignment in put_logFileName.
  std::lock_guard guard(textsMutex_);
  return StoreText(pVal, logFileName_);
}

HRESULT CCantel3::put_logFileName(BSTR newVal) {
  std::lock_guard guard(textsMutex_);
  logFileName_ = String(BstrView(newVal));
  return S_OK;
}

// The drive's members: read through the engine, most of them after the busy gate.

HRESULT CCantel3::get_driveCount(SHORT* pVal) {
  if (pVal == nullptr) return E_POINTER;
  // No busy gate here, so the count can be read while an operation runs. The local ComPtr holds
  // the drive for the length of the call.
  if (ComPtr<IAnvikDrive> drive = Drive()) drive->get_driveCount(pVal);
  return S_OK;
}

HRESULT CCantel3::get_driveNum(SHORT* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (ComPtr<IAnvikDrive> drive = Drive()) drive->get_driveNum(pVal);
  return S_OK;
}

HRESULT CCantel3::put_driveNum(SHORT newVal) {
  // The gate must answer true only when a drive exists, because the result of Drive() is used
  // untested here and in the gated members below.
  if (EnsureEngineIdle()) Drive()->put_driveNum(newVal);
  return S_OK;
}

HRESULT CCantel3::get_driveVendor(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (EnsureEngineIdle()) Drive()->get_driveVendor(pVal);
  return S_OK;
}

HRESULT CCantel3::get_driveModel(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (EnsureEngineIdle()) Drive()->get_driveModel(pVal);
  return S_OK;
}

HRESULT CCantel3::get_driveFirmwareVersion(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (EnsureEngineIdle()) Drive()->get_driveFirmwareVersion(pVal);
  return S_OK;
}

HRESULT CCantel3::get_driveLetter(BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (EnsureEngineIdle()) Drive()->get_driveLetter(pVal);
  return S_OK;
}

HRESULT CCantel3::get_writeSpeedCount(SHORT* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  // The value is preset before the gate, so a caller gets 0 when the engine is busy and not
  // whatever the variable held before.
  if (EnsureEngineIdle()) Drive()->get_writeSpeedCount(pVal);
  return S_OK;
}

HRESULT CCantel3::get_writeSpeedNum(SHORT* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  if (EnsureEngineIdle()) Drive()->get_writeSpeedNum(pVal);
  return S_OK;
}

HRESULT CCantel3::put_writeSpeedNum(SHORT newVal) {
  if (EnsureEngineIdle()) Drive()->put_writeSpeedNum(newVal);
  return S_OK;
}

HRESULT CCantel3::get_writeSpeedValue(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  if (EnsureEngineIdle()) Drive()->get_writeSpeedValue(pVal);
  return S_OK;
}

HRESULT CCantel3::get_discType(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 99;
  // A refused gate leaves the preset 99 as the answer, with S_OK.
  if (EnsureEngineIdle()) Drive()->get_discType(pVal);
  return S_OK;
}

HRESULT CCantel3::get_cdState(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 4;
  // The writer is tested apart from the gate; if either is lacking, the preset 4 stands.
  if (EnsureEngineIdle())
    if (ComPtr<IAnvikWriterCD> writer = EngineCopy().writer) writer->get_cdState(pVal);
  return S_OK;
}

HRESULT CCantel3::get_cdATIPEnabled(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 3;
  if (EnsureEngineIdle())
    if (ComPtr<IAnvikWriterCD> writer = EngineCopy().writer) writer->get_cdATIPEnabled(pVal);
  return S_OK;
}

HRESULT CCantel3::get_cdATIPVolumeMaxSizeBytes(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  // Read into a local first, so that a failed call leaves the answer at 0. The result is in
  // 2,048-byte units: 1,000 sectors give 2,048,000 bytes. The product fits a LONG up to 1,048,575
  // sectors.
  LONG sectors = 0;
  if (EnsureEngineIdle())
    if (ComPtr<IAnvikWriterCD> writer = EngineCopy().writer)
      if (SUCCEEDED(writer->get_cdATIPVolumeMaxSize(&sectors))) *pVal = sectors * 2048;
  return S_OK;
}

HRESULT CCantel3::get_cdUsedSpaceBytes(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  // The used space is derived from the address of the next writable sector: if that is 5,000, the
  // answer is 10,240,000 bytes.
  LONG sector = 0;
  if (EnsureEngineIdle())
    if (ComPtr<IAnvikWriterCD> writer = EngineCopy().writer)
      if (SUCCEEDED(writer->get_sectorNextWritable(&sector))) *pVal = sector * 2048;
  return S_OK;
}

HRESULT CCantel3::put_cdWriteType(LONG newVal) {
  if (EnsureEngineIdle()) {
    cdWriteType_ = newVal;
    // Setting the type also resets cdWriteClosed_: type 3 makes it 0, any other type makes it 3. A
    // caller who wants another combination must set cdWriteClosed after cdWriteType, or its value
    // is overwritten here.
    cdWriteClosed_ = newVal == 3 ? 0 : 3;
  }
  return S_OK;
}

HRESULT CCantel3::get_cdWriteType(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (EnsureEngineIdle()) *pVal = cdWriteType_;
  return S_OK;
}

HRESULT CCantel3::put_cdWriteClosed(LONG newVal) {
  if (EnsureEngineIdle()) cdWriteClosed_ = newVal;
  return S_OK;
}

HRESULT CCantel3::get_cdWriteClosed(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = EnsureEngineIdle() ? cdWriteClosed_.load() : 3;
  return S_OK;
}

namespace {

// The interfaces themselves, with a reference added for the caller.
template <typename I>
HRESULT HandOut(const ComPtr<I>& face, IUnknown** ppVal) {
  if (ppVal == nullptr) return E_POINTER;
  *ppVal = face.Get();
  // The reference is added while `face` still holds its own, so the object cannot go away in
  // between. The caller must release it. A missing component gives null with S_OK.
  if (face) face->AddRef();
  return S_OK;
}

}  // namespace

HRESULT CCantel3::GetIAnvikDriveInterface(IUnknown** ppVal) {
  // Cleared before the gate is asked, so the caller's pointer is already null while
  // EnsureEngineIdle runs.
  if (ppVal != nullptr) *ppVal = nullptr;
  // A refused gate becomes an empty ComPtr, which HandOut turns into null. The null check on ppVal
  // is also left to HandOut.
  return HandOut(EnsureEngineIdle() ? Drive() : ComPtr<IAnvikDrive>(), ppVal);
}

HRESULT CCantel3::GetIAudioFile3Interface(IUnknown** ppVal) {
  // Unlike the drive's interface, this one and the compressor's are handed out without the busy
  // gate.
  return HandOut(EngineCopy().audioFile, ppVal);
}

HRESULT CCantel3::GetIAudioCompress3CEInterface(IUnknown** ppVal) {
  return HandOut(EngineCopy().compressor, ppVal);
}
