#pragma once
// The pieces of an image path, and how the names of companion and part files are found.

#include <string_view>

#include "platform/win/Windows.h"

struct PathPieces {
  String drive;      // always empty: Linux paths have no drive
  String directory;  // up to and including the last "/"
  String name;       // the file name without its extension
  String extension;  // from the last "." of the file name on, as written
};

// Splits at "/" only: a backslash may be part of a Linux file name.
PathPieces SplitImagePath(const String& path);

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// The companion file drive + directory + name + `suffix`. Images made on Windows may spell the
// suffix in another case ("x.b5i" where ".B5I" is asked), so when that exact name does not
// exist, the directory entry whose whole name matches it under ASCII case folding is used (the
// first of several in byte order). With no match, the exact name is answered.
String FindCompanionFile(const PathPieces& pieces, std::u16string_view suffix);
