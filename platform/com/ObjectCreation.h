#pragma once
// Object creation: the classes registered in this process, CoCreateInstance and CoGetClassObject,
// ProgIDs.
//
// Creation looks first at classes registered in this process (engines linked into a program,
// the XML DOM, test fakes), then at HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, whose
// library is loaded when first asked for and stays until CoFreeUnusedLibraries finds it unused.
// Local and remote servers are served in-process.
//
// An engine linked into a program registers its class once at start:
//   RegisterProcessClass(CLSID_AnvikDrive, &anvik::CreateAnvikDrive);

#include <functional>

#include "platform/com/ServerModule.h"
#include "platform/com/Unknown.h"

enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
  CLSCTX_INPROC = 0x3,
  CLSCTX_SERVER = 0x15,
  CLSCTX_ALL = 0x17,
};

enum REGCLS : DWORD {
  REGCLS_SINGLEUSE = 0,
  REGCLS_MULTIPLEUSE = 1,
  REGCLS_MULTI_SEPARATE = 2,
  REGCLS_SUSPENDED = 4,
};

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Registers a creation function as this process's class `clsid` (not aggregatable).
HRESULT RegisterProcessClass(REFCLSID clsid, std::function<HRESULT(REFIID, void**)> create,
                             DWORD* cookie = nullptr);
// Registers a class as a server module would serve it (ServedClass<CAudioFile3>(...)), its
// ProgIDs included; revoke with CoRevokeClassObject.
HRESULT RegisterServedClass(const ServerClass& served, DWORD* cookie = nullptr);
// Makes the classes of an in-process server library known to this process, before
// HKEY_CLASSES_ROOT: the library (an absolute path) is loaded, and asked by its
// DllGetClassObject for the classes nothing else registered.
HRESULT RegisterServerModule(const String& modulePath);
// What regsvr32 does: loads the library (an absolute path) and runs its DllRegisterServer or
// DllUnregisterServer, writing or removing its keys under HKEY_CLASSES_ROOT.
HRESULT RegisterServerLibrary(const String& modulePath);
HRESULT UnregisterServerLibrary(const String& modulePath);

// CO_E_NOTINITIALIZED outside an apartment, REGDB_E_CLASSNOTREG for an unknown class,
// CO_E_DLLNOTFOUND for a library that cannot be loaded (or a relative path).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid,
                         void** factory);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object);
// Unloads the server libraries whose DllCanUnloadNow answers S_OK and that nothing else holds
// (see ServerLibraryHold); they load again when next asked for.
void CoFreeUnusedLibraries();

// The class of a ProgID: one of a served class registered in this process, else HKEY_CLASSES_ROOT's,
// following CurVer to the current version.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// A braced GUID, or else a ProgID.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The ProgID of a class, in task memory.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
// The braced text of a class, in task memory.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
