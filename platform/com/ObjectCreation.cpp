/*
 * Finds class factories and creates objects through them. CoCreateInstance gets its factory from
 * CoGetClassObject, which tries the process class table, then the server modules in the order they
 * were registered, then the registry lookup. ProgIDs of served classes sit in a second table under
 * the class table's cookie, so revoking that cookie clears both. The module list and the ProgID
 * table are shared by all threads, each behind its own mutex.
 */
#include "platform/com/ObjectCreation.h"

#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/Apartment.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/CookieTable.h"
#include "platform/com/ServerLibraries.h"
#include "platform/com/TaskMemory.h"
#include "platform/win/WinCase.h"

namespace {

// Built on the first call, so a class can be registered from another file's static initializer
// whatever the initialization order.
CookieTable<CLSID>& Classes() {
  static CookieTable<CLSID> table;
  return table;
}

// A class factory calling a creation function.
class FunctionClassFactory final : public ComClass<FunctionClassFactory, IClassFactory> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;
  // Must be set before the factory is registered: calling an empty std::function throws instead of
  // returning an HRESULT.
  std::function<HRESULT(REFIID, void**)> create;

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The creation function takes no outer object, so a request to aggregate could not be passed
    // on.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return create(riid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Guards ServerModules(), which returns a bare reference: callers take this lock themselves.
std::mutex& ServerModulesLock() {
  static std::mutex lock;
  return lock;
}

// The paths of the libraries RegisterServerModule made known, asked in turn.
std::vector<String>& ServerModules() {
  static std::vector<String> modules;
  return modules;
}

// The ProgIDs of served classes registered in this process, by their class table cookie; they
// name their class only while it stays registered.
class ProcessProgIds {
 public:
  void Add(DWORD cookie, const ServerClass& served) {
    std::lock_guard guard(lock_);
    // Empty names are skipped, so a class adds up to two entries. With "A.B.1" and "A.B" under
    // cookie 7, Remove(7) drops both.
    for (const String& progId : {served.progId, served.versionIndependentProgId})
      if (!progId.empty()) entries_.push_back({cookie, progId, served.clsid});
  }
  void Remove(DWORD cookie) {
    std::lock_guard guard(lock_);
    std::erase_if(entries_, [cookie](const Entry& e) { return e.cookie == cookie; });
  }
  // The class registered last under `progId` (ProgIDs ignore case, as registry keys do).
  std::optional<CLSID> Find(const String& progId) {
    std::lock_guard guard(lock_);
    // Walking backwards lets the newest registration win; once it is revoked, an older one under
    // the same name is found again.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (lstrcmpiW(it->progId.c_str(), progId.c_str()) == 0) return it->clsid;
    return std::nullopt;
  }

 private:
  struct Entry {
    DWORD cookie;
    String progId;
    CLSID clsid;
  };
  std::mutex lock_;
  std::vector<Entry> entries_;
};

ProcessProgIds& ServedProgIds() {
  static ProcessProgIds table;
  return table;
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (factory == nullptr || cookie == nullptr) return E_INVALIDARG;
  *cookie = Classes().Add(clsid, factory);
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  // The names go first, so no ProgID is left pointing at a class already gone from the table. A
  // cookie without names passes through here unchanged.
  ServedProgIds().Remove(cookie);
  return Classes().Remove(cookie) ? S_OK : E_INVALIDARG;
}

// A caller that passes no cookie cannot revoke the class later, since the number is dropped with
// `ignored`.
HRESULT RegisterProcessClass(REFCLSID clsid, std::function<HRESULT(REFIID, void**)> create,
                             DWORD* cookie) {
  ComPtr<FunctionClassFactory> factory;
  const HRESULT hr = FunctionClassFactory::Create(factory);
  if (FAILED(hr)) return hr;
  // Has to precede registration: another thread can find the factory as soon as it is in the
  // table.
  factory->create = std::move(create);
  DWORD ignored;
  return CoRegisterClassObject(clsid, factory->ControllingUnknown(), CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, cookie != nullptr ? cookie : &ignored);
}

HRESULT RegisterServedClass(const ServerClass& served, DWORD* cookie) {
  ComPtr<IUnknown> factory;
  const HRESULT hr = served.createFactory(IID_IUnknown, reinterpret_cast<void**>(factory.GetAddressOf()));
  if (FAILED(hr)) return hr;
  DWORD registered = 0;
  const HRESULT registeredHr = CoRegisterClassObject(served.clsid, factory.Get(), CLSCTX_INPROC_SERVER,
                                                     REGCLS_MULTIPLEUSE, &registered);
  if (FAILED(registeredHr)) return registeredHr;
  // Names are added last because they need the cookie, and so that a failed registration leaves
  // none behind.
  ServedProgIds().Add(registered, served);
  if (cookie != nullptr) *cookie = registered;
  return S_OK;
}

HRESULT RegisterServerModule(const String& modulePath) {
  const HRESULT hr = LoadServerLibrary(modulePath);
  if (FAILED(hr)) return hr;
  // Only a library that loaded gets listed. The lock is taken after loading, so it is not held
  // while the library starts up.
  std::lock_guard guard(ServerModulesLock());
  ServerModules().push_back(modulePath);
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  if (!ThreadHasApartment()) return CO_E_NOTINITIALIZED;
  // A class in the table settles the call: if its factory lacks `riid`, that failure is returned
  // and no other source is tried.
  if (ComPtr<IUnknown> found = Classes().Find(clsid)) return found->QueryInterface(riid, factory);
  std::vector<String> modules;
  {
    // The list is copied so that no lock is held while libraries are asked; a server registering a
    // module at that point would otherwise deadlock.
    std::lock_guard guard(ServerModulesLock());
    modules = ServerModules();
  }
  for (const String& path : modules)
    if (SUCCEEDED(GetServerLibraryClassObject(path, clsid, riid, factory))) return S_OK;
  return GetRegisteredClassObject(clsid, riid, factory);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  // `context` has no effect: CoGetClassObject leaves that parameter unnamed, so every context
  // finds the same factory.
  const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                      reinterpret_cast<void**>(factory.GetAddressOf()));
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, riid, object);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  if (const auto found = ServedProgIds().Find(progId)) {
    *clsid = *found;
    return S_OK;
  }
  return GetRegisteredProgIdClass(progId, clsid);
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  // Null text counts as the null class and succeeds.
  if (text == nullptr) return S_OK;
  if (const auto guid = GuidFromString(text)) {
    *clsid = *guid;
    return S_OK;
  }
  const HRESULT hr = CLSIDFromProgID(text, clsid);
  // Any ProgID lookup failure is reported as a malformed class string.
  return FAILED(hr) ? CO_E_CLASSSTRING : hr;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (text == nullptr) return E_INVALIDARG;
  *text = TaskMemoryString(GuidToString(clsid));
  return *text == nullptr ? E_OUTOFMEMORY : S_OK;
}
