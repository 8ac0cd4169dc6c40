/*
 * Declares the binary contract of a COM automation object next to the run-time tables that
 * describe it. ICantel3 fixes the vtable for early-bound callers, while ICantel3::Description()
 * lists the same members with the names and DISPIDs that late-bound callers use, so the two have
 * to change together. ZorbCantel3Lib() ties that description and the event description to the
 * coclass. TCantel3 is the client side: a call goes out through operator-> to the server object,
 * and an event comes back through InvokeEvent to the OnMediaChange callback.
 */
#pragma once
// ZorbCantel3Lib: the audio CD writer. `Cantel3` writes a list of audio files to a CD as audio
// tracks (track-at-once or session-at-once), erases rewritable discs and drives the recorder.
//
// Usage (every member returns S_OK; posted operations run on the object's worker thread):
//   ComPtr<ICantel3> cantel;                 // coclass Cantel3 (CLSID_Cantel3)
//   cantel->DetectDrives();                  poll `operation` until 0, then `operationLastError`
//   cantel->ItemAdd(path) ...;  cantel->put_writeBufferSizeTotal(31457280);
//   cantel->WriteStart();                    poll `operation`, `writePhase`, `sectorsWritten`
// `operationLastError`: 257 success, 258-270 the library's own codes, 0-60 the core engine's,
// 512 anything else. `MediaChange` (DISPID 1) fires on the creating thread when the disc type
// changes while `StartReciveMediaChange` is on.

#include <functional>

#include "platform/com/Com.h"
#include "platform/com/DispatchBinding.h"
#include "platform/com/OleServer.h"

// Clients refer to these ids by value, so a changed digit cuts off whatever was built or
// registered with the old one. Being inline, each constant is one object shared by the translation
// units that include the header.
inline constexpr CLSID CLSID_Cantel3 = MakeGuid("{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1E}");
inline constexpr IID DIID__ICantel3Events = MakeGuid("{399BFDC5-9B86-43E8-8589-6B6DFE55A750}");
inline constexpr GUID LIBID_ZorbCantel3Lib = MakeGuid("{ED06DF5B-4B5A-4527-BAF2-699357D14D19}");
inline constexpr GUID APPID_ZorbCantel3 = MakeGuid("{BA1074B4-050A-4E33-9448-D600862B95C0}");

// Members in slot order after IDispatch's seven.
struct ICantel3 : IDispatch {
  // The IID stands for this exact list of slots and signatures. Compiled clients call by slot
  // number, so a member inserted, removed or moved would send them to the wrong function; by COM
  // rules a changed list needs a new IID.
  static constexpr IID Iid = MakeGuid("{F1D38132-2BFB-489E-B6CE-8522193168A2}");
  static const InterfaceDescription& Description();

  // IDispatch takes slots 0 to 6, so this member is slot 7, ReleaseDrives is slot 8, and so on
  // down the list.
  virtual HRESULT DetectDrives() = 0;
  virtual HRESULT ReleaseDrives() = 0;
  virtual HRESULT _OnTimer() = 0;
  virtual HRESULT StartReciveMediaChange() = 0;
  virtual HRESULT StopReciveMediaChange() = 0;
  virtual HRESULT Eject() = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT TrayClose() = 0;
  virtual HRESULT TrayLock() = 0;
  virtual HRESULT TrayUnlock() = 0;
  virtual HRESULT WriteStart() = 0;
  virtual HRESULT WriteCancel() = 0;
  virtual HRESULT EraseStart(LONG eraseType) = 0;  // eraseType optional (0 when left out)
  // By COM convention an input BSTR still belongs to the caller, who frees it after the call.
  virtual HRESULT ItemAdd(BSTR PathHDD) = 0;
  virtual HRESULT ItemDelete() = 0;
  virtual HRESULT ItemDeleteAll() = 0;
  virtual HRESULT ItemMoveToFirst() = 0;
  virtual HRESULT ItemMoveToNext() = 0;
  virtual HRESULT ItemMoveToPrevious() = 0;
  virtual HRESULT ItemMoveToLast() = 0;
  virtual HRESULT ItemMoveItemUp() = 0;
  virtual HRESULT ItemMoveItemDown() = 0;
  virtual HRESULT DetectWriteSpeedsSet() = 0;
  virtual HRESULT SaveLayout(BSTR FilePath) = 0;
  virtual HRESULT LoadLayout(BSTR FilePath) = 0;
  virtual HRESULT get_driveCount(SHORT* pVal) = 0;
  virtual HRESULT get_driveNum(SHORT* pVal) = 0;
  virtual HRESULT put_driveNum(SHORT newVal) = 0;
  // By COM convention the string handed out here, and by the other BSTR getters, belongs to the
  // caller, who releases it with SysFreeString.
  virtual HRESULT get_driveVendor(BSTR* pVal) = 0;
  virtual HRESULT get_driveModel(BSTR* pVal) = 0;
  virtual HRESULT get_driveFirmwareVersion(BSTR* pVal) = 0;
  virtual HRESULT get_driveLetter(BSTR* pVal) = 0;
  // A LONG, as is cdATIPEnabled, whereas operationSynchEnabled and logFileEnabled use the two-byte
  // VARIANT_BOOL. The variable whose address is passed has to have the matching width.
  virtual HRESULT get_driveSAOEnabled(LONG* pVal) = 0;
  virtual HRESULT get_operation(LONG* pVal) = 0;
  virtual HRESULT get_operationLastError(LONG* pVal) = 0;
  virtual HRESULT get_operationTimeout(LONG* pVal) = 0;
  virtual HRESULT put_operationTimeout(LONG newVal) = 0;
  virtual HRESULT get_operationSynchEnabled(VARIANT_BOOL* pVal) = 0;
  // VARIANT_TRUE is -1, not 1, so pass VARIANT_TRUE or VARIANT_FALSE rather than a C++ bool.
  virtual HRESULT put_operationSynchEnabled(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_writeSpeedCount(SHORT* pVal) = 0;
  virtual HRESULT get_writeSpeedNum(SHORT* pVal) = 0;
  virtual HRESULT put_writeSpeedNum(SHORT newVal) = 0;
  virtual HRESULT get_writeSpeedValue(LONG* pVal) = 0;
  virtual HRESULT get_discType(LONG* pVal) = 0;
  virtual HRESULT get_cdState(LONG* pVal) = 0;
  virtual HRESULT get_cdATIPEnabled(LONG* pVal) = 0;
  // LONG is signed and 32 bits wide, so a byte count can reach 2147483647 at most. A CD fits: 80
  // minutes at 75 sectors a second is 360000 sectors, and at 2352 bytes each that makes 846720000
  // bytes.
  virtual HRESULT get_cdATIPVolumeMaxSizeBytes(LONG* pVal) = 0;
  virtual HRESULT get_cdUsedSpaceBytes(LONG* pVal) = 0;
  // The put comes before the get for this property and for cdWriteClosed, the reverse of the other
  // writable ones. The description has to follow the same order.
  virtual HRESULT put_cdWriteType(LONG newVal) = 0;
  virtual HRESULT get_cdWriteType(LONG* pVal) = 0;
  virtual HRESULT put_cdWriteClosed(LONG newVal) = 0;
  virtual HRESULT get_cdWriteClosed(LONG* pVal) = 0;
  virtual HRESULT get_sectorsEsitmated(LONG* pVal) = 0;
  virtual HRESULT get_sectorsWritten(LONG* pVal) = 0;
  virtual HRESULT get_sectorSizeBytes(LONG* pVal) = 0;
  virtual HRESULT get_itemCount(LONG* pVal) = 0;
  virtual HRESULT get_itemNum(LONG* pVal) = 0;
  virtual HRESULT put_itemNum(LONG newVal) = 0;
  virtual HRESULT get_itemSource(BSTR* pVal) = 0;
  virtual HRESULT get_itemDurationSectors(LONG* pVal) = 0;
  virtual HRESULT get_itemDurationMs(LONG* pVal) = 0;
  // A CD audio sector lasts 1/75 second, so a pause of 150 sectors is 2 seconds.
  virtual HRESULT get_itemSAOPauseDurationSectors(LONG* pVal) = 0;
  virtual HRESULT put_itemSAOPauseDurationSectors(LONG newVal) = 0;
  virtual HRESULT get_writeBufferSizeTotal(LONG* pVal) = 0;
  virtual HRESULT put_writeBufferSizeTotal(LONG newVal) = 0;
  virtual HRESULT get_writeBufferSizeUsed(LONG* pVal) = 0;
  virtual HRESULT get_writePhase(LONG* pVal) = 0;
  // Hands out plain IUnknown, so the caller needs QueryInterface to reach a more specific
  // interface. By COM convention the reference is counted for the caller, who ends it with
  // Release.
  virtual HRESULT GetIAnvikDriveInterface(IUnknown** ppVal) = 0;
  virtual HRESULT GetIAudioFile3Interface(IUnknown** ppVal) = 0;
  virtual HRESULT GetIAudioCompress3CEInterface(IUnknown** ppVal) = 0;
  virtual HRESULT get_logFileEnabled(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_logFileEnabled(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_logFileName(BSTR* pVal) = 0;
  virtual HRESULT put_logFileName(BSTR newVal) = 0;
  virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
  virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;

 protected:
  // Protected, so that delete through an interface pointer does not compile; AddRef and Release
  // govern the lifetime. Not virtual, because a virtual destructor would add a vtable entry that
  // COM clients know nothing of.
  ~ICantel3() = default;
};
inline constexpr IID IID_ICantel3 = ICantel3::Iid;

// Entries run in the struct's slot order, and each joins a DISPID and a name to a member pointer.
// Late-bound clients may hold on to the number or the name, so both are as fixed as the slots.
// DISPIDs are not slot numbers: StartReciveMediaChange has DISPID 5 but is the fourth member.
inline const InterfaceDescription& ICantel3::Description() {
  using I = ICantel3;
  // Built on the first call and kept until the program ends; C++ runs this initialization once
  // even when threads race for it. The PutOnly entries stand before their getters because the
  // struct declares those puts first, and both halves carry one DISPID, 104 or 105, so automation
  // sees a single property. Retval::None on SetAdditionalParam says that neither parameter is the
  // result.
  static const InterfaceDescription d =
      InterfaceBuilder<I>(Iid, u"ICantel3")
          .Help(u"ICantel3 Interface")
          .Method(1, u"DetectDrives", &I::DetectDrives)
          .Method(2, u"ReleaseDrives", &I::ReleaseDrives)
          .Method(3, u"_OnTimer", &I::_OnTimer)
          .Method(5, u"StartReciveMediaChange", &I::StartReciveMediaChange)
          .Method(6, u"StopReciveMediaChange", &I::StopReciveMediaChange)
          .Method(10, u"Eject", &I::Eject)
          .Method(11, u"Refresh", &I::Refresh)
          .Method(20, u"TrayClose", &I::TrayClose)
          .Method(21, u"TrayLock", &I::TrayLock)
          .Method(22, u"TrayUnlock", &I::TrayUnlock)
          .Method(30, u"WriteStart", &I::WriteStart)
          .Method(31, u"WriteCancel", &I::WriteCancel)
          .Method(32, u"EraseStart", &I::EraseStart, {Param(u"eraseType", VT_EMPTY, PARAMFLAG_FOPT)})
          .Method(40, u"ItemAdd", &I::ItemAdd, {u"PathHDD"})
          .Method(41, u"ItemDelete", &I::ItemDelete)
          .Method(42, u"ItemDeleteAll", &I::ItemDeleteAll)
          .Method(50, u"ItemMoveToFirst", &I::ItemMoveToFirst)
          .Method(51, u"ItemMoveToNext", &I::ItemMoveToNext)
          .Method(52, u"ItemMoveToPrevious", &I::ItemMoveToPrevious)
          .Method(53, u"ItemMoveToLast", &I::ItemMoveToLast)
          .Method(60, u"ItemMoveItemUp", &I::ItemMoveItemUp)
          .Method(61, u"ItemMoveItemDown", &I::ItemMoveItemDown)
          .Method(65, u"DetectWriteSpeedsSet", &I::DetectWriteSpeedsSet)
          .Method(68, u"SaveLayout", &I::SaveLayout, {u"FilePath"})
          .Method(69, u"LoadLayout", &I::LoadLayout, {u"FilePath"})
          .Property(70, u"driveCount", &I::get_driveCount, {u"pVal"})
          .Property(71, u"driveNum", &I::get_driveNum, &I::put_driveNum, {u"pVal"})
          .Property(72, u"driveVendor", &I::get_driveVendor, {u"pVal"})
          .Property(73, u"driveModel", &I::get_driveModel, {u"pVal"})
          .Property(74, u"driveFirmwareVersion", &I::get_driveFirmwareVersion, {u"pVal"})
          .Property(75, u"driveLetter", &I::get_driveLetter, {u"pVal"})
          .Property(76, u"driveSAOEnabled", &I::get_driveSAOEnabled, {u"pVal"})
          .Property(80, u"operation", &I::get_operation, {u"pVal"})
          .Property(81, u"operationLastError", &I::get_operationLastError, {u"pVal"})
          .Property(82, u"operationTimeout", &I::get_operationTimeout, &I::put_operationTimeout, {u"pVal"})
          .Property(83, u"operationSynchEnabled", &I::get_operationSynchEnabled,
                    &I::put_operationSynchEnabled, {u"pVal"})
          .Property(85, u"writeSpeedCount", &I::get_writeSpeedCount, {u"pVal"})
          .Property(86, u"writeSpeedNum", &I::get_writeSpeedNum, &I::put_writeSpeedNum, {u"pVal"})
          .Property(87, u"writeSpeedValue", &I::get_writeSpeedValue, {u"pVal"})
          .Property(90, u"discType", &I::get_discType, {u"pVal"})
          .Property(100, u"cdState", &I::get_cdState, {u"pVal"})
          .Property(101, u"cdATIPEnabled", &I::get_cdATIPEnabled, {u"pVal"})
          .Property(102, u"cdATIPVolumeMaxSizeBytes", &I::get_cdATIPVolumeMaxSizeBytes, {u"pVal"})
          .Property(103, u"cdUsedSpaceBytes", &I::get_cdUsedSpaceBytes, {u"pVal"})
          .PutOnly(104, u"cdWriteType", &I::put_cdWriteType, {u"newVal"})
          .Property(104, u"cdWriteType", &I::get_cdWriteType, {u"pVal"})
          .PutOnly(105, u"cdWriteClosed", &I::put_cdWriteClosed, {u"newVal"})
          .Property(105, u"cdWriteClosed", &I::get_cdWriteClosed, {u"pVal"})
          .Property(110, u"sectorsEsitmated", &I::get_sectorsEsitmated, {u"pVal"})
          .Property(111, u"sectorsWritten", &I::get_sectorsWritten, {u"pVal"})
          .Property(112, u"sectorSizeBytes", &I::get_sectorSizeBytes, {u"pVal"})
          .Property(120, u"itemCount", &I::get_itemCount, {u"pVal"})
          .Property(121, u"itemNum", &I::get_itemNum, &I::put_itemNum, {u"pVal"})
          .Property(122, u"itemSource", &I::get_itemSource, {u"pVal"})
          .Property(123, u"itemDurationSectors", &I::get_itemDurationSectors, {u"pVal"})
          .Property(124, u"itemDurationMs", &I::get_itemDurationMs, {u"pVal"})
          .Property(125, u"itemSAOPauseDurationSectors", &I::get_itemSAOPauseDurationSectors,
                    &I::put_itemSAOPauseDurationSectors, {u"pVal"})
          .Property(130, u"writeBufferSizeTotal", &I::get_writeBufferSizeTotal,
                    &I::put_writeBufferSizeTotal, {u"pVal"})
          .Property(131, u"writeBufferSizeUsed", &I::get_writeBufferSizeUsed, {u"pVal"})
          .Property(132, u"writePhase", &I::get_writePhase, {u"pVal"})
          .Method(150, u"GetIAnvikDriveInterface", &I::GetIAnvikDriveInterface, {u"ppVal"})
          .Method(151, u"GetIAudioFile3Interface", &I::GetIAudioFile3Interface, {u"ppVal"})
          .Method(152, u"GetIAudioCompress3CEInterface", &I::GetIAudioCompress3CEInterface, {u"ppVal"})
          .Property(255, u"logFileEnabled", &I::get_logFileEnabled, &I::put_logFileEnabled, {u"pVal"})
          .Property(256, u"logFileName", &I::get_logFileName, &I::put_logFileName, {u"pVal"})
          .Method(300, u"SetAdditionalParam", &I::SetAdditionalParam, {u"ParamName", u"ParamValue"},
                  Retval::None)
          .Method(301, u"GetAdditionalParam", &I::GetAdditionalParam, {u"ParamName", u"ParamValue"})
          .Build();
  // ZorbCantel3Lib() keeps the address of this object, so the reference has to be to the static
  // and not to a local copy.
  return d;
}

// The event interface has no C++ struct of its own: a dispinterface is called through
// IDispatch::Invoke, so the builder is instantiated on IDispatch and the event is given by DISPID
// and name alone.
inline const InterfaceDescription& ICantel3EventsDescription() {
  // DISPID 1 is the number TCantel3::InvokeEvent tests for, so the two have to stay equal.
  static const InterfaceDescription d =
      InterfaceBuilder<IDispatch>(DIID__ICantel3Events, u"_ICantel3Events", InterfaceKind::Dispinterface)
          .Help(u"_ICantel3Events Interface")
          .Event(1, u"MediaChange", {})
          .Build();
  return d;
}

inline const TypeLibraryDescription& ZorbCantel3Lib() {
  // The first interface is the default one for calls. FSOURCE marks the second as an interface the
  // object calls and the client implements. The coclass is static because the library below stores
  // its address.
  static const CoclassDescription cantel{
      CLSID_Cantel3,
      u"Cantel3",
      u"Cantel3 Class",
      {{&ICantel3::Description(), IMPLTYPEFLAG_FDEFAULT},
       {&ICantel3EventsDescription(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  static const TypeLibraryDescription library{LIBID_ZorbCantel3Lib,
                                              u"ZorbCantel3Lib",
                                              u"ZorbCantel3 1.0 Type Library",
                                              1,
                                              0,
                                              0x409,
                                              {&ICantel3::Description(), &ICantel3EventsDescription()},
                                              {&cantel}};
  return library;
}

// The wrapper component the audio CD frame holds: creates a Cantel3 object (CoCreateInstance) on
// the first member call. MediaChange comes on the creating thread, from its message loop.
class TCantel3 : public OleServer {
 public:
  // The ids name the class to create, the interface to ask for and the event interface to listen
  // on. No object exists yet after construction, so a class that is not registered shows up only
  // at the first member call.
  TCantel3() : OleServer(CLSID_Cantel3, ICantel3::Iid, DIID__ICantel3Events) {}
  // This is the step that creates the object when there is none yet, so even a plain getter can
  // start the server and settle the thread on which events arrive.
  ICantel3* DefaultInterface() { return Server<ICantel3>(); }
  // Lets a wrapper held by value be used like an interface pointer: cantel->Refresh() goes to the
  // COM object, whereas cantel.OnMediaChange is the wrapper's own member.
  ICantel3* operator->() { return DefaultInterface(); }

  // Events are ignored while this is empty, so assign it before StartReciveMediaChange to catch
  // the first one.
  std::function<void(TCantel3* sender)> OnMediaChange;

 protected:
  // The event arguments go unnamed because MediaChange has none. A DISPID other than 1 is ignored
  // without an error.
  void InvokeEvent(DISPID dispId, const std::vector<Variant>&) override {
    // Calling an empty std::function throws std::bad_function_call, so the second test keeps an
    // unassigned callback from throwing into the event delivery.
    if (dispId == 1 && OnMediaChange) OnMediaChange(this);
  }
};
