/*
 * Declares COM objects that copy a disc or image by passing sector data through the caller, with
 * the tables that describe them and thin client wrappers. The reader yields a layout and a series
 * of byte arrays, and the caller carries both to the writer. Each interface struct fixes a vtable,
 * and its Description() restates the members in the same order with names and DISPIDs; parts
 * common to reader and writer come from shared templates. ZorbDupliq3Lib() joins the descriptions
 * to the coclasses, and the wrappers route calls out and MediaChange back.
 */
#pragma once
// ZorbDupliq3Lib: the disc copier library. A caller creates `DataLayout`, `DiscCopyReader3` and
// `DiscCopyWriter3` (CoCreateInstance with the CLSIDs below, or the ProgIDs
// "ZorbDupliq3.DataLayout", "ZorbDupliq3.DiscCopyReader3", "ZorbDupliq3.DiscCopyWriter3").
//
// Every reader and writer member returns S_OK at once; a member that starts work posts an
// operation code. Poll `operation` until 0, then read `operationLastError` (reading clears it).
//
// Copying an image (a layout file plus its raw ".bin" data file) to another image:
//   reader->put_sourceType(1); put_sourceImageFileName(bin); put_sourceLayoutFileName(icd);
//   reader->ReciveDataLayout(&layout);                 wait
//   reader->StartRead();
//   writer->put_destinationType(1); put_destinationImageFileName(outBin);
//   writer->SendDataLayout(layout);                    wait
//   writer->StartWrite();
//   while writer `operation` is not 0:
//     when writer `operation` is 2612 or 2616, reader `operation` is 2512 and reader
//     `bufferSizeUsed` is not 0: reader->ReciveDataArray(); check its `operationLastError`;
//     reader->get_dataArray(&a); writer->SendDataArray(&a); SafeArrayDestroy(a)
//   reader->StopRead(); wait;  layout->SaveLayout(&outIcd)
// Data arrays are one-dimensional VT_UI1 SAFEARRAYs of whole sectors: 2352 bytes for track
// type 1, 2336 for types 3-5, 2048 for any other type.

#include <functional>
#include <vector>

#include "platform/com/Com.h"
#include "platform/com/OleServer.h"

// Registry entries and built clients refer to these ids by value, so each has to stay unique and
// unchanged.
inline constexpr GUID LIBID_ZorbDupliq3Lib = MakeGuid("{965BEE35-1EE3-46AB-B386-06C937F04CB8}");
inline constexpr GUID APPID_ZorbDupliq3 = MakeGuid("{86B83740-279C-4BD0-842A-37FAC9A77395}");
inline constexpr CLSID CLSID_DataLayout = MakeGuid("{828AD6F7-9921-4694-89D4-7B6C3F249248}");
inline constexpr CLSID CLSID_DiscCopyReader3 = MakeGuid("{593729D9-1163-4745-9823-C7C08A091E47}");
inline constexpr CLSID CLSID_DiscCopyWriter3 = MakeGuid("{7D0D9279-0EBB-420B-8DE4-CFB20BE55D0F}");
// Reader and writer have separate event interface ids although both raise the same event, so a
// sink has to connect to each object under that object's own id.
inline constexpr IID DIID__IDiscCopyReader3Events =
    MakeGuid("{90C95759-7709-4F77-B36E-16093695F6A3}");
inline constexpr IID DIID__IDiscCopyWriter3Events =
    MakeGuid("{C9F02F46-D0BE-4C78-802A-97AC3A4233F8}");

// The one event of both event interfaces.
inline constexpr DISPID DISPID_MediaChange = 1;

// Works by selection instead of by index: no track member takes a track number, so the track meant
// depends on state in the object, which sessionNum and trackNum are there to set. Select before
// reading or writing track values, and remember that whoever holds the same object shares that
// selection.
struct IDataLayout : IDispatch {
  // Tied to the slot order below, which starts at slot 7 after IDispatch. A changed order or
  // signature calls for a new IID, since built clients would otherwise call the wrong slot.
  static constexpr IID Iid = MakeGuid("{1482B547-E5A4-41C1-B3A5-15CB78AB540F}");
  static const InterfaceDescription& Description();

  // The parameter is a pointer to a BSTR although the name only goes in, as PARAMFLAG_FIN in the
  // description states. Pass the address of a BSTR variable and free the string afterwards as its
  // owner; SaveLayout works the same way.
  virtual HRESULT LoadLayout(BSTR* layoutFileName) = 0;
  virtual HRESULT SaveLayout(BSTR* layoutFileName) = 0;
  virtual HRESULT get_sessionCount(LONG* value) = 0;
  virtual HRESULT put_sessionCount(LONG value) = 0;
  virtual HRESULT get_sessionNum(LONG* value) = 0;
  virtual HRESULT put_sessionNum(LONG value) = 0;
  virtual HRESULT get_trackCount(LONG* value) = 0;
  virtual HRESULT put_trackCount(LONG value) = 0;
  virtual HRESULT get_trackNum(LONG* value) = 0;
  virtual HRESULT put_trackNum(LONG value) = 0;
  // The begin is inclusive and the end exclusive, so the length is end minus begin. A track from 0
  // to 1000 holds 1000 sectors, 0 to 999, and one that follows without a gap begins at 1000. With
  // track type 1 its data is 1000 * 2352 = 2352000 bytes.
  virtual HRESULT get_trackBeginSector(LONG* value) = 0;
  virtual HRESULT put_trackBeginSector(LONG value) = 0;
  // The first sector after the track.
  virtual HRESULT get_trackEndSector(LONG* value) = 0;
  virtual HRESULT put_trackEndSector(LONG value) = 0;
  // A SHORT, as is trackCtrl, while the sector numbers are LONG, so the variables passed have to
  // differ in width. The type also decides the sector size in the data arrays: 10 sectors take
  // 23520 bytes for type 1, 23360 for type 4 and 20480 for type 0.
  virtual HRESULT get_trackType(SHORT* value) = 0;
  virtual HRESULT put_trackType(SHORT value) = 0;
  virtual HRESULT get_trackCtrl(SHORT* value) = 0;
  virtual HRESULT put_trackCtrl(SHORT value) = 0;
  virtual HRESULT get_discCloseType(LONG* value) = 0;
  virtual HRESULT put_discCloseType(LONG value) = 0;
  virtual HRESULT get_discCopyMode(LONG* value) = 0;
  virtual HRESULT put_discCopyMode(LONG value) = 0;
  virtual HRESULT get_discSizeSectors(LONG* value) = 0;
  // The layout has no operation or operationLastError, unlike the reader and writer, so this is
  // the one error code it offers besides the HRESULT of a call.
  virtual HRESULT get_lastError(LONG* value) = 0;

 protected:
  // Protected, so that an interface pointer is released and never deleted, and not virtual, so
  // that the vtable ends with the last COM member.
  ~IDataLayout() = default;
};

// The source side of a copy. ReciveDataLayout, StartRead, ReciveDataArray and StopRead form the
// working sequence, and the properties mainly set it up or report on it.
struct IDiscCopyReader3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{F36B4C75-8F36-4643-BC2A-09A1518A55BA}");
  static const InterfaceDescription& Description();

  virtual HRESULT GetIAnvikDriveInterface(IUnknown** AnvikDrive) = 0;
  virtual HRESULT DetectDrives() = 0;
  virtual HRESULT ReleaseDrives() = 0;
  virtual HRESULT StartReciveMediaChange() = 0;
  virtual HRESULT StopReciveMediaChange() = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT Eject() = 0;
  // The call returns before the work is done, so use the layout only after operation has gone back
  // to 0 and operationLastError has been checked. It arrives as IUnknown: query it for
  // IDataLayout, or bind a TDataLayout to it.
  virtual HRESULT ReciveDataLayout(IUnknown** layout) = 0;
  virtual HRESULT StartRead() = 0;
  // Fetching data takes two calls: this one asks for an array, and get_dataArray then picks it up.
  // The look at operationLastError in between keeps a failed request from sending stale or absent
  // data on to the writer.
  virtual HRESULT ReciveDataArray() = 0;
  // In the copy sequence this comes after the writer has finished, not right after the last array,
  // and the caller waits for it to complete before saving the layout.
  virtual HRESULT StopRead() = 0;
  virtual HRESULT get_driveCount(SHORT* value) = 0;
  virtual HRESULT get_driveNum(SHORT* value) = 0;
  virtual HRESULT put_driveNum(SHORT value) = 0;
  virtual HRESULT get_driveVendor(BSTR* value) = 0;
  virtual HRESULT get_driveModel(BSTR* value) = 0;
  virtual HRESULT get_driveFirmwareVersion(BSTR* value) = 0;
  virtual HRESULT get_driveLetter(BSTR* value) = 0;
  virtual HRESULT get_logFileEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_logFileEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_logFileName(BSTR* value) = 0;
  virtual HRESULT put_logFileName(BSTR value) = 0;
  virtual HRESULT get_discType(LONG* value) = 0;
  virtual HRESULT get_discTypeReadingEnabledMask(LONG* value) = 0;
  virtual HRESULT get_discTypeWritingEnabledMask(LONG* value) = 0;
  virtual HRESULT get_sourceType(LONG* value) = 0;
  virtual HRESULT put_sourceType(LONG value) = 0;
  virtual HRESULT get_sourceImageFileName(BSTR* value) = 0;
  virtual HRESULT put_sourceImageFileName(BSTR value) = 0;
  virtual HRESULT get_sourceLayoutFileName(BSTR* value) = 0;
  virtual HRESULT put_sourceLayoutFileName(BSTR value) = 0;
  virtual HRESULT get_sourceSizeSectors(LONG* value) = 0;
  virtual HRESULT get_sourceReadSectors(LONG* value) = 0;
  virtual HRESULT get_sourceReadRetry(LONG* value) = 0;
  virtual HRESULT get_sourceReadSessionNum(LONG* value) = 0;
  virtual HRESULT get_sourceReadTrackNum(LONG* value) = 0;
  virtual HRESULT get_discCopyMode(LONG* value) = 0;
  virtual HRESULT put_discCopyMode(LONG value) = 0;
  virtual HRESULT get_discReadErrorRetries(LONG* value) = 0;
  virtual HRESULT put_discReadErrorRetries(LONG value) = 0;
  virtual HRESULT get_discReadErrorAction(LONG* value) = 0;
  virtual HRESULT put_discReadErrorAction(LONG value) = 0;
  virtual HRESULT get_operation(LONG* value) = 0;
  // Because reading clears the code, read it once into a variable and test that variable. A second
  // read would no longer show the failure.
  virtual HRESULT get_operationLastError(LONG* value) = 0;
  virtual HRESULT get_operationTimeout(LONG* value) = 0;
  virtual HRESULT put_operationTimeout(LONG value) = 0;
  virtual HRESULT get_operationSynchEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_operationSynchEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_bufferSizeMax(LONG* value) = 0;
  virtual HRESULT put_bufferSizeMax(LONG value) = 0;
  // Serves as a gate in the copy loop: while nothing is buffered the caller asks for no array and
  // goes on polling.
  virtual HRESULT get_bufferSizeUsed(LONG* value) = 0;
  // The caller owns the array and destroys it.
  virtual HRESULT get_dataArray(SAFEARRAY** value) = 0;
  virtual HRESULT get_dataArraySizeMax(LONG* value) = 0;
  virtual HRESULT put_dataArraySizeMax(LONG value) = 0;
  // By COM convention the VARIANT passed in stays the caller's to clear, and so does the one that
  // GetAdditionalParam fills.
  virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
  virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;
  virtual HRESULT _OnTimer() = 0;

 protected:
  ~IDiscCopyReader3() = default;
};

// The receiving side of a copy. It does not fetch data itself: the caller watches operation and
// sends an array only while it shows that more is wanted, which the copy loop recognizes by 2612
// or 2616.
struct IDiscCopyWriter3 : IDispatch {
  static constexpr IID Iid = MakeGuid("{E3AFFA51-6180-4F53-A422-21A7C53B24BF}");
  static const InterfaceDescription& Description();

  virtual HRESULT GetIAnvikDriveInterface(IUnknown** AnvikDrive) = 0;
  virtual HRESULT DetectDrives() = 0;
  virtual HRESULT ReleaseDrives() = 0;
  virtual HRESULT StartReciveMediaChange() = 0;
  virtual HRESULT StopReciveMediaChange() = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT Eject() = 0;
  // Takes the IUnknown that the reader handed out, with no query needed in between. The transfer
  // is posted work, so wait for it before StartWrite.
  virtual HRESULT SendDataLayout(IUnknown* layout) = 0;
  // Needs the layout first. The data arrays are bare bytes with no track numbers or sector sizes
  // in them, so only the layout tells where a track ends and how long its sectors are.
  virtual HRESULT StartWrite() = 0;
  // The writer copies the array; the caller keeps and destroys its own.
  virtual HRESULT SendDataArray(SAFEARRAY** arrayBytes) = 0;
  // The copy sequence does not call this; it polls until the writer's operation reaches 0 by
  // itself.
  virtual HRESULT StopWrite() = 0;
  virtual HRESULT get_driveCount(SHORT* value) = 0;
  virtual HRESULT get_driveNum(SHORT* value) = 0;
  virtual HRESULT put_driveNum(SHORT value) = 0;
  virtual HRESULT get_driveVendor(BSTR* value) = 0;
  virtual HRESULT get_driveModel(BSTR* value) = 0;
  virtual HRESULT get_driveFirmwareVersion(BSTR* value) = 0;
  virtual HRESULT get_driveLetter(BSTR* value) = 0;
  virtual HRESULT get_logFileEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_logFileEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_logFileName(BSTR* value) = 0;
  virtual HRESULT put_logFileName(BSTR value) = 0;
  virtual HRESULT get_discType(LONG* value) = 0;
  virtual HRESULT get_discTypeReadingEnabledMask(LONG* value) = 0;
  virtual HRESULT get_discTypeWritingEnabledMask(LONG* value) = 0;
  virtual HRESULT get_destinationType(LONG* value) = 0;
  virtual HRESULT put_destinationType(LONG value) = 0;
  virtual HRESULT get_destinationImageFileName(BSTR* value) = 0;
  virtual HRESULT put_destinationImageFileName(BSTR value) = 0;
  virtual HRESULT get_destinationLayoutFileName(BSTR* value) = 0;
  virtual HRESULT put_destinationLayoutFileName(BSTR value) = 0;
  virtual HRESULT get_destinationWritePhase(LONG* value) = 0;
  // Together with destinationWriteSectors this gives the progress: 9000 written of 36000 is 25
  // percent. Test it for 0 before dividing, and widen to 64 bits before multiplying by 100, since
  // a LONG overflows above 21474836 sectors.
  virtual HRESULT get_destinationEstimatedSectors(LONG* value) = 0;
  virtual HRESULT get_destinationWriteSectors(LONG* value) = 0;
  virtual HRESULT get_destinationWriteSessionNum(LONG* value) = 0;
  virtual HRESULT get_destinationWriteTrackNum(LONG* value) = 0;
  virtual HRESULT get_operation(LONG* value) = 0;
  virtual HRESULT get_operationLastError(LONG* value) = 0;
  virtual HRESULT get_operationTimeout(LONG* value) = 0;
  virtual HRESULT put_operationTimeout(LONG value) = 0;
  virtual HRESULT get_operationSynchEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_operationSynchEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_bufferSizeMaxEstimated(LONG* value) = 0;
  virtual HRESULT put_bufferSizeMaxEstimated(LONG value) = 0;
  virtual HRESULT get_bufferWaitFullTimeout(LONG* value) = 0;
  virtual HRESULT put_bufferWaitFullTimeout(LONG value) = 0;
  virtual HRESULT get_bufferWaitEmptyTimeout(LONG* value) = 0;
  virtual HRESULT put_bufferWaitEmptyTimeout(LONG value) = 0;
  virtual HRESULT get_bufferSizeUsed(LONG* value) = 0;
  virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
  virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;
  virtual HRESULT _OnTimer() = 0;

 protected:
  // Same rule as for the other interfaces: the reference count ends the object's life, not delete.
  ~IDiscCopyWriter3() = default;
};

inline const InterfaceDescription& IDataLayout::Description() {
  // The two file names have their Param spelled out because a BSTR* looks like an output.
  // PARAMFLAG_FIN declares them as inputs, and Retval::None keeps them from being presented as the
  // method's result.
  static const InterfaceDescription d =
      InterfaceBuilder<IDataLayout>(IDataLayout::Iid, u"IDataLayout")
          .Help(u"IDataLayout Interface")
          .Method(1, u"LoadLayout", &IDataLayout::LoadLayout,
                  {Param(u"layoutFileName", VT_BSTR, PARAMFLAG_FIN)}, Retval::None)
          .Method(2, u"SaveLayout", &IDataLayout::SaveLayout,
                  {Param(u"layoutFileName", VT_BSTR, PARAMFLAG_FIN)}, Retval::None)
          .Property(10, u"sessionCount", &IDataLayout::get_sessionCount,
                    &IDataLayout::put_sessionCount)
          .Property(11, u"sessionNum", &IDataLayout::get_sessionNum, &IDataLayout::put_sessionNum)
          .Property(21, u"trackCount", &IDataLayout::get_trackCount, &IDataLayout::put_trackCount)
          .Property(22, u"trackNum", &IDataLayout::get_trackNum, &IDataLayout::put_trackNum)
          .Property(31, u"trackBeginSector", &IDataLayout::get_trackBeginSector,
                    &IDataLayout::put_trackBeginSector)
          .Property(32, u"trackEndSector", &IDataLayout::get_trackEndSector,
                    &IDataLayout::put_trackEndSector)
          .Property(33, u"trackType", &IDataLayout::get_trackType, &IDataLayout::put_trackType)
          .Property(34, u"trackCtrl", &IDataLayout::get_trackCtrl, &IDataLayout::put_trackCtrl)
          .Property(40, u"discCloseType", &IDataLayout::get_discCloseType,
                    &IDataLayout::put_discCloseType)
          .Property(41, u"discCopyMode", &IDataLayout::get_discCopyMode,
                    &IDataLayout::put_discCopyMode)
          .Property(50, u"discSizeSectors", &IDataLayout::get_discSizeSectors)
          .Property(100, u"lastError", &IDataLayout::get_lastError)
          .Build();
  // The static outlives its callers, which lets ZorbDupliq3Lib() store the address in two places:
  // the coclass entry and the library's interface list.
  return d;
}

// The members both drive objects share, described in pieces that keep each interface's slot order.
template <typename I>
InterfaceBuilder<I>& DescribeDriveMembers(InterfaceBuilder<I>& b) {
  return b
      .Property(100, u"driveCount", &I::get_driveCount)
      .Property(101, u"driveNum", &I::get_driveNum, &I::put_driveNum)
      .Property(102, u"driveVendor", &I::get_driveVendor)
      .Property(103, u"driveModel", &I::get_driveModel)
      .Property(104, u"driveFirmwareVersion", &I::get_driveFirmwareVersion)
      .Property(105, u"driveLetter", &I::get_driveLetter)
      .Property(110, u"logFileEnabled", &I::get_logFileEnabled, &I::put_logFileEnabled)
      .Property(111, u"logFileName", &I::get_logFileName, &I::put_logFileName)
      .Property(120, u"discType", &I::get_discType)
      .Property(121, u"discTypeReadingEnabledMask", &I::get_discTypeReadingEnabledMask)
      .Property(122, u"discTypeWritingEnabledMask", &I::get_discTypeWritingEnabledMask);
}

// Covers the members that open both structs. The entries collect in the builder passed in, and the
// returned reference lets the caller chain its own methods directly behind them.
template <typename I>
InterfaceBuilder<I>& DescribeFrameHead(InterfaceBuilder<I>& b) {
  return b.Method(1, u"GetIAnvikDriveInterface", &I::GetIAnvikDriveInterface, {u"AnvikDrive"})
      .Method(10, u"DetectDrives", &I::DetectDrives)
      .Method(11, u"ReleaseDrives", &I::ReleaseDrives)
      .Method(20, u"StartReciveMediaChange", &I::StartReciveMediaChange)
      .Method(21, u"StopReciveMediaChange", &I::StopReciveMediaChange)
      .Method(30, u"Refresh", &I::Refresh)
      .Method(31, u"Eject", &I::Eject);
}

// `operationBase` is the DISPID of `operation`: the reader's 160, the writer's 150.
template <typename I>
InterfaceBuilder<I>& DescribeOperationMembers(InterfaceBuilder<I>& b, DISPID operationBase) {
  // The offsets stay fixed while the base moves: 160 gives 160 to 163 for the reader, and 150
  // gives 150 to 153 for the writer. One common base would collide, since the reader uses 150 to
  // 152 for its copy and error settings and the writer uses 160 to 163 for its buffer.
  return b.Property(operationBase, u"operation", &I::get_operation)
      .Property(operationBase + 1, u"operationLastError", &I::get_operationLastError)
      .Property(operationBase + 2, u"operationTimeout", &I::get_operationTimeout,
                &I::put_operationTimeout)
      .Property(operationBase + 3, u"operationSynchEnabled", &I::get_operationSynchEnabled,
                &I::put_operationSynchEnabled);
}

// Covers the members that close both structs. The DISPID of _OnTimer is a parameter because the
// two interfaces differ there: 3002 for the reader and 300 for the writer.
template <typename I>
InterfaceBuilder<I>& DescribeFrameTail(InterfaceBuilder<I>& b, DISPID onTimer) {
  // Both parameters of SetAdditionalParam go in, hence Retval::None. GetAdditionalParam is
  // described without it, since its last parameter is the VARIANT that carries the answer.
  return b
      .Method(200, u"SetAdditionalParam", &I::SetAdditionalParam, {u"ParamName", u"ParamValue"},
              Retval::None)
      .Method(201, u"GetAdditionalParam", &I::GetAdditionalParam, {u"ParamName", u"ParamValue"})
      .Method(onTimer, u"_OnTimer", &I::_OnTimer);
}

// The pieces are joined in the order of the struct, so the sequence of the helper calls is part of
// the contract and not a matter of taste. A member added to the struct belongs at the same point
// here.
inline const InterfaceDescription& IDiscCopyReader3::Description() {
  // The helpers take the builder by non-const reference, so it needs a name and several
  // statements. A lambda called on the spot allows that inside the initializer of a static, which
  // runs once.
  static const InterfaceDescription d = [] {
    using I = IDiscCopyReader3;
    InterfaceBuilder<I> b(I::Iid, u"IDiscCopyReader3");
    b.Help(u"IDiscCopyReader3 Interface");
    // After the head come the reader's own working methods, 40 to 43, which stand between Eject
    // and get_driveCount in the struct.
    DescribeFrameHead(b)
        .Method(40, u"ReciveDataLayout", &I::ReciveDataLayout, {u"layout"})
        .Method(41, u"StartRead", &I::StartRead)
        .Method(42, u"ReciveDataArray", &I::ReciveDataArray)
        .Method(43, u"StopRead", &I::StopRead);
    // From 130 on the numbers are the reader's own: 130 is sourceType here but destinationType in
    // the writer, so late-bound code has to know which of the two objects it holds.
    DescribeDriveMembers(b)
        .Property(130, u"sourceType", &I::get_sourceType, &I::put_sourceType)
        .Property(131, u"sourceImageFileName", &I::get_sourceImageFileName,
                  &I::put_sourceImageFileName)
        .Property(132, u"sourceLayoutFileName", &I::get_sourceLayoutFileName,
                  &I::put_sourceLayoutFileName)
        .Property(140, u"sourceSizeSectors", &I::get_sourceSizeSectors)
        .Property(141, u"sourceReadSectors", &I::get_sourceReadSectors)
        .Property(142, u"sourceReadRetry", &I::get_sourceReadRetry)
        .Property(143, u"sourceReadSessionNum", &I::get_sourceReadSessionNum)
        .Property(144, u"sourceReadTrackNum", &I::get_sourceReadTrackNum)
        .Property(150, u"discCopyMode", &I::get_discCopyMode, &I::put_discCopyMode)
        .Property(151, u"discReadErrorRetries", &I::get_discReadErrorRetries,
                  &I::put_discReadErrorRetries)
        .Property(152, u"discReadErrorAction", &I::get_discReadErrorAction,
                  &I::put_discReadErrorAction);
    // dataArray names its type because SAFEARRAY** does not tell what the elements are; VT_ARRAY |
    // VT_UI1 declares an array of bytes.
    DescribeOperationMembers(b, 160)
        .Property(180, u"bufferSizeMax", &I::get_bufferSizeMax, &I::put_bufferSizeMax)
        .Property(181, u"bufferSizeUsed", &I::get_bufferSizeUsed)
        .Property(190, u"dataArray", &I::get_dataArray, {Param(u"value", VT_ARRAY | VT_UI1)})
        .Property(191, u"dataArraySizeMax", &I::get_dataArraySizeMax, &I::put_dataArraySizeMax);
    // Has to be the last piece, as SetAdditionalParam, GetAdditionalParam and _OnTimer take the
    // last three slots of the struct.
    DescribeFrameTail(b, 3002);
    // The lambda returns the description by value and it becomes the static, while the builder
    // ends with the lambda.
    return b.Build();
  }();
  return d;
}

// Follows the same plan as the reader's description, with the writer's own members placed between
// the shared pieces. A change to a shared helper alters both interfaces at once.
inline const InterfaceDescription& IDiscCopyWriter3::Description() {
  static const InterfaceDescription d = [] {
    using I = IDiscCopyWriter3;
    InterfaceBuilder<I> b(I::Iid, u"IDiscCopyWriter3");
    b.Help(u"IDiscCopyWriter3 Interface");
    // SendDataArray takes a SAFEARRAY**, so its parameter is marked as input explicitly: the array
    // only goes in, and Retval::None says that nothing comes back through it.
    DescribeFrameHead(b)
        .Method(40, u"SendDataLayout", &I::SendDataLayout, {u"layout"})
        .Method(41, u"StartWrite", &I::StartWrite)
        .Method(42, u"SendDataArray", &I::SendDataArray,
                {Param(u"arrayBytes", VT_ARRAY | VT_UI1, PARAMFLAG_FIN)}, Retval::None)
        .Method(43, u"StopWrite", &I::StopWrite);
    // The file name properties run parallel to the reader's: 131 is the image file and 132 the
    // layout file on both sides. From 140 on the writer reports its phase and position instead.
    DescribeDriveMembers(b)
        .Property(130, u"destinationType", &I::get_destinationType, &I::put_destinationType)
        .Property(131, u"destinationImageFileName", &I::get_destinationImageFileName,
                  &I::put_destinationImageFileName)
        .Property(132, u"destinationLayoutFileName", &I::get_destinationLayoutFileName,
                  &I::put_destinationLayoutFileName)
        .Property(140, u"destinationWritePhase", &I::get_destinationWritePhase)
        .Property(141, u"destinationEstimatedSectors", &I::get_destinationEstimatedSectors)
        .Property(142, u"destinationWriteSectors", &I::get_destinationWriteSectors)
        .Property(143, u"destinationWriteSessionNum", &I::get_destinationWriteSessionNum)
        .Property(144, u"destinationWriteTrackNum", &I::get_destinationWriteTrackNum);
    // With base 150 the operation members end at 153, which leaves 160 free for
    // bufferSizeMaxEstimated. bufferSizeUsed is 163 here but 181 in the reader, so code that
    // serves both should look it up by name.
    DescribeOperationMembers(b, 150)
        .Property(160, u"bufferSizeMaxEstimated", &I::get_bufferSizeMaxEstimated,
                  &I::put_bufferSizeMaxEstimated)
        .Property(161, u"bufferWaitFullTimeout", &I::get_bufferWaitFullTimeout,
                  &I::put_bufferWaitFullTimeout)
        .Property(162, u"bufferWaitEmptyTimeout", &I::get_bufferWaitEmptyTimeout,
                  &I::put_bufferWaitEmptyTimeout)
        .Property(163, u"bufferSizeUsed", &I::get_bufferSizeUsed);
    DescribeFrameTail(b, 300);
    return b.Build();
  }();
  return d;
}

// The reader calls this interface and the client implements it. There is no C++ struct for it,
// because events travel through IDispatch::Invoke and need only a DISPID.
inline const InterfaceDescription& IDiscCopyReader3EventsDescription() {
  static const InterfaceDescription d =
      InterfaceBuilder<IDispatch>(DIID__IDiscCopyReader3Events, u"_IDiscCopyReader3Events",
                                  InterfaceKind::Dispinterface)
          .Help(u"_IDiscCopyReader3Events Interface")
          .Event(DISPID_MediaChange, u"MediaChange")
          .Build();
  return d;
}

// Differs from the reader's event description in id and name only. It is a separate object because
// a type library tells interfaces apart by their IID.
inline const InterfaceDescription& IDiscCopyWriter3EventsDescription() {
  static const InterfaceDescription d =
      InterfaceBuilder<IDispatch>(DIID__IDiscCopyWriter3Events, u"_IDiscCopyWriter3Events",
                                  InterfaceKind::Dispinterface)
          .Help(u"_IDiscCopyWriter3Events Interface")
          .Event(DISPID_MediaChange, u"MediaChange")
          .Build();
  return d;
}

// The first call also builds the interface descriptions that it refers to; later calls return the
// same object.
inline const TypeLibraryDescription& ZorbDupliq3Lib() {
  // The coclass objects are static because the library stores pointers to them. This one has no
  // FSOURCE entry, which agrees with the IID_NULL that TDataLayout passes as its event interface.
  static const CoclassDescription dataLayout{
      CLSID_DataLayout, u"DataLayout", u"DataLayout Class",
      {{&IDataLayout::Description(), IMPLTYPEFLAG_FDEFAULT}}};
  // FDEFAULT appears once for each direction: on the interface that clients call and, with
  // FSOURCE, on the one the object calls back.
  static const CoclassDescription reader{
      CLSID_DiscCopyReader3,
      u"DiscCopyReader3",
      u"DiscCopyReader3 Class",
      {{&IDiscCopyReader3::Description(), IMPLTYPEFLAG_FDEFAULT},
       {&IDiscCopyReader3EventsDescription(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  static const CoclassDescription writer{
      CLSID_DiscCopyWriter3,
      u"DiscCopyWriter3",
      u"DiscCopyWriter3 Class",
      {{&IDiscCopyWriter3::Description(), IMPLTYPEFLAG_FDEFAULT},
       {&IDiscCopyWriter3EventsDescription(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  // An interface or coclass added to this header has to be entered here as well, or the type
  // library will not contain it.
  static const TypeLibraryDescription library{
      LIBID_ZorbDupliq3Lib,
      u"ZorbDupliq3Lib",
      u"ZorbDupliq3 3.0 Type Library",
      1,
      0,
      0,
      {&IDataLayout::Description(), &IDiscCopyReader3::Description(),
       &IDiscCopyWriter3::Description(), &IDiscCopyReader3EventsDescription(),
       &IDiscCopyWriter3EventsDescription()},
      {&dataLayout, &reader, &writer}};
  return library;
}

// The wrapper components the copy window holds. Each creates its object (CoCreateInstance) on the
// first member call; `TDataLayout` is usually bound with `ConnectTo` to the layout the reader
// hands out. MediaChange comes on the thread that created the object, from its message loop.
class TDataLayout : public OleServer {
 public:
  // IID_NULL stands for the absence of an event interface, so there is nothing to connect a sink
  // to.
  TDataLayout() : OleServer(CLSID_DataLayout, IDataLayout::Iid, IID_NULL) {}
  // If a member is called before ConnectTo, the wrapper creates a separate new layout instead of
  // reaching the reader's. Bind it first when the layout comes from a copy.
  IDataLayout* DefaultInterface() { return Server<IDataLayout>(); }
  IDataLayout* operator->() { return DefaultInterface(); }

 protected:
  void InvokeEvent(DISPID, const std::vector<Variant>&) override {}  // the layout has no events
};

class TDiscCopyReader3 : public OleServer {
 public:
  TDiscCopyReader3()
      : OleServer(CLSID_DiscCopyReader3, IDiscCopyReader3::Iid, DIID__IDiscCopyReader3Events) {}
  // The first call creates the object and settles the thread for its events, so make it on a
  // thread that runs a message loop; without one, MediaChange is not delivered.
  IDiscCopyReader3* DefaultInterface() { return Server<IDiscCopyReader3>(); }
  IDiscCopyReader3* operator->() { return DefaultInterface(); }

  // Runs inside that message loop, so a slow handler holds up the thread's other messages. The
  // sender argument lets one handler serve several readers.
  std::function<void(TDiscCopyReader3* sender)> OnMediaChange;

 protected:
  void InvokeEvent(DISPID dispId, const std::vector<Variant>&) override {
    // An unassigned callback turns the event into a no-op instead of an exception.
    if (dispId == DISPID_MediaChange && OnMediaChange) OnMediaChange(this);
  }
};

class TDiscCopyWriter3 : public OleServer {
 public:
  // The event id has to be the writer's own. The reader's id would find no match among the source
  // interfaces listed for the writer's coclass.
  TDiscCopyWriter3()
      : OleServer(CLSID_DiscCopyWriter3, IDiscCopyWriter3::Iid, DIID__IDiscCopyWriter3Events) {}
  IDiscCopyWriter3* DefaultInterface() { return Server<IDiscCopyWriter3>(); }
  IDiscCopyWriter3* operator->() { return DefaultInterface(); }

  // Typed for the writer, so a window that watches both objects assigns a callback to each
  // wrapper.
  std::function<void(TDiscCopyWriter3* sender)> OnMediaChange;

 protected:
  void InvokeEvent(DISPID dispId, const std::vector<Variant>&) override {
    // Both event interfaces use the same DISPID, yet the two cannot be confused, because the
    // callback that runs belongs to the wrapper that received the event.
    if (dispId == DISPID_MediaChange && OnMediaChange) OnMediaChange(this);
  }
};
