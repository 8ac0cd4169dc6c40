#include "platform/com/ServerLibraries.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/win/WinStrings.h"

HRESULT LoadServerLibrary(const String& path, DllGetClassObjectFunction* entry) {
  *entry = nullptr;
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
  *entry = reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
  return *entry == nullptr ? CO_E_ERRORINDLL : S_OK;
}
