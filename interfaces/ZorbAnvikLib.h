#pragma once
// ZorbAnvikLib: the core disc-writing engine. It drives virtual recorders: each drive is a folder
// under $ZORB_DRIVES_DIR (default $XDG_DATA_HOME/zorb/drives) holding its description and the
// medium in its tray; a first DetectDrives on an empty folder creates one recorder with a blank
// CD-RW. tools/zorb-drive inserts media, ejects, shows the TOC and sets faults.
//
// Usage (every action returns at once; poll `operation` until 0, then judge `lastError`, 0 is
// the only success):
//   TAnvikDrive drive;        // or CoCreateInstance(CLSID_AnvikDrive, ..., IAnvikDrive::Iid, ...)
//   drive->DetectDrives();        wait
//   drive->put_driveNum(0);       drive->Refresh();  wait
//   ComPtr<IAnvikReaderCD> reader;  drive->get_ICDReader(reader.GetAddressOf());
//   reader->RefreshCD();          wait   (TOC re-read; session and track selection back to 0)
//   reader->ReadCDSectors(first, end, 2);  wait;  reader->get_cdSectorsData(&bytes)
// Sector ranges are half-open: [first, end). `cdSessionTrackEndSector` is one past the track's
// last sector and a read (e, e) succeeds with an empty array.
//
// Writing a data session track-at-once (DVD and Blu-ray take data tracks only):
//   writer->WriteMethodDetect();                        wait  (55 unwritable, 58 closed disc)
//   writer->SessionOpen(0, 1, 0, close, 1, 8);          wait  (close 0 closes the disc, 3 leaves it open)
//   per track: writer->TrackOpen(2, 150); wait; get_sectorNextWritable(&first);
//              WriteSectors(first, first + n, 2, bytes) in order; wait; ... TrackClose(0); wait
//   writer->SessionClose();                             wait
// Session-at-once: put_saoTrackCount/Num/BeginSector/EndSector/Ctrl first (the first begin at or
// after sectorNextWritable), then SessionOpen(.., 2, ..); writes stay inside the table's ranges and
// table sectors never written read as zeros. Sector types: 1 audio (2352 bytes), 2 data (2048),
// 3-5 mode 2 (2336). Byte arrays are VARIANTs holding a one-dimensional VT_UI1 SAFEARRAY.
//
// Codes of `lastError`: 16 no drives, 17 drive open error, 18 drive busy (another object holds the
// drive or the tray is locked), 33 invalid parameter, 50 no recorded sector there (or the medium
// changed since Refresh), 52 read error, 54 no session-at-once, 55 wrong disc type, 56 next writable
// sector, 57 disc structure (over 99 sessions or tracks), 58 write method, 59 write error, 60 close
// session. SetAdditionalParam("DRIVE RELEASE ENABLED", false) holds the drive until true again or
// ReleaseDrives; an open session holds it too.

#include "platform/com/Com.h"

inline constexpr CLSID CLSID_AnvikDrive = MakeGuid("{0BD8B7AC-B491-42EF-A34E-6DBBC0B1F573}");

struct IAnvikReaderCD;
struct IAnvikWriterCD;

// DISPIDs of the three dual interfaces.
enum AnvikDispId : DISPID {
  DISPID_ANVIK_DetectDrives = 1,
  DISPID_ANVIK_ReleaseDrives = 2,
  DISPID_ANVIK_Refresh = 3,
  DISPID_ANVIK_SynchronizeDriveCache = 4,
  DISPID_ANVIK_Eject = 5,
  DISPID_ANVIK_Insert = 6,
  DISPID_ANVIK_TrayLock = 7,
  DISPID_ANVIK_TrayUnlock = 8,
  DISPID_ANVIK_DetectWriteSpeedsSet = 9,
  DISPID_ANVIK_discType = 20,
  DISPID_ANVIK_discTypeReadingEnabledMask = 21,
  DISPID_ANVIK_discTypeWritingEnabledMask = 22,
  DISPID_ANVIK_writeSpeedCount = 23,
  DISPID_ANVIK_writeSpeedNum = 24,
  DISPID_ANVIK_writeSpeedValue = 25,
  DISPID_ANVIK_driveCount = 26,
  DISPID_ANVIK_driveNum = 27,
  DISPID_ANVIK_driveLetter = 28,
  DISPID_ANVIK_driveVendor = 29,
  DISPID_ANVIK_driveModel = 30,
  DISPID_ANVIK_driveFirmwareVersion = 31,
  DISPID_ANVIK_operation = 32,
  DISPID_ANVIK_lastError = 33,
  DISPID_ANVIK_logFileEnabled = 34,
  DISPID_ANVIK_logFileName = 35,
  DISPID_ANVIK_ICDReader = 40,
  DISPID_ANVIK_ICDWriter = 41,
  DISPID_ANVIK_SetAdditionalParam = 50,
  DISPID_ANVIK_GetAdditionalParam = 51,

  DISPID_ANVIK_RefreshCD = 100,
  DISPID_ANVIK_ReadCDSectors = 101,
  DISPID_ANVIK_cdState = 110,
  DISPID_ANVIK_cdSessionCount = 111,
  DISPID_ANVIK_cdSessionNum = 112,
  DISPID_ANVIK_cdSessionTrackCount = 113,
  DISPID_ANVIK_cdSessionTrackNum = 114,
  DISPID_ANVIK_cdSessionTrackBeginSector = 115,
  DISPID_ANVIK_cdSessionTrackEndSector = 116,
  DISPID_ANVIK_cdSessionTrackType = 117,
  DISPID_ANVIK_cdSessionTrackSectorSize = 118,
  DISPID_ANVIK_cdSessionTrackCtrl = 119,
  DISPID_ANVIK_cdSectorsData = 120,

  DISPID_ANVIK_WriteMethodDetect = 200,
  DISPID_ANVIK_SessionOpen = 201,
  DISPID_ANVIK_SessionClose = 202,
  DISPID_ANVIK_TrackOpen = 203,
  DISPID_ANVIK_TrackClose = 204,
  DISPID_ANVIK_WriteSectors = 205,
  DISPID_ANVIK_Erase = 206,
  DISPID_ANVIK_sectorNextWritable = 210,
  DISPID_ANVIK_cdATIPEnabled = 211,
  DISPID_ANVIK_cdATIPVolumeMaxSize = 212,
  DISPID_ANVIK_driveSAOEnabled = 213,
  DISPID_ANVIK_saoTrackCount = 220,
  DISPID_ANVIK_saoTrackNum = 221,
  DISPID_ANVIK_saoTrackBeginSector = 222,
  DISPID_ANVIK_saoTrackEndSector = 223,
  DISPID_ANVIK_saoTrackCtrl = 224,
  // `cdState` of the writer view answers under DISPID_ANVIK_cdState as well.
};

struct IAnvikDrive : IDispatch {
  static constexpr IID Iid = MakeGuid("{6FFA7B3A-53F2-4B12-9100-3C87CE50BE74}");
  static const InterfaceDescription& Description();

  virtual HRESULT DetectDrives() = 0;
  virtual HRESULT ReleaseDrives() = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT SynchronizeDriveCache() = 0;
  virtual HRESULT Eject() = 0;
  virtual HRESULT Insert() = 0;
  virtual HRESULT TrayLock() = 0;
  virtual HRESULT TrayUnlock() = 0;
  virtual HRESULT DetectWriteSpeedsSet() = 0;
  virtual HRESULT get_discType(LONG* value) = 0;
  virtual HRESULT get_discTypeReadingEnabledMask(LONG* value) = 0;
  virtual HRESULT get_discTypeWritingEnabledMask(LONG* value) = 0;
  virtual HRESULT get_writeSpeedCount(SHORT* value) = 0;
  virtual HRESULT get_writeSpeedNum(SHORT* value) = 0;
  virtual HRESULT put_writeSpeedNum(SHORT value) = 0;
  virtual HRESULT get_writeSpeedValue(LONG* value) = 0;  // KB/s
  virtual HRESULT get_driveCount(SHORT* value) = 0;
  virtual HRESULT get_driveNum(SHORT* value) = 0;
  virtual HRESULT put_driveNum(SHORT value) = 0;
  virtual HRESULT get_driveLetter(BSTR* value) = 0;  // without a colon
  virtual HRESULT get_driveVendor(BSTR* value) = 0;
  virtual HRESULT get_driveModel(BSTR* value) = 0;
  virtual HRESULT get_driveFirmwareVersion(BSTR* value) = 0;
  virtual HRESULT get_operation(LONG* value) = 0;
  virtual HRESULT get_lastError(LONG* value) = 0;
  virtual HRESULT get_logFileEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_logFileEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_logFileName(BSTR* value) = 0;
  virtual HRESULT put_logFileName(BSTR value) = 0;
  virtual HRESULT get_ICDReader(IAnvikReaderCD** value) = 0;
  virtual HRESULT get_ICDWriter(IAnvikWriterCD** value) = 0;
  virtual HRESULT SetAdditionalParam(BSTR name, VARIANT value) = 0;
  virtual HRESULT GetAdditionalParam(BSTR name, VARIANT* value) = 0;

 protected:
  ~IAnvikDrive() = default;
};

struct IAnvikReaderCD : IDispatch {
  static constexpr IID Iid = MakeGuid("{3FFBE43C-83FC-474B-8C2C-7CB0BB4A7685}");
  static const InterfaceDescription& Description();

  virtual HRESULT RefreshCD() = 0;
  virtual HRESULT ReadCDSectors(LONG first, LONG end, LONG type) = 0;
  virtual HRESULT get_cdState(LONG* value) = 0;  // 0 blank, 1 open, 2 closed, 3 formattable, 4 none
  virtual HRESULT get_cdSessionCount(LONG* value) = 0;
  virtual HRESULT get_cdSessionNum(LONG* value) = 0;
  virtual HRESULT put_cdSessionNum(LONG value) = 0;
  virtual HRESULT get_cdSessionTrackCount(LONG* value) = 0;
  virtual HRESULT get_cdSessionTrackNum(LONG* value) = 0;
  virtual HRESULT put_cdSessionTrackNum(LONG value) = 0;
  virtual HRESULT get_cdSessionTrackBeginSector(LONG* value) = 0;
  virtual HRESULT get_cdSessionTrackEndSector(LONG* value) = 0;
  virtual HRESULT get_cdSessionTrackType(LONG* value) = 0;
  virtual HRESULT get_cdSessionTrackSectorSize(LONG* value) = 0;
  virtual HRESULT get_cdSessionTrackCtrl(LONG* value) = 0;
  // A new VT_ARRAY | VT_UI1 VARIANT with the bytes of the last read; the caller clears it.
  virtual HRESULT get_cdSectorsData(VARIANT* value) = 0;

 protected:
  ~IAnvikReaderCD() = default;
};

struct IAnvikWriterCD : IDispatch {
  static constexpr IID Iid = MakeGuid("{0B8EDBCE-3B37-4647-8F57-178EEC923F29}");
  static const InterfaceDescription& Description();

  virtual HRESULT WriteMethodDetect() = 0;
  virtual HRESULT SessionOpen(LONG flags, LONG method, LONG reserved, LONG close, LONG sessions,
                              LONG form) = 0;
  virtual HRESULT SessionClose() = 0;
  virtual HRESULT TrackOpen(LONG mode, LONG pregap) = 0;
  virtual HRESULT TrackClose(LONG mode) = 0;
  // `data` holds at least (end - first) x sector size bytes; extra bytes are ignored.
  virtual HRESULT WriteSectors(LONG first, LONG end, LONG type, VARIANT data) = 0;
  virtual HRESULT Erase(LONG mode) = 0;  // 1 quick, 0 full; rewritable media only
  virtual HRESULT get_sectorNextWritable(LONG* value) = 0;
  virtual HRESULT get_cdState(LONG* value) = 0;
  virtual HRESULT get_cdATIPEnabled(LONG* value) = 0;
  virtual HRESULT get_cdATIPVolumeMaxSize(LONG* value) = 0;  // 2048-byte sectors
  virtual HRESULT get_driveSAOEnabled(LONG* value) = 0;
  virtual HRESULT put_saoTrackCount(LONG value) = 0;
  virtual HRESULT put_saoTrackNum(LONG value) = 0;
  virtual HRESULT put_saoTrackBeginSector(LONG value) = 0;
  virtual HRESULT put_saoTrackEndSector(LONG value) = 0;
  virtual HRESULT put_saoTrackCtrl(LONG value) = 0;

 protected:
  ~IAnvikWriterCD() = default;
};

inline const InterfaceDescription& IAnvikDrive::Description() {
  static const InterfaceDescription d =
      InterfaceBuilder<IAnvikDrive>(IAnvikDrive::Iid, u"IAnvikDrive")
          .Method(DISPID_ANVIK_DetectDrives, u"DetectDrives", &IAnvikDrive::DetectDrives)
          .Method(DISPID_ANVIK_ReleaseDrives, u"ReleaseDrives", &IAnvikDrive::ReleaseDrives)
          .Method(DISPID_ANVIK_Refresh, u"Refresh", &IAnvikDrive::Refresh)
          .Method(DISPID_ANVIK_SynchronizeDriveCache, u"SynchronizeDriveCache",
                  &IAnvikDrive::SynchronizeDriveCache)
          .Method(DISPID_ANVIK_Eject, u"Eject", &IAnvikDrive::Eject)
          .Method(DISPID_ANVIK_Insert, u"Insert", &IAnvikDrive::Insert)
          .Method(DISPID_ANVIK_TrayLock, u"TrayLock", &IAnvikDrive::TrayLock)
          .Method(DISPID_ANVIK_TrayUnlock, u"TrayUnlock", &IAnvikDrive::TrayUnlock)
          .Method(DISPID_ANVIK_DetectWriteSpeedsSet, u"DetectWriteSpeedsSet",
                  &IAnvikDrive::DetectWriteSpeedsSet)
          .Property(DISPID_ANVIK_discType, u"discType", &IAnvikDrive::get_discType)
          .Property(DISPID_ANVIK_discTypeReadingEnabledMask, u"discTypeReadingEnabledMask",
                    &IAnvikDrive::get_discTypeReadingEnabledMask)
          .Property(DISPID_ANVIK_discTypeWritingEnabledMask, u"discTypeWritingEnabledMask",
                    &IAnvikDrive::get_discTypeWritingEnabledMask)
          .Property(DISPID_ANVIK_writeSpeedCount, u"writeSpeedCount", &IAnvikDrive::get_writeSpeedCount)
          .Property(DISPID_ANVIK_writeSpeedNum, u"writeSpeedNum", &IAnvikDrive::get_writeSpeedNum,
                    &IAnvikDrive::put_writeSpeedNum)
          .Property(DISPID_ANVIK_writeSpeedValue, u"writeSpeedValue", &IAnvikDrive::get_writeSpeedValue)
          .Property(DISPID_ANVIK_driveCount, u"driveCount", &IAnvikDrive::get_driveCount)
          .Property(DISPID_ANVIK_driveNum, u"driveNum", &IAnvikDrive::get_driveNum,
                    &IAnvikDrive::put_driveNum)
          .Property(DISPID_ANVIK_driveLetter, u"driveLetter", &IAnvikDrive::get_driveLetter)
          .Property(DISPID_ANVIK_driveVendor, u"driveVendor", &IAnvikDrive::get_driveVendor)
          .Property(DISPID_ANVIK_driveModel, u"driveModel", &IAnvikDrive::get_driveModel)
          .Property(DISPID_ANVIK_driveFirmwareVersion, u"driveFirmwareVersion",
                    &IAnvikDrive::get_driveFirmwareVersion)
          .Property(DISPID_ANVIK_operation, u"operation", &IAnvikDrive::get_operation)
          .Property(DISPID_ANVIK_lastError, u"lastError", &IAnvikDrive::get_lastError)
          .Property(DISPID_ANVIK_logFileEnabled, u"logFileEnabled", &IAnvikDrive::get_logFileEnabled,
                    &IAnvikDrive::put_logFileEnabled)
          .Property(DISPID_ANVIK_logFileName, u"logFileName", &IAnvikDrive::get_logFileName,
                    &IAnvikDrive::put_logFileName)
          .Property(DISPID_ANVIK_ICDReader, u"ICDReader", &IAnvikDrive::get_ICDReader)
          .Property(DISPID_ANVIK_ICDWriter, u"ICDWriter", &IAnvikDrive::get_ICDWriter)
          .Method(DISPID_ANVIK_SetAdditionalParam, u"SetAdditionalParam",
                  &IAnvikDrive::SetAdditionalParam, {u"ParamName", u"ParamValue"})
          .Method(DISPID_ANVIK_GetAdditionalParam, u"GetAdditionalParam",
                  &IAnvikDrive::GetAdditionalParam, {u"ParamName", u"ParamValue"})
          .Build();
  return d;
}

inline const InterfaceDescription& IAnvikReaderCD::Description() {
  static const InterfaceDescription d =
      InterfaceBuilder<IAnvikReaderCD>(IAnvikReaderCD::Iid, u"IAnvikReaderCD")
          .Method(DISPID_ANVIK_RefreshCD, u"RefreshCD", &IAnvikReaderCD::RefreshCD)
          .Method(DISPID_ANVIK_ReadCDSectors, u"ReadCDSectors", &IAnvikReaderCD::ReadCDSectors,
                  {u"FirstSector", u"EndSector", u"SectorType"})
          .Property(DISPID_ANVIK_cdState, u"cdState", &IAnvikReaderCD::get_cdState)
          .Property(DISPID_ANVIK_cdSessionCount, u"cdSessionCount", &IAnvikReaderCD::get_cdSessionCount)
          .Property(DISPID_ANVIK_cdSessionNum, u"cdSessionNum", &IAnvikReaderCD::get_cdSessionNum,
                    &IAnvikReaderCD::put_cdSessionNum)
          .Property(DISPID_ANVIK_cdSessionTrackCount, u"cdSessionTrackCount",
                    &IAnvikReaderCD::get_cdSessionTrackCount)
          .Property(DISPID_ANVIK_cdSessionTrackNum, u"cdSessionTrackNum",
                    &IAnvikReaderCD::get_cdSessionTrackNum, &IAnvikReaderCD::put_cdSessionTrackNum)
          .Property(DISPID_ANVIK_cdSessionTrackBeginSector, u"cdSessionTrackBeginSector",
                    &IAnvikReaderCD::get_cdSessionTrackBeginSector)
          .Property(DISPID_ANVIK_cdSessionTrackEndSector, u"cdSessionTrackEndSector",
                    &IAnvikReaderCD::get_cdSessionTrackEndSector)
          .Property(DISPID_ANVIK_cdSessionTrackType, u"cdSessionTrackType",
                    &IAnvikReaderCD::get_cdSessionTrackType)
          .Property(DISPID_ANVIK_cdSessionTrackSectorSize, u"cdSessionTrackSectorSize",
                    &IAnvikReaderCD::get_cdSessionTrackSectorSize)
          .Property(DISPID_ANVIK_cdSessionTrackCtrl, u"cdSessionTrackCtrl",
                    &IAnvikReaderCD::get_cdSessionTrackCtrl)
          .Property(DISPID_ANVIK_cdSectorsData, u"cdSectorsData", &IAnvikReaderCD::get_cdSectorsData)
          .Build();
  return d;
}

inline const InterfaceDescription& IAnvikWriterCD::Description() {
  static const InterfaceDescription d =
      InterfaceBuilder<IAnvikWriterCD>(IAnvikWriterCD::Iid, u"IAnvikWriterCD")
          .Method(DISPID_ANVIK_WriteMethodDetect, u"WriteMethodDetect", &IAnvikWriterCD::WriteMethodDetect)
          .Method(DISPID_ANVIK_SessionOpen, u"SessionOpen", &IAnvikWriterCD::SessionOpen,
                  {u"Flags", u"Method", u"Reserved", u"Close", u"Sessions", u"Form"})
          .Method(DISPID_ANVIK_SessionClose, u"SessionClose", &IAnvikWriterCD::SessionClose)
          .Method(DISPID_ANVIK_TrackOpen, u"TrackOpen", &IAnvikWriterCD::TrackOpen, {u"Mode", u"Pregap"})
          .Method(DISPID_ANVIK_TrackClose, u"TrackClose", &IAnvikWriterCD::TrackClose, {u"Mode"})
          .Method(DISPID_ANVIK_WriteSectors, u"WriteSectors", &IAnvikWriterCD::WriteSectors,
                  {u"FirstSector", u"EndSector", u"SectorType", u"Data"})
          .Method(DISPID_ANVIK_Erase, u"Erase", &IAnvikWriterCD::Erase, {u"Mode"})
          .Property(DISPID_ANVIK_sectorNextWritable, u"sectorNextWritable",
                    &IAnvikWriterCD::get_sectorNextWritable)
          .Property(DISPID_ANVIK_cdState, u"cdState", &IAnvikWriterCD::get_cdState)
          .Property(DISPID_ANVIK_cdATIPEnabled, u"cdATIPEnabled", &IAnvikWriterCD::get_cdATIPEnabled)
          .Property(DISPID_ANVIK_cdATIPVolumeMaxSize, u"cdATIPVolumeMaxSize",
                    &IAnvikWriterCD::get_cdATIPVolumeMaxSize)
          .Property(DISPID_ANVIK_driveSAOEnabled, u"driveSAOEnabled", &IAnvikWriterCD::get_driveSAOEnabled)
          .PutOnly(DISPID_ANVIK_saoTrackCount, u"saoTrackCount", &IAnvikWriterCD::put_saoTrackCount)
          .PutOnly(DISPID_ANVIK_saoTrackNum, u"saoTrackNum", &IAnvikWriterCD::put_saoTrackNum)
          .PutOnly(DISPID_ANVIK_saoTrackBeginSector, u"saoTrackBeginSector",
                   &IAnvikWriterCD::put_saoTrackBeginSector)
          .PutOnly(DISPID_ANVIK_saoTrackEndSector, u"saoTrackEndSector", &IAnvikWriterCD::put_saoTrackEndSector)
          .PutOnly(DISPID_ANVIK_saoTrackCtrl, u"saoTrackCtrl", &IAnvikWriterCD::put_saoTrackCtrl)
          .Build();
  return d;
}

// The wrapper component: creates an AnvikDrive object (CoCreateInstance) on first use.
class TAnvikDrive : public OleServer {
 public:
  TAnvikDrive() : OleServer(CLSID_AnvikDrive, IAnvikDrive::Iid, IID_NULL) {}
  IAnvikDrive* DefaultInterface() { return Server<IAnvikDrive>(); }
  IAnvikDrive* operator->() { return DefaultInterface(); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the engine has no events
};
