#pragma once
// The in-process server module of a COM library: its classes with their factories, ProgIDs and
// threading model, its type library and AppID, and the four exports, in a few lines:
//
//   ServerModule& ZorbDupliq3Module() {
//     static ServerModule module(
//         {.name = u"ZorbDupliq3", .appId = kAppId, .typeLibrary = &ZorbDupliq3Lib()},
//         {ServedClass<CDataLayout>(CLSID_DataLayout, u"DataLayout Class",
//                                   u"ZorbDupliq3.DataLayout.1", u"ZorbDupliq3.DataLayout"),
//          ServedClass<CDiscCopyReader3>(...)});
//     return module;
//   }
//   ZORB_COM_SERVER_EXPORTS(ZorbDupliq3Module)
//
// A module whose `initialise` fails answers E_FAIL to every export.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ClassFactory.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/TypeDescription.h"

struct RegistrarKey;

// The further keys of a class that containers offer as an embeddable control.
struct ControlRegistration {
  std::u16string toolboxBitmap;  // written after the module path in "ToolboxBitmap32": ", 1"
  std::u16string miscStatus;     // "MiscStatus\1": the OLEMISC_* bits in decimal
  std::u16string version;        // "Version": "1.0"
};

struct ServerClass {
  CLSID clsid;
  std::u16string description;               // "DataLayout Class"
  std::u16string progId;                    // "ZorbDupliq3.DataLayout.1"
  std::u16string versionIndependentProgId;  // "ZorbDupliq3.DataLayout"
  std::u16string threadingModel;            // "Apartment"
  HRESULT (*createFactory)(REFIID riid, void** factory);
  std::optional<ControlRegistration> control = {};
};

template <typename Class>
ZORB_MODULE_LOCAL ServerClass ServedClass(const CLSID& clsid, std::u16string description, std::u16string progId,
                        std::u16string versionIndependentProgId,
                        std::u16string threadingModel = u"Apartment") {
  return {clsid,
          std::move(description),
          std::move(progId),
          std::move(versionIndependentProgId),
          std::move(threadingModel),
          [](REFIID riid, void** factory) -> HRESULT {
            ComPtr<ClassFactory<Class>> created;
            const HRESULT hr = ClassFactory<Class>::Create(created);
            if (FAILED(hr)) return hr;
            return created->QueryInterface(riid, factory);
          }};
}

struct ServerModuleInfo {
  std::u16string name = {};  // "ZorbDupliq3": the AppID's default value and "<name>.DLL"
  GUID appId = GUID_NULL;
  const TypeLibraryDescription* typeLibrary = nullptr;
  std::function<bool()> initialise = {};  // optional; false makes the module refuse to serve
  bool keepAppIdKeys = false;             // the AppID keys stay when unregistering
};

// Module-local: each library keeps its own, with its own lock count.
class ZORB_MODULE_LOCAL ServerModule {
 public:
  ServerModule(ServerModuleInfo info, std::vector<ServerClass> classes);

  // `anchor` is any address inside the module (the exports pass their own), used to find the
  // module's file for registration and LoadTypeLib.
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object, const void* anchor);
  HRESULT CanUnloadNow(const void* anchor);
  HRESULT RegisterServer(const void* anchor);
  HRESULT UnregisterServer(const void* anchor);

  const ServerModuleInfo& Info() const { return info_; }
  const std::vector<ServerClass>& Classes() const { return classes_; }

 private:
  // Initialises once; false when the module refuses to load.
  bool Ready(const void* anchor);
  // Everything registration writes after the AppID.
  std::vector<RegistrarKey> ClassAndLibraryKeys() const;

  ServerModuleInfo info_;
  std::vector<ServerClass> classes_;
  std::once_flag once_;
  bool ready_ = false;
  String path_;
};

// The absolute path of the module file holding `anchor`.
String ModulePathOf(const void* anchor);

#define ZORB_COM_EXPORT extern "C" __attribute__((visibility("default")))
#define ZORB_COM_SERVER_EXPORTS(moduleFunction)                                        \
  ZORB_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) { \
    return moduleFunction().GetClassObject(clsid, riid, object,                        \
                                           reinterpret_cast<const void*>(&moduleFunction)); \
  }                                                                                     \
  ZORB_COM_EXPORT HRESULT DllCanUnloadNow() {                                           \
    return moduleFunction().CanUnloadNow(reinterpret_cast<const void*>(&moduleFunction)); \
  }                                                                                     \
  ZORB_COM_EXPORT HRESULT DllRegisterServer() {                                         \
    return moduleFunction().RegisterServer(reinterpret_cast<const void*>(&moduleFunction)); \
  }                                                                                     \
  ZORB_COM_EXPORT HRESULT DllUnregisterServer() {                                       \
    return moduleFunction().UnregisterServer(                                           \
        reinterpret_cast<const void*>(&moduleFunction));                                \
  }
