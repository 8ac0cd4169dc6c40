#pragma once
// Named-parameter values to and from VARIANTs.

#include "platform/com/Com.h"
#include "platform/engines/tessel3/ParamValue.h"

namespace tessel3 {

// Booleans, integers, reals and texts (by reference too); anything else is no value.
ParamValue ParamFromVariant(const VARIANT& value);
// Writes into an initialised or empty VARIANT; integers that fit go as VT_I4.
void VariantFromParam(const ParamValue& value, VARIANT* into);

}  // namespace tessel3
