/*
 * Loads COM servers from shared libraries, calls their exports and unloads them once they are
 * idle. A locked table keyed by path records each library and a count of holds; Acquire loads on
 * demand and adds a hold, Release drops it. Calls for class objects and registration run between
 * the two, outside the table's own locking. Hold objects count a library by a code address inside
 * it. CoFreeUnusedLibraries is what unloads, and only with no holds left and the library's
 * consent.
 */
#include "platform/com/ServerLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>
#include <vector>

#include "platform/com/ObjectCreation.h"
#include "platform/com/ServerModule.h"
#include "platform/com/TypeInfo.h"
#include "platform/win/WinStrings.h"

namespace {

struct Library {
  void* handle = nullptr;
  const void* map = nullptr;  // its link map, by which holds find it
  int holds = 0;              // calls into it under way, and ServerLibraryHold objects
};

// Recursive: a library's static destructors, run by the dlclose under it, may drop holds.
std::recursive_mutex& LibrariesLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::map<String, Library>& Libraries() {
  static std::map<String, Library> libraries;
  return libraries;
}

// Takes a hold on the library at `path`, loading it first; its export `name` in `function`.
// On success the caller drops the hold with Release(path).
HRESULT Acquire(const String& path, const char* name, void** function) {
  *function = nullptr;
  // Only absolute paths are taken, as dlopen would look for a bare name along its search path.
  if (path.empty() || path.front() != u'/') return CO_E_DLLNOTFOUND;
  std::lock_guard guard(LibrariesLock());
  // The entry is added before loading, so each failure path below must erase it. Map references
  // stay valid when other entries are added, which matters if a library's start-up comes back here
  // on the same thread.
  auto [found, added] = Libraries().try_emplace(path);
  Library& library = found->second;
  if (added) {
    // RTLD_NOW resolves symbols now, so a library with missing ones fails here rather than in the
    // middle of a call.
    library.handle = dlopen(StringToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    if (library.handle == nullptr || dlinfo(library.handle, RTLD_DI_LINKMAP, &map) != 0) {
      if (library.handle != nullptr) dlclose(library.handle);
      Libraries().erase(found);
      return CO_E_DLLNOTFOUND;
    }
    library.map = map;
    // DllMain is optional; when it exists and returns FALSE, the load is undone.
    const auto setUp = reinterpret_cast<DllMainFunction>(dlsym(library.handle, "DllMain"));
    if (setUp != nullptr &&
        !setUp(reinterpret_cast<HINSTANCE>(library.handle), DLL_PROCESS_ATTACH, nullptr)) {
      dlclose(library.handle);
      Libraries().erase(found);
      return CO_E_DLLNOTFOUND;
    }
  }
  *function = dlsym(library.handle, name);
  // The library stays loaded without a hold, so a later request for another export finds it in the
  // table.
  if (*function == nullptr) return CO_E_ERRORINDLL;
  ++library.holds;
  return S_OK;
}

void Release(const String& path) {
  std::lock_guard guard(LibrariesLock());
  // The entry must exist: a library with holds is never erased.
  --Libraries().at(path).holds;
}

}  // namespace

HRESULT GetServerLibraryClassObject(const String& path, REFCLSID clsid, REFIID riid,
                                    void** object) {
  *object = nullptr;
  void* function = nullptr;
  HRESULT hr = Acquire(path, "DllGetClassObject", &function);
  if (FAILED(hr)) return hr;
  // Called outside the lock: a server's start-up may create other servers' objects.
  hr = reinterpret_cast<DllGetClassObjectFunction>(function)(clsid, riid, object);
  Release(path);
  return hr;
}

// The hold is dropped at once, but the library remains loaded until CoFreeUnusedLibraries. A
// library lacking the class object export counts as a failure.
HRESULT LoadServerLibrary(const String& path) {
  void* function = nullptr;
  const HRESULT hr = Acquire(path, "DllGetClassObject", &function);
  if (SUCCEEDED(hr)) Release(path);
  return hr;
}

namespace {

HRESULT RunRegistrationExport(const String& path, const char* name) {
  void* function = nullptr;
  HRESULT hr = Acquire(path, name, &function);
  if (FAILED(hr)) return hr;
  hr = reinterpret_cast<DllRegistrationFunction>(function)();
  Release(path);
  return hr;
}

}  // namespace

HRESULT RegisterServerLibrary(const String& modulePath) {
  return RunRegistrationExport(modulePath, "DllRegisterServer");
}

HRESULT UnregisterServerLibrary(const String& modulePath) {
  return RunRegistrationExport(modulePath, "DllUnregisterServer");
}

ServerLibraryHold::ServerLibraryHold(const void* address) {
  std::lock_guard guard(LibrariesLock());
  if (Libraries().empty()) return;
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return;
  // Matched by link map because an address leads to a loaded module, not to the path used as key.
  // Code outside the table's libraries adds no hold.
  for (auto& [path, library] : Libraries())
    if (library.map == map) {
      ++library.holds;
      library_ = map;
    }
}

ServerLibraryHold::~ServerLibraryHold() {
  if (library_ == nullptr) return;
  std::lock_guard guard(LibrariesLock());
  for (auto& [path, library] : Libraries())
    if (library.map == library_) --library.holds;
}

ServerLibraryHold& ServerLibraryHold::operator=(ServerLibraryHold&& other) noexcept {
  if (this != &other) {
    // Drops the hold this object had. The source is emptied afterwards, so the hold taken over is
    // not dropped twice.
    this->~ServerLibraryHold();
    library_ = other.library_;
    other.library_ = nullptr;
  }
  return *this;
}

void HoldServerLibraryUntilThreadExit(const void* address) {
  // Destroyed by the thread's exit, after the library's code on it has returned.
  thread_local std::vector<ServerLibraryHold> holds;
  holds.emplace_back(address);
}

void CoFreeUnusedLibraries() {
  std::lock_guard guard(LibrariesLock());
  for (auto found = Libraries().begin(); found != Libraries().end();) {
    Library& library = found->second;
    const auto canUnloadNow =
        reinterpret_cast<DllRegistrationFunction>(dlsym(library.handle, "DllCanUnloadNow"));
    // Holds are checked first, so a library with calls under way is not even asked whether it can
    // go.
    if (library.holds != 0 || canUnloadNow == nullptr || canUnloadNow() != S_OK) {
      ++found;
      continue;
    }
    // Must precede dlclose, as the module's path is found from an address inside it.
    ForgetModuleTypeLibrary(ModulePathOf(reinterpret_cast<const void*>(canUnloadNow)));
    if (const auto setUp = reinterpret_cast<DllMainFunction>(dlsym(library.handle, "DllMain")))
      setUp(reinterpret_cast<HINSTANCE>(library.handle), DLL_PROCESS_DETACH, nullptr);
    dlclose(library.handle);
    found = Libraries().erase(found);
  }
}
