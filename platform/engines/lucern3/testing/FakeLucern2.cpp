/*
 * Answers the calls a host makes on Lucern2 from two containers a test can inspect. FinalConstruct
 * fills `properties` with defaults, and Invoke reads or replaces them and appends each call it
 * accepts to `calls`. Fire and FirePoints go the other way, through the connection point to
 * whoever is advised. The host creates the object through the class FakeLucern2Class registers, so
 * a test reaches it by LastFakeLucern2.
 */
#include "platform/engines/lucern3/testing/FakeLucern2.h"

#include <algorithm>
#include <cstring>

#include "platform/com/ObjectCreation.h"
#include "platform/com/ServerModule.h"

namespace lucern3test {
namespace {

// Holds no reference; FinalConstruct sets it and FinalRelease clears it.
CFakeLucern2* last = nullptr;

// The ids that Invoke reads and stores as properties. A call to another id is recorded, and
// changes `Tracking` if TrackKind knows it.
bool IsProperty(DISPID id) { return (id >= 201 && id <= 204) || (id >= 301 && id <= 308) || id == 401 || id == 402; }

// Lucern2's kind of shape for each BeginTrack member.
LONG TrackKind(DISPID id) {
  // Invoke stores the result in `Tracking`; 0 means the id begins no shape and `Tracking` stays as
  // it is.
  switch (id) {
    case DISPID_BeginTrackPoint: return 1;
    case DISPID_BeginTrackLine: return 2;
    case DISPID_BeginTrackEllipse: return 3;
    case DISPID_BeginTrackRectangle: return 4;
    case DISPID_BeginTrackPolyline: return 5;
    case DISPID_BeginTrackPolygon: return 6;
    case DISPID_BeginTrackFixedRectangle: return 7;
    case DISPID_BeginTrackPie: return 8;
    case DISPID_BeginTrackSector: return 9;
    case DISPID_BeginTrackSimpleSector: return 10;
    case DISPID_BeginTrackSimplePie: return 11;
    default: return 0;
  }
}

}  // namespace

HRESULT CFakeLucern2::FinalConstruct() {
  properties[DISPID_CenterX] = 0.0;
  properties[DISPID_CenterY] = 0.0;
  properties[DISPID_Zoom] = 1.0;
  properties[DISPID_Aspect] = -1.0;
  properties[DISPID_AutoRefresh] = true;
  properties[DISPID_ShowBorder] = true;
  properties[DISPID_BackStyle] = LONG(1);
  properties[DISPID_BackColor] = LONG(0xF0F0F0);
  properties[DISPID_Tracking] = LONG(0);
  last = this;
  return S_OK;
}

void CFakeLucern2::FinalRelease() {
  // A newer fake may have taken the place already, and the release of an older one must not hide
  // it.
  if (last == this) last = nullptr;
}

CFakeLucern2* LastFakeLucern2() { return last; }

std::vector<LucernCall> CFakeLucern2::Of(DISPID id) const {
  std::vector<LucernCall> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [id](const LucernCall& c) { return c.id == id; });
  return found;
}

HRESULT CFakeLucern2::Fire(DISPID event, const std::vector<Variant>& arguments) {
  // These VARIANTs are shallow copies: `arguments` still owns any string or array in them and
  // outlives the call.
  return EventPoint().Fire(event, std::vector<VARIANT>(arguments.begin(), arguments.end()));
}

HRESULT CFakeLucern2::FirePoints(DISPID event, LONG type, const std::vector<double>& points) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, ULONG(points.size()));
  if (array == nullptr) return E_OUTOFMEMORY;
  // With no points data() may be null, which memcpy must not be given.
  if (!points.empty()) std::memcpy(array->pvData, points.data(), points.size() * sizeof(double));
  VARIANT pointer;
  VariantInit(&pointer);
  // The argument is the SAFEARRAY pointer itself typed as a byte pointer, so a receiver has to
  // cast it back. Being a plain VARIANT, it frees nothing when it goes out of scope.
  pointer.vt = VT_BYREF | VT_UI1;
  pointer.pbVal = reinterpret_cast<BYTE*>(array);
  const HRESULT hr = EventPoint().Fire(event, {Variant(type), pointer});
  // Freed as soon as Fire returns, so a handler that wants the points later needs its own copy.
  SafeArrayDestroy(array);
  return hr;
}

HRESULT CFakeLucern2::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CFakeLucern2::GetTypeInfo(UINT, LCID, ITypeInfo**) { return DISP_E_BADINDEX; }

HRESULT CFakeLucern2::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT CFakeLucern2::Invoke(DISPID dispId, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO*, UINT*) {
  if (params == nullptr) return DISP_E_BADVARTYPE;
  LucernCall call{dispId, flags, {}};
  // A put's value is its one (named) argument; positional ones stand last first.
  for (UINT i = params->cArgs; i > 0; --i) {
    Variant copy;
    // VariantCopyInd follows a by-reference argument and copies what it points to, so the record
    // stays valid after the caller frees its data.
    VariantCopyInd(&copy, &params->rgvarg[i - 1]);
    call.arguments.push_back(std::move(copy));
  }
  if (result != nullptr) VariantInit(result);
  if (IsProperty(dispId) && (flags & DISPATCH_PROPERTYGET)) {
    // A property with neither a default nor an earlier put comes back as an empty VARIANT, because
    // operator[] creates the entry.
    if (result != nullptr) VariantCopy(result, &properties[dispId]);
  } else if (IsProperty(dispId) && (flags & DISPATCH_PROPERTYPUT)) {
    // Returns before the push_back below, so a malformed put doesn't show up in `calls`.
    if (call.arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    properties[dispId] = call.arguments[0];
  } else if (const LONG kind = TrackKind(dispId); kind != 0) {
    properties[DISPID_Tracking] = kind;
  }
  calls.push_back(std::move(call));
  return S_OK;
}

HRESULT CFakeLucern2::SetClientSite(IOleClientSite* site) {
  site_ = site;
  return S_OK;
}

HRESULT CFakeLucern2::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = site_.Get();
  // The caller receives a reference of its own and must release it.
  if (*site != nullptr) (*site)->AddRef();
  return S_OK;
}

HRESULT CFakeLucern2::GetUserClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = CLSID_Lucern2;
  return S_OK;
}

HRESULT CFakeLucern2::SetExtent(DWORD, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  extent_ = *size;
  return S_OK;
}

HRESULT CFakeLucern2::GetExtent(DWORD, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  *size = extent_;
  return S_OK;
}

HRESULT CFakeLucern2::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = 0;
  return S_OK;
}

FakeLucern2Class::FakeLucern2Class() {
  RegisterServedClass(ServedClass<CFakeLucern2>(CLSID_Lucern2, u"Lucern2 Class", u"ZorbLucern.Lucern2.1",
                                                u"ZorbLucern.Lucern2"),
                      &cookie_);
}

FakeLucern2Class::~FakeLucern2Class() {
  // The cookie stays 0 if the registration failed, and then there is nothing to revoke.
  if (cookie_ != 0) CoRevokeClassObject(cookie_);
}

}  // namespace lucern3test
