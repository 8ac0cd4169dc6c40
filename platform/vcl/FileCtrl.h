#pragma once
// File-name helpers of the class library's file controls.

#include "platform/win/WinTypes.h"

class TCanvas;

// FileName as wide as MaxLen pixels on Canvas at most: leading folders give way to "..." one
// at a time; when even ".../name" is too wide, the name alone.
String MinimizeName(const String& FileName, TCanvas* Canvas, int MaxLen);
