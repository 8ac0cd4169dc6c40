// The dispatch half of CLucern2: type information loaded from the module's own file, names by
// the interface's table, and Invoke with its checks in a fixed order.

#include "lucern/Lucern2.h"

namespace {

// The type library of the module file this code lives in, loaded afresh on every call.
HRESULT LoadOwnTypeLibrary(ITypeLib** library) {
  // The function's own address identifies the module, so the path is that of the library holding
  // this code even when another executable has loaded it.
  const String path = ModulePathOf(reinterpret_cast<const void*>(&LoadOwnTypeLibrary));
  return LoadTypeLib(path.c_str(), library);
}

// The guid may name an interface or a class: the callers below pass IID_ILucern2 for dispatch and
// CLSID_Lucern2 for class information.
HRESULT LoadOwnTypeInfo(REFGUID guid, ITypeInfo** typeInfo) {
  ComPtr<ITypeLib> library;
  const HRESULT hr = LoadOwnTypeLibrary(library.GetAddressOf());
  if (FAILED(hr)) return hr;
  return library->GetTypeInfoOfGuid(guid, typeInfo);
}

// A parameter's declared type in the dispatch table: a plain VARIANT type, any value, or the
// location of a SAFEARRAY pointer.
constexpr VARTYPE kAnyValue = VT_VARIANT;
// Methods get the address of the caller's array pointer, not just the array.
constexpr VARTYPE kArrayLocation = VT_BYREF | VT_ARRAY;

// One row per member. A property uses type and leaves params empty; a method uses params and
// leaves type as VT_EMPTY.
struct DispatchEntry {
  DISPID dispId;
  bool property;
  VARTYPE type;                  // a property's type
  std::vector<VARTYPE> params;   // a method's parameters
};

std::vector<VARTYPE> Doubles(std::size_t count) { return std::vector<VARTYPE>(count, VT_R8); }

// Built on the first call and shared afterwards. A row only describes the arguments, so each new
// member also needs its own case in Invoke; without one, a method would fall into the default
// branch meant for GetAdditionalParam. Outputs that travel through Invoke's result, such as the
// success flag of GetScreen, are not listed as parameters.
const std::vector<DispatchEntry>& DispatchTable() {
  static const std::vector<DispatchEntry> table = {
      {DISPID_SetImage, false, VT_EMPTY, {kArrayLocation}},
      {DISPID_SetMask, false, VT_EMPTY, {kArrayLocation}},
      {DISPID_Refresh, false, VT_EMPTY, {}},
      {DISPID_GetScreen, false, VT_EMPTY, {kArrayLocation}},
      {DISPID_ZoomIn, false, VT_EMPTY, {}},
      {DISPID_ZoomOut, false, VT_EMPTY, {}},
      {DISPID_ZoomToFit, false, VT_EMPTY, {}},
      {DISPID_ShrinkToFit, false, VT_EMPTY, {}},
      {DISPID_CenterX, true, VT_R8, {}},
      {DISPID_CenterY, true, VT_R8, {}},
      {DISPID_Zoom, true, VT_R8, {}},
      {DISPID_Aspect, true, VT_R8, {}},
      {DISPID_AutoRefresh, true, VT_BOOL, {}},
      {DISPID_ShowBorder, true, VT_BOOL, {}},
      {DISPID_WindowStyle, true, VT_I4, {}},
      {DISPID_MaskStyle, true, VT_I4, {}},
      {DISPID_MaskColor, true, VT_I4, {}},
      {DISPID_BackStyle, true, VT_I4, {}},
      {DISPID_BackColor, true, VT_I4, {}},
      {DISPID_MousePointer, true, VT_I4, {}},
      {DISPID_Tracking, true, VT_I4, {}},
      {DISPID_AutoTracking, true, VT_BOOL, {}},
      {DISPID_EndTrack, false, VT_EMPTY, {}},
      {DISPID_BeginTrackPoint, false, VT_EMPTY, Doubles(2)},
      {DISPID_BeginTrackLine, false, VT_EMPTY, Doubles(4)},
      {DISPID_BeginTrackEllipse, false, VT_EMPTY, Doubles(4)},
      {DISPID_BeginTrackRectangle, false, VT_EMPTY, Doubles(4)},
      {DISPID_BeginTrackFixedRectangle, false, VT_EMPTY, Doubles(4)},
      {DISPID_BeginTrackPolyline, false, VT_EMPTY, {kArrayLocation}},
      {DISPID_BeginTrackPolygon, false, VT_EMPTY, {kArrayLocation}},
      {DISPID_BeginTrackPie, false, VT_EMPTY, Doubles(6)},
      {DISPID_BeginTrackSector, false, VT_EMPTY, Doubles(7)},
      {DISPID_BeginTrackSimpleSector, false, VT_EMPTY, Doubles(6)},
      {DISPID_BeginTrackSimplePie, false, VT_EMPTY, Doubles(5)},
      {DISPID_SetAdditionalParam, false, VT_EMPTY, {VT_BSTR, kAnyValue}},
      {DISPID_GetAdditionalParam, false, VT_EMPTY, {VT_BSTR}},
  };
  return table;
}

// One converted argument: the caller's VARIANT holding the declared type, or the location of a
// SAFEARRAY pointer.
struct Argument {
  // Convert fills one of the two pointers. Both point into the caller's data and own nothing, so
  // they are valid only during the call.
  VARIANT* value = nullptr;
  SAFEARRAY** array = nullptr;
};

// Converts `argument` to `type` as Invoke does; a value converted is written back into it.
bool Convert(VARIANT* argument, VARTYPE type, Argument& out) {
  // Handed over as it came, references included, with no conversion.
  if (type == kAnyValue) {
    out.value = argument;
    return true;
  }
  if (type == kArrayLocation) {
    // One level of VARIANT reference is followed, since script callers often pass variables that
    // way.
    VARIANT* v = argument->vt == (VT_BYREF | VT_VARIANT) ? argument->pvarVal : argument;
    if (v == nullptr) return false;
    // A by-reference array already carries the location of its pointer. For an array held by
    // value, the location is the parray field of the caller's own VARIANT. The element type is not
    // checked here: VT_ARRAY | VT_UI1 and VT_ARRAY | VT_R8 both pass.
    if ((v->vt & (VT_BYREF | VT_ARRAY)) == (VT_BYREF | VT_ARRAY))
      out.array = v->pparray;
    else if ((v->vt & (VT_BYREF | VT_ARRAY)) == VT_ARRAY)
      out.array = &v->parray;
    else
      return false;
    return out.array != nullptr;
  }
  VARIANT* v = argument;
  // Only a reference to a whole VARIANT is followed. A typed reference such as VT_BYREF | VT_R8 is
  // refused below, even where VT_R8 is declared.
  if (v->vt != type && v->vt == (VT_BYREF | VT_VARIANT)) {
    v = v->pvarVal;
    if (v == nullptr) return false;
  }
  if (v->vt != type) {
    if (v->vt & VT_BYREF) return false;  // a reference where a value is declared
    // Converting into a temporary leaves the caller's value intact on failure. On success the old
    // content is released and the new bits move in, so a VT_I4 of 3 becomes a VT_R8 of 3.0 in the
    // caller's array. The temporary must not be cleared afterwards, because the caller's VARIANT
    // now owns its content.
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, v, 0, type))) return false;
    VariantClear(v);
    *v = converted;
  }
  out.value = v;
  return true;
}

// The tag and the C++ type must agree: double goes with VT_R8, VARIANT_BOOL with VT_BOOL, and
// other types are stored as a LONG. Old content is not released, which works because Invoke has
// already initialised the result. A caller that wants no result passes null.
template <typename T>
void SetResult(VARIANT* result, VARTYPE type, T value) {
  if (result == nullptr) return;
  result->vt = type;
  if constexpr (std::is_same_v<T, double>)
    result->dblVal = value;
  else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
    result->boolVal = value;
  else
    result->lVal = static_cast<LONG>(value);
}

}  // namespace

HRESULT CLucern2::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  // Type information is loaded only to see whether it can be. A failure is reported as a count of
  // 0, not as an error.
  ComPtr<ITypeInfo> typeInfo;
  *count = SUCCEEDED(LoadOwnTypeInfo(IID_ILucern2, typeInfo.GetAddressOf())) ? 1 : 0;
  return S_OK;
}

HRESULT CLucern2::GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) {
  if (typeInfo == nullptr) return E_POINTER;
  *typeInfo = nullptr;
  // There is one description, at index 0. The output is cleared first, so it is null on this path
  // too.
  if (index != 0) return DISP_E_BADINDEX;
  return LoadOwnTypeInfo(IID_ILucern2, typeInfo);
}

HRESULT CLucern2::GetClassInfo(ITypeInfo** typeInfo) {
  if (typeInfo == nullptr) return E_POINTER;
  *typeInfo = nullptr;
  return LoadOwnTypeInfo(CLSID_Lucern2, typeInfo);
}

HRESULT CLucern2::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* dispIds) {
  // Names are looked up in the interface's own table, so this works even if the type library
  // cannot be loaded. The interface id and locale are ignored.
  return DispatchGetIDsOfNames(ILucern2::Description(), names, count, dispIds);
}

// The checks run in order: parameter block, argument limit, named arguments, member, kind of
// access, exact count, then types. The first that fails decides the code returned. After that a
// property read takes one branch, and property writes and method calls share the switch at the
// end. Failures come back only as the HRESULT; the exception record is not filled in.
HRESULT CLucern2::Invoke(DISPID dispId, REFIID, LCID, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO*, UINT* argError) {
  if (params == nullptr) return DISP_E_BADVARTYPE;
  // Seven is the longest parameter list in the table, that of BeginTrackSector, and also the size
  // of the args array below. A longer method needs both raised.
  if (params->cArgs > 7) return DISP_E_BADPARAMCOUNT;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return DISP_E_BADPARAMCOUNT;
  // From here on a failing call leaves an empty result; the failures above leave the caller's
  // VARIANT untouched.
  if (result != nullptr) VariantInit(result);
  // Automation passes the new value of a property as an argument named DISPID_PROPERTYPUT. That is
  // the one name accepted, and leaving it out is also allowed.
  if (params->cNamedArgs > 1 ||
      (params->cNamedArgs == 1 && (params->rgdispidNamedArgs == nullptr ||
                                   params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
    return DISP_E_NONAMEDARGS;

  const DispatchEntry* entry = nullptr;
  for (const DispatchEntry& candidate : DispatchTable())
    if (candidate.dispId == dispId) entry = &candidate;
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;

  // For a property this starts empty, so a read expects no arguments, while a write replaces it
  // with the single declared type.
  std::vector<VARTYPE> types = entry->params;
  bool get = false;
  if (entry->property) {
    // Read is tested first, so a call flagged as both read and write is a read, and any argument
    // it carries then fails the count check. For methods the flags are not examined.
    if (flags & DISPATCH_PROPERTYGET)
      get = true;
    else if (flags & DISPATCH_PROPERTYPUT)
      types = {entry->type};
    else
      return DISP_E_MEMBERNOTFOUND;
  }
  if (params->cArgs != types.size()) return DISP_E_BADPARAMCOUNT;

  Argument args[7];
  for (UINT k = 0; k < types.size(); ++k) {
    // With two arguments, parameter 0 is element 1 and parameter 1 is element 0. The error index
    // reported is the position in the caller's array, not the parameter number. Arguments before
    // the failing one have already been converted in place.
    const UINT index = params->cArgs - 1 - k;  // the first parameter is the last element
    if (!Convert(&params->rgvarg[index], types[k], args[k])) {
      if (argError != nullptr) *argError = index;
      return DISP_E_TYPEMISMATCH;
    }
  }
  // These read the union field directly, with no check of the tag. Each may be used only where the
  // table declares the matching type, which Convert has already enforced.
  const auto r8 = [&](UINT k) { return args[k].value->dblVal; };
  const auto i4 = [&] { return args[0].value->lVal; };
  const auto boolean = [&] { return args[0].value->boolVal; };

  HRESULT hr = S_OK;
  if (entry->property && get) {
    // In each group the last property is the fallback. A new property of the same type needs its
    // own test here, or reading it would return Aspect, AutoTracking or Tracking.
    switch (entry->type) {
      case VT_R8: {
        double value = 0;
        hr = dispId == DISPID_CenterX ? get_CenterX(&value)
             : dispId == DISPID_CenterY ? get_CenterY(&value)
             : dispId == DISPID_Zoom    ? get_Zoom(&value)
                                        : get_Aspect(&value);
        SetResult(result, VT_R8, value);
        break;
      }
      case VT_BOOL: {
        VARIANT_BOOL value = VARIANT_FALSE;
        hr = dispId == DISPID_AutoRefresh ? get_AutoRefresh(&value)
             : dispId == DISPID_ShowBorder ? get_ShowBorder(&value)
                                           : get_AutoTracking(&value);
        SetResult(result, VT_BOOL, value);
        break;
      }
      default: {
        LONG value = 0;
        OLE_COLOR color = 0;
        switch (dispId) {
          case DISPID_WindowStyle: hr = get_WindowStyle(&value); break;
          case DISPID_MaskStyle: hr = get_MaskStyle(&value); break;
          // Colours are unsigned but are returned as VT_I4 with the same bits, so 0x80000005 reads
          // as a negative number. The write path casts back.
          case DISPID_MaskColor: hr = get_MaskColor(&color); value = static_cast<LONG>(color); break;
          case DISPID_BackStyle: hr = get_BackStyle(&value); break;
          case DISPID_BackColor: hr = get_BackColor(&color); value = static_cast<LONG>(color); break;
          case DISPID_MousePointer: hr = get_MousePointer(&value); break;
          default: hr = get_Tracking(&value); break;
        }
        SetResult(result, VT_I4, value);
        break;
      }
    }
    return hr;
  }

  // A property id reaching this switch is a write, since reads have returned above.
  switch (dispId) {
    case DISPID_SetImage: return SetImage(args[0].array);
    case DISPID_SetMask: return SetMask(args[0].array);
    case DISPID_Refresh: return Refresh();
    // The method's second output becomes the call's return value, separate from the HRESULT, and
    // starts as false.
    case DISPID_GetScreen: {
      VARIANT_BOOL success = VARIANT_FALSE;
      hr = GetScreen(args[0].array, &success);
      SetResult(result, VT_BOOL, success);
      return hr;
    }
    case DISPID_ZoomIn: return ZoomIn();
    case DISPID_ZoomOut: return ZoomOut();
    case DISPID_ZoomToFit: return ZoomToFit();
    case DISPID_ShrinkToFit: return ShrinkToFit();
    case DISPID_CenterX: return put_CenterX(r8(0));
    case DISPID_CenterY: return put_CenterY(r8(0));
    case DISPID_Zoom: return put_Zoom(r8(0));
    case DISPID_Aspect: return put_Aspect(r8(0));
    case DISPID_AutoRefresh: return put_AutoRefresh(boolean());
    case DISPID_ShowBorder: return put_ShowBorder(boolean());
    case DISPID_WindowStyle: return put_WindowStyle(i4());
    case DISPID_MaskStyle: return put_MaskStyle(i4());
    case DISPID_MaskColor: return put_MaskColor(static_cast<OLE_COLOR>(i4()));
    case DISPID_BackStyle: return put_BackStyle(i4());
    case DISPID_BackColor: return put_BackColor(static_cast<OLE_COLOR>(i4()));
    case DISPID_MousePointer: return put_MousePointer(i4());
    case DISPID_Tracking: return put_Tracking(i4());
    case DISPID_AutoTracking: return put_AutoTracking(boolean());
    case DISPID_EndTrack: return EndTrack();
    case DISPID_BeginTrackPoint: return BeginTrackPoint(r8(0), r8(1));
    case DISPID_BeginTrackLine: return BeginTrackLine(r8(0), r8(1), r8(2), r8(3));
    case DISPID_BeginTrackEllipse: return BeginTrackEllipse(r8(0), r8(1), r8(2), r8(3));
    case DISPID_BeginTrackRectangle: return BeginTrackRectangle(r8(0), r8(1), r8(2), r8(3));
    case DISPID_BeginTrackFixedRectangle:
      return BeginTrackFixedRectangle(r8(0), r8(1), r8(2), r8(3));
    case DISPID_BeginTrackPolyline: return BeginTrackPolyline(args[0].array);
    case DISPID_BeginTrackPolygon: return BeginTrackPolygon(args[0].array);
    case DISPID_BeginTrackPie: return BeginTrackPie(r8(0), r8(1), r8(2), r8(3), r8(4), r8(5));
    case DISPID_BeginTrackSector:
      return BeginTrackSector(r8(0), r8(1), r8(2), r8(3), r8(4), r8(5), r8(6));
    case DISPID_BeginTrackSimpleSector:
      return BeginTrackSimpleSector(r8(0), r8(1), r8(2), r8(3), r8(4), r8(5));
    case DISPID_BeginTrackSimplePie:
      return BeginTrackSimplePie(r8(0), r8(1), r8(2), r8(3), r8(4));
    case DISPID_SetAdditionalParam:
      // The second argument is passed as a plain structure copy, so the caller's VARIANT still
      // owns any string or object inside it.
      return SetAdditionalParam(args[0].value->bstrVal, *args[1].value);
    default:
      // The table declares only the name for this member, so there is no argument to receive a
      // value and null is passed.
      hr = GetAdditionalParam(args[0].value->bstrVal, nullptr);
      if (result != nullptr) VariantInit(result);  // VT_EMPTY
      return hr;
  }
}
