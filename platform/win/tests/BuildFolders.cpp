/*
 * Keeps the build's own folder names compiled into this unit.
 */
#include "platform/win/tests/BuildFolders.h"

#include "BuildPaths.h"

std::string ZorbSourceFolder() { return ZORB_SOURCE_DIR; }
std::string ZorbBinaryFolder() { return ZORB_BINARY_DIR; }
