#pragma once
// Bytes per sector of a track type, as raw images hold them and data arrays carry them:
// type 1 (audio) 2352, types 3-5 (mode 2) 2336, every other type 2048.

#include "platform/win/Windows.h"

inline LONG SectorSizeOfType(LONG type) {
  if (type == 1) return 2352;
  if (type >= 3 && type <= 5) return 2336;
  return 2048;
}

// Types 4 and 5 move as type 3.
inline LONG MovedType(LONG type) { return type == 4 || type == 5 ? 3 : type; }
