#pragma once
// The source cache's file work: the cached file's name, a free name in the cache folder, and
// deleting the cache folder.

#include "platform/win/Windows.h"

namespace cantel {

// The part after the last "/" or "\", trailing separators ignored; a path without a separator
// comes back whole.
String FileNameOfPath(const String& path);
// Whether `name` can be a file in the cache folder: not empty, ".", or "..".
bool IsCacheableName(const String& name);
// `folder`/`name`, or, when that exists, `folder`/"stem (2).ext", "stem (3).ext" and so on.
String FreeCacheTarget(const String& folder, const String& name);
// Whether `path` lies inside `folder` (textually, separators doubled or not).
bool IsInsideFolder(const String& path, const String& folder);
// Deletes a file or link, or a folder with its contents. Links are removed, never followed.
void DeletePathRecursive(const String& path);

}  // namespace cantel
