#include "platform/com/ServerLibraries.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/com/ObjectCreation.h"
#include "platform/win/WinStrings.h"

HRESULT LoadServerLibraryExport(const String& path, const char* name, void** function) {
  *function = nullptr;
  if (path.empty() || path.front() != u'/') return CO_E_DLLNOTFOUND;
  static std::mutex lock;
  static std::map<String, void*> loaded;
  std::lock_guard guard(lock);
  void*& library = loaded[path];
  if (library == nullptr) library = dlopen(StringToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    loaded.erase(path);
    return CO_E_DLLNOTFOUND;
  }
  *function = dlsym(library, name);
  return *function == nullptr ? CO_E_ERRORINDLL : S_OK;
}

HRESULT LoadServerLibrary(const String& path, DllGetClassObjectFunction* entry) {
  void* function = nullptr;
  const HRESULT hr = LoadServerLibraryExport(path, "DllGetClassObject", &function);
  *entry = reinterpret_cast<DllGetClassObjectFunction>(function);
  return hr;
}

namespace {

HRESULT RunRegistrationExport(const String& modulePath, const char* name) {
  void* function = nullptr;
  const HRESULT hr = LoadServerLibraryExport(modulePath, name, &function);
  return FAILED(hr) ? hr : reinterpret_cast<DllRegistrationFunction>(function)();
}

}  // namespace

HRESULT RegisterServerLibrary(const String& modulePath) {
  return RunRegistrationExport(modulePath, "DllRegisterServer");
}

HRESULT UnregisterServerLibrary(const String& modulePath) {
  return RunRegistrationExport(modulePath, "DllUnregisterServer");
}
