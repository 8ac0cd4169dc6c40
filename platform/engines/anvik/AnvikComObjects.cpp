#include "platform/engines/anvik/AnvikComObjects.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/engines/anvik/AnvikDriveCore.h"
#include "platform/engines/anvik/AnvikDualObject.h"
#include "platform/win/WinStrings.h"

namespace anvik {

namespace {

constexpr std::u16string_view kDriveReleaseEnabled = u"DRIVE RELEASE ENABLED";

template <typename T, typename V>
HRESULT Out(T* out, V value) {
  if (!out) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

HRESULT OutText(BSTR* out, const std::string& utf8) {
  if (!out) return E_POINTER;
  *out = SysAllocString(std::u16string_view(Utf8ToString(utf8)));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The bytes of a VT_UI1 array VARIANT (also by reference); empty for anything else.
std::vector<std::uint8_t> BytesOf(const VARIANT& value) {
  const VARIANT* current = &value;
  if (current->vt == (VT_BYREF | VT_VARIANT) && current->pvarVal) current = current->pvarVal;
  SAFEARRAY* array = nullptr;
  if (current->vt == (VT_ARRAY | VT_UI1)) array = current->parray;
  if (current->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && current->pparray) array = *current->pparray;
  if (!array || SafeArrayGetDim(array) != 1) return {};
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  void* data = nullptr;
  if (upper < lower || FAILED(SafeArrayAccessData(array, &data))) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::vector<std::uint8_t> copy(bytes, bytes + (static_cast<std::size_t>(upper - lower) + 1) *
                                                    SafeArrayGetElemsize(array));
  SafeArrayUnaccessData(array);
  return copy;
}

// Members of a table that forward to a getter, a putter or an action.
DispatchMember Getter(std::u16string_view name, DISPID id, std::function<HRESULT(VARIANT*)> get) {
  return {name, id, DISPATCH_PROPERTYGET, 0, [get = std::move(get)](VARIANT*, VARIANT* result) {
            VARIANT value;
            VariantInit(&value);
            const auto outcome = get(&value);
            if (result) *result = value;
            else VariantClear(&value);
            return outcome;
          }};
}

DispatchMember LongGetter(std::u16string_view name, DISPID id, std::function<LONG()> get) {
  return Getter(name, id, [get = std::move(get)](VARIANT* result) { return ResultLong(get(), result); });
}

DispatchMember LongPutter(std::u16string_view name, DISPID id, std::function<void(LONG)> put) {
  return {name, id, DISPATCH_PROPERTYPUT, 1, [put = std::move(put)](VARIANT* arguments, VARIANT*) {
            LONG value = 0;
            if (const auto result = ArgumentAsLong(arguments[0], &value); FAILED(result)) return result;
            put(value);
            return S_OK;
          }};
}

DispatchMember Action(std::u16string_view name, DISPID id, std::function<void()> run) {
  return {name, id, DISPATCH_METHOD, 0, [run = std::move(run)](VARIANT*, VARIANT*) {
            run();
            return S_OK;
          }};
}

// Calls `run` with `count` LONG arguments converted from the VARIANTs.
DispatchMember LongAction(std::u16string_view name, DISPID id, UINT count,
                          std::function<void(const LONG*)> run) {
  return {name, id, DISPATCH_METHOD, count, [count, run = std::move(run)](VARIANT* arguments, VARIANT*) {
            LONG values[6] = {};
            for (UINT i = 0; i < count; ++i)
              if (const auto result = ArgumentAsLong(arguments[i], &values[i]); FAILED(result)) return result;
            run(values);
            return S_OK;
          }};
}

class ReaderObject final : public DualObject<IAnvikReaderCD> {
 public:
  explicit ReaderObject(std::shared_ptr<DriveCore> shared) : core_(std::move(shared)) {
    auto* core = core_.get();
    table_.Add(Action(u"RefreshCD", DISPID_ANVIK_RefreshCD, [core] { core->RefreshCD(); }));
    table_.Add(LongAction(u"ReadCDSectors", DISPID_ANVIK_ReadCDSectors, 3,
                          [core](const LONG* a) { core->ReadCDSectors(a[0], a[1], a[2]); }));
    table_.Add(LongGetter(u"cdState", DISPID_ANVIK_cdState, [core] { return core->cdState(); }));
    table_.Add(LongGetter(u"cdSessionCount", DISPID_ANVIK_cdSessionCount, [core] { return core->cdSessionCount(); }));
    table_.Add(LongGetter(u"cdSessionNum", DISPID_ANVIK_cdSessionNum, [core] { return core->cdSessionNum(); }));
    table_.Add(LongPutter(u"cdSessionNum", DISPID_ANVIK_cdSessionNum, [core](LONG v) { core->setCdSessionNum(v); }));
    table_.Add(LongGetter(u"cdSessionTrackCount", DISPID_ANVIK_cdSessionTrackCount,
                          [core] { return core->cdSessionTrackCount(); }));
    table_.Add(LongGetter(u"cdSessionTrackNum", DISPID_ANVIK_cdSessionTrackNum,
                          [core] { return core->cdSessionTrackNum(); }));
    table_.Add(LongPutter(u"cdSessionTrackNum", DISPID_ANVIK_cdSessionTrackNum,
                          [core](LONG v) { core->setCdSessionTrackNum(v); }));
    table_.Add(LongGetter(u"cdSessionTrackBeginSector", DISPID_ANVIK_cdSessionTrackBeginSector,
                          [core] { return core->cdSessionTrackBeginSector(); }));
    table_.Add(LongGetter(u"cdSessionTrackEndSector", DISPID_ANVIK_cdSessionTrackEndSector,
                          [core] { return core->cdSessionTrackEndSector(); }));
    table_.Add(LongGetter(u"cdSessionTrackType", DISPID_ANVIK_cdSessionTrackType,
                          [core] { return core->cdSessionTrackType(); }));
    table_.Add(LongGetter(u"cdSessionTrackSectorSize", DISPID_ANVIK_cdSessionTrackSectorSize,
                          [core] { return core->cdSessionTrackSectorSize(); }));
    table_.Add(LongGetter(u"cdSessionTrackCtrl", DISPID_ANVIK_cdSessionTrackCtrl,
                          [core] { return core->cdSessionTrackCtrl(); }));
    table_.Add(Getter(u"cdSectorsData", DISPID_ANVIK_cdSectorsData,
                      [this](VARIANT* result) { return get_cdSectorsData(result); }));
  }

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
  HRESULT get_cdSectorsData(VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    HRESULT outcome = S_OK;
    core_->VisitSectorsData([&](const std::vector<std::uint8_t>& bytes) {
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
      if (!array) {
        outcome = E_OUTOFMEMORY;
        return;
      }
      void* data = nullptr;
      SafeArrayAccessData(array, &data);
      if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
      SafeArrayUnaccessData(array);
      value->vt = VT_ARRAY | VT_UI1;
      value->parray = array;
    });
    return outcome;
  }

 private:
  std::shared_ptr<DriveCore> core_;
};

class WriterObject final : public DualObject<IAnvikWriterCD> {
 public:
  explicit WriterObject(std::shared_ptr<DriveCore> shared) : core_(std::move(shared)) {
    auto* core = core_.get();
    table_.Add(Action(u"WriteMethodDetect", DISPID_ANVIK_WriteMethodDetect, [core] { core->WriteMethodDetect(); }));
    table_.Add(LongAction(u"SessionOpen", DISPID_ANVIK_SessionOpen, 6, [core](const LONG* a) {
      core->SessionOpen(a[0], a[1], a[2], a[3], a[4], a[5]);
    }));
    table_.Add(Action(u"SessionClose", DISPID_ANVIK_SessionClose, [core] { core->SessionClose(); }));
    table_.Add(LongAction(u"TrackOpen", DISPID_ANVIK_TrackOpen, 2, [core](const LONG* a) { core->TrackOpen(a[0], a[1]); }));
    table_.Add(LongAction(u"TrackClose", DISPID_ANVIK_TrackClose, 1, [core](const LONG* a) { core->TrackClose(a[0]); }));
    table_.Add({u"WriteSectors", DISPID_ANVIK_WriteSectors, DISPATCH_METHOD, 4, [core](VARIANT* arguments, VARIANT*) {
                  LONG values[3] = {};
                  for (int i = 0; i < 3; ++i)
                    if (const auto result = ArgumentAsLong(arguments[i], &values[i]); FAILED(result)) return result;
                  core->WriteSectors(values[0], values[1], values[2], BytesOf(arguments[3]));
                  return S_OK;
                }});
    table_.Add(LongAction(u"Erase", DISPID_ANVIK_Erase, 1, [core](const LONG* a) { core->Erase(a[0]); }));
    table_.Add(LongGetter(u"sectorNextWritable", DISPID_ANVIK_sectorNextWritable,
                          [core] { return core->sectorNextWritable(); }));
    table_.Add(LongGetter(u"cdState", DISPID_ANVIK_cdState, [core] { return core->cdState(); }));
    table_.Add(LongGetter(u"cdATIPEnabled", DISPID_ANVIK_cdATIPEnabled, [core] { return core->cdATIPEnabled(); }));
    table_.Add(LongGetter(u"cdATIPVolumeMaxSize", DISPID_ANVIK_cdATIPVolumeMaxSize,
                          [core] { return core->cdATIPVolumeMaxSize(); }));
    table_.Add(LongGetter(u"driveSAOEnabled", DISPID_ANVIK_driveSAOEnabled, [core] { return core->driveSAOEnabled(); }));
    table_.Add(LongPutter(u"saoTrackCount", DISPID_ANVIK_saoTrackCount, [core](LONG v) { core->setSaoTrackCount(v); }));
    table_.Add(LongPutter(u"saoTrackNum", DISPID_ANVIK_saoTrackNum, [core](LONG v) { core->setSaoTrackNum(v); }));
    table_.Add(LongPutter(u"saoTrackBeginSector", DISPID_ANVIK_saoTrackBeginSector,
                          [core](LONG v) { core->setSaoTrackBeginSector(v); }));
    table_.Add(LongPutter(u"saoTrackEndSector", DISPID_ANVIK_saoTrackEndSector,
                          [core](LONG v) { core->setSaoTrackEndSector(v); }));
    table_.Add(LongPutter(u"saoTrackCtrl", DISPID_ANVIK_saoTrackCtrl, [core](LONG v) { core->setSaoTrackCtrl(v); }));
  }

  HRESULT WriteMethodDetect() override { return core_->WriteMethodDetect(), S_OK; }
  HRESULT SessionOpen(LONG flags, LONG method, LONG reserved, LONG close, LONG sessions, LONG form) override {
    return core_->SessionOpen(flags, method, reserved, close, sessions, form), S_OK;
  }
  HRESULT SessionClose() override { return core_->SessionClose(), S_OK; }
  HRESULT TrackOpen(LONG mode, LONG pregap) override { return core_->TrackOpen(mode, pregap), S_OK; }
  HRESULT TrackClose(LONG mode) override { return core_->TrackClose(mode), S_OK; }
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

class DriveObject final : public DualObject<IAnvikDrive> {
 public:
  DriveObject() : core_(std::make_shared<DriveCore>()) {
    reader_.Attach(new ReaderObject(core_));
    reader_->AddRef();
    writer_.Attach(new WriterObject(core_));
    writer_->AddRef();
    auto* core = core_.get();
    table_.Add(Action(u"DetectDrives", DISPID_ANVIK_DetectDrives, [core] { core->DetectDrives(); }));
    table_.Add(Action(u"ReleaseDrives", DISPID_ANVIK_ReleaseDrives, [core] { core->ReleaseDrives(); }));
    table_.Add(Action(u"Refresh", DISPID_ANVIK_Refresh, [core] { core->Refresh(); }));
    table_.Add(Action(u"SynchronizeDriveCache", DISPID_ANVIK_SynchronizeDriveCache,
                      [core] { core->SynchronizeDriveCache(); }));
    table_.Add(Action(u"Eject", DISPID_ANVIK_Eject, [core] { core->Eject(); }));
    table_.Add(Action(u"Insert", DISPID_ANVIK_Insert, [core] { core->Insert(); }));
    table_.Add(Action(u"TrayLock", DISPID_ANVIK_TrayLock, [core] { core->TrayLock(); }));
    table_.Add(Action(u"TrayUnlock", DISPID_ANVIK_TrayUnlock, [core] { core->TrayUnlock(); }));
    table_.Add(Action(u"DetectWriteSpeedsSet", DISPID_ANVIK_DetectWriteSpeedsSet,
                      [core] { core->DetectWriteSpeedsSet(); }));
    table_.Add(LongGetter(u"discType", DISPID_ANVIK_discType, [core] { return core->discType(); }));
    table_.Add(LongGetter(u"discTypeReadingEnabledMask", DISPID_ANVIK_discTypeReadingEnabledMask,
                          [core] { return core->discTypeReadingEnabledMask(); }));
    table_.Add(LongGetter(u"discTypeWritingEnabledMask", DISPID_ANVIK_discTypeWritingEnabledMask,
                          [core] { return core->discTypeWritingEnabledMask(); }));
    table_.Add(Getter(u"writeSpeedCount", DISPID_ANVIK_writeSpeedCount,
                      [core](VARIANT* r) { return ResultShort(core->writeSpeedCount(), r); }));
    table_.Add(Getter(u"writeSpeedNum", DISPID_ANVIK_writeSpeedNum,
                      [core](VARIANT* r) { return ResultShort(core->writeSpeedNum(), r); }));
    table_.Add(LongPutter(u"writeSpeedNum", DISPID_ANVIK_writeSpeedNum,
                          [core](LONG v) { core->setWriteSpeedNum(static_cast<std::int16_t>(v)); }));
    table_.Add(LongGetter(u"writeSpeedValue", DISPID_ANVIK_writeSpeedValue, [core] { return core->writeSpeedValue(); }));
    table_.Add(Getter(u"driveCount", DISPID_ANVIK_driveCount,
                      [core](VARIANT* r) { return ResultShort(core->driveCount(), r); }));
    table_.Add(Getter(u"driveNum", DISPID_ANVIK_driveNum, [core](VARIANT* r) { return ResultShort(core->driveNum(), r); }));
    table_.Add(LongPutter(u"driveNum", DISPID_ANVIK_driveNum,
                          [core](LONG v) { core->setDriveNum(static_cast<std::int16_t>(v)); }));
    table_.Add(TextGetter(u"driveLetter", DISPID_ANVIK_driveLetter, &IAnvikDrive::get_driveLetter));
    table_.Add(TextGetter(u"driveVendor", DISPID_ANVIK_driveVendor, &IAnvikDrive::get_driveVendor));
    table_.Add(TextGetter(u"driveModel", DISPID_ANVIK_driveModel, &IAnvikDrive::get_driveModel));
    table_.Add(TextGetter(u"driveFirmwareVersion", DISPID_ANVIK_driveFirmwareVersion,
                          &IAnvikDrive::get_driveFirmwareVersion));
    table_.Add(LongGetter(u"operation", DISPID_ANVIK_operation, [core] { return core->operation(); }));
    table_.Add(LongGetter(u"lastError", DISPID_ANVIK_lastError, [core] { return core->lastError(); }));
    table_.Add(Getter(u"logFileEnabled", DISPID_ANVIK_logFileEnabled, [core](VARIANT* r) {
      return ResultBool(core->logFileEnabled() ? VARIANT_TRUE : VARIANT_FALSE, r);
    }));
    table_.Add({u"logFileEnabled", DISPID_ANVIK_logFileEnabled, DISPATCH_PROPERTYPUT, 1,
                [core](VARIANT* arguments, VARIANT*) {
                  VARIANT_BOOL value = VARIANT_FALSE;
                  if (const auto result = ArgumentAsBool(arguments[0], &value); FAILED(result)) return result;
                  core->setLogFileEnabled(value != VARIANT_FALSE);
                  return S_OK;
                }});
    table_.Add(TextGetter(u"logFileName", DISPID_ANVIK_logFileName, &IAnvikDrive::get_logFileName));
    table_.Add({u"logFileName", DISPID_ANVIK_logFileName, DISPATCH_PROPERTYPUT, 1, [this](VARIANT* arguments, VARIANT*) {
                  VARIANT text;
                  VariantInit(&text);
                  if (FAILED(VariantChangeType(&text, &arguments[0], 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
                  const auto result = put_logFileName(text.bstrVal);
                  VariantClear(&text);
                  return result;
                }});
    table_.Add(Getter(u"ICDReader", DISPID_ANVIK_ICDReader, [this](VARIANT* r) {
      IAnvikReaderCD* reader = nullptr;
      get_ICDReader(&reader);
      return ResultDispatch(reader, r);
    }));
    table_.Add(Getter(u"ICDWriter", DISPID_ANVIK_ICDWriter, [this](VARIANT* r) {
      IAnvikWriterCD* writer = nullptr;
      get_ICDWriter(&writer);
      return ResultDispatch(writer, r);
    }));
    table_.Add({u"SetAdditionalParam", DISPID_ANVIK_SetAdditionalParam, DISPATCH_METHOD, 2,
                [this](VARIANT* arguments, VARIANT*) {
                  if (arguments[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
                  return SetAdditionalParam(arguments[0].bstrVal, arguments[1]);
                }});
    table_.Add({u"GetAdditionalParam", DISPID_ANVIK_GetAdditionalParam, DISPATCH_METHOD, 1,
                [this](VARIANT* arguments, VARIANT* result) {
                  if (arguments[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
                  VARIANT value;
                  VariantInit(&value);
                  const auto outcome = GetAdditionalParam(arguments[0].bstrVal, &value);
                  if (result) *result = value;
                  return outcome;
                }});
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
    return Out(value, core_->logFileEnabled() ? VARIANT_TRUE : VARIANT_FALSE);
  }
  HRESULT put_logFileEnabled(VARIANT_BOOL value) override {
    return core_->setLogFileEnabled(value != VARIANT_FALSE), S_OK;
  }
  HRESULT get_logFileName(BSTR* value) override { return OutText(value, core_->logFileName()); }
  HRESULT put_logFileName(BSTR value) override {
    return core_->setLogFileName(StringToUtf8(BstrView(value))), S_OK;
  }
  HRESULT get_ICDReader(IAnvikReaderCD** value) override { return reader_.CopyTo(value); }
  HRESULT get_ICDWriter(IAnvikWriterCD** value) override { return writer_.CopyTo(value); }
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    if (BstrView(name) != kDriveReleaseEnabled) return S_OK;
    VARIANT_BOOL enabled = VARIANT_TRUE;
    if (SUCCEEDED(ArgumentAsBool(value, &enabled))) core_->setDriveReleaseEnabled(enabled != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (BstrView(name) == kDriveReleaseEnabled)
      ResultBool(core_->driveReleaseEnabled() ? VARIANT_TRUE : VARIANT_FALSE, value);
    return S_OK;
  }

 private:
  DispatchMember TextGetter(std::u16string_view name, DISPID id, HRESULT (IAnvikDrive::*get)(BSTR*)) {
    return Getter(name, id, [this, get](VARIANT* result) {
      BSTR text = nullptr;
      const auto outcome = (this->*get)(&text);
      return FAILED(outcome) ? outcome : ResultBstr(text, result);
    });
  }

  std::shared_ptr<DriveCore> core_;
  ComPtr<IAnvikReaderCD> reader_;
  ComPtr<IAnvikWriterCD> writer_;
};

}  // namespace

HRESULT CreateAnvikDrive(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* drive = new (std::nothrow) DriveObject();
  if (!drive) return E_OUTOFMEMORY;
  drive->AddRef();
  const auto result = drive->QueryInterface(iid, object);
  drive->Release();
  return result;
}

}  // namespace anvik
