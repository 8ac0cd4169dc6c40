#pragma once
// In-process server libraries, loaded by absolute path when first asked for. CoFreeUnusedLibraries
// unloads those whose DllCanUnloadNow allows it and that nothing holds; a library unloaded loads
// again the next time it is asked for.

#include "platform/com/Unknown.h"

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllRegistrationFunction = HRESULT (*)();

// A library's set-up entry point, called once after loading and once before unloading.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
using DllMainFunction = BOOL (*)(HINSTANCE instance, DWORD reason, void* reserved);

// Loads the library at `path` and calls its DllMain, when it has one, with DLL_PROCESS_ATTACH:
// CO_E_DLLNOTFOUND for a relative path, a library that does not load or a DllMain that refuses,
// CO_E_ERRORINDLL when it lacks DllGetClassObject.
HRESULT LoadServerLibrary(const String& path);
// The library's class object for `clsid`, the library loaded first; errors as above.
HRESULT GetServerLibraryClassObject(const String& path, REFCLSID clsid, REFIID riid, void** object);

// Keeps the server library holding `address` loaded while this lives; holds nothing for an
// address in no unloadable library. For what a library hands out that its lock count does not
// cover: type descriptions, plumbing that may be released after the library's last object.
class ServerLibraryHold {
 public:
  ServerLibraryHold() = default;
  explicit ServerLibraryHold(const void* address);
  ~ServerLibraryHold();
  ServerLibraryHold(ServerLibraryHold&& other) noexcept : library_(other.library_) {
    other.library_ = nullptr;
  }
  ServerLibraryHold& operator=(ServerLibraryHold&& other) noexcept;

 private:
  const void* library_ = nullptr;  // the library's link map
};

// For a thread a server library starts and may leave running after its objects are gone: keeps
// the library holding `address` loaded until the calling thread has ended (past the last
// instruction of the library's own code on it).
void HoldServerLibraryUntilThreadExit(const void* address);
