/*
 * Holds the one counter that this module's callers share by reference.
 */
#include "platform/com/ModuleLock.h"

std::atomic<LONG>& ModuleLocks() {
  static std::atomic<LONG> locks{0};
  return locks;
}
