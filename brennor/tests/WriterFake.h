/*
 * Stands between code that uses a data writer and the writer that does the work, so that a test
 * can change single answers and leave the rest real. WriterFake creates the real writer when it is
 * constructed, passes calls on to it with their arguments and result codes unchanged, and releases
 * it at the end. It keeps no state but that pointer, so what one call sets and a later one reads
 * both live in the real writer. ScopedWriterFake registers a fake under the real writer's class
 * id, and has to exist before the code under test creates its writer.
 */
#pragma once
// A data writer for tests: forwards every member to a real writer over the virtual drives, so a
// test overrides only what it needs (an error code the engine never gives, a disc type it never
// reports). Registered as the process's DataWriter3 class, TDataWriter3 creates it.
//
//   class UnknownCode : public WriterFake<UnknownCode> {
//     HRESULT get_operationLastError(LONG* v) override { return *v = 4242, S_OK; }
//   };
//   ScopedWriterFake<UnknownCode> fake;   // until it goes

#include "interfaces/ZorbTessel3Lib.h"
#include "platform/com/ConnectionPoints.h"

// Derived names itself as the argument, so ComClass is built for the test's own class and not for
// this base. The members are virtual, so an override in Derived is also reached by a caller that
// holds only an IDataWriter3 pointer.
template <typename Derived>
class WriterFake : public ComClass<Derived, DispatchImpl<IDataWriter3>> {
 public:
  // Makes the writer that the forwarding members use without a null check, so no call may be
  // forwarded before this has succeeded. A failure code goes back to the caller unchanged.
  HRESULT FinalConstruct() {
    // The engine's creation function is called directly. Asking COM for CLSID_DataWriter3 here
    // would lead back to the fake while a ScopedWriterFake is registered.
    return tessel3::CreateDataWriter3(IDataWriter3::Iid, reinterpret_cast<void**>(&real_));
  }
  // Gives back the one reference taken in FinalConstruct. The null test covers a fake whose real
  // writer could not be created.
  void FinalRelease() {
    if (real_) real_->Release();
    real_ = nullptr;
  }
  // The real writer's MediaChange reaches the wrapper's sink directly.
  HRESULT QueryOtherInterface(REFIID riid, void** object) {
    // The connection points handed out belong to the real writer, which knows nothing of this
    // wrapper. Its events therefore come from the real drive state, whatever Derived overrides,
    // and an interface queried from the returned container belongs to the real writer too.
    if (riid == IID_IConnectionPointContainer) return real_->QueryInterface(riid, object);
    // Other interfaces are refused rather than passed on, since a pointer into the real writer
    // would let the caller go round the overrides.
    return E_NOINTERFACE;
  }

  HRESULT DetectDrives() override { return real_->DetectDrives(); }
  HRESULT get_driveCount(SHORT* value) override { return real_->get_driveCount(value); }
  HRESULT get_driveNum(SHORT* value) override { return real_->get_driveNum(value); }
  // The selection is kept in the real writer. An override that does not pass the number on leaves
  // get_driveNum and the other drive getters answering for the drive selected before.
  HRESULT put_driveNum(SHORT value) override { return real_->put_driveNum(value); }
  // The string comes back exactly as the real writer allocated it and, by the COM rule for out
  // parameters, the caller frees it. An override of a BSTR getter has to return a newly allocated
  // string for the same reason.
  HRESULT get_driveLetter(BSTR* value) override { return real_->get_driveLetter(value); }
  HRESULT get_driveVendor(BSTR* value) override { return real_->get_driveVendor(value); }
  HRESULT get_driveModel(BSTR* value) override { return real_->get_driveModel(value); }
  HRESULT get_driveFirmwareVersion(BSTR* value) override {
    return real_->get_driveFirmwareVersion(value);
  }
  HRESULT Refresh() override { return real_->Refresh(); }
  HRESULT get_discType(LONG* value) override { return real_->get_discType(value); }
  HRESULT get_cdState(LONG* value) override { return real_->get_cdState(value); }
  HRESULT get_cdATIPEnabled(VARIANT_BOOL* value) override {
    return real_->get_cdATIPEnabled(value);
  }
  HRESULT get_cdATIPVolumeMaxSizeBytes(LONG* value) override {
    return real_->get_cdATIPVolumeMaxSizeBytes(value);
  }
  HRESULT get_sectorSizeBytes(LONG* value) override { return real_->get_sectorSizeBytes(value); }
  HRESULT get_cdUsedSpaceBytes(LONG* value) override { return real_->get_cdUsedSpaceBytes(value); }
  HRESULT Eject() override { return real_->Eject(); }
  HRESULT TrayLock() override { return real_->TrayLock(); }
  HRESULT TrayUnlock() override { return real_->TrayUnlock(); }
  HRESULT StartReciveMediaChange() override { return real_->StartReciveMediaChange(); }
  HRESULT StopReciveMediaChange() override { return real_->StopReciveMediaChange(); }
  HRESULT get_writeBufferSizeTotal(LONG* value) override {
    return real_->get_writeBufferSizeTotal(value);
  }
  HRESULT put_writeBufferSizeTotal(LONG value) override {
    return real_->put_writeBufferSizeTotal(value);
  }
  HRESULT DetectWriteSpeedsSet() override { return real_->DetectWriteSpeedsSet(); }
  HRESULT get_writeSpeedCount(SHORT* value) override { return real_->get_writeSpeedCount(value); }
  HRESULT get_writeSpeedNum(SHORT* value) override { return real_->get_writeSpeedNum(value); }
  HRESULT put_writeSpeedNum(SHORT value) override { return real_->put_writeSpeedNum(value); }
  HRESULT get_writeSpeedValue(LONG* value) override { return real_->get_writeSpeedValue(value); }
  HRESULT get_logFileEnabled(VARIANT_BOOL* value) override {
    return real_->get_logFileEnabled(value);
  }
  HRESULT put_logFileEnabled(VARIANT_BOOL value) override {
    return real_->put_logFileEnabled(value);
  }
  HRESULT get_logFileName(BSTR* value) override { return real_->get_logFileName(value); }
  HRESULT put_logFileName(BSTR value) override { return real_->put_logFileName(value); }
  HRESULT get_operation(LONG* value) override { return real_->get_operation(value); }
  // Independent of get_operation: an override that reports an error here does not change the
  // operation state the real writer reports, so a test that needs both to agree overrides both.
  HRESULT get_operationLastError(LONG* value) override {
    return real_->get_operationLastError(value);
  }
  HRESULT get_writePhase(LONG* value) override { return real_->get_writePhase(value); }
  HRESULT ItemMoveToRoot() override { return real_->ItemMoveToRoot(); }
  HRESULT ItemMoveToChild() override { return real_->ItemMoveToChild(); }
  HRESULT ItemMoveToNext() override { return real_->ItemMoveToNext(); }
  HRESULT ItemMoveToParent() override { return real_->ItemMoveToParent(); }
  // Moves the real writer's own position, not one held here. An override of an item getter that
  // depends on the current item has to ask real_ where it stands.
  HRESULT ItemMoveToID(LONG id) override { return real_->ItemMoveToID(id); }
  HRESULT get_itemID(LONG* value) override { return real_->get_itemID(value); }
  HRESULT get_itemType(LONG* value) override { return real_->get_itemType(value); }
  HRESULT get_itemSource(BSTR* value) override { return real_->get_itemSource(value); }
  HRESULT get_itemDestination(BSTR* value) override { return real_->get_itemDestination(value); }
  HRESULT get_itemSize(LONGLONG* value) override { return real_->get_itemSize(value); }
  HRESULT ExtractFileName(BSTR discPath, BSTR* name) override {
    return real_->ExtractFileName(discPath, name);
  }
  HRESULT ItemAdd(BSTR path) override { return real_->ItemAdd(path); }
  HRESULT ItemCreateFolder(BSTR name) override { return real_->ItemCreateFolder(name); }
  HRESULT ItemRename(LONG id, BSTR name) override { return real_->ItemRename(id, name); }
  HRESULT ItemDelete() override { return real_->ItemDelete(); }
  HRESULT ItemDeleteAll() override { return real_->ItemDeleteAll(); }
  HRESULT ItemCopyMove(LONG id, LONG folderId, LONG mode) override {
    return real_->ItemCopyMove(id, folderId, mode);
  }
  HRESULT get_itemProcessingPath(BSTR* value) override {
    return real_->get_itemProcessingPath(value);
  }
  HRESULT get_volumeFileSystem(LONG* value) override { return real_->get_volumeFileSystem(value); }
  HRESULT put_volumeFileSystem(LONG value) override { return real_->put_volumeFileSystem(value); }
  HRESULT get_volumeLabel(BSTR* value) override { return real_->get_volumeLabel(value); }
  HRESULT put_volumeLabel(BSTR value) override { return real_->put_volumeLabel(value); }
  HRESULT get_volumeImageSizeSectors(LONG* value) override {
    return real_->get_volumeImageSizeSectors(value);
  }
  HRESULT SessionRefresh() override { return real_->SessionRefresh(); }
  HRESULT get_sessionType(LONG* value) override { return real_->get_sessionType(value); }
  HRESULT get_sessionCount(SHORT* value) override { return real_->get_sessionCount(value); }
  HRESULT get_sessionNum(SHORT* value) override { return real_->get_sessionNum(value); }
  HRESULT put_sessionNum(SHORT value) override { return real_->put_sessionNum(value); }
  HRESULT SessionAdd() override { return real_->SessionAdd(); }
  HRESULT SessionDeleteAll() override { return real_->SessionDeleteAll(); }
  HRESULT ISOFileImport(BSTR path) override { return real_->ISOFileImport(path); }
  HRESULT ISOFileSaveStart(BSTR path) override { return real_->ISOFileSaveStart(path); }
  HRESULT ISOFileSaveCancel() override { return real_->ISOFileSaveCancel(); }
  HRESULT get_cdWriteClosed(LONG* value) override { return real_->get_cdWriteClosed(value); }
  HRESULT put_cdWriteClosed(LONG value) override { return real_->put_cdWriteClosed(value); }
  HRESULT EraseStart(LONG mode) override { return real_->EraseStart(mode); }
  // An override that returns S_OK without forwarding starts nothing in the real writer, so
  // get_operation, get_writePhase and the sector counts go on reporting a writer that was never
  // told to write.
  HRESULT WriteStart() override { return real_->WriteStart(); }
  HRESULT WriteCancel() override { return real_->WriteCancel(); }
  // The odd spelling is the interface's own. With override, a corrected name here would no longer
  // compile.
  HRESULT get_sectorsEsitmated(LONG* value) override { return real_->get_sectorsEsitmated(value); }
  HRESULT get_sectorsWritten(LONG* value) override { return real_->get_sectorsWritten(value); }
  HRESULT SaveLayout(BSTR path) override { return real_->SaveLayout(path); }
  HRESULT LoadLayout(BSTR path) override { return real_->LoadLayout(path); }
  // The VARIANT is passed by value, which copies the structure but not a string or array it points
  // to. The caller keeps ownership and clears it after the call.
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    return real_->SetAdditionalParam(name, value);
  }
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override {
    return real_->GetAdditionalParam(name, value);
  }

 protected:
  // Open to Derived so that an override can call the real writer first and then alter its answer.
  // It holds a single reference that FinalRelease gives back, so an override must not release it.
  IDataWriter3* real_ = nullptr;
};

// Puts Fake in place of the real writer class while it lives.
template <typename Fake>
class ScopedWriterFake {
 public:
  ScopedWriterFake() {
    // The lambda captures nothing, so it converts to a plain function pointer and does not depend
    // on this object's address. It runs for each creation request and passes on the result of
    // Fake::Instantiate, so a fake that fails to construct can be seen by the code that asked for
    // it.
    RegisterProcessClass(
        CLSID_DataWriter3,
        [](REFIID iid, void** object) { return Fake::Instantiate(nullptr, iid, object); },
        &cookie_);
  }
  // Ends the registration only. Fakes already created live on until their last reference is
  // released, so a writer made inside the scope may outlast it.
  ~ScopedWriterFake() { CoRevokeClassObject(cookie_); }
  // A copy would hold the same cookie and revoke the registration a second time, or end it while
  // the other object still counts on it.
  ScopedWriterFake(const ScopedWriterFake&) = delete;
  ScopedWriterFake& operator=(const ScopedWriterFake&) = delete;

 private:
  DWORD cookie_ = 0;
};
