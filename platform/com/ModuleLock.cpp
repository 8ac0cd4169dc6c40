#include "platform/com/ModuleLock.h"

#include <atomic>

namespace {
std::atomic<LONG> locks{0};
}

LONG ModuleLock() { return ++locks; }
LONG ModuleUnlock() { return --locks; }
LONG ModuleLockCount() { return locks.load(); }
