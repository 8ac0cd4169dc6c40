#pragma once
// IProvideClassInfo(2): an object's coclass type information and its default event interface.

#include "platform/com/TypeInfo.h"

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo : IUnknown {
  static constexpr IID Iid = MakeGuid("{B196B283-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetClassInfo(ITypeInfo** typeInfo) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

struct IProvideClassInfo2 : IProvideClassInfo {
  static constexpr IID Iid = MakeGuid("{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}");
  using BaseInterface = IProvideClassInfo;
  // GUIDKIND_DEFAULT_SOURCE_DISP_IID gives the default source dispinterface.
  virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

inline constexpr IID IID_IProvideClassInfo = IProvideClassInfo::Iid;
inline constexpr IID IID_IProvideClassInfo2 = IProvideClassInfo2::Iid;
