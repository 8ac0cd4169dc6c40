/*
 * Folds the many automation types into the four that a ParamValue holds (bool, 64-bit integer,
 * double, text) and turns them back again. A type outside those, or a failed conversion, becomes
 * monostate, and monostate goes back out as an empty VARIANT.
 */
#include "platform/engines/tessel3/VariantParam.h"

#include <cstdint>

namespace tessel3 {

ParamValue ParamFromVariant(const VARIANT& given) {
  Variant value;
  // Follows VT_BYREF, so the switch sees only plain types.
  if (VariantCopyInd(&value, &given) != S_OK) return std::monostate{};
  switch (value.vt) {
    case VT_BOOL:
      return value.boolVal != VARIANT_FALSE;
    case VT_BSTR:
      return value.bstrVal ? String(value.bstrVal, SysStringLen(value.bstrVal)) : String();
    case VT_R4:
    case VT_R8: {
      Variant real;
      if (VariantChangeType(&real, &value, 0, VT_R8) != S_OK) return std::monostate{};
      return real.dblVal;
    }
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8: {
      Variant integer;
      // A VT_UI8 above INT64_MAX overflows here and gives no value.
      if (VariantChangeType(&integer, &value, 0, VT_I8) != S_OK) return std::monostate{};
      return static_cast<std::int64_t>(integer.llVal);
    }
    default:
      return std::monostate{};
  }
}

void VariantFromParam(const ParamValue& value, VARIANT* into) {
  // Frees what the VARIANT held and leaves VT_EMPTY, which stands when no branch below matches.
  VariantClear(into);
  if (const auto* flag = std::get_if<bool>(&value)) {
    into->vt = VT_BOOL;
    into->boolVal = ToVariantBool(*flag);
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    if (*integer >= INT32_MIN && *integer <= INT32_MAX) {
      into->vt = VT_I4;
      into->lVal = static_cast<LONG>(*integer);
    } else {
      into->vt = VT_I8;
      into->llVal = *integer;
    }
  } else if (const auto* real = std::get_if<double>(&value)) {
    into->vt = VT_R8;
    into->dblVal = *real;
  } else if (const auto* text = std::get_if<String>(&value)) {
    into->vt = VT_BSTR;
    // The caller owns this string and frees it through VariantClear.
    into->bstrVal = SysAllocString(*text);
  }
}

}  // namespace tessel3
