#pragma once
// Numbered keys of a skin section ("0", "1", ... below "count"). Only the keys the section holds
// are visited, so a huge count costs nothing.

#include <vector>

#include "platform/vcl/rtl/SysObject.h"

class TCustomIniFile;

// The decimal keys without leading zeros that are below Count, in numeric order.
std::vector<int> NumberedKeys(TCustomIniFile* IniFile, const String& Section, int Count);
