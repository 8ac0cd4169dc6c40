#include "platform/com/ObjectCreation.h"

#include <mutex>
#include <vector>

#include "platform/com/Apartment.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/CookieTable.h"
#include "platform/com/ServerLibraries.h"
#include "platform/com/TaskMemory.h"

namespace {

CookieTable<CLSID>& Classes() {
  static CookieTable<CLSID> table;
  return table;
}

// A class factory calling a creation function.
class FunctionClassFactory final : public ComClass<FunctionClassFactory, IClassFactory> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;
  std::function<HRESULT(REFIID, void**)> create;

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return create(riid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

std::mutex& ServerModulesLock() {
  static std::mutex lock;
  return lock;
}

std::vector<DllGetClassObjectFunction>& ServerModules() {
  static std::vector<DllGetClassObjectFunction> modules;
  return modules;
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (factory == nullptr || cookie == nullptr) return E_INVALIDARG;
  *cookie = Classes().Add(clsid, factory);
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) { return Classes().Remove(cookie) ? S_OK : E_INVALIDARG; }

HRESULT RegisterProcessClass(REFCLSID clsid, std::function<HRESULT(REFIID, void**)> create,
                             DWORD* cookie) {
  ComPtr<FunctionClassFactory> factory;
  const HRESULT hr = FunctionClassFactory::Create(factory);
  if (FAILED(hr)) return hr;
  factory->create = std::move(create);
  DWORD ignored;
  return CoRegisterClassObject(clsid, factory->ControllingUnknown(), CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, cookie != nullptr ? cookie : &ignored);
}

HRESULT RegisterServedClass(const ServerClass& served, DWORD* cookie) {
  ComPtr<IUnknown> factory;
  const HRESULT hr = served.createFactory(IID_IUnknown, reinterpret_cast<void**>(factory.GetAddressOf()));
  if (FAILED(hr)) return hr;
  DWORD ignored;
  return CoRegisterClassObject(served.clsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                               cookie != nullptr ? cookie : &ignored);
}

HRESULT RegisterServerModule(const String& modulePath) {
  DllGetClassObjectFunction entry = nullptr;
  const HRESULT hr = LoadServerLibrary(modulePath, &entry);
  if (FAILED(hr)) return hr;
  std::lock_guard guard(ServerModulesLock());
  ServerModules().push_back(entry);
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  if (!ThreadHasApartment()) return CO_E_NOTINITIALIZED;
  if (ComPtr<IUnknown> found = Classes().Find(clsid)) return found->QueryInterface(riid, factory);
  std::vector<DllGetClassObjectFunction> modules;
  {
    std::lock_guard guard(ServerModulesLock());
    modules = ServerModules();
  }
  for (DllGetClassObjectFunction entry : modules)
    if (SUCCEEDED(entry(clsid, riid, factory))) return S_OK;
  return GetRegisteredClassObject(clsid, riid, factory);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                      reinterpret_cast<void**>(factory.GetAddressOf()));
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, riid, object);
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  if (text == nullptr) return S_OK;
  if (const auto guid = GuidFromString(text)) {
    *clsid = *guid;
    return S_OK;
  }
  const HRESULT hr = CLSIDFromProgID(text, clsid);
  return FAILED(hr) ? CO_E_CLASSSTRING : hr;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (text == nullptr) return E_INVALIDARG;
  *text = TaskMemoryString(GuidToString(clsid));
  return *text == nullptr ? E_OUTOFMEMORY : S_OK;
}
