/*
 * Looks up a member by name on a COM object and invokes it through IDispatch, and converts between
 * plain values, VARIANTs and byte arrays for such calls.
 */
#include "platform/engines/tamsel3/tests/ComTestSupport.h"

#include <algorithm>

#include "platform/engines/tamsel3/ByteArrays.h"

namespace comtest {

DISPID IdOf(IDispatch* object, const std::u16string& name) {
  std::u16string text = name;
  LPOLESTR names[] = {text.data()};
  DISPID id = DISPID_UNKNOWN;
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

HRESULT Call(IDispatch* object, const std::u16string& name, WORD flags,
             std::initializer_list<VARIANT> arguments, VARIANT* result) {
  // DISPPARAMS holds arguments last to first, so the caller's order is turned round: {a, b} is
  // passed as {b, a}.
  std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
  std::reverse(reversed.begin(), reversed.end());
  // A property put has to label its value argument DISPID_PROPERTYPUT. The flag is compared
  // exactly, so DISPATCH_PROPERTYPUT combined with another bit would pass no named argument.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                    static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  UINT argError = 0;
  return object->Invoke(IdOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                        nullptr, &argError);
}

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT Bytes(SAFEARRAY* array) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = array;
  return v;
}

std::vector<uint8_t> BytesOf(SAFEARRAY* array) {
  const tamsel3::ByteArrayView view(array);
  return std::vector<uint8_t>(view.Bytes().begin(), view.Bytes().end());
}

}  // namespace comtest
