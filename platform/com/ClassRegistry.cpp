#include "platform/com/ClassRegistry.h"

#include "platform/com/ObjectCreation.h"

// The registry of platform/win is not there yet: no class is registered beyond this process.

HRESULT GetRegisteredClassObject(REFCLSID, REFIID, void** factory) {
  *factory = nullptr;
  return REGDB_E_CLASSNOTREG;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR* progId) {
  if (progId == nullptr) return E_INVALIDARG;
  *progId = nullptr;
  return REGDB_E_CLASSNOTREG;
}
