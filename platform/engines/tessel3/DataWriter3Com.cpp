// The COM face of the data-disc writer: CDataWriter3 over DataWriter, its descriptions for
// late-bound callers, and the MediaChange event through a connection point.

#include "interfaces/ZorbTessel3Lib.h"
#include "platform/engines/EngineClasses.h"
#include "platform/engines/ThreadTimer.h"
#include "platform/engines/tessel3/DataWriter.h"
#include "platform/engines/tessel3/VariantParam.h"

namespace tessel3 {

namespace {

// The property getters below end here. The value is an argument, so the writer is asked before the
// slot is checked, and a null slot only turns the answer into E_POINTER. The cast narrows silently
// to the slot's type, which is why wide counts pass through Clamp first.
template <typename T, typename V>
HRESULT Out(T* slot, V value) {
  if (!slot) return E_POINTER;
  *slot = static_cast<T>(value);
  return S_OK;
}

// The slot receives a freshly allocated BSTR that the caller owns and frees with SysFreeString, as
// COM expects of an out string.
HRESULT OutText(BSTR* slot, const String& text) {
  if (!slot) return E_POINTER;
  *slot = SysAllocString(text);
  return S_OK;
}

// COM treats a null BSTR as an empty string, so null is accepted here and not reported as an
// error. The length comes from the BSTR's own prefix instead of a search for the terminating zero.
String In(BSTR text) { return text ? String(text, SysStringLen(text)) : String(); }

// Saturates a 64-bit count to the LONG that the interface offers. A count of 3,000,000,000 comes
// out as 2,147,483,647, where a plain cast would give a negative number.
LONG Clamp(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Each interface member converts its arguments, forwards to writer_ and returns S_OK even if the
// writer refused or failed; callers learn of that through operationLastError. Within the members,
// E_POINTER for a missing result slot is the one failure HRESULT.
class CDataWriter3
    : public ComClass<CDataWriter3, DispatchImpl<IDataWriter3>,
                      ConnectionPointContainerImpl<DIID__IDataWriter3Events>> {
 public:
  // The poll thread only counts a change; a timer of the creating thread raises the event there.
  HRESULT FinalConstruct() {
    // The handler captures a bare `this` and holds no reference, so FinalRelease has to take it
    // back before the object goes away.
    writer_.setMediaChangeHandler([this] { ++pendingMediaChanges_; });
    mediaTimer_ = std::make_unique<ThreadTimer>(kMediaEventInterval, [this] { RaiseMediaChanges(); });
    return S_OK;
  }
  void FinalRelease() {
    // The order matters. Stopping joins the poll thread, so no handler call can still be running
    // when the handler is cleared. Only then does the timer go, and with it the last path into
    // RaiseMediaChanges.
    writer_.StopReciveMediaChange();
    writer_.setMediaChangeHandler(nullptr);
    mediaTimer_.reset();
  }

  // The comma operator runs the void writer call first and then yields S_OK as the value returned;
  // the one-line members below use the same form.
  HRESULT DetectDrives() override { return writer_.DetectDrives(), S_OK; }
  HRESULT get_driveCount(SHORT* v) override { return Out(v, writer_.driveCount()); }
  HRESULT get_driveNum(SHORT* v) override { return Out(v, writer_.driveNum()); }
  HRESULT put_driveNum(SHORT v) override { return writer_.setDriveNum(v), S_OK; }
  HRESULT get_driveLetter(BSTR* v) override { return OutText(v, writer_.driveLetter()); }
  HRESULT get_driveVendor(BSTR* v) override { return OutText(v, writer_.driveVendor()); }
  HRESULT get_driveModel(BSTR* v) override { return OutText(v, writer_.driveModel()); }
  HRESULT get_driveFirmwareVersion(BSTR* v) override {
    return OutText(v, writer_.driveFirmwareVersion());
  }
  HRESULT Refresh() override { return writer_.Refresh(), S_OK; }
  HRESULT get_discType(LONG* v) override { return Out(v, writer_.discType()); }
  HRESULT get_cdState(LONG* v) override { return Out(v, writer_.cdState()); }
  HRESULT get_cdATIPEnabled(VARIANT_BOOL* v) override {
    return Out(v, ToVariantBool(writer_.cdATIPEnabled() != 0));
  }
  HRESULT get_cdATIPVolumeMaxSizeBytes(LONG* v) override {
    return Out(v, writer_.cdATIPVolumeMaxSizeBytes());
  }
  HRESULT get_sectorSizeBytes(LONG* v) override { return Out(v, writer_.sectorSizeBytes()); }
  // Kibibytes, as the writer counts them, and clamped because the writer's figure is 64 bits wide.
  HRESULT get_cdUsedSpaceBytes(LONG* v) override { return Out(v, Clamp(writer_.cdUsedSpaceBytes())); }
  HRESULT Eject() override { return writer_.Eject(), S_OK; }
  HRESULT TrayLock() override { return writer_.TrayLock(), S_OK; }
  HRESULT TrayUnlock() override { return writer_.TrayUnlock(), S_OK; }
  HRESULT StartReciveMediaChange() override { return writer_.StartReciveMediaChange(), S_OK; }
  HRESULT StopReciveMediaChange() override {
    writer_.StopReciveMediaChange();
    // The reset must follow the stop: once the poll thread is joined nothing can raise the counter
    // again, while a reset before it could be overtaken by one last change.
    pendingMediaChanges_ = 0;  // changes seen before the stop belong to the ended watch
    return S_OK;
  }
  HRESULT get_writeBufferSizeTotal(LONG* v) override { return Out(v, writer_.writeBufferSizeTotal()); }
  HRESULT put_writeBufferSizeTotal(LONG v) override { return writer_.setWriteBufferSizeTotal(v), S_OK; }
  HRESULT DetectWriteSpeedsSet() override { return writer_.DetectWriteSpeedsSet(), S_OK; }
  HRESULT get_writeSpeedCount(SHORT* v) override { return Out(v, writer_.writeSpeedCount()); }
  HRESULT get_writeSpeedNum(SHORT* v) override { return Out(v, writer_.writeSpeedNum()); }
  HRESULT put_writeSpeedNum(SHORT v) override { return writer_.setWriteSpeedNum(v), S_OK; }
  HRESULT get_writeSpeedValue(LONG* v) override { return Out(v, writer_.writeSpeedValue()); }
  HRESULT get_logFileEnabled(VARIANT_BOOL* v) override {
    return Out(v, ToVariantBool(writer_.logFileEnabled()));
  }
  HRESULT put_logFileEnabled(VARIANT_BOOL v) override {
    // VARIANT_TRUE is -1, but some callers pass 1. Comparing with VARIANT_FALSE accepts both as
    // true.
    return writer_.setLogFileEnabled(v != VARIANT_FALSE), S_OK;
  }
  HRESULT get_logFileName(BSTR* v) override { return OutText(v, writer_.logFileName()); }
  HRESULT put_logFileName(BSTR v) override { return writer_.setLogFileName(In(v)), S_OK; }

  // This value and the error after it are atomics in the writer, so a caller may poll them while
  // the worker thread is running.
  HRESULT get_operation(LONG* v) override { return Out(v, writer_.operation()); }
  HRESULT get_operationLastError(LONG* v) override { return Out(v, writer_.operationLastError()); }
  HRESULT get_writePhase(LONG* v) override { return Out(v, writer_.writePhase()); }

  HRESULT ItemMoveToRoot() override { return writer_.ItemMoveToRoot(), S_OK; }
  HRESULT ItemMoveToChild() override { return writer_.ItemMoveToChild(), S_OK; }
  HRESULT ItemMoveToNext() override { return writer_.ItemMoveToNext(), S_OK; }
  HRESULT ItemMoveToParent() override { return writer_.ItemMoveToParent(), S_OK; }
  HRESULT ItemMoveToID(LONG id) override {
    // Ids are unsigned in the writer and signed in the interface. The cast undoes the one made by
    // get_itemID, so an id above 2,147,483,647 that was handed out as a negative LONG still finds
    // its item.
    return writer_.ItemMoveToID(static_cast<std::uint32_t>(id)), S_OK;
  }
  HRESULT get_itemID(LONG* v) override { return Out(v, writer_.itemID()); }
  HRESULT get_itemType(LONG* v) override { return Out(v, writer_.itemType()); }
  HRESULT get_itemSource(BSTR* v) override { return OutText(v, writer_.itemSource()); }
  HRESULT get_itemDestination(BSTR* v) override { return OutText(v, writer_.itemDestination()); }
  // The one size that travels as LONGLONG, so it needs no clamping: a file over 2 GB keeps its
  // exact length.
  HRESULT get_itemSize(LONGLONG* v) override { return Out(v, writer_.itemSize()); }
  HRESULT ExtractFileName(BSTR path, BSTR* name) override {
    return OutText(name, DataWriter::ExtractFileName(In(path)));
  }
  HRESULT ItemAdd(BSTR path) override { return writer_.ItemAdd(In(path)), S_OK; }
  HRESULT ItemCreateFolder(BSTR name) override { return writer_.ItemCreateFolder(In(name)), S_OK; }
  HRESULT ItemRename(LONG id, BSTR name) override {
    return writer_.ItemRename(static_cast<std::uint32_t>(id), In(name)), S_OK;
  }
  HRESULT ItemDelete() override { return writer_.ItemDelete(), S_OK; }
  HRESULT ItemDeleteAll() override { return writer_.ItemDeleteAll(), S_OK; }
  HRESULT ItemCopyMove(LONG id, LONG folderId, LONG mode) override {
    writer_.ItemCopyMove(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(folderId), mode);
    return S_OK;
  }
  HRESULT get_itemProcessingPath(BSTR* v) override { return OutText(v, writer_.itemProcessingPath()); }

  HRESULT get_volumeFileSystem(LONG* v) override { return Out(v, writer_.volumeFileSystem()); }
  HRESULT put_volumeFileSystem(LONG v) override { return writer_.setVolumeFileSystem(v), S_OK; }
  HRESULT get_volumeLabel(BSTR* v) override { return OutText(v, writer_.volumeLabel()); }
  HRESULT put_volumeLabel(BSTR v) override { return writer_.setVolumeLabel(In(v)), S_OK; }
  HRESULT get_volumeImageSizeSectors(LONG* v) override {
    return Out(v, Clamp(writer_.volumeImageSizeSectors()));
  }

  HRESULT SessionRefresh() override { return writer_.SessionRefresh(), S_OK; }
  HRESULT get_sessionType(LONG* v) override { return Out(v, writer_.sessionType()); }
  HRESULT get_sessionCount(SHORT* v) override { return Out(v, writer_.sessionCount()); }
  HRESULT get_sessionNum(SHORT* v) override { return Out(v, writer_.sessionNum()); }
  HRESULT put_sessionNum(SHORT v) override { return writer_.setSessionNum(v), S_OK; }
  HRESULT SessionAdd() override { return writer_.SessionAdd(), S_OK; }
  HRESULT SessionDeleteAll() override { return writer_.SessionDeleteAll(), S_OK; }
  HRESULT ISOFileImport(BSTR path) override { return writer_.ISOFileImport(In(path)), S_OK; }
  HRESULT ISOFileSaveStart(BSTR path) override { return writer_.ISOFileSaveStart(In(path)), S_OK; }
  HRESULT ISOFileSaveCancel() override { return writer_.ISOFileSaveCancel(), S_OK; }

  HRESULT get_cdWriteClosed(LONG* v) override { return Out(v, writer_.cdWriteClosed()); }
  HRESULT put_cdWriteClosed(LONG v) override { return writer_.setCdWriteClosed(v), S_OK; }
  HRESULT EraseStart(LONG mode) override { return writer_.EraseStart(mode), S_OK; }
  HRESULT WriteStart() override { return writer_.WriteStart(), S_OK; }
  HRESULT WriteCancel() override { return writer_.WriteCancel(), S_OK; }
  // The misspelt name belongs to the interface and its description, so it has to stay the same in
  // all of them.
  HRESULT get_sectorsEsitmated(LONG* v) override { return Out(v, Clamp(writer_.sectorsEsitmated())); }
  HRESULT get_sectorsWritten(LONG* v) override { return Out(v, Clamp(writer_.sectorsWritten())); }

  HRESULT SaveLayout(BSTR path) override { return writer_.SaveLayout(In(path)), S_OK; }
  HRESULT LoadLayout(BSTR path) override { return writer_.LoadLayout(In(path)), S_OK; }
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    writer_.SetAdditionalParam(In(name), ParamFromVariant(value));
    return S_OK;
  }
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override {
    // Checked before the writer is asked, unlike in the Out getters, because the conversion below
    // writes straight through the pointer.
    if (!value) return E_POINTER;
    VariantFromParam(writer_.GetAdditionalParam(In(name)), value);
    return S_OK;
  }

 private:
  // Adds at most about this delay to a change that the poll thread, which looks once a second, has
  // already counted.
  static constexpr UINT kMediaEventInterval = 50;  // ms

  void RaiseMediaChanges() {
    ComPtr<CDataWriter3> self(this);  // a sink may release the last outside reference
    // The count drops before the event is raised because a sink may call StopReciveMediaChange,
    // which sets it to 0. With two changes pending and a stop during the first event, the count
    // goes 2, 1, 0 and the second event is dropped. Decrementing afterwards would leave -1, and
    // the next real change would only bring it back to 0 and go unreported.
    while (pendingMediaChanges_ > 0) {
      --pendingMediaChanges_;
      EventPoint().Fire(DISPID_DW3_MediaChange, {});
    }
  }

  // Members are destroyed in reverse order, so the counter dies before the writer whose handler
  // increments it. FinalRelease therefore has to detach the handler and cannot leave that to the
  // destructors.
  DataWriter writer_;
  // Raised on the poll thread and lowered on the timer's thread, hence atomic.
  std::atomic<int> pendingMediaChanges_{0};
  std::unique_ptr<ThreadTimer> mediaTimer_;
};

}  // namespace

// Creates the object directly, without a lookup by class id. The caller receives a reference it
// must release, as TDataWriter3::Connect does.
HRESULT CreateDataWriter3(REFIID iid, void** object) {
  return CDataWriter3::Instantiate(nullptr, iid, object);
}

}  // namespace tessel3

// Runs during static initialization, so the class is registered before anyone can ask for it by id
// or name. A namespace-scope const would be local to this source; `extern "C"` gives the cookie a
// plain name that other sources can refer to. The two program ids are the versioned one and the
// one that stays the same across versions.
extern "C" const DWORD ZorbDataWriter3ClassCookie = RegisterEngineClass(ServedClass<tessel3::CDataWriter3>(
    CLSID_DataWriter3, u"DataWriter3 Class", u"ZorbTessel3Lib.DataWriter3.1", u"ZorbTessel3Lib.DataWriter3"));
