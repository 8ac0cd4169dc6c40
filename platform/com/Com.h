#pragma once
// The COM runtime: GUID, HRESULT, IUnknown, ComPtr, BSTR, VARIANT, SAFEARRAY and IDispatch.

#include "platform/com/Bstr.h"
#include "platform/com/ComLocale.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
