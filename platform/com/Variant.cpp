/*
 * Implements the ownership rules of VARIANT: the tag decides what is freed, duplicated or merely
 * copied bit by bit. The free functions do the work, and the Variant class ties them to
 * construction, assignment and destruction. For a copy through a reference, Dereference first
 * yields a borrowed view, and VariantCopy then makes an owned duplicate of it. A value must be
 * initialised before it is cleared or used as a copy's destination, because its old tag is read to
 * find out what to free.
 */
#include "platform/com/Variant.h"

#include <utility>

#include "platform/com/SafeArray.h"
#include "platform/com/VariantDetail.h"

namespace zorb::com_detail {

// Lists the types that may stand alone. VT_VARIANT is absent because it is valid only inside an
// array or behind a reference, which IsValidVariantType allows for itself.
bool IsValueType(VARTYPE type) {
  switch (type) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool IsValidVariantType(VARTYPE type) {
  if (type == VT_EMPTY || type == VT_NULL) return true;
  // Refuses stray bits such as 0x8000 before the base type is looked at.
  if (type & ~(VT_ARRAY | VT_BYREF | VT_TYPEMASK)) return false;
  const VARTYPE base = type & VT_TYPEMASK;
  // VT_BYREF | VT_VARIANT (0x400C) passes here, while a plain VT_VARIANT (12) falls through and is
  // refused.
  if (type & (VT_ARRAY | VT_BYREF)) return IsValueType(base) || base == VT_VARIANT;
  return IsValueType(base);
}

// Yields a bitwise view without VT_BYREF. It takes no reference and duplicates no text, so
// `shallow` must never be cleared and must not outlive the source's contents.
HRESULT Dereference(const VARIANT& source, VARIANT& shallow) {
  shallow = source;
  if (!(source.vt & VT_BYREF)) return S_OK;
  if (source.byref == nullptr) return E_INVALIDARG;
  const VARTYPE base = source.vt & ~VT_BYREF;
  shallow.vt = base;
  if (base & VT_ARRAY) {
    shallow.parray = *source.pparray;
    return S_OK;
  }
  switch (base) {
    case VT_VARIANT:
      // Only one level of indirection is followed; this also stops a variant that refers to
      // itself.
      if (source.pvarVal->vt & VT_BYREF) return E_INVALIDARG;
      shallow = *source.pvarVal;
      return S_OK;
    case VT_I1:
    case VT_UI1:
      shallow.bVal = *source.pbVal;
      return S_OK;
    // Types of equal width share one read, since vt already holds the exact type and only the bits
    // need to move.
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      shallow.iVal = *source.piVal;
      return S_OK;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      shallow.lVal = *source.plVal;
      return S_OK;
    case VT_R4:
      shallow.fltVal = *source.pfltVal;
      return S_OK;
    case VT_R8:
    case VT_DATE:
      shallow.dblVal = *source.pdblVal;
      return S_OK;
    case VT_CY:
      shallow.cyVal = *source.pcyVal;
      return S_OK;
    case VT_I8:
    case VT_UI8:
      shallow.llVal = *source.pllVal;
      return S_OK;
    case VT_BSTR:
      shallow.bstrVal = *source.pbstrVal;
      return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      shallow.punkVal = *source.ppunkVal;
      return S_OK;
    default:
      return DISP_E_BADVARTYPE;
  }
}

}  // namespace zorb::com_detail

using zorb::com_detail::IsValidVariantType;

void VariantInit(VARIANT* value) {
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->llVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  if (!IsValidVariantType(value->vt)) return DISP_E_BADVARTYPE;
  // A VT_BYREF value only points at storage owned by someone else, so nothing is freed for it.
  if (!(value->vt & VT_BYREF)) {
    if (value->vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(value->parray);
      // The value keeps its tag and pointer when the array cannot be destroyed.
      if (FAILED(hr)) return hr;
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if ((value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) && value->punkVal != nullptr) {
      value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  if (destination == source) return S_OK;
  if (!IsValidVariantType(source->vt)) return DISP_E_BADVARTYPE;
  // The duplicate is built aside. For numbers and VT_BYREF values this bitwise copy is already
  // complete.
  VARIANT copy = *source;
  if (!(source->vt & VT_BYREF)) {
    if (source->vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
      // Copies by byte length, so embedded zero characters and an odd number of bytes survive.
      copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(source->bstrVal),
                                           SysStringByteLen(source->bstrVal));
      if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) &&
               source->punkVal != nullptr) {
      source->punkVal->AddRef();
    }
  }
  // The destination is cleared only once the duplicate exists: a failed copy leaves it as it was,
  // and clearing it cannot free what the source still needs.
  const HRESULT hr = VariantClear(destination);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *destination = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  if (!IsValidVariantType(source->vt)) return DISP_E_BADVARTYPE;
  VARIANT shallow;
  const HRESULT hr = zorb::com_detail::Dereference(*source, shallow);
  if (FAILED(hr)) return hr;
  if (destination == source) {
    // Copy through a temporary: the destination's own value is what is being read.
    Variant copy;
    const HRESULT copied = VariantCopy(&copy, &shallow);
    if (FAILED(copied)) return copied;
    *destination = copy.Detach();
    return S_OK;
  }
  return VariantCopy(destination, &shallow);
}

Variant::Variant(LONG value) : Variant() {
  vt = VT_I4;
  lVal = value;
}

Variant::Variant(DOUBLE value) : Variant() {
  vt = VT_R8;
  dblVal = value;
}

Variant::Variant(std::u16string_view text) : Variant() {
  vt = VT_BSTR;
  bstrVal = SysAllocString(text);
}

Variant::Variant(const char16_t* text)
    : Variant(text == nullptr ? std::u16string_view() : std::u16string_view(text)) {}

Variant::Variant(IDispatch* object) : Variant() {
  vt = VT_DISPATCH;
  pdispVal = object;
  // Balances the Release that VariantClear makes when this value goes.
  if (object != nullptr) object->AddRef();
}

Variant::Variant(IUnknown* object) : Variant() {
  vt = VT_UNKNOWN;
  punkVal = object;
  if (object != nullptr) object->AddRef();
}

// A constructor cannot return the HRESULT; if the copy fails, the value stays VT_EMPTY from the
// delegated constructor.
Variant::Variant(const Variant& other) : Variant() { VariantCopy(this, &other); }
Variant::Variant(const VARIANT& other) : Variant() { VariantCopy(this, &other); }

Variant::Variant(Variant&& other) noexcept : Variant() { *static_cast<VARIANT*>(this) = other.Detach(); }

Variant& Variant::operator=(const Variant& other) {
  VariantCopy(this, &other);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  // Without this test, a self-move would clear the value before Detach could take it.
  if (this != &other) {
    VariantClear(this);
    *static_cast<VARIANT*>(this) = other.Detach();
  }
  return *this;
}

VARIANT Variant::Detach() {
  VARIANT value = *this;
  // Resets without freeing, because ownership has passed to the returned VARIANT.
  VariantInit(this);
  return value;
}
