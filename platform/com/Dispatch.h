/*
 * Declares the Automation types that a late-bound call goes through: a caller turns a name into a
 * DISPID with GetIDsOfNames, packs its arguments into DISPPARAMS and hands both to Invoke, which
 * can describe a failure in EXCEPINFO.
 */
#pragma once
// IDispatch: late-bound calls by DISPID with VARIANT arguments (OLE Automation).

#include "platform/com/Bstr.h"
#include "platform/com/ComLocale.h"
#include "platform/com/Unknown.h"

struct VARIANT;
using VARIANTARG = VARIANT;
struct ITypeInfo;

using DISPID = LONG;
using MEMBERID = DISPID;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;
constexpr DISPID DISPID_EVALUATE = -5;

// These are bits: a caller that can't tell a method from a property read may pass 0x1 | 0x2 = 0x3.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// Arguments of Invoke, the last argument first; named arguments lead the array.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  // A property put names its new value DISPID_PROPERTYPUT here.
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct IDispatch : IUnknown {
  static constexpr IID Iid = MakeGuid("{00020400-0000-0000-C000-000000000046}");

  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                DISPID* dispIds) = 0;
  // argError receives an index into rgvarg, so it counts from the last argument.
  virtual HRESULT Invoke(DISPID dispId, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;

 protected:
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;
inline constexpr IID IID_IDispatch = IDispatch::Iid;
