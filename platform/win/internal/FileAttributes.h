#pragma once
// Windows' attribute bits for a Linux file, shared by the attribute call and the file search.

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/win/WinTypes.h"

// `linkInfo` is the lstat of `path`, which is relative to the open folder `folder` (a listing
// looks at each entry without walking the folder's path again); `name` its last component.
DWORD AttributesOf(const std::string& path, const std::string& name, const struct stat& linkInfo,
                   int folder = AT_FDCWD);
