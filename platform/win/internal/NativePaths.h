#pragma once
// Helpers of the file units: the Linux bytes of a name, and Windows' error for a failed path call.

#include <string>

#include "platform/win/WinTypes.h"

std::string NativePath(const String& name);

// Sets the last error for errno after a call on `path`: a missing name whose folder is missing
// too is ERROR_PATH_NOT_FOUND, as on Windows. Answers the error.
DWORD SetLastErrorForPath(const std::string& path);
