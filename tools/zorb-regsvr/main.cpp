// zorb-regsvr: registers in-process server libraries in the user's registry files through their
// DllRegisterServer, or with -u removes them through DllUnregisterServer, as regsvr32 does. The
// registry is the one the runtime reads ($ZORB_REGISTRY_DIR, default
// $XDG_CONFIG_HOME/zorb/registry).

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/Com.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

constexpr const char* kUsage =
    "usage: zorb-regsvr [-u] LIBRARY...\n"
    "Registers each in-process server library (its classes, ProgIDs and type library) in the\n"
    "user's registry; with -u, removes what it registered.\n";

const char* Reason(HRESULT hr) {
  switch (hr) {
    case CO_E_DLLNOTFOUND: return "cannot be loaded";
    case CO_E_ERRORINDLL: return "is not a server library";
    default: return "failed";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  bool unregister = false;
  std::vector<std::string> libraries;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-u")
      unregister = true;
    else if (!argument.empty() && argument.front() == '-')
      return tools::WrongUse(kUsage);
    else
      libraries.push_back(argument);
  }
  if (libraries.empty()) return tools::WrongUse(kUsage);
  int status = 0;
  for (const std::string& library : libraries) {
    // The registry keeps the library's absolute path, which the runtime loads from.
    char* resolved = realpath(library.c_str(), nullptr);
    const String path = Utf8ToString(resolved != nullptr ? resolved : library);
    free(resolved);
    const HRESULT hr = unregister ? UnregisterServerLibrary(path) : RegisterServerLibrary(path);
    if (FAILED(hr)) {
      std::fprintf(stderr, "zorb-regsvr: %s %s (0x%08X)\n", library.c_str(), Reason(hr),
                   static_cast<unsigned>(hr));
      status = 1;
    }
  }
  return status;
}
