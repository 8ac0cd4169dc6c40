// The source and build folders of this checkout, for test headers. Headers call these rather than
// include the generated "BuildPaths.h", so that every file including them compiles the same in any
// checkout and the compile cache serves them all.
#pragma once

#include <string>

std::string ZorbSourceFolder();
std::string ZorbBinaryFolder();
