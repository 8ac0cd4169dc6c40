#pragma once
// The find data of one object, as a file search gives it.

#include <string>

#include "platform/win/FindFiles.h"

// The entry a search would give for the object at `path` (a link itself, not its target); FALSE
// when it is missing or its name is too long.
BOOL GetFindDataOfPath(const std::string& path, LPWIN32_FIND_DATAW findFileData);
