#pragma once
// The generic dual IDispatch: names and DISPIDs come from the interface's description
// (`static const InterfaceDescription& Description()` of I), calls go to the C++ members.
//
//   class CCantel3 : public ComClass<CCantel3, DispatchImpl<ICantel3>, ...> { ... };

#include "platform/com/DispatchBinding.h"
#include "platform/com/TypeInfo.h"

// Looks every name up as a member name, ignoring case ("get_"/"put_" forms included); the first
// unknown name ends the lookup with DISP_E_UNKNOWNNAME, the DISPIDs before it written.
HRESULT DispatchGetIDsOfNames(const InterfaceDescription& description, LPOLESTR* names,
                              UINT count, DISPID* dispIds);
// Selects the member by DISPID and flags, checks the arguments, converts them and calls it.
HRESULT DispatchInvoke(const InterfaceDescription& description, void* object, DISPID dispId,
                       LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argError);

template <typename I>
class DispatchImpl : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override {
    if (typeInfo == nullptr) return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return CreateTypeInfo(I::Description(), typeInfo);
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* dispIds) override {
    return DispatchGetIDsOfNames(I::Description(), names, count, dispIds);
  }
  HRESULT Invoke(DISPID dispId, REFIID, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    return DispatchInvoke(I::Description(), static_cast<I*>(this), dispId, locale, flags, params,
                          result, exception, argError);
  }
};

// IDispatch on an interface that is called early-bound only: no names, no type information.
template <typename I>
class UndescribedDispatch : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};
