#pragma once
// The lock count of one module (a program or a loaded library): its live objects plus the locks
// of IClassFactory::LockServer. Each module linking this library keeps its own count.

#include "platform/win/WinTypes.h"

#define ZORB_MODULE_LOCAL __attribute__((visibility("hidden")))

ZORB_MODULE_LOCAL LONG ModuleLock();
ZORB_MODULE_LOCAL LONG ModuleUnlock();
ZORB_MODULE_LOCAL LONG ModuleLockCount();
