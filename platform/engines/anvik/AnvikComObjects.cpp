/*
 * Exposes one DriveCore to COM clients through three objects: a drive, a reader and a writer. The
 * drive creates the core in FinalConstruct, binds it to the other two and hands them out through
 * its properties. Calls are forwarded to the core, with its values converted to COM types on the
 * way out and strings and byte arrays converted on the way in. State that the reader changes is
 * therefore seen by the drive and the writer too. A static initialiser at the end registers the
 * drive class, which is how CoCreateInstance reaches it.
 */
#include "platform/engines/anvik/AnvikComObjects.h"

#include <memory>

#include "platform/engines/EngineClasses.h"
#include "platform/engines/anvik/AnvikDriveCore.h"
#include "platform/win/WinStrings.h"

namespace anvik {

namespace {

constexpr std::u16string_view kDriveReleaseEnabled = u"DRIVE RELEASE ENABLED";

// Stores a core value through a COM out pointer, cast to the pointer's type. The value is an
// argument, so the core's getter has already run by the time a null pointer is answered with
// E_POINTER.
template <typename T, typename V>
HRESULT Out(T* out, V value) {
  if (!out) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

// Hands the caller a newly allocated BSTR, which the caller must release with SysFreeString. An
// empty text still gives an allocated, empty BSTR, so a null result means that the allocation
// failed.
HRESULT OutText(BSTR* out, const std::string& utf8) {
  if (!out) return E_POINTER;
  *out = SysAllocString(std::u16string_view(Utf8ToString(utf8)));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The bytes of a VT_UI1 array VARIANT (also by reference); empty for anything else.
std::vector<std::uint8_t> BytesOf(const VARIANT& value) {
  const VARIANT* current = &value;
  // Script callers often pass a variable as a reference to another VARIANT. One such level is
  // followed before the array type is checked.
  if (current->vt == (VT_BYREF | VT_VARIANT) && current->pvarVal) current = current->pvarVal;
  SAFEARRAY* array = nullptr;
  if (current->vt == (VT_ARRAY | VT_UI1)) array = current->parray;
  if (current->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && current->pparray) array = *current->pparray;
  if (!array || SafeArrayGetDim(array) != 1) return {};
  // These starting bounds describe an empty array, so if the bounds can't be read the check below
  // returns no bytes.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  void* data = nullptr;
  if (upper < lower || FAILED(SafeArrayAccessData(array, &data))) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Both bounds are inclusive, hence the added one: bounds 0 and 2047 give 2048 elements. The
  // subtraction also handles arrays that don't start at 0, such as 1 to 2048. The bytes are copied
  // because the data pointer may be used only until SafeArrayUnaccessData.
  std::vector<std::uint8_t> copy(bytes, bytes + (static_cast<std::size_t>(upper - lower) + 1) *
                                                    SafeArrayGetElemsize(array));
  SafeArrayUnaccessData(array);
  return copy;
}

// The reading view of a drive. It shares ownership of the core, so it keeps working after the
// client has released the drive object. It holds no reference to the drive, which avoids a
// reference cycle.
class ReaderObject final : public ComClass<ReaderObject, DispatchImpl<IAnvikReaderCD>> {
 public:
  static constexpr bool kAggregatable = false;
  // Must run before any other method, since they all use core_ without checking it. DriveObject
  // does this before a client can get the reader.
  void Bind(std::shared_ptr<DriveCore> core) { core_ = std::move(core); }

  // Here and in the other forwarding methods the comma operator drops whatever the core returns
  // and yields S_OK. S_OK therefore says only that the call was passed on, not that the drive
  // carried it out.
  HRESULT RefreshCD() override { return core_->RefreshCD(), S_OK; }
  HRESULT ReadCDSectors(LONG first, LONG end, LONG type) override {
    return core_->ReadCDSectors(first, end, type), S_OK;
  }
  HRESULT get_cdState(LONG* value) override { return Out(value, core_->cdState()); }
  HRESULT get_cdSessionCount(LONG* value) override { return Out(value, core_->cdSessionCount()); }
  HRESULT get_cdSessionNum(LONG* value) override { return Out(value, core_->cdSessionNum()); }
  HRESULT put_cdSessionNum(LONG value) override { return core_->setCdSessionNum(value), S_OK; }
  HRESULT get_cdSessionTrackCount(LONG* value) override { return Out(value, core_->cdSessionTrackCount()); }
  HRESULT get_cdSessionTrackNum(LONG* value) override { return Out(value, core_->cdSessionTrackNum()); }
  HRESULT put_cdSessionTrackNum(LONG value) override { return core_->setCdSessionTrackNum(value), S_OK; }
  HRESULT get_cdSessionTrackBeginSector(LONG* value) override {
    return Out(value, core_->cdSessionTrackBeginSector());
  }
  HRESULT get_cdSessionTrackEndSector(LONG* value) override {
    return Out(value, core_->cdSessionTrackEndSector());
  }
  HRESULT get_cdSessionTrackType(LONG* value) override { return Out(value, core_->cdSessionTrackType()); }
  HRESULT get_cdSessionTrackSectorSize(LONG* value) override {
    return Out(value, core_->cdSessionTrackSectorSize());
  }
  HRESULT get_cdSessionTrackCtrl(LONG* value) override { return Out(value, core_->cdSessionTrackCtrl()); }
  // The result is set to VT_EMPTY first, so a failure leaves the caller a VARIANT that can be
  // cleared. On success the array belongs to that VARIANT, and the caller's VariantClear frees it.
  HRESULT get_cdSectorsData(VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    SAFEARRAY* array = core_->HandOutSectorsData();
    if (!array) return E_OUTOFMEMORY;
    value->vt = VT_ARRAY | VT_UI1;
    value->parray = array;
    return S_OK;
  }

 private:
  std::shared_ptr<DriveCore> core_;
};

// The writing view of the same core, bound and kept alive in the same way as the reader. Its
// cdState comes from the same core getter as the reader's, so the two agree.
class WriterObject final : public ComClass<WriterObject, DispatchImpl<IAnvikWriterCD>> {
 public:
  static constexpr bool kAggregatable = false;
  void Bind(std::shared_ptr<DriveCore> core) { core_ = std::move(core); }

  HRESULT WriteMethodDetect() override { return core_->WriteMethodDetect(), S_OK; }
  HRESULT SessionOpen(LONG flags, LONG method, LONG reserved, LONG close, LONG sessions, LONG form) override {
    return core_->SessionOpen(flags, method, reserved, close, sessions, form), S_OK;
  }
  HRESULT SessionClose() override { return core_->SessionClose(), S_OK; }
  HRESULT TrackOpen(LONG mode, LONG pregap) override { return core_->TrackOpen(mode, pregap), S_OK; }
  HRESULT TrackClose(LONG mode) override { return core_->TrackClose(mode), S_OK; }
  // The bytes are copied out of the VARIANT before the core sees them, so the core never depends
  // on the caller's array. An argument that isn't a one-dimensional byte array reaches the core as
  // an empty vector instead of being rejected here.
  HRESULT WriteSectors(LONG first, LONG end, LONG type, VARIANT data) override {
    return core_->WriteSectors(first, end, type, BytesOf(data)), S_OK;
  }
  HRESULT Erase(LONG mode) override { return core_->Erase(mode), S_OK; }
  HRESULT get_sectorNextWritable(LONG* value) override { return Out(value, core_->sectorNextWritable()); }
  HRESULT get_cdState(LONG* value) override { return Out(value, core_->cdState()); }
  HRESULT get_cdATIPEnabled(LONG* value) override { return Out(value, core_->cdATIPEnabled()); }
  HRESULT get_cdATIPVolumeMaxSize(LONG* value) override { return Out(value, core_->cdATIPVolumeMaxSize()); }
  HRESULT get_driveSAOEnabled(LONG* value) override { return Out(value, core_->driveSAOEnabled()); }
  HRESULT put_saoTrackCount(LONG value) override { return core_->setSaoTrackCount(value), S_OK; }
  HRESULT put_saoTrackNum(LONG value) override { return core_->setSaoTrackNum(value), S_OK; }
  HRESULT put_saoTrackBeginSector(LONG value) override { return core_->setSaoTrackBeginSector(value), S_OK; }
  HRESULT put_saoTrackEndSector(LONG value) override { return core_->setSaoTrackEndSector(value), S_OK; }
  HRESULT put_saoTrackCtrl(LONG value) override { return core_->setSaoTrackCtrl(value), S_OK; }

 private:
  std::shared_ptr<DriveCore> core_;
};

// The object that clients create. It owns the first reference to the core and one reference to
// each view, so its reader and writer properties return the same two objects for its whole life.
class DriveObject final : public ComClass<DriveObject, DispatchImpl<IAnvikDrive>> {
 public:
  // The order matters: the core must exist before it is bound, and both views are bound while
  // still held by their concrete class, because Bind isn't part of the COM interfaces. If either
  // view can't be created, the local pointers release what was made and construction fails.
  HRESULT FinalConstruct() {
    core_ = std::make_shared<DriveCore>();
    ComPtr<ReaderObject> reader;
    ComPtr<WriterObject> writer;
    if (FAILED(ReaderObject::Create(reader)) || FAILED(WriterObject::Create(writer))) return E_OUTOFMEMORY;
    reader->Bind(core_);
    writer->Bind(core_);
    reader_ = reader;
    writer_ = writer;
    return S_OK;
  }

  HRESULT DetectDrives() override { return core_->DetectDrives(), S_OK; }
  HRESULT ReleaseDrives() override { return core_->ReleaseDrives(), S_OK; }
  HRESULT Refresh() override { return core_->Refresh(), S_OK; }
  HRESULT SynchronizeDriveCache() override { return core_->SynchronizeDriveCache(), S_OK; }
  HRESULT Eject() override { return core_->Eject(), S_OK; }
  HRESULT Insert() override { return core_->Insert(), S_OK; }
  HRESULT TrayLock() override { return core_->TrayLock(), S_OK; }
  HRESULT TrayUnlock() override { return core_->TrayUnlock(), S_OK; }
  HRESULT DetectWriteSpeedsSet() override { return core_->DetectWriteSpeedsSet(), S_OK; }
  HRESULT get_discType(LONG* value) override { return Out(value, core_->discType()); }
  HRESULT get_discTypeReadingEnabledMask(LONG* value) override {
    return Out(value, core_->discTypeReadingEnabledMask());
  }
  HRESULT get_discTypeWritingEnabledMask(LONG* value) override {
    return Out(value, core_->discTypeWritingEnabledMask());
  }
  HRESULT get_writeSpeedCount(SHORT* value) override { return Out(value, core_->writeSpeedCount()); }
  HRESULT get_writeSpeedNum(SHORT* value) override { return Out(value, core_->writeSpeedNum()); }
  HRESULT put_writeSpeedNum(SHORT value) override { return core_->setWriteSpeedNum(value), S_OK; }
  HRESULT get_writeSpeedValue(LONG* value) override { return Out(value, core_->writeSpeedValue()); }
  HRESULT get_driveCount(SHORT* value) override { return Out(value, core_->driveCount()); }
  HRESULT get_driveNum(SHORT* value) override { return Out(value, core_->driveNum()); }
  HRESULT put_driveNum(SHORT value) override { return core_->setDriveNum(value), S_OK; }
  HRESULT get_driveLetter(BSTR* value) override { return OutText(value, core_->driveLetter()); }
  HRESULT get_driveVendor(BSTR* value) override { return OutText(value, core_->driveVendor()); }
  HRESULT get_driveModel(BSTR* value) override { return OutText(value, core_->driveModel()); }
  HRESULT get_driveFirmwareVersion(BSTR* value) override {
    return OutText(value, core_->driveFirmwareVersion());
  }
  HRESULT get_operation(LONG* value) override { return Out(value, core_->operation()); }
  HRESULT get_lastError(LONG* value) override { return Out(value, core_->lastError()); }
  HRESULT get_logFileEnabled(VARIANT_BOOL* value) override {
    // COM's true is -1 rather than 1, so the bool is mapped explicitly instead of being cast.
    return Out(value, core_->logFileEnabled() ? VARIANT_TRUE : VARIANT_FALSE);
  }
  HRESULT put_logFileEnabled(VARIANT_BOOL value) override {
    // Any nonzero value counts as true, so a caller that passes 1 instead of VARIANT_TRUE still
    // turns logging on.
    return core_->setLogFileEnabled(value != VARIANT_FALSE), S_OK;
  }
  HRESULT get_logFileName(BSTR* value) override { return OutText(value, core_->logFileName()); }
  HRESULT put_logFileName(BSTR value) override {
    return core_->setLogFileName(StringToUtf8(BstrView(value))), S_OK;
  }
  HRESULT get_ICDReader(IAnvikReaderCD** value) override { return reader_.CopyTo(value); }
  HRESULT get_ICDWriter(IAnvikWriterCD** value) override { return writer_.CopyTo(value); }
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    // An unknown name is accepted and ignored, so callers can't tell from the result whether a
    // parameter exists. The comparison is exact, including case and spaces.
    if (BstrView(name) != kDriveReleaseEnabled) return S_OK;
    VARIANT enabled;
    VariantInit(&enabled);
    // The conversion lets callers pass a number or a suitable string as well as a boolean: a VT_I4
    // of 1 enables the setting and 0 disables it. A value that can't be converted leaves the
    // setting as it was, and the call still returns S_OK.
    if (SUCCEEDED(VariantChangeType(&enabled, &value, 0, VT_BOOL)))
      core_->setDriveReleaseEnabled(enabled.boolVal != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override {
    if (!value) return E_POINTER;
    // Unless the name matches below, the caller gets this VT_EMPTY value together with S_OK; that
    // is the only sign of an unknown parameter.
    VariantInit(value);
    if (BstrView(name) == kDriveReleaseEnabled) {
      value->vt = VT_BOOL;
      value->boolVal = ToVariantBool(core_->driveReleaseEnabled());
    }
    return S_OK;
  }

 private:
  std::shared_ptr<DriveCore> core_;
  ComPtr<IAnvikReaderCD> reader_;
  ComPtr<IAnvikWriterCD> writer_;
};

}  // namespace

// Makes a drive directly, without a lookup in the class table, so it doesn't depend on the
// registration below having succeeded.
HRESULT CreateAnvikDrive(REFIID iid, void** object) {
  return DriveObject::Instantiate(nullptr, iid, object);
}

}  // namespace anvik

// The initialiser runs for its side effect of registering the class when the library loads. "Both"
// is COM's threading model for a class that can be created in single-threaded and multithreaded
// apartments alike.
extern "C" const DWORD ZorbAnvikDriveClassCookie = RegisterEngineClass(
    ServedClass<anvik::DriveObject>(CLSID_AnvikDrive, u"AnvikDrive Class", u"ZorbAnvikLib.AnvikDrive.1",
                                    u"ZorbAnvikLib.AnvikDrive", u"Both"));
// The library's lock count (its live objects), for the leak checks of the tests that create its
// objects through other libraries.
extern "C" LONG ZorbAnvikModuleLockCount() { return ModuleLockCount(); }
