#pragma once
// ZorbTessel3Lib, the data-disc writer: the dual interface IDataWriter3, its event interface
// _IDataWriter3Events (MediaChange) and the wrapper component TDataWriter3 that the task window
// holds. The CLSID, IIDs and DISPIDs are ours, fixed here.

#include <functional>

#include "platform/com/Com.h"

inline constexpr GUID LIBID_ZorbTessel3Lib = MakeGuid("{5E7B3C11-2A64-4C0F-9D15-7A1E0C9B6D21}");
inline constexpr CLSID CLSID_DataWriter3 = MakeGuid("{5E7B3C12-2A64-4C0F-9D15-7A1E0C9B6D21}");
inline constexpr IID DIID__IDataWriter3Events = MakeGuid("{5E7B3C14-2A64-4C0F-9D15-7A1E0C9B6D21}");

enum DataWriter3DispId : DISPID {
  // Events.
  DISPID_DW3_MediaChange = 1,
  // Drives and medium.
  DISPID_DW3_DetectDrives = 10,
  DISPID_DW3_driveCount,
  DISPID_DW3_driveNum,
  DISPID_DW3_driveLetter,
  DISPID_DW3_driveVendor,
  DISPID_DW3_driveModel,
  DISPID_DW3_driveFirmwareVersion,
  DISPID_DW3_Refresh,
  DISPID_DW3_discType,
  DISPID_DW3_cdState,
  DISPID_DW3_cdATIPEnabled,
  DISPID_DW3_cdATIPVolumeMaxSizeBytes,
  DISPID_DW3_sectorSizeBytes,
  DISPID_DW3_cdUsedSpaceBytes,
  DISPID_DW3_Eject,
  DISPID_DW3_TrayLock,
  DISPID_DW3_TrayUnlock,
  DISPID_DW3_StartReciveMediaChange,
  DISPID_DW3_StopReciveMediaChange,
  DISPID_DW3_writeBufferSizeTotal,
  DISPID_DW3_DetectWriteSpeedsSet,
  DISPID_DW3_writeSpeedCount,
  DISPID_DW3_writeSpeedNum,
  DISPID_DW3_writeSpeedValue,
  DISPID_DW3_logFileEnabled,
  DISPID_DW3_logFileName,
  // Operation frame.
  DISPID_DW3_operation = 50,
  DISPID_DW3_operationLastError,
  DISPID_DW3_writePhase,
  // Items.
  DISPID_DW3_ItemMoveToRoot = 60,
  DISPID_DW3_ItemMoveToChild,
  DISPID_DW3_ItemMoveToNext,
  DISPID_DW3_ItemMoveToParent,
  DISPID_DW3_ItemMoveToID,
  DISPID_DW3_itemID,
  DISPID_DW3_itemType,
  DISPID_DW3_itemSource,
  DISPID_DW3_itemDestination,
  DISPID_DW3_itemSize,
  DISPID_DW3_ExtractFileName,
  DISPID_DW3_ItemAdd,
  DISPID_DW3_ItemCreateFolder,
  DISPID_DW3_ItemRename,
  DISPID_DW3_ItemDelete,
  DISPID_DW3_ItemDeleteAll,
  DISPID_DW3_ItemCopyMove,
  DISPID_DW3_itemProcessingPath,
  // Volume, sessions, images, writing, projects.
  DISPID_DW3_volumeFileSystem = 90,
  DISPID_DW3_volumeLabel,
  DISPID_DW3_volumeImageSizeSectors,
  DISPID_DW3_SessionRefresh,
  DISPID_DW3_sessionType,
  DISPID_DW3_sessionCount,
  DISPID_DW3_sessionNum,
  DISPID_DW3_SessionAdd,
  DISPID_DW3_SessionDeleteAll,
  DISPID_DW3_ISOFileImport,
  DISPID_DW3_ISOFileSaveStart,
  DISPID_DW3_ISOFileSaveCancel,
  DISPID_DW3_cdWriteClosed,
  DISPID_DW3_EraseStart,
  DISPID_DW3_WriteStart,
  DISPID_DW3_WriteCancel,
  DISPID_DW3_sectorsEsitmated,
  DISPID_DW3_sectorsWritten,
  DISPID_DW3_SaveLayout,
  DISPID_DW3_LoadLayout,
  DISPID_DW3_SetAdditionalParam,
  DISPID_DW3_GetAdditionalParam,
};

struct IDataWriter3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{5E7B3C13-2A64-4C0F-9D15-7A1E0C9B6D21}");
  static const InterfaceDescription& Description();

  // Drives and medium. cdATIPVolumeMaxSizeBytes counts 2048-byte sectors, sectorSizeBytes is
  // 2048 and cdUsedSpaceBytes counts kibibytes: the names stay as the callers know them.
  virtual HRESULT DetectDrives() = 0;
  virtual HRESULT get_driveCount(SHORT* value) = 0;
  virtual HRESULT get_driveNum(SHORT* value) = 0;
  virtual HRESULT put_driveNum(SHORT value) = 0;
  virtual HRESULT get_driveLetter(BSTR* value) = 0;  // without a colon
  virtual HRESULT get_driveVendor(BSTR* value) = 0;
  virtual HRESULT get_driveModel(BSTR* value) = 0;
  virtual HRESULT get_driveFirmwareVersion(BSTR* value) = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT get_discType(LONG* value) = 0;  // a disc-type bit; 0 none, 99 unidentified
  virtual HRESULT get_cdState(LONG* value) = 0;   // 0 empty, 1 open, 2 closed, 3 formattable, 4
  virtual HRESULT get_cdATIPEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_cdATIPVolumeMaxSizeBytes(LONG* value) = 0;
  virtual HRESULT get_sectorSizeBytes(LONG* value) = 0;
  virtual HRESULT get_cdUsedSpaceBytes(LONG* value) = 0;
  virtual HRESULT Eject() = 0;
  virtual HRESULT TrayLock() = 0;
  virtual HRESULT TrayUnlock() = 0;
  virtual HRESULT StartReciveMediaChange() = 0;
  virtual HRESULT StopReciveMediaChange() = 0;
  virtual HRESULT get_writeBufferSizeTotal(LONG* value) = 0;
  virtual HRESULT put_writeBufferSizeTotal(LONG value) = 0;
  virtual HRESULT DetectWriteSpeedsSet() = 0;
  virtual HRESULT get_writeSpeedCount(SHORT* value) = 0;
  virtual HRESULT get_writeSpeedNum(SHORT* value) = 0;
  virtual HRESULT put_writeSpeedNum(SHORT value) = 0;
  virtual HRESULT get_writeSpeedValue(LONG* value) = 0;  // KB/s
  virtual HRESULT get_logFileEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_logFileEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_logFileName(BSTR* value) = 0;
  virtual HRESULT put_logFileName(BSTR value) = 0;

  // Operation frame: poll `operation` until 0, then read `operationLastError`.
  virtual HRESULT get_operation(LONG* value) = 0;
  virtual HRESULT get_operationLastError(LONG* value) = 0;
  virtual HRESULT get_writePhase(LONG* value) = 0;

  // Item cursor and editing at it.
  virtual HRESULT ItemMoveToRoot() = 0;
  virtual HRESULT ItemMoveToChild() = 0;  // 3845: no child
  virtual HRESULT ItemMoveToNext() = 0;   // 3847: no next
  virtual HRESULT ItemMoveToParent() = 0;
  virtual HRESULT ItemMoveToID(LONG id) = 0;  // 3840 found, 3846 unknown
  virtual HRESULT get_itemID(LONG* value) = 0;
  virtual HRESULT get_itemType(LONG* value) = 0;  // 1 folder, 0 file
  virtual HRESULT get_itemSource(BSTR* value) = 0;
  virtual HRESULT get_itemDestination(BSTR* value) = 0;  // "\folder\file"
  virtual HRESULT get_itemSize(LONGLONG* value) = 0;     // bytes; a folder sums its files
  virtual HRESULT ExtractFileName(BSTR discPath, BSTR* name) = 0;
  virtual HRESULT ItemAdd(BSTR path) = 0;  // 3882 name exists, 3850 cannot add
  virtual HRESULT ItemCreateFolder(BSTR name) = 0;
  virtual HRESULT ItemRename(LONG id, BSTR name) = 0;  // id 0: the volume label
  virtual HRESULT ItemDelete() = 0;                    // 3851 for the root
  virtual HRESULT ItemDeleteAll() = 0;
  virtual HRESULT ItemCopyMove(LONG id, LONG folderId, LONG mode) = 0;  // 0 move; 3855, 3886
  virtual HRESULT get_itemProcessingPath(BSTR* value) = 0;

  // Volume.
  virtual HRESULT get_volumeFileSystem(LONG* value) = 0;  // 2 Joliet, 3 DVD-Video, 4 UDF
  virtual HRESULT put_volumeFileSystem(LONG value) = 0;
  virtual HRESULT get_volumeLabel(BSTR* value) = 0;
  virtual HRESULT put_volumeLabel(BSTR value) = 0;
  virtual HRESULT get_volumeImageSizeSectors(LONG* value) = 0;

  // Sessions of the medium and disc images.
  virtual HRESULT SessionRefresh() = 0;
  virtual HRESULT get_sessionType(LONG* value) = 0;  // not 0: importable
  virtual HRESULT get_sessionCount(SHORT* value) = 0;
  virtual HRESULT get_sessionNum(SHORT* value) = 0;
  virtual HRESULT put_sessionNum(SHORT value) = 0;
  virtual HRESULT SessionAdd() = 0;
  virtual HRESULT SessionDeleteAll() = 0;
  virtual HRESULT ISOFileImport(BSTR path) = 0;  // 104 unknown format, 105 cannot open
  virtual HRESULT ISOFileSaveStart(BSTR path) = 0;  // operation 544
  virtual HRESULT ISOFileSaveCancel() = 0;

  // Writing.
  virtual HRESULT get_cdWriteClosed(LONG* value) = 0;  // 0 finalize, 3 leave open
  virtual HRESULT put_cdWriteClosed(LONG value) = 0;
  virtual HRESULT EraseStart(LONG mode) = 0;  // 1 quick, 0 full; operation 514
  virtual HRESULT WriteStart() = 0;           // operation 515
  virtual HRESULT WriteCancel() = 0;
  virtual HRESULT get_sectorsEsitmated(LONG* value) = 0;
  virtual HRESULT get_sectorsWritten(LONG* value) = 0;

  // Projects and named parameters.
  virtual HRESULT SaveLayout(BSTR path) = 0;
  virtual HRESULT LoadLayout(BSTR path) = 0;
  virtual HRESULT SetAdditionalParam(BSTR name, VARIANT value) = 0;
  virtual HRESULT GetAdditionalParam(BSTR name, VARIANT* value) = 0;

 protected:
  ~IDataWriter3() = default;
};

// The event interface (a dispinterface: sinks answer Invoke).
const InterfaceDescription& DataWriter3EventsDescription();

namespace tessel3 {
// A new DataWriter3 object, queried for `iid`, as CoCreateInstance(CLSID_DataWriter3) makes it.
HRESULT CreateDataWriter3(REFIID iid, void** object);
}  // namespace tessel3
// The class's entry in the process class table (CoCreateInstance of CLSID_DataWriter3), made
// when the library loads; CoRevokeClassObject with it removes the registration.
extern "C" const DWORD ZorbDataWriter3ClassCookie;

// The wrapper component the task window holds: creates a DataWriter3 object (CoCreateInstance)
// on first use. MediaChange comes on the thread that created the object, from its message loop.
class TDataWriter3 : public OleServer {
 public:
  TDataWriter3() : OleServer(CLSID_DataWriter3, IDataWriter3::Iid, DIID__IDataWriter3Events) {}
  IDataWriter3* DefaultInterface() { return Server<IDataWriter3>(); }
  IDataWriter3* operator->() { return DefaultInterface(); }

  std::function<void(TDataWriter3* sender)> OnMediaChange;

 protected:
  void InvokeEvent(DISPID dispId, const std::vector<Variant>&) override {
    if (dispId == DISPID_DW3_MediaChange && OnMediaChange) OnMediaChange(this);
  }
};
