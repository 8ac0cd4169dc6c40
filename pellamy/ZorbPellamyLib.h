#pragma once
// The type library of ZorbPellamy: the identifiers, the dual interface IPellamy that outside
// callers use, and its event interface, which declares no events.

#include "platform/com/Com.h"
#include "platform/com/TypeDescription.h"
#include "platform/win/Windows.h"

inline constexpr CLSID CLSID_Pellamy = MakeGuid("{DB6AC4DA-C6A5-41A6-BF1C-AB826B2C3B17}");
inline constexpr IID DIID__IPellamyEvents = MakeGuid("{7D0DBA48-DF38-43A0-913C-8C63370EBD03}");
inline constexpr GUID LIBID_ZorbPellamyLib = MakeGuid("{B92D31E7-F90C-44AC-B31B-349412DFD236}");
inline constexpr GUID APPID_ZorbPellamy = MakeGuid("{64E12C55-91D2-4B77-998C-E89A83DC8918}");

// The members follow IDispatch's slots; each one's DISPID is its position, 1 to 15. Through
// IDispatch::Invoke, pointers and handles travel as pointer-sized integers (VT_UI8, valid in the
// caller's process only) and [out] scalars as by-reference VARIANTs.
struct IPellamy : IDispatch {
  static constexpr IID Iid = MakeGuid("{4E197346-1B6D-4884-9B00-A28C1ADC1C27}");
  static const InterfaceDescription& Description();

  virtual HRESULT CreateFile(BSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                             void* lpSecurityAttributes, DWORD dwCreationDisposition,
                             DWORD dwFlagsAndAttributes, void* hTemplateFile, HANDLE* hFile) = 0;
  virtual HRESULT ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead,
                           DWORD* lpNumberOfBytesRead, void* lpOverlapped,
                           VARIANT_BOOL* result) = 0;
  virtual HRESULT SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh,
                                 DWORD dwMoveMethod, DWORD* dwResult) = 0;
  virtual HRESULT CloseHandle(HANDLE hObject, VARIANT_BOOL* result) = 0;
  virtual HRESULT GetFileSize(HANDLE hFile, DWORD* lpFileSizeHigh, DWORD* lFileSize) = 0;
  virtual HRESULT GetSessionCount(HANDLE hFile, LONG* lSessionCount, DWORD** dwArrDistToSession,
                                  VARIANT_BOOL* result) = 0;
  virtual HRESULT IsEncrypted(VARIANT_BOOL* value) = 0;
  virtual HRESULT SetPassword(BSTR pwd, VARIANT_BOOL* result) = 0;
  virtual HRESULT IsDamagedImage(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_sessionCount(LONG* count) = 0;
  virtual HRESULT get_imageType(LONG* type) = 0;
  virtual HRESULT get_lastError(LONG* pVal) = 0;
  virtual HRESULT put_logFileName(BSTR newVal) = 0;
  virtual HRESULT SetAdditionalParam(BSTR ParamName, VARIANT ParamValue) = 0;
  virtual HRESULT GetAdditionalParam(BSTR ParamName, VARIANT* ParamValue) = 0;

 protected:
  ~IPellamy() = default;
};
inline constexpr IID IID_IPellamy = IPellamy::Iid;

const InterfaceDescription& IPellamyEventsDescription();
const TypeLibraryDescription& ZorbPellamyLib();
