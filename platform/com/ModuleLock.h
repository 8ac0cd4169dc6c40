#pragma once
// The lock count of one module (a program or a loaded library): its live objects plus the locks
// of IClassFactory::LockServer. Each module linking this library keeps its own count.

#include <atomic>

#include "platform/win/WinTypes.h"

#define ZORB_MODULE_LOCAL __attribute__((visibility("hidden")))

// The calling module's own counter. Objects remember the counter of the module that created
// them, since a program and a library may both hold the code of one class.
ZORB_MODULE_LOCAL std::atomic<LONG>& ModuleLocks();
ZORB_MODULE_LOCAL inline LONG ModuleLockCount() { return ModuleLocks().load(); }
