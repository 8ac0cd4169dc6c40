#pragma once
// Windows' attribute bits for a Linux file, shared by the attribute call and the file search.

#include <sys/stat.h>

#include <string>

#include "platform/win/WinTypes.h"

// `linkInfo` is the lstat of `path`; `name` its last component.
DWORD AttributesOf(const std::string& path, const std::string& name, const struct stat& linkInfo);
