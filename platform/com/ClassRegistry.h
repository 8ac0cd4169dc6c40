#pragma once
// What HKEY_CLASSES_ROOT says about classes: their in-process server libraries and ProgIDs.

#include "platform/com/Unknown.h"

// The class object of `clsid` from the library its InprocServer32 key names.
HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID riid, void** factory);
// The class of a ProgID under HKEY_CLASSES_ROOT, following CurVer; CO_E_CLASSSTRING when unknown.
HRESULT GetRegisteredProgIdClass(const String& progId, CLSID* clsid);
