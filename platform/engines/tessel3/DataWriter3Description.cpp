// The type description of IDataWriter3 and its events: the DISPIDs and names late-bound
// callers use.

#include "interfaces/ZorbTessel3Lib.h"

// Returns the table that links each DISPID and name to an interface member. A Property entry with
// one member pointer is read-only and a second pointer is its setter, so driveNum can be assigned
// but driveCount cannot. Method entries list parameter names in declaration order, including the
// result slot: ExtractFileName names both `discPath` and `name`. Late-bound callers find members
// by these strings, so spellings such as `StartReciveMediaChange` and `sectorsEsitmated` are part
// of the contract, and correcting one would break the scripts that use it.
const InterfaceDescription& IDataWriter3::Description() {
  using I = IDataWriter3;
  // Built once, on the first call; C++ makes the initialization of a local static thread-safe, so
  // two threads asking at the same time still get one finished table. The member pointers are
  // checked by the compiler, so an entry whose member was removed or renamed no longer builds. The
  // numbers and strings are not: a swapped DISPID or a mistyped name compiles and shows up only
  // when a late-bound caller uses it. A new member therefore needs its declaration in the
  // interface, its override in CDataWriter3 and an entry here with a DISPID that no other entry
  // uses.
  static const InterfaceDescription description =
      InterfaceBuilder<I>(I::Iid, u"IDataWriter3")
          .Method(DISPID_DW3_DetectDrives, u"DetectDrives", &I::DetectDrives)
          .Property(DISPID_DW3_driveCount, u"driveCount", &I::get_driveCount)
          .Property(DISPID_DW3_driveNum, u"driveNum", &I::get_driveNum, &I::put_driveNum)
          .Property(DISPID_DW3_driveLetter, u"driveLetter", &I::get_driveLetter)
          .Property(DISPID_DW3_driveVendor, u"driveVendor", &I::get_driveVendor)
          .Property(DISPID_DW3_driveModel, u"driveModel", &I::get_driveModel)
          .Property(DISPID_DW3_driveFirmwareVersion, u"driveFirmwareVersion",
                    &I::get_driveFirmwareVersion)
          .Method(DISPID_DW3_Refresh, u"Refresh", &I::Refresh)
          .Property(DISPID_DW3_discType, u"discType", &I::get_discType)
          .Property(DISPID_DW3_cdState, u"cdState", &I::get_cdState)
          .Property(DISPID_DW3_cdATIPEnabled, u"cdATIPEnabled", &I::get_cdATIPEnabled)
          .Property(DISPID_DW3_cdATIPVolumeMaxSizeBytes, u"cdATIPVolumeMaxSizeBytes",
                    &I::get_cdATIPVolumeMaxSizeBytes)
          .Property(DISPID_DW3_sectorSizeBytes, u"sectorSizeBytes", &I::get_sectorSizeBytes)
          .Property(DISPID_DW3_cdUsedSpaceBytes, u"cdUsedSpaceBytes", &I::get_cdUsedSpaceBytes)
          .Method(DISPID_DW3_Eject, u"Eject", &I::Eject)
          .Method(DISPID_DW3_TrayLock, u"TrayLock", &I::TrayLock)
          .Method(DISPID_DW3_TrayUnlock, u"TrayUnlock", &I::TrayUnlock)
          .Method(DISPID_DW3_StartReciveMediaChange, u"StartReciveMediaChange",
                  &I::StartReciveMediaChange)
          .Method(DISPID_DW3_StopReciveMediaChange, u"StopReciveMediaChange",
                  &I::StopReciveMediaChange)
          .Property(DISPID_DW3_writeBufferSizeTotal, u"writeBufferSizeTotal",
                    &I::get_writeBufferSizeTotal, &I::put_writeBufferSizeTotal)
          .Method(DISPID_DW3_DetectWriteSpeedsSet, u"DetectWriteSpeedsSet",
                  &I::DetectWriteSpeedsSet)
          .Property(DISPID_DW3_writeSpeedCount, u"writeSpeedCount", &I::get_writeSpeedCount)
          .Property(DISPID_DW3_writeSpeedNum, u"writeSpeedNum", &I::get_writeSpeedNum,
                    &I::put_writeSpeedNum)
          .Property(DISPID_DW3_writeSpeedValue, u"writeSpeedValue", &I::get_writeSpeedValue)
          .Property(DISPID_DW3_logFileEnabled, u"logFileEnabled", &I::get_logFileEnabled,
                    &I::put_logFileEnabled)
          .Property(DISPID_DW3_logFileName, u"logFileName", &I::get_logFileName,
                    &I::put_logFileName)
          .Property(DISPID_DW3_operation, u"operation", &I::get_operation)
          .Property(DISPID_DW3_operationLastError, u"operationLastError",
                    &I::get_operationLastError)
          .Property(DISPID_DW3_writePhase, u"writePhase", &I::get_writePhase)
          .Method(DISPID_DW3_ItemMoveToRoot, u"ItemMoveToRoot", &I::ItemMoveToRoot)
          .Method(DISPID_DW3_ItemMoveToChild, u"ItemMoveToChild", &I::ItemMoveToChild)
          .Method(DISPID_DW3_ItemMoveToNext, u"ItemMoveToNext", &I::ItemMoveToNext)
          .Method(DISPID_DW3_ItemMoveToParent, u"ItemMoveToParent", &I::ItemMoveToParent)
          .Method(DISPID_DW3_ItemMoveToID, u"ItemMoveToID", &I::ItemMoveToID, {u"id"})
          .Property(DISPID_DW3_itemID, u"itemID", &I::get_itemID)
          .Property(DISPID_DW3_itemType, u"itemType", &I::get_itemType)
          .Property(DISPID_DW3_itemSource, u"itemSource", &I::get_itemSource)
          .Property(DISPID_DW3_itemDestination, u"itemDestination", &I::get_itemDestination)
          .Property(DISPID_DW3_itemSize, u"itemSize", &I::get_itemSize)
          .Method(DISPID_DW3_ExtractFileName, u"ExtractFileName", &I::ExtractFileName,
                  {u"discPath", u"name"})
          .Method(DISPID_DW3_ItemAdd, u"ItemAdd", &I::ItemAdd, {u"path"})
          .Method(DISPID_DW3_ItemCreateFolder, u"ItemCreateFolder", &I::ItemCreateFolder,
                  {u"name"})
          .Method(DISPID_DW3_ItemRename, u"ItemRename", &I::ItemRename, {u"id", u"name"})
          .Method(DISPID_DW3_ItemDelete, u"ItemDelete", &I::ItemDelete)
          .Method(DISPID_DW3_ItemDeleteAll, u"ItemDeleteAll", &I::ItemDeleteAll)
          .Method(DISPID_DW3_ItemCopyMove, u"ItemCopyMove", &I::ItemCopyMove,
                  {u"id", u"folderId", u"mode"})
          .Property(DISPID_DW3_itemProcessingPath, u"itemProcessingPath",
                    &I::get_itemProcessingPath)
          .Property(DISPID_DW3_volumeFileSystem, u"volumeFileSystem", &I::get_volumeFileSystem,
                    &I::put_volumeFileSystem)
          .Property(DISPID_DW3_volumeLabel, u"volumeLabel", &I::get_volumeLabel,
                    &I::put_volumeLabel)
          .Property(DISPID_DW3_volumeImageSizeSectors, u"volumeImageSizeSectors",
                    &I::get_volumeImageSizeSectors)
          .Method(DISPID_DW3_SessionRefresh, u"SessionRefresh", &I::SessionRefresh)
          .Property(DISPID_DW3_sessionType, u"sessionType", &I::get_sessionType)
          .Property(DISPID_DW3_sessionCount, u"sessionCount", &I::get_sessionCount)
          .Property(DISPID_DW3_sessionNum, u"sessionNum", &I::get_sessionNum,
                    &I::put_sessionNum)
          .Method(DISPID_DW3_SessionAdd, u"SessionAdd", &I::SessionAdd)
          .Method(DISPID_DW3_SessionDeleteAll, u"SessionDeleteAll", &I::SessionDeleteAll)
          .Method(DISPID_DW3_ISOFileImport, u"ISOFileImport", &I::ISOFileImport, {u"path"})
          .Method(DISPID_DW3_ISOFileSaveStart, u"ISOFileSaveStart", &I::ISOFileSaveStart,
                  {u"path"})
          .Method(DISPID_DW3_ISOFileSaveCancel, u"ISOFileSaveCancel", &I::ISOFileSaveCancel)
          .Property(DISPID_DW3_cdWriteClosed, u"cdWriteClosed", &I::get_cdWriteClosed,
                    &I::put_cdWriteClosed)
          .Method(DISPID_DW3_EraseStart, u"EraseStart", &I::EraseStart, {u"mode"})
          .Method(DISPID_DW3_WriteStart, u"WriteStart", &I::WriteStart)
          .Method(DISPID_DW3_WriteCancel, u"WriteCancel", &I::WriteCancel)
          .Property(DISPID_DW3_sectorsEsitmated, u"sectorsEsitmated", &I::get_sectorsEsitmated)
          .Property(DISPID_DW3_sectorsWritten, u"sectorsWritten", &I::get_sectorsWritten)
          .Method(DISPID_DW3_SaveLayout, u"SaveLayout", &I::SaveLayout, {u"path"})
          .Method(DISPID_DW3_LoadLayout, u"LoadLayout", &I::LoadLayout, {u"path"})
          .Method(DISPID_DW3_SetAdditionalParam, u"SetAdditionalParam", &I::SetAdditionalParam,
                  {u"name", u"value"})
          .Method(DISPID_DW3_GetAdditionalParam, u"GetAdditionalParam", &I::GetAdditionalParam,
                  {u"name", u"value"})
          .Build();
  // The static lives until the program ends, so callers may keep the reference and have nothing to
  // free.
  return description;
}

// Describes the outgoing side: an interface that the object calls and the client implements. It is
// a dispinterface, which adds no virtual functions of its own to IDispatch, so an event arrives at
// the sink as an Invoke call with a DISPID. The wrapper's Sink passes this table to
// DispatchGetIDsOfNames to turn names into ids.
const InterfaceDescription& DataWriter3EventsDescription() {
  // MediaChange is declared without parameters, which matches the empty argument list that
  // RaiseMediaChanges fires. The same DISPID is used in three places that must agree: the Fire
  // call, this entry and the comparison in Sink::Invoke. A further event would need all three,
  // because Sink::Invoke answers other ids with DISP_E_MEMBERNOTFOUND.
  static const InterfaceDescription description =
      InterfaceBuilder<IDispatch>(DIID__IDataWriter3Events, u"_IDataWriter3Events",
                                  InterfaceKind::Dispinterface)
          .Event(DISPID_DW3_MediaChange, u"MediaChange")
          .Build();
  // As above, one shared table for the life of the program.
  return description;
}
