#pragma once
// Helpers shared by the VARIANT units; not part of the interface others use.

#include "platform/com/Variant.h"

namespace zorb::com_detail {

// The types a VARIANT may hold by value (not EMPTY, NULL or VARIANT).
bool IsValueType(VARTYPE type);
bool IsValidVariantType(VARTYPE type);
// A non-owning copy of `source` with VT_BYREF followed.
HRESULT Dereference(const VARIANT& source, VARIANT& shallow);

}  // namespace zorb::com_detail
