#pragma once
// In-process server libraries, loaded once by absolute path and kept for the life of the process
// (their classes and type descriptions may be in use anywhere).

#include "platform/com/Unknown.h"

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllRegistrationFunction = HRESULT (*)();

// CO_E_DLLNOTFOUND for a relative path or a library that does not load, CO_E_ERRORINDLL when
// it lacks the export.
HRESULT LoadServerLibrary(const String& path, DllGetClassObjectFunction* entry);
HRESULT LoadServerLibraryExport(const String& path, const char* name, void** function);
