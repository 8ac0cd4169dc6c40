#pragma once
// Calls into COM objects the way late-bound callers do, for the audio engines' tests.

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/com/Com.h"

namespace comtest {

// The DISPID of `name` on `object`, or DISPID_UNKNOWN.
DISPID IdOf(IDispatch* object, const std::u16string& name);

// Invoke by name with `arguments` first to last; the result is written to `result`.
HRESULT Call(IDispatch* object, const std::u16string& name, WORD flags,
             std::initializer_list<VARIANT> arguments, VARIANT* result);

VARIANT Long(LONG value);
VARIANT Bytes(SAFEARRAY* array);  // borrows the array

// The bytes of a one-dimensional VT_UI1 array.
std::vector<uint8_t> BytesOf(SAFEARRAY* array);

}  // namespace comtest
