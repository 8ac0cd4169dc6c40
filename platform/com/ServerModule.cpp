/*
 * Serves the four COM exports of one library from a table of its classes. The entry points go
 * through Ready, which on the first call finds the module's path, runs the optional initialiser
 * and publishes the type library; later calls reuse the stored outcome. Class objects come from
 * the matching table entry, and registration turns the same table into registry keys.
 */
#include "platform/com/ServerModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/com/ModuleLock.h"
#include "platform/com/ModuleRegistration.h"
#include "platform/com/TypeInfo.h"
#include "platform/win/WinStrings.h"

String ModulePathOf(const void* anchor) {
  Dl_info info{};
  if (dladdr(anchor, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return Utf8ToString(info.dli_fname);
  return Utf8ToString(resolved);
}

ServerModule::ServerModule(ServerModuleInfo info, std::vector<ServerClass> classes)
    : info_(std::move(info)), classes_(std::move(classes)) {}

bool ServerModule::Ready(const void* anchor) {
  // A refusal is as lasting as a success: once initialise has returned false it is not tried
  // again. Only the first caller's anchor is used.
  std::call_once(once_, [&] {
    path_ = ModulePathOf(anchor);
    ready_ = !info_.initialise || info_.initialise();
    if (ready_ && info_.typeLibrary != nullptr && !path_.empty())
      RegisterModuleTypeLibrary(path_, *info_.typeLibrary);
  });
  return ready_;
}

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object,
                                     const void* anchor) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!Ready(anchor)) return E_FAIL;
  for (const ServerClass& served : classes_)
    if (served.clsid == clsid) return served.createFactory(riid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::CanUnloadNow(const void* anchor) {
  if (!Ready(anchor)) return E_FAIL;
  return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

std::vector<RegistrarKey> ServerModule::ClassAndLibraryKeys() const {
  std::vector<RegistrarKey> keys = ClassKeys(info_, classes_, path_);
  if (info_.typeLibrary != nullptr) {
    std::vector<RegistrarKey> library = TypeLibraryKeys(*info_.typeLibrary, path_);
    keys.insert(keys.end(), library.begin(), library.end());
  }
  return keys;
}

HRESULT ServerModule::RegisterServer(const void* anchor) {
  if (!Ready(anchor) || path_.empty()) return E_FAIL;
  // The AppID keys go in before the class keys, and UnregisterServer takes them out in the reverse
  // order; a failure in the first step skips the second.
  const HRESULT hr = RegisterKeys(AppIdKeys(info_));
  return FAILED(hr) ? hr : RegisterKeys(ClassAndLibraryKeys());
}

HRESULT ServerModule::UnregisterServer(const void* anchor) {
  if (!Ready(anchor) || path_.empty()) return E_FAIL;
  const HRESULT hr = UnregisterKeys(ClassAndLibraryKeys());
  return FAILED(hr) ? hr : UnregisterKeys(AppIdKeys(info_));
}
