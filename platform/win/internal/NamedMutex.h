#pragma once
// Mutexes with a name span the user's processes: the name becomes two lock files under
// $XDG_RUNTIME_DIR (the name encoded, so it never leads outside that folder). A shared flock on
// the first tells that the mutex exists; an exclusive flock on the second is ownership, which
// the system ends when the owning process dies.

#include <string>
#include <string_view>

#include "platform/win/Handles.h"

// Answers the handle; the last error is ERROR_ALREADY_EXISTS when this or another process had
// the mutex open already (then `initialOwner` is ignored).
HANDLE CreateNamedMutex(std::u16string_view name, bool initialOwner);

// The lock-file name for a mutex name: "zorb-mutex-" and the UTF-8 bytes, with every byte but
// letters, digits, '-' and '_' written as %XX.
std::string EncodedMutexName(std::u16string_view name);
