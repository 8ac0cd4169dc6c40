/*
 * Implements the two lookup halves of IDispatch over a table of members. GetIDsOfNames turns a
 * name into an id, and Invoke finds the member with that id and call kind, checks the argument
 * count and runs its function. Those functions can use the ArgumentAs helpers to convert inputs
 * and the Result helpers to fill the return VARIANT, which may be null when the caller wants no
 * result.
 */
#include "platform/engines/anvik/AnvikDispatch.h"

#include <algorithm>

namespace anvik {

namespace {

// Ignores case for A to Z only, so the match doesn't depend on the locale.
bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The argument converted to `type`, stored from the VARIANT field `field`.
template <typename T>
HRESULT Convert(const VARIANT& argument, VARTYPE type, T VARIANT::*field, T* value) {
  // The helpers below ask only for VT_I4 and VT_BOOL, which own no memory, so no VariantClear is
  // needed. A type that allocates, such as VT_BSTR, would need one.
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &argument, 0, type))) return DISP_E_TYPEMISMATCH;
  *value = converted.*field;
  return S_OK;
}

}  // namespace

HRESULT DispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (!names || !ids) return E_POINTER;
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    // Every slot is filled even on failure, so the caller never reads an unset id. The first name
    // is the member and later ones would be its named arguments.
    ids[i] = DISPID_UNKNOWN;
    if (i > 0) {
      result = DISP_E_UNKNOWNNAME;  // members take no named arguments
      continue;
    }
    const auto found = std::find_if(members_.begin(), members_.end(), [&](const DispatchMember& member) {
      return names[i] && SameName(member.name, std::u16string_view(names[i]));
    });
    if (found == members_.end()) result = DISP_E_UNKNOWNNAME;
    else ids[i] = found->id;
  }
  return result;
}

HRESULT DispatchTable::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                              UINT* argError) const {
  if (!params) return E_POINTER;
  for (const auto& member : members_) {
    if (member.id != id) continue;
    // A property's getter and setter can share an id, so a row of the wrong kind is skipped and
    // the search goes on. Flags may combine kinds, as when a script asks for a method or a
    // property get at once.
    if (!(flags & member.kind)) continue;
    // A property put passes its new value as a named argument (DISPID_PROPERTYPUT), so one is
    // allowed there.
    const UINT expectedNamed = member.kind == DISPATCH_PROPERTYPUT ? 1 : 0;
    if (params->cNamedArgs > expectedNamed) return DISP_E_NONAMEDARGS;
    if (params->cArgs != member.argumentCount) return DISP_E_BADPARAMCOUNT;
    std::vector<VARIANT> arguments(params->rgvarg, params->rgvarg + params->cArgs);
    // IDispatch passes arguments last to first: a call with (1, 2, 3) arrives as 3, 2, 1.
    // Reversing a copy gives members the natural order and leaves the caller's array alone. The
    // copies are shallow, so members must not clear them.
    std::reverse(arguments.begin(), arguments.end());
    if (result) VariantInit(result);
    const auto outcome = member.call(arguments.data(), result);
    if (outcome == DISP_E_TYPEMISMATCH && argError) *argError = 0;
    return outcome;
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT ArgumentAsLong(const VARIANT& argument, LONG* value) {
  return Convert(argument, VT_I4, &VARIANT::lVal, value);
}

HRESULT ArgumentAsBool(const VARIANT& argument, VARIANT_BOOL* value) {
  return Convert(argument, VT_BOOL, &VARIANT::boolVal, value);
}

HRESULT ResultLong(LONG value, VARIANT* result) {
  if (result) {
    result->vt = VT_I4;
    result->lVal = value;
  }
  return S_OK;
}

HRESULT ResultShort(SHORT value, VARIANT* result) {
  if (result) {
    result->vt = VT_I2;
    result->iVal = value;
  }
  return S_OK;
}

HRESULT ResultBool(VARIANT_BOOL value, VARIANT* result) {
  if (result) {
    result->vt = VT_BOOL;
    result->boolVal = value;
  }
  return S_OK;
}

// Takes ownership of the string: it passes to the result, or is freed here when the caller wants
// none. Callers must not free it afterwards.
HRESULT ResultBstr(BSTR value, VARIANT* result) {
  if (!result) {
    SysFreeString(value);
    return S_OK;
  }
  result->vt = VT_BSTR;
  result->bstrVal = value;
  return S_OK;
}

// Takes over the caller's reference without adding one, so the value must arrive with a reference
// to give away. With no result to hold it, that reference is released.
HRESULT ResultDispatch(IDispatch* value, VARIANT* result) {
  if (!result) {
    if (value) value->Release();
    return S_OK;
  }
  result->vt = VT_DISPATCH;
  result->pdispVal = value;
  return S_OK;
}

}  // namespace anvik
