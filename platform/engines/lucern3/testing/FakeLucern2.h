#pragma once
// A recording stand-in for Lucern2, for tests of whatever hosts the view by its ProgID (TLucern3
// and the forms that place it). While a FakeLucern2Class lives, Lucern2's CLSID and both ProgIDs
// create the fake: it records every IDispatch call, answers property gets with what was put
// (Lucern2's defaults before that), notes the kind of a begun track in `Tracking`, and fires the
// events a test scripts, such as a dragged rectangle:
//
//   lucern3test::FakeLucern2Class fake;
//   auto* view = new TLucern3(form);
//   lucern3test::LastFakeLucern2()->Fire(DISPID_TrackRectangle, {Variant(LONG(2)), 1.0, 2.0, 30.0, 40.0});

#include <map>
#include <vector>

#include "interfaces/ZorbLucernLib.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/OleControls.h"

namespace lucern3test {

struct LucernCall {
  DISPID id;
  WORD flags;
  // First to last; an array passed by reference is recorded as a copy of the array.
  std::vector<Variant> arguments;
};

class CFakeLucern2 final
    : public ComClass<CFakeLucern2, IDispatch, IOleObject, ConnectionPointContainerImpl<DIID__ILucern2Events>> {
 public:
  static constexpr bool kAggregatable = false;
  HRESULT FinalConstruct();
  void FinalRelease();

  std::vector<LucernCall> calls;
  std::map<DISPID, Variant> properties;

  // The calls of one member.
  std::vector<LucernCall> Of(DISPID id) const;
  // Fires an event of _ILucern2Events, arguments first to last.
  HRESULT Fire(DISPID event, const std::vector<Variant>& arguments);
  // Fires TrackPolyline or TrackPolygon with the points as Lucern2 passes them: a VT_R8 array
  // behind a VT_BYREF|VT_UI1 argument, alive for the call only.
  HRESULT FirePoints(DISPID event, LONG type, const std::vector<double>& points);

  // IDispatch: no names or type information, calls by DISPID only.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* dispIds) override;
  HRESULT Invoke(DISPID dispId, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

  // IOleObject: enough to be sited; it activates without a window.
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return S_OK; }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override;
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override;
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

 private:
  ComPtr<IOleClientSite> site_;
  SIZEL extent_{};
};

// The fake created last while it lives; null otherwise.
CFakeLucern2* LastFakeLucern2();

// Makes the fake what creating Lucern2 gives, for its own life.
class FakeLucern2Class {
 public:
  FakeLucern2Class();
  ~FakeLucern2Class();
  FakeLucern2Class(const FakeLucern2Class&) = delete;
  FakeLucern2Class& operator=(const FakeLucern2Class&) = delete;
  bool Registered() const { return cookie_ != 0; }

 private:
  DWORD cookie_ = 0;
};

}  // namespace lucern3test
