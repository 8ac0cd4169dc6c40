#pragma once
// In-process server libraries, loaded once by absolute path and kept for the life of the process.

#include "platform/com/Unknown.h"

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);

// The library's DllGetClassObject: CO_E_DLLNOTFOUND for a relative path or a library that does
// not load, CO_E_ERRORINDLL when it lacks the export.
HRESULT LoadServerLibrary(const String& path, DllGetClassObjectFunction* entry);
