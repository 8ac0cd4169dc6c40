/*
 * Keeps one table for the whole process, from class ID to object. Registering yields a cookie,
 * which is what later removes the entry, while lookups go by class ID. The table is built on first
 * use.
 */
#include "platform/com/RunningObjects.h"

#include "platform/com/CookieTable.h"

namespace {

CookieTable<CLSID>& Table() {
  static CookieTable<CLSID> table;
  return table;
}

}  // namespace

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD, DWORD* cookie) {
  if (object == nullptr || cookie == nullptr) return E_INVALIDARG;
  *cookie = Table().Add(clsid, object);
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
  return Table().Remove(cookie) ? S_OK : E_INVALIDARG;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const ComPtr<IUnknown> found = Table().Find(clsid);
  if (!found) return MK_E_UNAVAILABLE;
  return found.CopyTo(object);
}

HRESULT OleRun(IUnknown* object) { return object == nullptr ? E_INVALIDARG : S_OK; }
