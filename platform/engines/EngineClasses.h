#pragma once
// How an engine makes its COM class creatable in the process that links it: its registration
// unit calls this from a static initialiser when the library loads. Nothing names that unit, so
// the engine's library is declared with zorb_library(... ENGINE): whatever links it loads it.
//
//   extern "C" const DWORD ZorbAnvikDriveClassCookie = RegisterEngineClass(ServedClass<...>(...));

#include "platform/com/ObjectCreation.h"
#include "platform/com/ServerModule.h"

// The cookie that revokes the class (CoRevokeClassObject); 0 when it could not be registered.
inline DWORD RegisterEngineClass(const ServerClass& served) {
  DWORD cookie = 0;
  return SUCCEEDED(RegisterServedClass(served, &cookie)) ? cookie : 0;
}
